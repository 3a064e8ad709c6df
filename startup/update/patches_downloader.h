#pragma once
// Downloads a list of content files into the downloaded-content folder, at
// most a bound at a time, checks every finished file against its MD5 off the
// main thread, watches the transfer speed, and restarts the pass after the
// reconnect cool-down (on the next content address) when a file fails or
// the transfer stalls. Files already complete are not fetched again. Main
// thread; the routines run on the update manager.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <tsl/ordered_map.h>

#include "runtime/core/coroutine_runner.h"
#include "startup/update/download_speed_monitor.h"
#include "startup/update/net_reconnect_sim_anneal.h"
#include "startup/update/res_item_data.h"

class UpdateManager;

enum class FILE_DOWNLOAD_STATE : int32_t { Wait = 0, Downloading = 1, Complete = 2 };
enum class MD5_CHECK_STATE : int32_t { TO_CHECK = 0, SUCCESS = 1, FAILED = 2 };

struct FileDownloadInfo {
    std::string fileID;
    FILE_DOWNLOAD_STATE state = FILE_DOWNLOAD_STATE::Wait;
    ResItemPtr resData;
    MD5_CHECK_STATE md5State = MD5_CHECK_STATE::TO_CHECK;
    std::shared_ptr<Framework::Tasks::Coroutine> completeCheckCo;
    int64_t downloadedSize = 0;
    int64_t totalSize = 0;
};

class PatchesDownloader {
public:
    using DelegateFileDownloadBegin = std::function<void(const std::string& fileID, const ResItemPtr& resData)>;
    using DelegateFileDownloadComplete =
        std::function<void(const std::string& error, const std::string& fileID, const ResItemPtr& resData,
                           int64_t totalSize, const std::string& filePath)>;
    using DelegateDownloadProgress = std::function<void(int64_t downloadedSize, int64_t totalSize)>;
    using DelegateDownloadComplete =
        std::function<void(const std::string& error, int64_t downloadedSize, int64_t totalSize)>;

    virtual ~PatchesDownloader() { Dispose(); }

    void Init(UpdateManager* updateMgr, int resVersion);
    void Download(const std::vector<ResItemPtr>& resList, int maxDownloadCount);
    void StopDownload();
    virtual void Dispose();

    int64_t downloadSpeedSize() const { return _downloadSpeedSize; }
    int64_t currentDownloadSize() const { return _currentDownloadSize; }
    int64_t downloadedSize() const { return _downloadedSize; }
    int64_t totalSize() const { return _totalSize; }
    bool isDownloading() const { return _isDownloading; }
    int currDownloadCount() const { return _currDownloadCount; }
    const FileDownloadInfo* Info(const std::string& hash) const;

    DelegateFileDownloadBegin onFileDownloadBegin;
    DelegateFileDownloadComplete onFileDownloadComplete;
    DelegateDownloadProgress onDownloadProgress;
    DelegateDownloadComplete onDownloadComplete;

private:
    Framework::Tasks::CoroutineRunner& Runner();
    void InitDownloadInfo(const std::vector<ResItemPtr>& resList);
    void StartPass(bool isReconnect);
    Framework::Tasks::Routine DownloadInternal(bool isReconnect);
    Framework::Tasks::Routine Monitor();
    Framework::Tasks::Routine CompleteCheck(std::string hash, int64_t size, std::string error, std::string path,
                                            uint64_t generation, uint64_t pass);
    void OnFileFinished(const std::string& hash, int64_t size, const std::string& error, const std::string& path,
                        uint64_t generation, uint64_t pass);
    void StopMonitor();
    void StopDownloadInternal();
    void StopChecks();

    UpdateManager* _updateMgr = nullptr;
    int _resVersion = 0;
    tsl::ordered_map<std::string, FileDownloadInfo> _fileInfos;
    std::vector<ResItemPtr> _downloadList;
    int64_t _downloadSpeedSize = 0;
    int64_t _prevDownloadSize = 0;
    int64_t _currentDownloadSize = 0;
    int64_t _downloadedSize = 0;
    int64_t _totalSize = 0;
    bool _isDownloading = false;
    int _currDownloadCount = 0;
    int _maxDownloadCount = 4;
    std::shared_ptr<Framework::Tasks::Coroutine> _downloadCo, _monitorCo;
    NetReconnectSimAnneal _simAnneal;
    DownloadSpeedMonitor _downloadMonitor{4096, 6.f};
    tsl::ordered_map<std::string, std::shared_ptr<Framework::Tasks::Coroutine>> _fileDownloadCos;
    // A new list (or Dispose) makes older completions stale; a new pass
    // keeps their results but not their count.
    uint64_t _generation = 0;
    uint64_t _pass = 0;
};
