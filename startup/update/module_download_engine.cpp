/*
 * Hands batches of content modules either to the update manager or, when the background switch is
 * on, to the background download plug-in. DownloadByDLC makes that choice per batch and returns a
 * handle; the module manager then polls record() on it until progress reaches 1 or an error shows.
 * Update manager callbacks write into the handle through weak pointers, so a dropped handle is
 * simply no longer updated. InstallModuleDownloads registers the engine.
 */
#include "startup/update/module_download_engine.h"

#include <algorithm>

#include "content/modules/ab_dlc_manager.h"
#include "runtime/logging/zb_debug.h"
#include "services/device/background_download_manager.h"
#include "startup/update/download_assets_handler.h"
#include "startup/update/update_listener.h"
#include "startup/update/update_manager.h"

namespace AssetBundleMgr {

namespace {

// A batch run by the update manager: the handler does the work and the listener carries its
// figures, while failure keeps the error text of a run that ended badly.
class ModuleDownload final : public IDlcDownloadHandle {
public:
    std::shared_ptr<UpdateListener> listener = std::make_shared<UpdateListener>();
    std::shared_ptr<DownloadAssetsHandler> handler;
    std::string failure;

    DlcDownloadRecord record() override {
        const auto& p = listener->downloadProgress;
        DlcDownloadRecord r{p.progress, p.totalSize, p.downloadSize, p.downloadSpeed, p.error.value_or("")};
        // The listener's own error wins; the run's final error fills in when the listener has
        // none.
        if (r.error.empty()) r.error = failure;
        return r;
    }
    void Stop() override {
        // The handler can be null, because DownloadByDLC returns none for an empty request.
        if (handler) handler->Stop();
    }
    void Dispose() override {
        if (handler) handler->Dispose();
    }
};

// A batch handed to the app's background download plug-in: the plug-in's
// figures reach the record at each poll. A file that fails its checks three
// times ends the batch with its error instead of a poll that never ends.
class BackgroundModuleDownload final : public IDlcDownloadHandle {
public:
    // Stays with the handle, so the figures can be read for as long as the batch is polled.
    std::shared_ptr<Services::UpdateListener> listener = std::make_shared<Services::UpdateListener>();
    std::vector<std::string> urls;
    bool finished = false;

    DlcDownloadRecord record() override {
        BackgroundDownloadManager& m = BackgroundDownloadManager::Instance();
        // Has to come first: it refreshes the figures and request states that the rest of this
        // method reads.
        m.UpdateProgress();
        DlcDownloadRecord r;
        if (listener->downloadProgress) {
            const auto& p = *listener->downloadProgress;
            r = {p.progress, p.totalSize, p.downloadSize, p.downloadSpeed, {}};
        }
        // An empty list does not count as done by itself; such a batch ends through finished.
        // Until one of the two holds, progress is capped at 0.99.
        bool allDone = !urls.empty();
        for (const auto& url : urls) {
            // A URL without a request counts as still pending, which keeps the batch open.
            const engine::BackgroundDownloadRequest* q = m.RequestOf(url);
            if (!q || !q->isDone()) {
                allDone = false;
                continue;
            }
            // A failed request is done as well, so the batch can report progress 1 together with
            // an error. With several failures the last one in the list is kept.
            if (!q->succeeded()) r.error = q->content().savePath + ": " + q->error();
        }
        // Bytes alone do not finish a batch: every file must have passed its check.
        r.progress = finished || allDone ? 1.0f : std::min(r.progress, 0.99f);
        return r;
    }
    void Stop() override {}
    void Dispose() override {}
};

class ModuleDownloadEngine final : public IDlcDownloadEngine {
public:
    std::shared_ptr<IDlcDownloadHandle> DownloadByDLC(
        const std::vector<std::string>& modules,
        std::function<void(const std::vector<std::string>&)> onFailedFiles) override {
        // The switch is read for each batch, so changing it affects the next batch and not those
        // already running.
        if (BackgroundDownloadManager::Instance().GetBackgroundDownloadOpen()) return DownloadInBackground(modules);
        auto d = std::make_shared<ModuleDownload>();
        // The handle owns the handler, and the handler's run holds these callbacks; a strong
        // pointer here could keep the handle alive through itself.
        std::weak_ptr<ModuleDownload> weak = d;
        d->handler = UpdateManager::DownloadByDLC(
            modules,
            [weak] {
                // Progress 1 is what ends the manager's poll, so completion sets it whatever the
                // last byte count was.
                if (auto x = weak.lock()) x->listener->downloadProgress.progress = 1;
            },
            // A failed run ends the poll with its reason, not as a finished download.
            [weak](const std::string& error) {
                if (auto x = weak.lock()) {
                    x->failure = error;
                    x->listener->downloadProgress.progress = 1;
                }
            },
            d->listener, nullptr, std::move(onFailedFiles));
        return d;
    }
    static std::shared_ptr<IDlcDownloadHandle> DownloadInBackground(const std::vector<std::string>& modules) {
        auto d = std::make_shared<BackgroundModuleDownload>();
        // Filled before the call so that a poll has a record to read from the start.
        d->listener->downloadProgress = Services::UpdateListener::DownloadProgress{};
        std::weak_ptr<BackgroundModuleDownload> weak = d;
        UpdateManager::BackgroundDownloadAsync(
            modules,
            [weak](const std::string& message) {
                if (!message.empty()) ZBDebug::Log(message);
                // Set whatever the message says; errors of single files reach the record through
                // their requests instead.
                if (auto x = weak.lock()) x->finished = true;
            },
            d->listener);
        // Read after the call above, which determines what is to be fetched. Empty entries are
        // skipped, as no request could match them.
        for (const auto& url : BackgroundDownloadManager::Instance().downloadArr())
            if (!url.empty()) d->urls.push_back(url);
        // Nothing left to fetch finishes the batch at once.
        if (d->urls.empty()) d->finished = true;
        return d;
    }
    std::string GetResAddress() override { return ContentDownloadBatch::CurrentBaseAddress(); }
};

}  // namespace

void InstallModuleDownloads() { AbDlcManager::SetDownloadEngine(std::make_shared<ModuleDownloadEngine>()); }

}  // namespace AssetBundleMgr
