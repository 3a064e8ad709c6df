#include "startup/flow/download_patches.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "content/bundles/asset_bundle_utility.h"
#include "engine/application.h"
#include "runtime/logging/zb_debug.h"
#include "startup/boot/booting_up_common.h"
#include "startup/config/app_config.h"
#include "startup/update/asset_bundle_update.h"
#include "startup/update/update_listener.h"
#include "startup/update/update_manager.h"

namespace fs = std::filesystem;
using AssetBundleMgr::AssetBundleUtility;
using Framework::Tasks::Routine;

namespace {

void RemoveIfPresent(const std::string& path, const std::string& prefix) {
    std::error_code ec;
    if (!path.empty() && fs::exists(path, ec) && !fs::remove(path, ec) && ec)
        ZBDebug::LogError(prefix + ec.message());
}

void ClearList(AssetBundleDownloadList* list) {
    if (list) list->ClearNeedDownloadList();
}

}  // namespace

void PatchDownloadFlow::InitPatchesDownloader() {
    _downloader.Init(gm, ResVersion());
    _downloader.onFileDownloadBegin = [this](const std::string& id, const ResItemPtr& row) {
        OnFileDownloadBegin(id, row);
    };
    _downloader.onFileDownloadComplete = [this](const std::string& error, const std::string& id,
                                                const ResItemPtr& row, int64_t total, const std::string& path) {
        OnFileDownloadComplete(error, id, row, total, path);
    };
    _downloader.onDownloadProgress = [this](int64_t done, int64_t total) { OnDownloadProgress(done, total); };
    _downloader.onDownloadComplete = [this](const std::string& e, int64_t d, int64_t t) { OnDownloadComplete(e, d, t); };
}

void PatchDownloadFlow::ReleasePatchesDownloader() {
    _downloader.onFileDownloadBegin = nullptr;
    _downloader.onFileDownloadComplete = nullptr;
    _downloader.onDownloadProgress = nullptr;
    _downloader.onDownloadComplete = nullptr;
}

void PatchDownloadFlow::OnCompleteAction() {
    // Only this step's transfers: the downloader's; module downloads go on.
    _downloader.StopDownload();
}

void PatchDownloadFlow::OnFileDownloadBegin(const std::string& fileID, const ResItemPtr& resData) {
    if (mDownloadingDic) (*mDownloadingDic)[fileID] = resData;
    if (resData) gm->SetServerVersionState(resData->resName, ResState::Downloading, false, false);
}

void PatchDownloadFlow::OnFileDownloadComplete(const std::string& error, const std::string& fileID,
                                               const ResItemPtr& resData, int64_t totalSize,
                                               const std::string& filePath) {
    auto* l = Listener();
    if (error.empty()) {
        if (resData) {
            resData->isPackage = false;
            resData->resPathType = RES_PATH_TYPE::Persist;
            resData->resFullPath = gm->ResourceNameToFullPath(resData->resName, resData->resHash, false);
            gm->SetServerVersionState(resData->resName, ResState::Downloaded, false, false);
        }
        if (mDownloadingDic) mDownloadingDic->erase(fileID);
        if (IsNext()) {
            if (auto* list = gm->GetNextDownloadList()) list->SubtractNeedDownloadSize(totalSize);
        } else {
            gm->m_downloadSize = _downloader.downloadedSize();
        }
        if (l) {
            const float progress = _downloader.totalSize() > 0
                                       ? static_cast<float>(_downloader.downloadedSize()) / _downloader.totalSize()
                                       : 1.f;
            l->OnDownloadFileFinishedUpdate(m_updateType, "", fileID, progress, _downloader.currentDownloadSize(),
                                            _downloader.totalSize(), Speed());
        }
        return;
    }
    RemoveIfPresent(filePath, Prefix());
    // The tables are keyed by name; the file id is the row's hash.
    auto* table = IsNext() ? gm->NextServerVersion.get() : gm->ServerVersion.get();
    if (table && resData)
        if (auto it = table->find(resData->resName); it != table->end()) it.value()->state = ResState::None;
    isError = true;
    if (!IsNext() && l) l->OnDownloadFileFinishedUpdate(m_updateType, fileID + " = " + error, "", 0, 0, 0, 0);
}

