/*
 * Connects the bundle loader and content repair to UpdateManager through function objects. Install
 * hands them over, and they reach the manager only when a download is requested. Requests that
 * cannot be served are answered through their failure callback, so the requester is not left
 * waiting.
 */
#include "startup/boot/update_downloads.h"

#include "content/modules/dlc_versions.h"
#include "engine/asset_package.h"
#include "runtime/logging/zb_debug.h"
#include "startup/update/download_assets_handler.h"
#include "startup/update/update_listener.h"
#include "startup/update/update_manager.h"

BootDownloads UpdateDownloads::Boot() {
    BootDownloads d;
    d.downloadByDlc = [](const std::vector<std::string>& modules, BootDownloads::Success ok,
                         BootDownloads::Failure failed) {
        UpdateManager::DownloadByDLC(modules, std::move(ok), std::move(failed), nullptr, nullptr, nullptr);
    };
    d.addAssetToDownload = [](const std::string& asset, BootDownloads::Success ok, BootDownloads::Failure failed) {
        // Rows are looked up by asset name in the manager's current version at the time of the
        // request; a null row counts as missing.
        auto& names = UpdateManager::GetInstance().GetCurrentVersion();
        auto row = names.find(asset);
        if (row == names.end() || !row->second) {
            // The manager ignores such a name; the loader still needs its answer.
            if (failed) failed("no version row for " + asset);
            return;
        }
        UpdateManager::AddAssetToDownload(asset, std::move(ok), std::move(failed));
        // Adding only puts the asset on the list; this call queues the run that fetches it.
        CheckAssetsToDownload();
    };
    return d;
}

void UpdateDownloads::CheckAssetsToDownload() { UpdateManager::GetInstance().CheckAssetsToDownload(); }

RepairController::ForceDownload UpdateDownloads::Repair() {
    return [](const std::vector<engine::PackageFile>& files, RepairController::ProgressCallback progress,
              RepairController::ResultCallback result) {
        auto& versions = AssetBundleMgr::DlcVersions::Instance();
        const std::string& folder = engine::AssetPackage::downloadFolder();
        // Folders are set only if none are configured, so a repair never redirects module
        // downloads already set up elsewhere.
        if (versions.downloadFolder().empty()) versions.SetFolders(engine::AssetPackage::packagedFolder(), folder);
        if (versions.downloadFolder() != folder) {
            // The handler saves into the module folder; a repaired file must land in the package's.
            if (result) result("module download folder " + versions.downloadFolder() + " is not " + folder);
            return;
        }
        std::vector<UpdateManager::DlcFileEntry> entries;
        entries.reserve(files.size());
        // Package files are stored under their md5, so the same text fills the first two fields.
        for (const auto& f : files) entries.push_back({f.md5, f.md5, f.size});
        UpdateManager::GetInstance().ForceDownloadAsync(std::move(progress), std::move(result), nullptr, nullptr,
                                                        entries);
    };
}

void UpdateDownloads::Install() {
    BootingUpResourceSystem::SetDownloads(Boot());
    RepairController::SetForceDownload(Repair());
}
