#pragma once
// What is known about files under the asset package's download folder, and
// a logger of load timings with its bundle-load front end. Both are quiet
// unless their EnableLog switch is on. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <tsl/ordered_map.h>
#include <vector>

#include "engine/asset_package.h"

namespace AssetBundleMgr {

enum class FileStatus : int32_t { NotExist = 0, Exist = 1, Downloading = 2, Verifing = 3 };

struct FileInfo {
    FileStatus Status = FileStatus::NotExist;
    std::string Path;
    uint64_t Size = 0;
    std::string Md5;
    static const FileInfo& Empty();
};

class FileInfoCacheManager {
public:
    static inline bool EnableLog = false;

    void UpdateDownloadFilesCache();
    void UpdateDownloadFileCache(const engine::PackageFile& bundle);
    void AddFileCache(const std::string& path, uint64_t size, FileStatus status);
    const FileInfo& GetFileInfo(const std::string& path) const;
    bool Exists(const std::string& path);
    static bool IsRealFileExists(const std::string& path);
    static void Log(const std::function<std::string()>& producer);

private:
    bool UnderBundles(const std::string& path) const;
    tsl::ordered_map<std::string, FileInfo> _fiMap;
    std::string _bundlesPath;
};

class StatisticsLogger;

class BundleStatistics {
public:
    explicit BundleStatistics(StatisticsLogger* logger) : _logger(logger) {}
    void BeginLoadBundle(const std::string& path, int32_t category = -1);
    void EndLoadBundle(const std::string& path, int32_t category = -1);
    void BeginLoadBundleBytes(const std::string& path, int32_t category = -1);
    void EndLoadBundleBytes(const std::string& path, int32_t category = -1);
    void BeginLoadBundleFromMemory(const std::string& path, int32_t category = -1);
    void EndLoadBundleFromMemory(const std::string& path, int32_t category = -1);

private:
    StatisticsLogger* _logger;
};

class StatisticsLogger {
public:
    static inline bool EnableLog = false;
    static constexpr const char* StatisticsFolder = "Statistics";
    static constexpr const char* StatisticsFilePrefix = "statistics_";
    // The package's analysis watcher: a line with its timing, or none installed.
    using Watcher = std::function<std::string(const std::string& line)>;
    static void SetWatcher(Watcher watcher);

    void AddLog(const std::string& text) { AddLog(text, -1); }
    void AddLog(const std::string& text, int32_t category);
    void SetCategory(int32_t category) { _currCategory = category; }
    void ClearCategory() { _currCategory = -1; }
    void Begin() {}
    // Writes the lines to a file named by the time; the path, or empty when nothing was written.
    std::string End();
    // "/", " " and ":" of a time text turned into "_".
    static std::string FileTimeText(std::string text);
    const std::vector<std::string>& logs() const { return _logs; }

    BundleStatistics bundleStatistics{this};

private:
    int32_t _currCategory = -1;
    std::vector<std::string> _logs;
};

// The asset package's companions for the whole run, made on first use.
FileInfoCacheManager& FilesCache();
StatisticsLogger& Statistics();

}  // namespace AssetBundleMgr
