#include "startup/update/module_download_engine.h"

#include "content/modules/ab_dlc_manager.h"
#include "startup/update/download_assets_handler.h"
#include "startup/update/update_listener.h"
#include "startup/update/update_manager.h"

namespace AssetBundleMgr {

namespace {

class ModuleDownload final : public IDlcDownloadHandle {
public:
    std::shared_ptr<UpdateListener> listener = std::make_shared<UpdateListener>();
    std::shared_ptr<DownloadAssetsHandler> handler;
    std::string failure;

    DlcDownloadRecord record() override {
        const auto& p = listener->downloadProgress;
        DlcDownloadRecord r{p.progress, p.totalSize, p.downloadSize, p.downloadSpeed, p.error.value_or("")};
        if (r.error.empty()) r.error = failure;
        return r;
    }
    void Stop() override {
        if (handler) handler->Stop();
    }
    void Dispose() override {
        if (handler) handler->Dispose();
    }
};

class ModuleDownloadEngine final : public IDlcDownloadEngine {
public:
    std::shared_ptr<IDlcDownloadHandle> DownloadByDLC(
        const std::vector<std::string>& modules,
        std::function<void(const std::vector<std::string>&)> onFailedFiles) override {
        auto d = std::make_shared<ModuleDownload>();
        std::weak_ptr<ModuleDownload> weak = d;
        d->handler = UpdateManager::DownloadByDLC(
            modules,
            [weak] {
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
    std::string GetResAddress() override { return ContentDownloadBatch::CurrentBaseAddress(); }
};

}  // namespace

void InstallModuleDownloads() { AbDlcManager::SetDownloadEngine(std::make_shared<ModuleDownloadEngine>()); }

}  // namespace AssetBundleMgr
