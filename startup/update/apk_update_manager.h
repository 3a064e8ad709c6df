#pragma once
// The application's self-update on the channels that use it: the update
// description from the content server, the update type it gives, the
// resumable package download, and the hand-over to the installer plug-in
// once the file's size and MD5 match the description. Main thread; Update
// is the frame tick of its routines.

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <set>
#include <string>

#include "runtime/core/coroutine_runner.h"
#include "startup/update/apk_download_handler_http.h"
#include "startup/update/apk_update_info.h"

namespace engine {
class WebRequest;
}

class ApkUpdateManager {
public:
    static constexpr const char* AppUpdateConfigName = "ChineseAppUpdateConfig.json";
    static constexpr const char* kInstallerClass = "com.example.installapk.InstallApk";
    // The persistent object whose component ticks the manager each frame.
    static constexpr const char* kObjectName = "ApkUpdateManager";
    static inline const std::set<int> UseThisPlantChannelIdSet{28277, 28295, 28425, 28426};
    static inline const std::set<std::string> UseThisPlantChannelSet{"xamo_and", "PrivateXamoAnd", "ReleaseXamoAnd"};

    static ApkUpdateManager& Inst();
    // Once a run: the persistent object with the manager's frame tick, then
    // the description download.
    static void InitApkUpdateManager();
    static void ResetForTests();
    ~ApkUpdateManager();

    void Init();
    void Update() { runner_.Update(); }
    bool IsUsedThisPlant() const;
    void StarDownLoadAppUpdateConfig();
    AppUpdateTypeEnum GetUpdateDetails() const;
    AppUpdateTypeEnum AppUpdateType() const { return _appUpdateType; }
    bool IsForceUpdate() const { return _appUpdateType == AppUpdateTypeEnum::ForcedUpdate; }
    void CheckUpdate(std::function<void()> openDownLoadTipsAction, std::function<void()> openInstallTipsAction);
    void ApkUpdate(std::function<void()> openDownLoadTipsAction, std::function<void()> openInstallTipsAction);
    void StartApkDownload();
    void StopUpdate();
    void CheckAndInstallAPK(std::function<void()> openDownLoadTipsAction, std::function<void()> openInstallTipsAction);
    void CallInstallApk();
    void StartCalculateApkMD5();

    float GetApkDownloadProgress() const;
    int64_t GetApkDownloadedBytes() const;
    int64_t GetApkSizeBytes() const { return _apkUpdateInfo.size; }
    int64_t GetNeedDownloadApkSizeBytes() const;
    int64_t GetDownloadedApkSize() const;
    bool CheckIsInDownLoad() const { return _apkDownloader && _apkDownloader->IsDownloading(); }
    bool CheckIsInReadMd5() const { return isInReadMd5; }
    bool GetIsDownloadFinish() const { return _apkLocalDownloadInfo.isDownloadFinish; }
    bool GetMd5IsRead() const { return !_apkLocalDownloadInfo.md5.empty(); }
    const std::string& GetUpdateAppVersion() const { return _apkUpdateInfo.version; }
    void SetNotCheckUpdate() { _notCheckUpdate = true; }
    void TryClearAppDownloadFolder();
    bool SaveApkLocalDownloadInfo();
    void ReadApkLocalDownloadInfo();
    void DeleteLocalFileIfDownloadVersionChange();
    std::string GetDownloadSavePathByUpdateInfo() const;

    const ApkUpdateInfo& apkUpdateInfo() const { return _apkUpdateInfo; }
    const ApkLocalDownloadInfo& localDownloadInfo() const { return _apkLocalDownloadInfo; }
    ApkDownloadHandlerHttp* downloader() { return _apkDownloader.get(); }
    const std::string& localDownloadFloderPath() const { return _localDownloadFloderPath; }
    // True when version a is newer than b (parts compared as integers).
    static bool IsNewer(const std::string& a, const std::string& b);
    bool descriptionRunning() const { return static_cast<bool>(_hotUpdateCo); }

private:
    ApkUpdateManager() = default;
    Framework::Tasks::Routine DownloadAppUpdateConfig();
    Framework::Tasks::Routine CalculateMd5(std::string path);
    void OnCompleteApkDownload();

    Framework::Tasks::CoroutineRunner runner_;
    ApkUpdateInfo _apkUpdateInfo;
    AppUpdateTypeEnum _appUpdateType = AppUpdateTypeEnum::None;
    ApkLocalDownloadInfo _apkLocalDownloadInfo;
    std::unique_ptr<ApkDownloadHandlerHttp> _apkDownloader;
    bool isInReadMd5 = false;
    bool _notCheckUpdate = false;
    std::shared_ptr<engine::WebRequest> _request;
    std::shared_ptr<Framework::Tasks::Coroutine> _hotUpdateCo;
    std::string _localDownloadFloderPath;
    std::string _localDownloadInfoConfigPath;
};
