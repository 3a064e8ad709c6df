/*
 * Brings the version tables up to date by fetching the current version's file and then, for a
 * device in the gray group, the next version's. Each fetch ends in a finish method that carries
 * known file states into the new rows before the manager takes over the table, or in a failure
 * method that sets isError. DoFlow checks that flag after each load and stops at the first
 * failure. Only when both loads are done does it work out what has to be downloaded and refresh
 * the resource state.
 */
#include "startup/flow/update_resources_version.h"

#include <filesystem>

#include "runtime/logging/zb_debug.h"
#include "startup/config/app_config.h"
#include "startup/flow/load_server_version.h"
#include "startup/update/asset_bundle_update.h"
#include "startup/update/update_listener.h"
#include "startup/update/update_manager.h"

namespace fs = std::filesystem;
using Framework::Tasks::Routine;

// The loads report failure through isError and not through an exception, so the flag is cleared
// first and checked after each of them.
Routine UpdateResourcesVersion::DoFlow() {
    isError = false;
    auto& config = AppConfig::Instance();
    co_yield LoadServerVersion(UpdateManager::VersionFileName(config.ResVer()));
    if (isError) co_return;
    co_yield LoadNextServerVersion(UpdateManager::VersionFileName(config.NextResVer));
    if (isError) co_return;
    // ServerVersion is empty when no server table has been taken over, and the local table then
    // stands in. With neither, the checkout is skipped; a missing next table is passed on as null.
    auto current = gm->ServerVersion ? gm->ServerVersion : gm->LocalVersion;
    if (current) gm->CheckoutFileDownloadState(*current, gm->NextServerVersion.get());
    gm->RefreshResourceState();
    // The listener is told only for UpdateConfig, and only after the refresh, so it gets the new
    // state.
    if (m_updateType == UpdateTime::UpdateConfig)
        if (auto* l = Listener()) l->ResourceState(gm->m_resourceState);
}

// A file already on disk ends the load, unless FromServer asks for a new one; then it is deleted
// first. The name is taken by value because the caller passes a temporary and the routine outlives
// it.
Routine UpdateResourcesVersion::LoadServerVersion(std::string versionFileName) {
    const std::string savePath = gm->options().LocalAssetBundlePath + "/" + versionFileName;
    std::error_code ec;
    if (fs::exists(savePath, ec)) {
        if (!HasFlag(operation, UpdateOperation::FromServer)) co_return;
        if (!fs::remove(savePath, ec)) {
            ZBDebug::LogError("UpdateLogic - LoadServerVersion: 删除" + savePath + "失败, " + ec.message());
            isError = true;
        }
    }
    auto& config = AppConfig::Instance();
    // When the current version is the one in the package, no version file is fetched and the
    // tables already held stay in use.
    if (config.PackageResVer() == config.ResVer()) co_return;
    // The base URL must end with a slash, as none is added. AppVer 1.2 and ResVer 5 give the base
    // followed by 1.2/5/ and the file name.
    m_versionUrl = gm->bundleUpdate().baseDownloadingURL() + config.AppVer() + "/" + std::to_string(config.ResVer()) +
                   "/" + versionFileName;
    // The leading :: picks the loader class, since inside this class the plain name means the
    // method. The callbacks capture this, so the step must live until the loader has ended.
    auto loader = std::make_shared<::LoadServerVersion>(
        gm, m_versionUrl, savePath, config.ResVer(), config.VersionTextMd5(),
        [this](const std::string& dep, std::shared_ptr<NameTable> rows, std::shared_ptr<GroupTable> groups,
               const std::string& patch) { LoadServerFinish(dep, std::move(rows), std::move(groups), patch); },
        [this] { DownloadServerVersionFailed(); });
    co_yield loader->Start();
}

