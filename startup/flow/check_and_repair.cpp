/*
 * Repairs and tidies the local bundle folder. CheckAndRepair lists the folder, asks the manager
 * which files are lacking, downloads them one by one and lists again; a pass that finds nothing
 * lacking is what reports success, not a finished download. Each download comes back through
 * OnDownloadFileFinished, which checks the file and reports failure by setting isError.
 * CheckUselessResources works the other way round: it takes the listed files as candidates for
 * deletion and strikes out those a version row still needs.
 */
#include "startup/flow/check_and_repair.h"

#include <filesystem>
#include <sstream>
#include <unordered_set>

#include "content/bundles/asset_bundle_utility.h"
#include "engine/time.h"
#include "runtime/logging/zb_debug.h"
#include "startup/config/app_config.h"
#include "startup/update/asset_bundle_update.h"
#include "startup/update/update_listener.h"
#include "startup/update/update_manager.h"

namespace fs = std::filesystem;
using AssetBundleMgr::AssetBundleUtility;
using Framework::Tasks::Routine;

Routine CheckAndRepair::DoFlow() {
    // Both flags are cleared before the loop, as one left set by an earlier run would skip it.
    isError = false;
    if (auto* l = Listener()) l->CheckAndRepair();
    isDone = false;
    while (!isDone && !isError) {
        retryCnt = 0;
        co_yield DoCheckAndRepair();
    }
    if (auto* l = Listener()) l->CheckAndRepairFinished();
}

Routine CheckAndRepair::DoCheckAndRepair() {
    // Passes run one after another, not nested, so a long repair keeps a flat stack.
    while (true) {
        // The folder is listed anew in each pass, so files fetched by the pass before are counted.
        auto files = UpdateManager::GetAssetBundleFiles(gm->options().LocalAssetBundlePath);
        auto current = gm->ServerVersion ? gm->ServerVersion : gm->LocalVersion;
        NameTable empty;
        const auto& needed = gm->CheckoutFileFull(current ? *current : empty, gm->NextServerVersion.get(), files);
        auto* l = Listener();
        if (!needed || needed->empty()) {
            if (ZBDebug::EnableLog) {
                std::ostringstream t;
                t << (engine::Time::realtimeSinceStartup() - gm->m_updaetStartTime);
                ZBDebug::Log("UpdateLogic - CheckAndRepair: 更新成功 updateTime = " + t.str());
            }
            if (l) l->CheckAndRepairSuccess();
            isDone = true;
            co_return;
        }
        if (retryCnt == 0) ZBDebug::Log("UpdateLogic - CheckAndRepair: Download Resume");
        // retryCnt counts the download passes already started. Downloads run at 0, 1 and 2; the
        // fourth listing finds 3 and gives up if anything is still lacking.
        if (retryCnt >= kPasses) {
            ZBDebug::Log("UpdateLogic - CheckAndRepair: 修复失败!");
            retryCnt = 0;
            if (l) l->CheckAndRepairFailure(m_updateType, nullptr);
            isError = true;
            co_yield nullptr;
            co_return;
        }
        if (ZBDebug::EnableLog) {
            std::string text = "UpdateLogic - CheckAndRepair: 以下是需要修复的资源\n";
            for (const auto& row : *needed) text += row->resHash + "\t";
            ZBDebug::LogError(text);
        }
        if (l) l->StartRepair(static_cast<int>(needed->size()));
        ++retryCnt;
        co_yield DownloadAssetBundleInfos(*needed);
    }
}

// The list is taken by value, so the coroutine keeps its own copy while suspended, whatever
// happens to the caller's list.
Routine CheckAndRepair::DownloadAssetBundleInfos(std::vector<ResItemPtr> assetInfos) {
    m_downloadSize = 0;
    const size_t count = assetInfos.size();
    auto& config = AppConfig::Instance();
    const std::string subFolder = config.AppVer() + "/" + std::to_string(config.ResVer());
    for (size_t i = 0; i < count; ++i) {
        const auto& row = assetInfos[i];
        gm->SetServerVersionState(row->resName, ResState::Downloading, false, false);
        // Tells Stop which request to release. It is cleared once the download is over, so between
        // files Stop releases nothing.
        current_ = row->resHash;
        co_yield gm->bundleUpdate().DownloadFile(
            row->resHash,
            [this](const std::string& f, int64_t size, const std::string& e, const std::string& path) {
                OnDownloadFileFinished(f, size, e, path);
            },
            subFolder, AssetBundleUpdate::FileMode::Create, patchesSize, 0, "");
        current_.clear();
        if (isError) break;
        if (ZBDebug::EnableLog) {
            m_downloadSize += row->resSize;
            if (m_downloadSize + gm->m_downloadSize > 1048576)
                ZBDebug::Log("UpdateLogic - CheckAndRepair: DownloadSize = " +
                             std::to_string(static_cast<float>(m_downloadSize + gm->m_downloadSize) / 1048576) +
                             " MB");
        }
        // With four files this reports 0, 0.25, 0.5 and 0.75; completion is told by
        // CheckAndRepairSuccess.
        if (auto* l = Listener()) l->Repairing(static_cast<float>(i) / static_cast<float>(count));
    }
}

