#pragma once
// Small helpers of the account features, mostly for Lua: input checks by
// pattern, the current time, the cached-picture name, text and file helpers,
// and the user id stored on the device ("ZBUserID" followed by the runtime
// environment number), a value apart from the login's in-memory id.
// Main thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class HelpClass {
public:
    static const std::string ChineseWordPattern;
    static const std::string IDCordPattern;
    static const std::string PhoneNumberPattern;

    // False for an empty text; otherwise whether the pattern matches somewhere
    // in it. A bad pattern throws std::invalid_argument.
    static bool IsRegexMatch(const std::optional<std::string>& checkStr, const std::string& pattern);
    static int64_t GetTimeMilliseconds();
    static std::string StringToHash(const std::string& address);
    static std::string PathRemoveEnds(const std::string& path, const std::string& ends);
    // The directory's own files, each path built in its own string with its
    // last backslash made "/"; nothing for an empty or missing directory.
    static std::optional<std::vector<std::string>> GetLocalDataPaths(const std::optional<std::string>& moduleDirectory);
    // An empty oldValue throws std::invalid_argument.
    static std::optional<std::string> StringReplace(const std::optional<std::string>& content,
                                                    const std::string& oldValue, const std::string& newValue);
    static std::string ReadHelpUserId();
    static void WriteHelpUserId(int64_t userId);
    // A failed move throws std::filesystem::filesystem_error.
    static void FileInfoMove(const std::optional<std::string>& curPath, const std::optional<std::string>& toPath);
    // True for the same array (two absent ones included); false when one is absent.
    static bool SequenceCompareBytes(const std::optional<std::string>& x, const std::optional<std::string>& y);
    static bool IsMaxLong(int64_t num);
    static std::string ArrayToString(const std::vector<int32_t>& array);
    static std::optional<std::string> StringToBytes(const std::optional<std::string>& content) { return content; }
    // Invalid UTF-8 sequences become U+FFFD.
    static std::optional<std::string> ByteToString(const std::optional<std::string>& bytes);
    static bool IsAutoTest() { return false; }

    static void ResetForTests();
};
