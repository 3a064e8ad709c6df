#pragma once
// Desktop file chores for tools: folders, listing by patterns, free file
// names, line-end conversion, filtered folder copies, and opening a folder or
// file in the desktop's file handler. Opening runs the opener program with an
// argument list (never through a shell) on a thread of its own.

#include <functional>
#include <string>
#include <vector>

namespace Core {

enum class SearchOption { TopDirectoryOnly, AllDirectories };

class FileTools {
public:
    // true: skip the path.
    using CopyFilter = std::function<bool(const std::string& path)>;

    static void CheckAndCreateDirectoryByFile(const std::string& filePath);
    static void CheckAndCreateDirectory(const std::string& folder);
    // Last piece of the path split at "/" and "\" (empty when it ends with one).
    static std::string GetDirectoryName(const std::string& path);

    static void OpenDirectory(const std::string& folder);
    static void OpenDirectoryByFile(const std::string& filePath);
    static void OpenFile(const std::string& filePath);
    // The program that opens folders and files ("xdg-open" by default,
    // looked up on PATH); tests point it at a recorder.
    static void SetOpenerProgram(std::string program);
    static std::string GetOpenerProgram();
    // Waits for every open started so far to end (tests and shutdown).
    static void WaitForOpens();

    // Patterns ("*.png|*.jpg", with * and ?) are applied one after another;
    // a file matching two patterns is listed twice. Sorted per pattern.
    static std::vector<std::string> GetFiles(const std::string& folder, const std::string& patterns,
                                             SearchOption option);
    static std::string GetNextNewFilePath(const std::string& filePath, bool forceNext, bool checkExistence);

    static void PathEndLineConvert(const std::string& folder, bool toUnix, bool withBom);
    static void PathEndLineConvert(const std::vector<std::string>& filePaths, bool toUnix, bool withBom);
    static void FilePathEndLineConvert(const std::string& filePath, bool withBom, bool toUnix);

    static void CopyDirectory(const std::string& source, const std::string& destination, bool recursive,
                              const std::string& excludedSuffix, const CopyFilter& filter, bool overwrite);

    // Whether name matches a pattern of * and ? (case-sensitive).
    static bool MatchPattern(const std::string& name, const std::string& pattern);
};

}  // namespace Core