Routine UpdateResourcesVersion::LoadNextServerVersion(std::string nextVersionFileName) {
    auto& config = AppConfig::Instance();
    float gray = 0;
    int groupId = 0;
    // There must be a next version, it must lie above the current one, and the device must be in
    // the gray group. With ResVer 5, a NextResVer of 0 or 5 never gets as far as asking InGray.
    if (config.NextResVer != 0 && config.NextResVer > config.ResVer() && gm->InGray(gray, groupId)) {
        const std::string savePath = gm->options().LocalAssetBundlePath + "/" + nextVersionFileName;
        std::error_code ec;
        // A file on disk is enough for the other kinds of update, but UpdateConfig fetches it
        // again every time.
        if (m_updateType != UpdateTime::UpdateConfig && fs::exists(savePath, ec)) co_return;
        m_nextVersionUrl = gm->bundleUpdate().baseDownloadingURL() + config.AppVer() + "/" +
                           std::to_string(config.NextResVer) + "/" + nextVersionFileName;
        auto loader = std::make_shared<::LoadServerVersion>(
            gm, m_nextVersionUrl, savePath, config.NextResVer, config.NextVersionTextMd5,
            [this](const std::string& dep, std::shared_ptr<NameTable> rows, std::shared_ptr<GroupTable> groups,
                   const std::string& patch) { LoadNextServerFinish(dep, std::move(rows), std::move(groups), patch); },
            [this] { DownloadNextServerVersionFailed(); });
        co_yield loader->Start();
        co_return;
    }
    // Without a next version the finish method still runs, with nulls and empty names. It clears
    // what an earlier next version left and still signals that the versions are ready.
    LoadNextServerFinish("", nullptr, nullptr, "");
}

// The rows of fresh are changed in place and must not be null. A null old table, or a null row in
// it, counts as unknown.
void UpdateResourcesVersion::CarryOver(NameTable& fresh, const NameTable* old) const {
    for (auto& [name, row] : fresh) {
        // The empty iterator only fills the gap when there is no old table; the test below looks
        // at old first, so it is never compared.
        auto it = old ? old->find(name) : NameTable::const_iterator{};
        if (old && it != old->end() && it->second) {
            const RES_ITEM_DATA& was = *it->second;
            // Example: a row that was Exist with hash A and now has hash B becomes NeedDownload.
            // With the same hash it stays Exist, and other states are copied as they are.
            row->state = was.state;
            // A file whose content changed is not the one on disk any more:
            // it is fetched again.
            if (row->state == ResState::Exist && was.resHash != row->resHash) row->state = ResState::NeedDownload;
            row->isRepair = was.isRepair;
            row->isPackage = was.isPackage;
            row->resPathType = was.resPathType;
        } else {
            // A file unknown so far cannot be in the package, so its place is the persistent
            // folder.
            row->isPackage = false;
            row->resPathType = RES_PATH_TYPE::Persist;
        }
        // The path depends on isPackage, so it is built after both branches have settled that
        // value.
        row->resFullPath = gm->ResourceNameToFullPath(row->resName, row->resHash, row->isPackage);
    }
}

void UpdateResourcesVersion::LoadServerFinish(const std::string& dlcDepListName,
                                              std::shared_ptr<NameTable> serverVersion,
                                              std::shared_ptr<GroupTable> dlcDict, const std::string&) {
    gm->DLCDepListName = dlcDepListName;
    if (serverVersion) {
        // The previous table must be read before SetServerVersion replaces it. The shared pointer
        // keeps it alive while the states are copied.
        auto current = gm->ServerVersion ? gm->ServerVersion : gm->LocalVersion;
        CarryOver(*serverVersion, current.get());
    }
    gm->SetServerVersion(std::move(serverVersion), std::move(dlcDict));
    gm->ResolveResourceVersion();
}

void UpdateResourcesVersion::LoadNextServerFinish(const std::string& dlcDepListName,
                                                  std::shared_ptr<NameTable> serverVersion,
                                                  std::shared_ptr<GroupTable> dlcDict, const std::string& csPatchName) {
    // The old states come from the next version's own table, not from the current one.
    if (serverVersion) CarryOver(*serverVersion, &gm->GetNextVersion());
    gm->NextDLCDepListName = dlcDepListName;
    gm->SetNextServerVersion(std::move(serverVersion), std::move(dlcDict));
    gm->NextHotPatchFileName = csPatchName;
    // Called last, so whoever reacts to it already finds the new table, list name and patch name
    // in place.
    gm->CallVersionReady();
}

// The URL was stored before the loader was made, so it can be named here. The flag makes DoFlow
// stop right after this load.
void UpdateResourcesVersion::DownloadServerVersionFailed() {
    ZBDebug::LogError("UpdateLogic - DownloadServerVersion: 下载" + m_versionUrl + "失败");
    isError = true;
}

void UpdateResourcesVersion::DownloadNextServerVersionFailed() {
    ZBDebug::LogError("UpdateLogic - DownloadNextServerVersion: 下载" + m_nextVersionUrl + "失败");
    isError = true;
}
