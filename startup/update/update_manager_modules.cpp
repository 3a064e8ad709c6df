/*
 * Serves download requests of two kinds and answers queries about module state. Whole modules go
 * straight to a DownloadAssetsHandler coroutine on the manager's runner, while named assets become
 * a queued update request that the flow runner works through. Single assets first collect in
 * assetDownloadList_, from which CheckAssetsToDownload builds one run at a time. Outcomes come
 * back through callbacks, where an empty error text means success for module downloads, and
 * through an UpdateListener whose progress record callers can poll.
 */
#include <algorithm>

#include "content/modules/ab_dlc_manager.h"
#include "content/modules/dlc_versions.h"
#include "engine/player_prefs.h"
#include "engine/web_request.h"
#include "startup/boot/hot_update_controller.h"
#include "runtime/core/singleton.h"
#include "runtime/logging/zb_debug.h"
#include "services/device/background_download_manager.h"
#include "startup/update/content_download_batch.h"
#include "startup/update/download_assets_handler.h"
#include "startup/update/download_limits.h"
#include "startup/update/update_listener.h"
#include "startup/update/update_manager.h"

using AssetBundleMgr::DlcVersions;
using AssetBundleMgr::DownloadAssetsHandler;

UpdateManager::HandlerPtr UpdateManager::DownloadByDLC(
    const std::vector<std::string>& dlc, std::function<void()> onDlcDownloaded,
    std::function<void(const std::string&)> onDownloadFailed, std::shared_ptr<UpdateListener> listener,
    std::function<void()> onDlcDownloadRetry, std::function<void(const std::vector<std::string>&)> onFailedFileList,
    const DlcVersions* versions, DlcProgressCb progressCallback, const std::string& source) {
    // An empty request finishes inside this call, progress first and then completion, so a caller
    // must be ready for its callbacks before it has the return value. The listener's record is not
    // written on this path.
    if (dlc.empty()) {
        if (progressCallback) progressCallback(0, 0, 0);
        if (onDlcDownloaded) onDlcDownloaded();
        return nullptr;
    }
    // The progress lambda uses the listener without a null check and shares its ownership, so the
    // record lives as long as that callback does.
    if (!listener) listener = std::make_shared<UpdateListener>();
    if (!versions) versions = &DlcVersions::Instance();
    auto progress = [listener, progressCallback](uint64_t downloaded, uint64_t total, uint64_t speed) {
        auto& p = listener->downloadProgress;
        p.totalSize = int64_t(total);
        p.downloadSize = int64_t(downloaded);
        // Sizes still unknown (a total of 0) leave the progress as it was. All
        // bytes in is not done yet: the files are checked and moved into place
        // after, and only the run's end writes 1, which the pollers wait for.
        constexpr float kBelowDone = 0.99999994f;
        // 50 of 200 bytes gives 0.25, while 200 of 200 gives 1 and is cut to the largest float
        // below 1. The cut also catches rounding: 999999999 of 1000000000 already divides to 1 in
        // float.
        if (total > 0) p.progress = std::min(float(downloaded) / float(total), kBelowDone);
        p.needDownloadSize = int64_t(total);
        p.downloadSpeed = int64_t(speed);
        if (progressCallback) progressCallback(downloaded, total, speed);
    };
    // Splits the handler's single result into the caller's two callbacks. It leaves the listener's
    // record alone, so a caller that polls needs callbacks that write the end state, as FixRes
    // has.
    auto result = [onDlcDownloaded, onDownloadFailed](const std::string& error) {
        if (error.empty()) {
            if (onDlcDownloaded) onDlcDownloaded();
        } else if (onDownloadFailed) {
            onDownloadFailed(error);
        }
    };
    return GetInstance().DownLoadAsyncWithSource(source, versions, progress, result, std::move(onDlcDownloadRetry),
                                                 std::move(onFailedFileList), dlc);
}

// The pointer is borrowed from the listener currently set; fetch it again after the listener
// changes instead of keeping it.
DownloadProgress* UpdateManager::GetTotalState() {
    auto& listener = GetInstance().listener;
    return listener ? &listener->GetDownloadProgress() : nullptr;
}

