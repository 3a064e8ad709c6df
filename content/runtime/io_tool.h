#pragma once
// The resource manager's file layer: paths under the persistent data folder,
// a trash folder that takes the place of slow recursive deletes, folder moves,
// file writes through a temporary file, packaged reads through the Android
// bridge, and the background queue of file tasks (thread_task.h).
//
// A write replaces its file by one rename of the temporary file, never by
// deleting it first, so a crash or a full disk leaves the old file.
// Operations report failure by returning false and do not log.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "content/runtime/thread_task.h"
#include "runtime/core/task.h"

namespace AssetBundleMgr {

struct FileData {
    std::string srcPath;
    std::string dstName;
};

struct DirectoryData {
    std::string parentPath;
    std::vector<FileData> files;
};

class IOTool {
public:
    static constexpr char Slash = '/';
    static constexpr const char* Trash = "Trash";

    // Remembers the persistent data folder (the engine's unless given).
    static void Initialize(std::string persistentDataPath = {});
    static const std::string& PersistentDataPath();
    // Starts the file-task worker when tasks wait; the host calls it once a frame.
    static void Update();

    // Background tasks, run in the order queued.
    static void WriteFile(const std::string& path, const std::string& tempPath, std::string text, bool append);
    static void WriteBytes(const std::string& path, const std::string& tempPath, std::vector<uint8_t> bytes,
                           bool append);
    static void Delete(const std::string& path);
    static void RunTask(std::span<const std::shared_ptr<IThreadTask>> tasks);
    static bool IsRef(const std::string& path);
    static Framework::Tasks::Task<bool> Wait(const std::string& path);
    static Framework::Tasks::Task<bool> Wait(const std::vector<std::string>& paths);
    static bool Release(const std::string& path);
    static ThreadTask& Queue();

    // Paths.
    static std::string CombinePath(std::initializer_list<std::string_view> parts);
    static std::string CombinePath(std::span<const std::string> parts, size_t start, size_t length);
    static std::string GetCachedPath(std::initializer_list<std::string_view> parts);
    static std::string GetTempPath(std::initializer_list<std::string_view> parts);

    // Files and folders.
    static bool TryWriteData(std::string_view text, const std::string& path, const std::string& tempPath, bool append);
    static bool TryWriteData(std::span<const uint8_t> bytes, const std::string& path, const std::string& tempPath,
                             bool append);
    static bool TryMoveFile(const std::string& source, const std::string& target);
    static bool MoveDirectory(const std::string& source, const std::string& target, bool deleteIfNotEmpty);
    static bool MoveDirectoryOnOtherThread(const std::string& source, const std::string& target, bool deleteIfNotEmpty);
    static Framework::Tasks::Task<bool> MoveDirectoryAsync(std::string source, std::string target, bool deleteIfNotEmpty);
    static bool GetFiles(const std::string& source, const std::string& target, std::vector<DirectoryData>& list);
    static bool TryGetDirectories(const std::string& source, std::vector<std::string>& list);
    static bool TryGetFiles(const std::string& source, std::vector<std::string>& list);
    static bool MoveFiles(const std::vector<DirectoryData>& list);

    // Trash: persistent data folder + "/Trash/".
    static std::string TrashPath();
    static bool MoveToTrash(const std::string& path);
    static bool MoveDirectoryToTrash(const std::string& path);
    static bool MoveFileToTrash(const std::string& path);
    static bool CleanTrash();

    // A file of the application package (path relative to its packaged
    // assets), through the activity's "getAssetData"; nullopt when it gives none.
    static std::optional<std::vector<uint8_t>> GetAssetData(const std::string& path);
    // A packaged path inside the Android application package ("jar:...!/assets/<path>").
    static bool IsJarPath(const std::string& path);
    // Its bytes through the package reader; nothing for another path or a missing asset.
    static std::optional<std::vector<uint8_t>> ReadJarPath(const std::string& path);
};

}  // namespace AssetBundleMgr
