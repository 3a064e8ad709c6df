#pragma once
// One in-game hot-update check at a time: the global configuration
// "AppGlobalConfig.json" (store versions), the package's update-information
// document, the version and gray-release rules, then the new version list and
// the download of the modules the player has.
//
// The content side is reached through HotUpdateSource, so the module
// download can be the update manager's; the documents come over HTTP.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/web_request.h"
#include "runtime/core/task.h"

struct AppGlobalConfig {
    std::string hintVersion;
    std::string constraintVersion;
};

// The package's update-information document (the fields used here).
struct PackageUpdateInfo {
    std::string version;
    float grayRelease = 0;
    std::string versionsUrl;  // where the version list of that version is
};

// What a check needs of the content side.
struct HotUpdateSource {
    using Progress = std::function<void(uint64_t, uint64_t, uint64_t)>;
    // The player-assets version (the content version of the installed package).
    std::function<std::string()> playerAssetsVersion;
    // The current version list, newest last.
    std::function<std::vector<std::string>()> currentVersions;
    // The address of the update-information document.
    std::function<std::string()> updateInfoUrl;
    // Whether the content address is known yet (null: it is); a check waits for it.
    std::function<bool()> hasContentAddress;
    // The names of the completely downloaded modules.
    std::function<std::vector<std::string>()> downloadedModules;
    // Starts the module download; done(error text, empty on success) once.
    // Returns a stop function (may be null).
    std::function<std::function<void()>(const std::vector<std::string>& modules, const std::vector<std::string>& versions,
                                        Progress progress, std::function<void(const std::string&)> done)>
        downloadModules;
    // Keeps the fetched version as the package's stored one (the list at
    // versionsUrl, newest last) and the one it runs on; the error text,
    // empty on success.
    std::function<Framework::Tasks::Task<std::string>(std::string versionsUrl, std::vector<std::string> versions)>
        saveVersions;
    // Progress of the running download: received, total, bytes per second.
    std::function<uint64_t()> downloadedSize, totalSize, speed;

    // The package's own: the update-information address under the content
    // address (known once the configuration names a content server or a
    // request address), the version list of the package, modules from the
    // update manager.
    static HotUpdateSource Default();
    // The package's player-assets version, set when the package starts;
    // the manifest's version until then.
    static std::string& PlayerAssetsVersionSetting();
    static std::string PlayerAssetsVersion();
};

class HotUpdateController {
public:
    static constexpr int MaxGrayReleaseGroupsCount = 10000;
    static constexpr const char* GrayReleaseGroupIdForUpdateInfo = "GrayReleaseGroupIdForUpdateInfo";
    static constexpr const char* AppGlobalConfigName = "AppGlobalConfig.json";

    using ResultCallback = std::function<void(const std::string&)>;
    using ProgressCallback = HotUpdateSource::Progress;

    explicit HotUpdateController(HotUpdateSource source = HotUpdateSource::Default());
    ~HotUpdateController();
    HotUpdateController(const HotUpdateController&) = delete;
    HotUpdateController& operator=(const HotUpdateController&) = delete;

    // Starts a check unless one runs; a refused call never calls back.
    void StartHotUpdate(ResultCallback resultCallback, ProgressCallback progressCallback = {});
    // Stops the request, the check and the download without a callback.
    void StopHotUpdate();
    // A download started by the last check is running.
    bool IsHotUpdating() const { return _downloading; }
    // A check (or its download) is in progress.
    bool IsChecking() const { return _hotUpdateCo != nullptr; }
    // The content address is known, so a check can ask for the documents.
    bool HasContentAddress() const { return !_source.hasContentAddress || _source.hasContentAddress(); }
    uint64_t DownloadedSize() const;
    uint64_t TotalSize() const;
    uint64_t Speed() const;

    // The gray-release test; groupId is this device's stored group (0..9999).
    static bool InGray(float grayRelease, int& groupId);
    // major.minor.build: goes on only for the same major and minor and a newer build.
    static bool IsNewerBuild(const std::string& local, const std::string& document);
    // Logs both versions as parsed and the package's current version list;
    // false when either text is not a dotted version.
    static bool LogParsedVersions(const std::string& local, const std::string& document,
                                  const std::vector<std::string>& currentVersions);

    const std::optional<PackageUpdateInfo>& updateInfo() const { return _updateInfo; }
    void updateInfo(PackageUpdateInfo info) { _updateInfo = std::move(info); }
    const AppGlobalConfig& appGlobalConfig() const { return _appGlobalConfig; }
    void appGlobalConfig(AppGlobalConfig config) { _appGlobalConfig = std::move(config); }
    const std::vector<std::string>& versions() const { return _versions; }

    // The check routine, not started.
    Framework::Tasks::Task<void> CheckHotUpdate(ResultCallback resultCallback, ProgressCallback progressCallback);
    // The global-configuration fetch, not started.
    Framework::Tasks::Task<void> DownloadAppGlobalConfig();

    // Stores the version a fetched list ends with: the manifest beside the
    // list is checked, every file it names fetched from filesAddress + md5
    // and checked, then the manifest and the list are stored. The error
    // text, empty on success; on an error nothing of the new version is stored.
    // progress, when given, hears the files' share received (0 to 1) each frame.
    static Framework::Tasks::Task<std::string> StoreVersion(std::string versionsUrl, std::vector<std::string> versions,
                                                            std::string filesAddress,
                                                            std::function<void(float)> progress = {});
    // Reads a GET to its end, frame by frame (stops when stop turns true);
    // a body past maxBytes fails (0: the web request's default limit).
    static Framework::Tasks::Task<std::shared_ptr<engine::WebRequest>> Fetch(std::string url,
                                                                             std::shared_ptr<bool> stopped,
                                                                             int64_t maxBytes = 0);
    // The version list text: one version a line.
    static std::vector<std::string> ParseVersions(const std::string& text);
    static std::optional<PackageUpdateInfo> ParseUpdateInfo(const std::string& text, const std::string& baseUrl);

private:
    HotUpdateSource _source;
    std::optional<PackageUpdateInfo> _updateInfo;
    AppGlobalConfig _appGlobalConfig;
    std::vector<std::string> _versions;
    std::string _updatedVersion;
    std::shared_ptr<engine::WebRequest> _request;
    // Set while a check runs; the flag turns true when it is stopped.
    std::shared_ptr<bool> _hotUpdateCo;
    std::function<void()> _stopDownload;
    bool _downloading = false;
    int _hotUpdateCounter = 0;
    Framework::Tasks::Task<void> _task;
};