UpdateManager::HandlerPtr UpdateManager::DownLoadAsyncWithSource(
    const std::string& source, const DlcVersions* ver, DlcProgressCb progressCb,
    std::function<void(const std::string&)> resultCb, std::function<void()> retryCallback,
    std::function<void(const std::vector<std::string>&)> failedFileList, const std::vector<std::string>& assetPaths) {
    // This failure is reported before the call returns, and the null handle tells the caller that
    // no coroutine was started.
    if (!ver) {
        if (resultCb) resultCb("version is null");
        return nullptr;
    }
    if (ZBDebug::EnableLog) ZBDebug::Log("UpdateManager: modules are fetched by the HTTP download path");
    auto handler = std::make_shared<DownloadAssetsHandler>(*this, _simAnneal);
    runner_.StartCoroutine(handler->DownLoadWithSourceCoroutine(source, std::move(progressCb), std::move(resultCb),
                                                                std::move(retryCallback), std::move(failedFileList),
                                                                assetPaths));
    return handler;
}

// Names, hashes and sizes come from the caller, so no version table is consulted here. An empty
// list still starts a handler, unlike in DownloadByDLC.
UpdateManager::HandlerPtr UpdateManager::ForceDownloadAsync(DlcProgressCb progressCb,
                                                            std::function<void(const std::string&)> resultCb,
                                                            std::function<void()> retryCallback,
                                                            std::function<void(const std::vector<std::string>&)> failedFileList,
                                                            const std::vector<DlcFileEntry>& assets) {
    std::vector<DownloadAssetsHandler::FileEntry> entries;
    // The braces fill the handler's entry by position, so name, hash and size must stay in this
    // order.
    for (const auto& a : assets) entries.push_back({a.fileName, a.hash, a.size});
    auto handler = std::make_shared<DownloadAssetsHandler>(*this, _simAnneal);
    runner_.StartCoroutine(handler->ForceDownloadCoroutine(std::move(progressCb), std::move(resultCb),
                                                           std::move(retryCallback), std::move(failedFileList),
                                                           std::move(entries)));
    return handler;
}

void UpdateManager::CheckDlcNeedDownload(const std::vector<std::string>& dlc, bool isRepair) {
    std::string text = "UpdateLogic - Download: 检查下列DLC是否需要下载";
    for (const auto& d : dlc) {
        text += "\n" + d;
        // This marking is the purpose of the loop; it runs whether or not logging is on, and it
        // starts no download by itself.
        GetInstance().SetDLCState(d, ResState::NeedDownload, isRepair);
    }
    if (ZBDebug::EnableLog) ZBDebug::Log(text);
}

void UpdateManager::CheckAssetsNeedDownload(const std::vector<std::string>& assetNames, bool isRepair) {
    std::string text = "UpdateLogic - Download: 检查下列资源是否需要下载";
    for (const auto& a : assetNames) {
        text += "\n" + a;
        // The last argument is force, which this path leaves off; only the repair flag comes from
        // the caller.
        GetInstance().SetServerVersionState(a, ResState::NeedDownload, isRepair, false);
    }
    if (ZBDebug::EnableLog) ZBDebug::Log(text);
}

void UpdateManager::AddAssetToDownload(const std::string& assetName, std::function<void()> onDownloadSuccess,
                                       std::function<void(const std::string&)> onDownloadFailed) {
    auto& m = GetInstance();
    auto& names = m.GetCurrentVersion();
    auto it = names.find(assetName);
    // Neither callback is called for an unknown name or an empty row, so a caller must not wait
    // for an answer in that case.
    if (it == names.end() || !it->second) return;
    // This only queues the row; the fetch begins with a later CheckAssetsToDownload.
    m.assetDownloadList_.AddAssetToDownload(it->second, std::move(onDownloadSuccess), std::move(onDownloadFailed));
}