void PatchDownloadFlow::OnDownloadProgress(int64_t downloadedSize, int64_t totalSize) {
    if (auto* l = Listener()) {
        const float progress = totalSize > 0 ? static_cast<float>(downloadedSize) / totalSize : 1.f;
        l->OnDownloadFileFinishedUpdate(m_updateType, "", "", progress, _downloader.currentDownloadSize(),
                                        _downloader.totalSize(), Speed());
    }
}

Routine PatchDownloadFlow::RunBatch(const std::vector<ResItemPtr>& list) {
    InitPatchesDownloader();
    _downloader.Download(list, sametimeDownloadMax);
    while (_downloader.isDownloading() && !isError) co_yield nullptr;
    _downloader.StopDownload();
    ReleasePatchesDownloader();
}

void PatchDownloadFlow::Stop() {
    HotUpdateFlow::Stop();
    _downloader.StopDownload();
    ReleasePatchesDownloader();
    if (!mDownloadingDic) return;
    if (!mDownloadingDic->empty()) isError = true;
    auto* table = IsNext() ? gm->NextServerVersion.get() : gm->ServerVersion.get();
    for (const auto& [id, row] : *mDownloadingDic) {
        if (!row) continue;
        std::error_code ec;
        const std::string path = gm->options().LocalAssetBundlePath + "/" + row->resHash;
        if (fs::exists(path, ec) && !fs::remove(path, ec) && ec) {
            isError = true;
            ZBDebug::LogError(Prefix() + ec.message());
        }
        if (table)
            if (auto it = table->find(row->resName); it != table->end()) it.value()->state = ResState::None;
    }
    mDownloadingDic->clear();
}

int DownloadPatches::ResVersion() const { return AppConfig::Instance().ResVer(); }

void DownloadPatches::CancelDownload() { engine::Application::Quit(); }

Routine DownloadPatches::DoFlow() {
    isError = false;
    const auto* pending = gm->PatchesDownloadList();
    if (!pending || !*pending || (*pending)->empty()) co_return;
    const std::vector<ResItemPtr> list = **pending;
    mDownloadingDic.emplace();
    auto* l = Listener();
    if (l) l->DownloadStart();
    gm->m_downloadSize = 0;
    OnComplete.push_back([this] { OnCompleteAction(); });
    const auto* current = gm->GetCurrentDownloadList();
    if (!gm->CheckAvailableSpace(current ? current->GetAllResourceSize() : 0)) {
        isError = true;
        co_return;
    }
    co_yield ShowDownloadTip();
    if (l) l->StartDownload();
    co_yield RunBatch(list);
    if (l) {
        if (isError)
            l->DownloadFail();
        else
            l->DownloadDone();
    }
    ClearList(gm->GetCurrentDownloadList());
}

Routine DownloadPatches::ShowDownloadTip() {
    const auto* current = gm->GetCurrentDownloadList();
    const std::string size = AssetBundleUpdate::GetSizeString(current ? current->GetNeedDownloadSize() : 0);
    const std::string resVer = std::to_string(AppConfig::Instance().ResVer());
    if (ZBDebug::EnableLog) {
        std::string text = "UpdateLogic - DownloadPatches: DownloadSize = " + size + ", NewResVersion = " + resVer;
        const auto* pending = gm->PatchesDownloadList();
        const auto& rows = pending && *pending ? **pending : std::vector<ResItemPtr>{};
        text += ", 下载文件总数 = " + std::to_string(rows.size()) + "\n";
        for (const auto& row : rows) text += row->resHash + "\t";
        ZBDebug::Log(text);
    }
    waitForConfirm = true;
    if (auto* l = Listener()) {
        std::function<void()> cancel;
        if (m_updateType == UpdateTime::UpdateConfig) cancel = [this] { CancelDownload(); };
        l->ShowDownloadTip(resVer, size, [this] { ConfirmDownload(); }, cancel);
    } else {
        ConfirmDownload();
    }
    while (waitForConfirm) co_yield nullptr;
}

int NextVersionUpdate::ResVersion() const { return AppConfig::Instance().NextResVer; }

