#pragma once
// One download of content files from start to end: asks the package how
// much of some content modules is missing, has it download the missing
// files as one batch, reports progress every frame, watches the speed of
// the first batch, and after any failure waits the shared reconnect
// cool-down, switches the package to its next download address and tries
// again, until the files are in place or the owner stops it. The forced form
// downloads an explicit list of file entries.
//
// Routines on the update manager's runner; main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/coroutine_runner.h"
#include "startup/update/content_download_batch.h"

class UpdateManager;
class NetReconnectSimAnneal;

namespace AssetBundleMgr {

class DownloadAssetsHandler : public std::enable_shared_from_this<DownloadAssetsHandler> {
public:
    using ProgressCb = std::function<void(uint64_t downloaded, uint64_t total, uint64_t speed)>;
    using ResultCb = std::function<void(const std::string& error)>;
    using RetryCb = std::function<void()>;
    using FailedFilesCb = std::function<void(const std::vector<std::string>& files)>;
    struct FileEntry {
        std::string fileName, hash;
        int64_t size = 0;
    };

    static constexpr float kMonitorSeconds = 30.0f;
    static constexpr uint64_t kSlowBytes = 3072000;
    static constexpr const char* kStopped = "Stop";

    DownloadAssetsHandler(UpdateManager& updateMgr, NetReconnectSimAnneal& simAnneal)
        : _updateMgr(&updateMgr), _simAnneal(&simAnneal) {}
    ~DownloadAssetsHandler();

    bool IsDownloading() const { return _isDownloading; }

    Framework::Tasks::Routine DownLoadWithSourceCoroutine(std::string source, ProgressCb progressCb, ResultCb resultCb,
                                                         RetryCb retryCallback, FailedFilesCb failedFileListCallback,
                                                         std::vector<std::string> assetPaths);
    Framework::Tasks::Routine DownLoadCoroutine(ProgressCb progressCb, ResultCb resultCb, RetryCb retryCallback,
                                               FailedFilesCb failedFileListCallback, std::vector<std::string> assetPaths) {
        return DownLoadWithSourceCoroutine({}, std::move(progressCb), std::move(resultCb), std::move(retryCallback),
                                           std::move(failedFileListCallback), std::move(assetPaths));
    }
    Framework::Tasks::Routine ForceDownloadCoroutine(ProgressCb progressCb, ResultCb resultCb, RetryCb retryCallback,
                                                    FailedFilesCb failedFileListCallback, std::vector<FileEntry> assets);

    static std::vector<std::string> GetDownloadFailFileList(const ContentDownloadBatch* batch);
    void Stop();
    void Dispose();

    // Tests and the size report: where analytics messages go (event, text).
    static inline std::function<void(const std::string&, const std::string&)> onAnalytics;

private:
    Framework::Tasks::Routine Downloading(ContentDownloadBatch* batch, ProgressCb progressCb);
    Framework::Tasks::Routine OnDownloadMonitorTimer();
    void Report(const ContentDownloadBatch& b, const ProgressCb& cb) const;
    // After a batch: true (and the result reported) when it succeeded; else
    // the failed files are reported and the batch cancelled.
    bool EndBatch(const ProgressCb& progressCb, const ResultCb& resultCb, const FailedFilesCb& failedFileListCallback);
    static void SendMessage(const std::string& event, const std::string& text);

    UpdateManager* _updateMgr;
    NetReconnectSimAnneal* _simAnneal;
    std::unique_ptr<ModuleSizeQuery> _getDownloadSizeAsync;
    std::unique_ptr<ContentDownloadBatch> _downloadAsync;
    std::string _source;
    bool _isDownloading = false;
    std::shared_ptr<Framework::Tasks::Coroutine> monitorCoroutine;
    bool monitorStarted_ = false;
    float _monitorTimer = kMonitorSeconds;
};

}  // namespace AssetBundleMgr
