/*
 * Remembers the state of files in the download folder, so that existence checks there are mostly
 * answered from memory, and collects bundle-load lines that can be written to a text file. The
 * cache is filled by a folder scan, by a check of one package file, by direct calls, and by Exists
 * for JSON files. The scan also sets the prefix that marks a path as a download, so it has to run
 * before Exists can treat such paths specially. Load messages pass from BundleStatistics through
 * AddLog and the shared watcher, and wait in the logger until End.
 */
#include "content/runtime/file_info_cache_manager.h"

#include <chrono>
#include <ctime>
#include <filesystem>

#include "engine/application.h"
#include "engine/atomic_file_writer.h"
#include "runtime/logging/debug.h"

namespace AssetBundleMgr {

namespace {
const char* StatusName(FileStatus s) {
    switch (s) {
        case FileStatus::NotExist: return "NotExist";
        case FileStatus::Exist: return "Exist";
        case FileStatus::Downloading: return "Downloading";
        case FileStatus::Verifing: return "Verifing";
    }
    return "NotExist";
}
// Shared by all loggers; while it is empty, AddLog drops its lines.
StatisticsLogger::Watcher g_watcher;
}  // namespace

FileInfoCacheManager& FilesCache() {
    static FileInfoCacheManager cache;
    return cache;
}

StatisticsLogger& Statistics() {
    static StatisticsLogger logger;
    return logger;
}

// Gives GetFileInfo something to refer to on a miss. Its address tells a miss from a cached entry.
const FileInfo& FileInfo::Empty() {
    static const FileInfo empty;
    return empty;
}

// Takes a function rather than a text, so that no message is built while logging is off.
void FileInfoCacheManager::Log(const std::function<std::string()>& producer) {
    if (!EnableLog) return;
    Debug::Log("FielInfoCache " + producer());
}

// Folders count as existing too. The error_code overloads turn a failed check into false instead
// of an exception.
bool FileInfoCacheManager::IsRealFileExists(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    return std::filesystem::is_directory(path, ec) || std::filesystem::is_regular_file(path, ec);
}

// The trailing slash in the prefix keeps a sibling such as "dl2/x" from matching "dl/".
bool FileInfoCacheManager::UnderBundles(const std::string& path) const {
    return !_bundlesPath.empty() && path.starts_with(_bundlesPath);
}

void FileInfoCacheManager::UpdateDownloadFilesCache() {
    _bundlesPath = engine::AssetPackage::downloadFolder() + "/";
    std::error_code ec;
    // Looks at the top level only. If the folder cannot be opened, ec is set and the body never
    // runs.
    for (std::filesystem::directory_iterator it(engine::AssetPackage::downloadFolder(), ec), end; !ec && it != end;
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        AddFileCache(it->path().string(), static_cast<uint64_t>(it->file_size(ec)), FileStatus::Exist);
    }
}

// A download is stored under its MD5 as file name, and its length alone decides the status: with
// an expected size of 3, a file of 2 bytes is Downloading and one of 3 bytes is Exist.
void FileInfoCacheManager::UpdateDownloadFileCache(const engine::PackageFile& bundle) {
    const std::string path = engine::AssetPackage::downloadFolder() + "/" + bundle.md5;
    if (IsRealFileExists(path)) {
        std::error_code ec;
        const uint64_t length = static_cast<uint64_t>(std::filesystem::file_size(path, ec));
        AddFileCache(path, length,
                     length == static_cast<uint64_t>(bundle.size) ? FileStatus::Exist : FileStatus::Downloading);
    } else {
        AddFileCache(path, 0, FileStatus::NotExist);
    }
}

void FileInfoCacheManager::AddFileCache(const std::string& path, uint64_t size, FileStatus status) {
    Log([&] { return "AddFileCache filePath: " + path + ", size: " + std::to_string(size) + ", status: " + StatusName(status); });
    // Creates the entry if it is new; an existing entry keeps its Md5.
    auto& info = _fiMap[path];
    info.Path = path;
    info.Size = size;
    info.Status = status;
}

const FileInfo& FileInfoCacheManager::GetFileInfo(const std::string& path) const {
    auto it = _fiMap.find(path);
    return it == _fiMap.end() ? FileInfo::Empty() : it->second;
}

bool FileInfoCacheManager::Exists(const std::string& path) {
    if (auto it = _fiMap.find(path); it != _fiMap.end()) {
        // Relies on NotExist being the lowest value, so Downloading and Verifing count as existing
        // too.
        const bool exists = it->second.Status > FileStatus::NotExist;
        Log([&] { return "Exists " + path + " exists: " + (exists ? "True" : "False"); });
        return exists;
    }
    if (UnderBundles(path)) {
        if (path.ends_with(".json")) {
            const bool exists = IsRealFileExists(path);
            Log([&] { return "Exists " + path + " exists: " + (exists ? "True" : "False"); });
            // The answer is remembered either way, so later calls no longer ask the disk. The
            // stored size is 0, not the file's length.
            AddFileCache(path, 0, exists ? FileStatus::Exist : FileStatus::NotExist);
            return exists;
        }
        // Other uncached downloads are reported missing without a disk check, so code that adds a
        // file here has to register it.
        Log([&] { return "Exists " + path + " exists: false"; });
        return false;
    }
    const bool exists = IsRealFileExists(path);
    Log([&] { return "Exists no bundle " + path + " exists: " + (exists ? "True" : "False"); });
    return exists;
}

void BundleStatistics::BeginLoadBundle(const std::string& p, int32_t c) { _logger->AddLog("Begin load bundle " + p, c); }
void BundleStatistics::EndLoadBundle(const std::string& p, int32_t c) { _logger->AddLog("End load bundle " + p, c); }
void BundleStatistics::BeginLoadBundleBytes(const std::string& p, int32_t c) {
    _logger->AddLog("Begin load bundle bytes " + p, c);
}
void BundleStatistics::EndLoadBundleBytes(const std::string& p, int32_t c) { _logger->AddLog("End load bundle bytes " + p, c); }
void BundleStatistics::BeginLoadBundleFromMemory(const std::string& p, int32_t c) {
    _logger->AddLog("Begin load bundle from memory " + p, c);
}
void BundleStatistics::EndLoadBundleFromMemory(const std::string& p, int32_t c) {
    _logger->AddLog("End load bundle from memory " + p, c);
}

void StatisticsLogger::SetWatcher(Watcher watcher) { g_watcher = std::move(watcher); }

void StatisticsLogger::AddLog(const std::string& text, int32_t category) {
    if (!EnableLog || !g_watcher) return;
    // -1 stands for the current category, which is itself -1 until SetCategory is called; such a
    // line starts with "-1: ".
    if (category == -1) category = _currCategory;
    _logs.push_back(g_watcher(std::to_string(category) + ": " + text));
}

std::string StatisticsLogger::FileTimeText(std::string text) {
    for (char& c : text)
        if (c == '/' || c == ' ' || c == ':') c = '_';
    return text;
}

std::string StatisticsLogger::End() {
    if (!EnableLog || _logs.empty()) return {};
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char buf[64];
    std::strftime(buf, sizeof buf, "%m/%d/%Y %H:%M:%S", &local);
    // Beside the downloaded bundles: their folder's "/Bundles" part becomes "/data/".
    std::string base = engine::AssetPackage::downloadFolder();
    // 8 is the length of "/Bundles", and the last occurrence is replaced: "/r/files/Bundles"
    // becomes "/r/files/data/".
    if (const size_t at = base.rfind("/Bundles"); at != std::string::npos)
        base.replace(at, 8, "/data/");
    else
        base = engine::Application::persistentDataPath() + "/data/";
    const std::string folder = base + StatisticsFolder;
    // Slashes in the time text would be taken for folders, so 12/27/2026 23:59:01 becomes
    // statistics_12_27_2026_23_59_01.txt.
    const std::string path = folder + "/" + StatisticsFilePrefix + FileTimeText(buf) + ".txt";
    std::string text;
    for (const auto& line : _logs) text += line + "\n";
    _logs.clear();
    std::error_code ec;
    // The error is not checked here because the write below fails and reports it if the folder is
    // missing.
    std::filesystem::create_directories(folder, ec);
    std::string error;
    if (!engine::AtomicFileWriter::WriteFile(path, text, &error)) {
        Debug::LogError("StatisticsLogger: " + path + ": " + error);
        return {};
    }
    return path;
}

}  // namespace AssetBundleMgr