void UpdateManager::CheckAssetsToDownload() {
    // Keeps single assets to one batch at a time. Names added while a batch runs are picked up
    // when its end callback calls this method again.
    if (assetDownloadList_.IsDownloading()) return;
    auto names = assetDownloadList_.CollectAssetNamesToDownload();
    if (names.empty()) return;
    auto listener = std::make_shared<UpdateListener>();
    // Settles each request as its own file ends, so an early file need not wait for the rest of
    // the batch.
    listener->onFileDownloadComplete = [](const std::string& fileId, const std::string& error) {
        GetInstance().assetDownloadList_.OnFileDownloadedComplete(fileId, error);
    };
    // Requests whose file the run did not bring fail instead of waiting
    // forever; those that came in meanwhile get a run of their own.
    auto done = [names] {
        // The old batch is settled before the next check, because that check returns at once while
        // the list still reports a download. If A and B were requested and only A arrived, B fails
        // here.
        GetInstance().assetDownloadList_.FailDownloading(names, "the update run ended without the file");
        GetInstance().CheckAssetsToDownload();
    };
    // Same order as the normal end, but the requests receive the run's own error text.
    auto failed = [names](const std::string& error) {
        GetInstance().assetDownloadList_.FailDownloading(names, error);
        GetInstance().CheckAssetsToDownload();
    };
    DownloadByAssets(names, std::move(done), std::move(failed), UpdateOperation::FromServer, std::move(listener));
}

void UpdateManager::DownloadByAssets(const std::vector<std::string>& assetNames, std::function<void()> onDlcDownloaded,
                                     std::function<void(const std::string&)> onDownloadFailed,
                                     UpdateOperation operation, std::shared_ptr<UpdateListener> listener) {
    if (assetNames.empty()) {
        if (onDlcDownloaded) onDlcDownloaded();
        return;
    }
    if (!listener) listener = std::make_shared<UpdateListener>();
    const UpdateTime time =
        HasFlag(operation, UpdateOperation::HotFix) ? UpdateTime::UpdateNextVersionRes : UpdateTime::UpdatePatches;
    const bool repair = HasFlag(operation, UpdateOperation::Repair);
    // The rows are marked when the run starts, not when it is queued. Other requests may run
    // first, and marking early would change the row states and m_resourceState under them.
    auto onStart = [assetNames, repair] {
        CheckAssetsNeedDownload(assetNames, repair);
        GetInstance().m_resourceState = ResourceCheckResult::ResourceUpdate;
    };
    // The request holds the listener; the failure only reaches it while it lives.
    std::weak_ptr<UpdateListener> weak = listener;
    // The caller's callback runs before the error is written to the record, so code inside that
    // callback does not find this error there yet.
    auto onFailed = [weak, onDownloadFailed = std::move(onDownloadFailed)](const std::string& error) {
        if (onDownloadFailed) onDownloadFailed(error);
        if (auto l = weak.lock()) l->downloadProgress.error = error;
    };
    CheckAndUpdate(time, listener, std::move(onStart), nullptr, std::move(onDlcDownloaded), std::move(onFailed),
                   operation);
}

// Yields until the request is done, so the frame is never blocked. cb is taken by value because
// the coroutine outlives the call that started it.
Framework::Tasks::Routine UpdateManager::CheckHotUpdate(std::function<void(bool, const std::string&)> cb) {
    const std::string url = HotUpdateSource::Default().updateInfoUrl();
    auto request = engine::WebRequest::Get(url);
    request->SetTimeouts(kHttpsConnectTimeoutMs, kHttpsTimeoutMs);
    request->SetMaxBodyBytes(DownloadLimits::Settings().updateInfoMaxBytes);
    request->Send();
    while (!request->isDone()) co_yield nullptr;
    std::optional<PackageUpdateInfo> info;
    std::string error = request->error();
    if (request->succeeded()) {
        // A completed request is not enough: a body that does not parse also counts as failure,
        // and its error text is set here because the request itself has none to give.
        info = HotUpdateController::ParseUpdateInfo(std::string(request->data().begin(), request->data().end()), url);
        if (!info) error = "the update information at " + url + " does not read";
    }
    if (info) {
        // A new object replaces the old one, so anyone still holding the earlier information keeps
        // an unchanged copy. After a failure updateInfo stays as it was.
        updateInfo = std::make_shared<const PackageUpdateInfo>(std::move(*info));
        ZBDebug::Log("UpdateManager: 版本文件下载成功");
    } else {
        ZBDebug::Log("UpdateManager: 版本文件下载失败");
    }
    // Moving the contents out of info does not empty the optional, so has_value still tells
    // success from failure here.
    if (cb) cb(info.has_value(), error);
}