Routine NextVersionUpdate::DoFlow() {
    isError = false;
    const auto* pending = gm->NextDownloadList();
    if (!pending || !*pending) co_return;
    const bool hotFixNext =
        HasFlag(operation, UpdateOperation::HotFix) && m_updateType == UpdateTime::UpdateNextVersionRes;
    auto* l = Listener();
    if ((*pending)->empty()) {
        if (hotFixNext) {
            ZBDebug::LogError("UpdateLogic - NextVersionUpdate: 没有需要热更的资源!");
            if (l) l->GetDownloadProgress().progress = 1;
            gm->UpdateCurrentVersion();
        }
        co_return;
    }
    const std::vector<ResItemPtr> list = **pending;
    ZBDebug::LogError("UpdateLogic - NextVersionUpdate: operation = " + UpdateOperationText(operation));
    mDownloadingDic.emplace();
    OnComplete.push_back([this] { OnCompleteAction(); });
    co_yield RunBatch(list);
    if (!isError) {
        if (hotFixNext) gm->UpdateCurrentVersion();
        if (l) l->DownloadDone();
    } else if (l) {
        l->DownloadFail();
    }
    ClearList(gm->GetNextDownloadList());
}

Routine DownLoadCSPatch::DoFlow() {
    isError = false;
    const std::string folder = AssetBundleUtility::HotPatchFilePath();
    std::error_code ec;
    fs::create_directories(folder, ec);
    const std::string name = gm->NextHotPatchFileName;
    if (name.empty() || fs::exists(folder + "/" + name, ec)) co_return;
    auto& config = AppConfig::Instance();
    const std::string subFolder = config.AppVer() + "/" + std::to_string(config.NextResVer);
    auto& update = gm->bundleUpdate();
    // The signature first, so that the patch is checked the moment it lands.
    std::string sigError;
    const std::string sigName = name + kSignatureSuffix;
    started_ = {sigName, name};
    co_yield update.DownloadFile(
        sigName, [&sigError](const std::string&, int64_t, const std::string& e, const std::string&) { sigError = e; },
        subFolder, AssetBundleUpdate::FileMode::Create, 0, 0, folder);
    if (!sigError.empty()) {
        Fail(name, "signature: " + sigError, folder + "/" + sigName);
        co_return;
    }
    co_yield update.DownloadFile(
        name,
        [this](const std::string& f, int64_t size, const std::string& e, const std::string& path) {
            OnDownloadNextFileFinished(f, size, e, path);
        },
        subFolder, AssetBundleUpdate::FileMode::Create, 0, 0, folder);
    started_.clear();
}

namespace {

bool ReadBytes(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

}  // namespace

void DownLoadCSPatch::OnDownloadNextFileFinished(const std::string& fileName, int64_t, const std::string& error,
                                                 const std::string& filePath) {
    std::string e = error;
    if (e.empty()) {
        // A code patch runs as code: its name is no proof, only the signature is.
        std::vector<uint8_t> file, sig;
        if (!ReadBytes(filePath, file) || !ReadBytes(filePath + kSignatureSuffix, sig) ||
            !BootingUpCommon::VerifyPatchSignature(file, sig))
            e = "check signature failed!";
    }
    if (e.empty()) {
        std::error_code ec;
        for (const auto& name : {filePath, filePath + kSignatureSuffix})
            fs::remove(name + UpdateManager::DownloadFinishFileTag, ec);
        if (auto* l = Listener()) l->DownloadCSSuccess(fileName);
        return;
    }
    Fail(fileName, e, filePath);
}

void DownLoadCSPatch::Fail(const std::string& fileName, const std::string& error, const std::string& filePath) {
    const std::string folder = AssetBundleUtility::HotPatchFilePath();
    RemoveIfPresent(folder + "/" + fileName, "UpdateLogic - DownLoadCSPatch: ");
    RemoveIfPresent(folder + "/" + fileName + kSignatureSuffix, "UpdateLogic - DownLoadCSPatch: ");
    RemoveIfPresent(filePath, "UpdateLogic - DownLoadCSPatch: ");
    for (const auto& name : {fileName, fileName + kSignatureSuffix})
        RemoveIfPresent(folder + "/" + name + UpdateManager::DownloadFinishFileTag, "UpdateLogic - DownLoadCSPatch: ");
    isError = true;
    if (auto* l = Listener()) {
        l->OnDownloadFileFinishedUpdate(m_updateType, fileName + " = " + error, "", 0, 0, 0, 0);
        l->DownloadFail();
    }
}

void DownLoadCSPatch::Stop() {
    HotUpdateFlow::Stop();
    for (const auto& name : started_) gm->bundleUpdate().ManualReleaseRequest(name);
    started_.clear();
}