void CheckAndRepair::OnDownloadFileFinished(const std::string& fileName, int64_t fileSize, const std::string& error,
                                            const std::string& filePath) {
    std::string e = error;
    if (e.empty() && !AssetBundleUtility::CheckMd5(filePath)) e = "check md5 failed!";
    std::error_code ec;
    if (e.empty()) {
        // Checked, so no longer an unfinished download for the next listing.
        fs::remove(filePath + UpdateManager::DownloadFinishFileTag, ec);
        gm->SetServerVersionHashState(fileName, ResState::Downloaded, false, false);
        return;
    }
    if (auto* l = Listener()) l->DownloadFail();
    auto& config = AppConfig::Instance();
    ZBDebug::LogError("UpdateLogic - CheckAndRepair: Error = " + e +
                      ", DownloadUrl = " + gm->bundleUpdate().baseDownloadingURL() + config.AppVer() + "/" +
                      std::to_string(config.ResVer()) + "/" + fileName + ", FileSize = " + std::to_string(fileSize) +
                      ", FilePath = " + filePath);
    // The rejected file is deleted so that the next listing does not find it. When remove returns
    // false without an error code the file was already gone, which is not logged.
    if (fs::exists(filePath, ec) && !fs::remove(filePath, ec) && ec)
        ZBDebug::LogError("UpdateLogic - CheckAndRepair: " + ec.message());
    isError = true;
    ZBDebug::LogError("UpdateLogic - CheckAndRepair: " + e);
}

void CheckAndRepair::Stop() {
    HotUpdateFlow::Stop();
    if (!current_.empty()) gm->bundleUpdate().ManualReleaseRequest(current_);
    current_.clear();
}

Routine CheckUselessResources::DoFlow() {
    __CheckAndDeleteUselessResources();
    co_yield nullptr;
}

std::vector<std::string> CheckUselessResources::__CheckAndDeleteUselessResources() {
    auto candidates = UpdateManager::GetAssetBundleFiles(gm->options().LocalAssetBundlePath);
    auto current = gm->ServerVersion ? gm->ServerVersion : gm->LocalVersion;
    // A copy, because rows are erased from it below and the manager's own table must keep them.
    NameTable nextOnly;
    if (gm->NextServerVersion) nextOnly = *gm->NextServerVersion;
    if (current) {
        for (const auto& [name, row] : *current) {
            // A row protects its file only if the file exists externally, is not in the installed
            // package and is not marked NeedDownload.
            if (gm->IsFileExistExternal(*row) && !gm->IsFileExistPackage(*row) && row->state != ResState::NeedDownload)
                candidates.erase(row->resHash);
            // A next row with the same hash is dropped, so the second loop cannot protect a file
            // that the current row has just given up.
            if (auto it = nextOnly.find(name); it != nextOnly.end() && it->second->resHash == row->resHash)
                nextOnly.erase(it);
        }
    }
    for (const auto& [name, row] : nextOnly)
        if (gm->IsFileExistExternal(*row) && !gm->IsFileExistPackage(*row)) candidates.erase(row->resHash);

    std::vector<std::string> deleted;
    const auto& next = AppConfig::Instance().NextDocument();
    // While a next document with a non-zero resVer exists, nothing is deleted and the returned
    // list is empty.
    if ((!next || next->resVer == 0) && !candidates.empty()) {
        std::string text = "删除过时的资源:";
        for (const auto& [name, entry] : candidates) {
            std::error_code ec;
            // A file already gone counts as deleted; a real error ends the cleanup and leaves the
            // remaining candidates in place.
            if (!fs::remove(entry.fullPath, ec) && ec) {
                ZBDebug::LogWarning("UpdateLogic - Download: CheckUselessResources " + ec.message());
                break;
            }
            deleted.push_back(name);
            text += name + "\t";
        }
        text += "\n";
        if (ZBDebug::EnableLog) ZBDebug::Log("UpdateLogic - Download: CheckUselessResources " + text);
    }
    return deleted;
}
