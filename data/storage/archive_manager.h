#pragma once
// The hook point through which the scripts take over archive storage: they
// install the path-to-archive-type function, content handlers that supply an
// archive's bytes, and the read-fail callback. The core asks it whether stored
// content exists, fetches content through it and reports read failures to it.
// The save database behind IsArchiveFileExit is reached through
// archiveExistFunc, which the save database service installs when it starts.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace storage {

using ByteArray = std::vector<uint8_t>;
// Loads a candidate into the caller and answers whether it is valid.
using ByteCheckFunc = std::function<bool(const ByteArray* candidate)>;
// (path without ".bak", decrypt, optional check) -> content or nothing.
using GetByteContentDelegate = std::function<std::optional<ByteArray>(const std::string& path, bool decrypt, const ByteCheckFunc* checkFun)>;

class ArchiveManager {
public:
    static ArchiveManager& Instance();

    static inline std::atomic<bool> EnableLog{false};
    // Builds and logs the text (with the call stack) only while EnableLog and
    // the logger's own switch are both on.
    static void LogFunc(const std::function<std::string()>& text);

    // Installed by the scripts; a type of 0 or less means no archive type.
    std::function<int32_t(const std::string& path)> getArchiveTypeByPathFunc;
    std::function<void()> readArchiveFailCall;
    // Whether the save database holds an archive of the given type.
    std::function<bool(int32_t archiveType)> archiveExistFunc;

    // Content handlers, called in subscription order; the last one's answer counts.
    int AddByteContentHandler(GetByteContentDelegate handler);
    void RemoveByteContentHandler(int handle);
    void RemoveAllByteContentHandlers();
    bool HasByteContentHandler() const { return !handlers_.empty(); }

    static std::string GetNoBakPath(std::string_view path);
    std::optional<ByteArray> GetArchiveData(const std::string& path, bool decrypt, const ByteCheckFunc* checkFun);
    bool IsArchiveFileExit(const std::string& path, bool decrypt);
    void CallReadFail();
    bool IsHaveFailRecord() const { return haveFailRecord_; }
    void ResetFailRecord() { haveFailRecord_ = false; }

private:
    std::map<int, GetByteContentDelegate> handlers_;
    int nextHandle_ = 1;
    bool haveFailRecord_ = false;
};

}  // namespace storage
