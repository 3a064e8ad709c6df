#pragma once
// File and folder operations of the unpacking steps, the encrypted-file
// service and the navigation-data import tool. Separators are "/". Most
// operations let file-system errors (std::filesystem::filesystem_error) through;
// DeleteDirectory, CreateDirectory, DeleteFile and SaveBytesToFile never throw.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class FileHelper {
public:
    using CopyFilter = std::function<bool(const std::string& path)>;  // true skips the path
    enum class SearchOption { TopDirectoryOnly, AllDirectories };

    static std::string CurrentDirectory();
    static bool IsFileExist(const std::string& path);
    static bool IsDirectoryExist(const std::string& path);
    static bool DeleteDirectory(const std::string& path, std::optional<std::string>& error);
    static bool DeleteDirectory(const std::string& path);
    static bool CreateDirectory(const std::string& path, std::optional<std::string>& error);
    static int64_t GetFileSize(const std::string& path);
    static std::vector<std::string> GetAllChildFiles(const std::string& path, const std::string& suffix,
                                                     SearchOption option);
    static void CreateDirectoryFromFile(const std::string& filePath);
    static void DeleteFile(const std::string& path);
    static void MoveFile(const std::string& source, const std::string& destination);
    static void CopyFileTo(const std::string& source, const std::string& destination);
    static void SaveTextToFile(const std::string& text, const std::string& path);
    // The file is replaced through a temporary file and one rename, so a
    // failure leaves the old file.
    static void SaveBytesToFile(const std::vector<uint8_t>& bytes, const std::string& path);
    static std::string ReadTextFromFile(const std::string& path, const std::string& defaultText);
    static void CopyDirectory(const std::string& sourcePath, const std::string& destinationPath,
                              const std::string& suffix, const CopyFilter& onFilter, bool replace);
};

// A holder of one callback; nothing uses it.
struct LoomBase {
    using LoomCallBack = std::function<void(void* para)>;
    LoomCallBack mAction;
};