void UpdateManager::BackgroundDownloadAsync(const std::vector<std::string>& dlc,
                                            std::function<void(const std::string&)> onDownloadFinished,
                                            std::shared_ptr<Services::UpdateListener> listener) {
    ZBDebug::Log("DLC采用后台下载");
    BackgroundDownloadManager& m = BackgroundDownloadManager::Instance();
    // Set anew for each request and before the download starts, since ChangeResAddress may have
    // moved the content address since the last one.
    m.SetContentUrl(AssetBundleMgr::ContentDownloadBatch::DownloadUrl(""));
    m.BackgroundDownloadByDLC(dlc, std::move(onDownloadFinished), std::move(listener));
}

void UpdateManager::CheckHotUpdateAsync(std::function<void(bool, const std::string&)> cb) {
    // Calls are not merged: two overlapping checks send two requests, and the last to succeed
    // determines updateInfo.
    runner_.StartCoroutine(CheckHotUpdate(std::move(cb)));
}

std::vector<const AssetBundleMgr::DlcAssetPack*> UpdateManager::GetVersionFiles(const DlcVersions* ver) {
    return ver ? ver->AssetPacks() : std::vector<const AssetBundleMgr::DlcAssetPack*>{};
}

bool UpdateManager::GetDLCDownloaded(const std::string& dlc, bool) {
    const auto& v = DlcVersions::Instance();
    // Content that cannot be updated has nothing to fetch, so each module counts as present.
    if (!v.updatable()) return true;
    const auto packs = v.AssetPacksOf(dlc);
    // all_of is true for an empty range, so without this test an unknown module would be reported
    // as downloaded.
    if (packs.empty()) return false;
    return std::all_of(packs.begin(), packs.end(), [&](const auto& p) { return v.IsDownloaded(*p.first, *p.second, true); });
}

bool UpdateManager::GetDLCAnyDownloaded(const std::string& dlc, bool) {
    const auto& v = DlcVersions::Instance();
    if (!v.updatable()) return true;
    for (const auto& [m, pack] : v.AssetPacksOf(dlc))
        for (const auto& l : pack->locations)
            if (const auto* b = m->BundleAt(l.id); b && v.IsDownloaded(*b, true)) return true;
    return false;
}

int64_t UpdateManager::GetCurrentAllSize(const std::vector<std::string>& dlcs) {
    int64_t total = 0;
    for (const auto& d : dlcs) {
        const auto packs = DlcVersions::Instance().AssetPacksOf(d);
        // Guards the front() below, which needs at least one pack; a module without packs adds
        // nothing.
        if (packs.empty()) continue;
        // Adds full sizes from the module's first pack, whether or not the files are already
        // present. Locations of 100 and 50 in one module and 30 in another give 180; a module
        // listed twice is counted twice.
        for (const auto& l : packs.front().second->locations) total += l.size;
    }
    return total;
}

// Starts the repair download and returns the record to poll: progress 1 means finished, an error
// text means failed, and needFix says that a module was found not downloaded.
std::shared_ptr<UpdateListener> UpdateManager::FixRes(const std::vector<std::string>& dlc, int) {
    auto listener = std::make_shared<UpdateListener>();
    engine::PlayerPrefs::SetInt("RESOURCE_CHECKSUM_KEY", 1);
    std::weak_ptr<UpdateListener> weak = listener;
    DownloadByDLC(
        dlc,
        [weak] {
            // Writes the 1 that DownloadByDLC's progress callback holds back. For an empty list
            // this happens before FixRes returns.
            if (auto l = weak.lock()) l->downloadProgress.progress = 1;
        },
        // A failed download ends the caller's wait on the record.
        [weak](const std::string& error) {
            if (auto l = weak.lock()) l->downloadProgress.error = error;
        },
        listener, nullptr, nullptr);
    // Asks first whether the manager exists, so that this check does not create it.
    if (Global::Singleton::IsCreateInstance<AssetBundleMgr::AbDlcManager>()) {
        auto mgr = Global::Singleton::GetInstance<AssetBundleMgr::AbDlcManager>();
        for (const auto& d : dlc) {
            if (!mgr->IsDLCDownloaded(d, true)) {
                listener->downloadProgress.needFix = true;
                if (ZBDebug::EnableLog) ZBDebug::Log("UpdateLogic - Download: 需要修复的DLC: " + d);
                // One missing module is enough to set needFix, so the log names only the first one
                // found.
                break;
            }
        }
    }
    return listener;
}
