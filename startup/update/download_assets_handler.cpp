/*
 * Runs a download of content files through as many rounds as it takes. Each round builds a batch,
 * Downloading ticks it and passes on its progress, and EndBatch either reports success or lets the
 * loop wait, switch to the next base address and try again. One coroutine works out the missing
 * files of modules, the other takes a given file list. _isDownloading is the shared stop signal:
 * Stop clears it, and the loops check it after waiting. A monitor coroutine cancels a batch that
 * is too slow, which leads into the same retry.
 */
#include "startup/update/download_assets_handler.h"

#include "content/modules/ab_dlc_manager.h"
#include "runtime/core/frame_clock.h"
#include "runtime/core/singleton.h"
#include "runtime/logging/zb_debug.h"
#include "services/analytics/data_collect_manager.h"
#include "startup/update/net_reconnect_sim_anneal.h"
#include "startup/update/update_manager.h"

namespace AssetBundleMgr {

using Framework::Tasks::Routine;
using Framework::Tasks::WaitForSecondsRealtime;

namespace {
std::string Format(std::string text, uint64_t n) {
    const auto at = text.find("{0}");
    if (at != std::string::npos) text.replace(at, 3, std::to_string(n));
    return text;
}
}  // namespace

DownloadAssetsHandler::~DownloadAssetsHandler() {
    // The monitor coroutine uses this object without holding a shared_ptr to it, so it has to be
    // stopped before the object goes.
    if (monitorCoroutine) _updateMgr->Runner().StopCoroutine(monitorCoroutine);
}

void DownloadAssetsHandler::SendMessage(const std::string& event, const std::string& text) {
    if (onAnalytics) {
        onAnalytics(event, text);
        return;
    }
    if (auto* dc = DataCollectManager::Instance()) dc->SafeSendMessage(event, text, false, true);
}

void DownloadAssetsHandler::Report(const ContentDownloadBatch& b, const ProgressCb& cb) const {
    if (cb) cb(b.downloadedBytes(), b.totalBytes(), b.bandwidth());
}

std::vector<std::string> DownloadAssetsHandler::GetDownloadFailFileList(const ContentDownloadBatch* batch) {
    std::vector<std::string> out;
    if (!batch) return out;
    for (const auto& r : batch->requests()) {
        if (r.result != PackageResult::Failed) continue;
        auto it = batch->entries().find(r.url);
        if (it != batch->entries().end()) out.push_back(it->second.savePath);
    }
    return out;
}

// Returns true when success was reported and the run is over, false when the caller should go
// another round. _isDownloading stays true on failure, so the caller's check after the wait still
// tells a Stop from a failed batch.
bool DownloadAssetsHandler::EndBatch(const ProgressCb& progressCb, const ResultCb& resultCb,
                                     const FailedFilesCb& failedFileListCallback) {
    if (_downloadAsync->result() == PackageResult::Success) {
        Report(*_downloadAsync, progressCb);
        _isDownloading = false;
        if (resultCb) resultCb("");
        return true;
    }
    if (failedFileListCallback) failedFileListCallback(GetDownloadFailFileList(_downloadAsync.get()));
    _downloadAsync->Cancel();
    Report(*_downloadAsync, progressCb);
    return false;
}

Routine DownloadAssetsHandler::DownLoadWithSourceCoroutine(std::string source, ProgressCb progressCb, ResultCb resultCb,
                                                           RetryCb retryCallback, FailedFilesCb failedFileListCallback,
                                                           std::vector<std::string> assetPaths) {
    // Keeps the handler alive while the coroutine is suspended, even if the caller drops it.
    auto self = shared_from_this();
    _source = source;
    if (assetPaths.empty()) {
        if (resultCb) resultCb("");
        co_return;
    }
    _isDownloading = true;
    bool sizeReported = false;
    for (;;) {
        // Asked anew in each round: files now known as downloaded fall out of the list, and the
        // URLs are built from the base address current at this point.
        _getDownloadSizeAsync = std::make_unique<ModuleSizeQuery>(assetPaths);
        while (!_getDownloadSizeAsync->isDone()) co_yield nullptr;
        const bool ok = _getDownloadSizeAsync->result() == PackageResult::Success;
        if (!source.empty() && !sizeReported) {
            sizeReported = true;
            SendMessage(source, Format("本次需要下载的资源总大小{0}", ok ? _getDownloadSizeAsync->totalSize() : 0));
        }
        if (ok) {
            if (_getDownloadSizeAsync->totalSize() == 0) {
                _isDownloading = false;
                if (resultCb) resultCb("");
                co_return;
            }
            _downloadAsync = _getDownloadSizeAsync->CreateDownloader();
            co_yield Downloading(_downloadAsync.get(), progressCb);
            if (!_isDownloading) {
                if (resultCb) resultCb(kStopped);
                co_return;
            }
            if (EndBatch(progressCb, resultCb, failedFileListCallback)) co_return;
        }
        co_yield _simAnneal->WaitReconnect();
        ContentDownloadBatch::SwitchBaseAddress();
        // Checks for the instance first, so that recording a retry does not create the manager.
        if (Global::Singleton::IsCreateInstance<AbDlcManager>())
            if (auto mgr = Global::Singleton::GetInstance<AbDlcManager>(); mgr && mgr->GetDLCRecorder())
                mgr->GetDLCRecorder()->AddAction(DLCRecorderActionType::Retry, nullptr, _updateMgr->GetResAddress());
        if (retryCallback) retryCallback();
        if (_getDownloadSizeAsync) _getDownloadSizeAsync->Cancel();
        if (!_isDownloading) {
            // Stopped while waiting: the files are not in place, so the run
            // does not end as a success.
            if (resultCb) resultCb(kStopped);
            co_return;
        }
    }
}

// Unlike the module download, this does not look at what is already there: each round adds the
// whole list to a fresh batch, whose URLs follow the address switch.
Routine DownloadAssetsHandler::ForceDownloadCoroutine(ProgressCb progressCb, ResultCb resultCb, RetryCb retryCallback,
                                                      FailedFilesCb failedFileListCallback, std::vector<FileEntry> assets) {
    auto self = shared_from_this();
    if (assets.empty()) {
        // 1 of 1 reads as complete and keeps a caller that divides by the total away from zero.
        if (progressCb) progressCb(1, 1, 0);
        if (resultCb) resultCb("");
        co_return;
    }
    _isDownloading = true;
    for (;;) {
        _downloadAsync = std::make_unique<ContentDownloadBatch>();
        for (const auto& a : assets)
            _downloadAsync->Add({ContentDownloadBatch::DownloadUrl(a.fileName), ContentDownloadBatch::DownloadPath(a.fileName),
                                 a.hash, a.size});
        _downloadAsync->Send();
        co_yield Downloading(_downloadAsync.get(), progressCb);
        if (!_isDownloading) co_return;
        if (EndBatch(progressCb, resultCb, failedFileListCallback)) co_return;
        co_yield _simAnneal->WaitReconnect();
        ContentDownloadBatch::SwitchBaseAddress();
        if (retryCallback) retryCallback();
        if (!_isDownloading) {
            if (resultCb) resultCb(kStopped);
            co_return;
        }
    }
}

Routine DownloadAssetsHandler::Downloading(ContentDownloadBatch* batch, ProgressCb progressCb) {
    bool first = true;
    for (;;) {
        batch->Tick();
        // The first pass goes on to a report and a yield even if the batch is already done. A
        // cancelled batch is done too and ends here.
        if (!first && (batch->isDone() || !batch->error().empty())) {
            if (monitorCoroutine) _updateMgr->Runner().StopCoroutine(monitorCoroutine);
            co_return;
        }
        first = false;
        if (!_isDownloading) co_return;
        if (batch->bandwidth() != 0) _simAnneal->Reset();
        Report(*batch, progressCb);
        // Unscaled time keeps counting while the game's time scale is slowed or zero.
        _monitorTimer += Global::FrameClock::Current().unscaledDeltaTime();
        if (_monitorTimer >= kMonitorSeconds) {
            if (ZBDebug::EnableLog) ZBDebug::Log("addr,开始下载监控");
            if (!monitorStarted_) {
                monitorStarted_ = true;
                monitorCoroutine = _updateMgr->Runner().StartCoroutine(OnDownloadMonitorTimer());
            }
            _monitorTimer = 0;
        }
        co_yield nullptr;
    }
}

// Compares the byte count at both ends of each window. A gain below kSlowBytes cancels the batch
// but leaves _isDownloading true, so Downloading returns, EndBatch gives false and the run goes on
// with the next address.
Routine DownloadAssetsHandler::OnDownloadMonitorTimer() {
    uint64_t last = _downloadAsync ? _downloadAsync->downloadedBytes() : 0;
    while (_isDownloading) {
        co_yield WaitForSecondsRealtime{kMonitorSeconds};
        if (!_downloadAsync) co_return;
        const uint64_t now = _downloadAsync->downloadedBytes();
        // The count may drop when a file is retried; the values are unsigned, so a plain
        // difference would wrap to a huge gain.
        const uint64_t diff = now >= last ? now - last : 0;
        last = now;
        if (diff < kSlowBytes) {
            SendMessage("DLC", Format("下载速度过慢 30秒内下载的资源大小为{0}", diff));
            _downloadAsync->Cancel();
            co_return;
        }
    }
}

void DownloadAssetsHandler::Stop() {
    _isDownloading = false;
    // The batch is emptied but not destroyed, because a suspended Downloading holds a raw pointer
    // to it and calls Tick through it when it resumes.
    if (_downloadAsync) {
        _downloadAsync->Cancel();
        _downloadAsync->Clear();
    }
    if (_getDownloadSizeAsync) _getDownloadSizeAsync->Cancel();
    if (monitorCoroutine) _updateMgr->Runner().StopCoroutine(monitorCoroutine);
    _monitorTimer = 0;
}

void DownloadAssetsHandler::Dispose() {
    if (_isDownloading) Stop();
    monitorCoroutine.reset();
    _monitorTimer = 0;
}

}  // namespace AssetBundleMgr
