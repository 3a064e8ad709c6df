/*
 * Downloads a list of resource files with a cap on parallel transfers, checks their MD5 and
 * retries until the list is complete. Download starts a pass as a coroutine; a finished transfer
 * goes through OnFileFinished to CompleteCheck, which marks the file complete or, on failure,
 * starts a new pass. Monitor also restarts the pass when the measured speed is judged too low.
 * _generation marks results that belong to an older list, _pass those from an earlier attempt at
 * the same list. Init must come before Download.
 */
#include "startup/update/patches_downloader.h"

#include <chrono>
#include <filesystem>
#include <future>

#include "runtime/logging/zb_debug.h"
#include "startup/config/app_config.h"
#include "startup/update/asset_bundle_update.h"
#include "startup/update/md5_file.h"
#include "startup/update/update_manager.h"

using Framework::Tasks::Routine;
using Framework::Tasks::WaitForSecondsRealtime;

void PatchesDownloader::Init(UpdateManager* updateMgr, int resVersion) {
    _updateMgr = updateMgr;
    _resVersion = resVersion;
}

Framework::Tasks::CoroutineRunner& PatchesDownloader::Runner() { return _updateMgr->Runner(); }

// The pointer leads into _fileInfos, so it must not be kept across a call to Download or Dispose.
const FileDownloadInfo* PatchesDownloader::Info(const std::string& hash) const {
    auto it = _fileInfos.find(hash);
    return it == _fileInfos.end() ? nullptr : &it->second;
}

// maxDownloadCount must be at least 1: with 0 the slot wait in DownloadInternal never lets a file
// start.
void PatchesDownloader::Download(const std::vector<ResItemPtr>& resList, int maxDownloadCount) {
    StopDownload();
    InitDownloadInfo(resList);
    _maxDownloadCount = maxDownloadCount;
    _isDownloading = true;
    StartPass(false);
}

void PatchesDownloader::InitDownloadInfo(const std::vector<ResItemPtr>& resList) {
    // The check handles live in _fileInfos, so they have to be stopped before the map is cleared.
    StopChecks();
    ++_generation;
    _fileInfos.clear();
    _downloadList.clear();
    _currDownloadCount = 0;
    _downloadSpeedSize = _prevDownloadSize = _currentDownloadSize = _downloadedSize = _totalSize = 0;
    for (const auto& row : resList) {
        FileDownloadInfo info;
        info.fileID = row->resHash;
        info.resData = row;
        info.totalSize = row->resSize;
        _fileInfos[row->resHash] = std::move(info);
        _downloadList.push_back(row);
        _totalSize += row->resSize;
    }
}

void PatchesDownloader::StartPass(bool isReconnect) {
    // Raised before the coroutine starts, because DownloadInternal copies _pass into the callbacks
    // it hands out.
    ++_pass;
    _downloadCo = Runner().StartCoroutine(DownloadInternal(isReconnect));
}

Routine PatchesDownloader::DownloadInternal(bool isReconnect) {
    ZBDebug::Log(std::string("PatchesDownloader.DownloadInternal isReconnect = ") + (isReconnect ? "True" : "False"));
    if (isReconnect) {
        // The back-off comes before the monitor starts, so the idle wait is not measured as a
        // stalled download.
        co_yield _simAnneal.WaitReconnect();
        _updateMgr->ChangeResAddress();
    }
    ZBDebug::Log("PatchesDownloader.DownloadInternal Start");
    _downloadMonitor.Reset();
    if (_monitorCo) Runner().StopCoroutine(_monitorCo);
    _monitorCo = Runner().StartCoroutine(Monitor());
    _currDownloadCount = 0;
    // App version "1.2.0" with resource version 45 gives the folder "1.2.0/45".
    const std::string folder = AppConfig::Instance().AppVer() + "/" + std::to_string(_resVersion);
    const uint64_t generation = _generation;
    const uint64_t pass = _pass;
    // The loop suspends while slots are full; iterating a copy keeps it independent of changes to
    // _downloadList.
    const auto rows = _downloadList;
    for (const auto& row : rows) {
        while (_currDownloadCount >= _maxDownloadCount) co_yield nullptr;
        auto it = _fileInfos.find(row->resHash);
        if (it == _fileInfos.end() || it->second.state == FILE_DOWNLOAD_STATE::Complete) continue;
        // Only a file no pass has started yet is in Wait and gets Create; one left in Downloading
        // by an interrupted pass is reopened with Append.
        const bool wasWaiting = it->second.state == FILE_DOWNLOAD_STATE::Wait;
        it.value().state = FILE_DOWNLOAD_STATE::Downloading;
        ++_currDownloadCount;
        if (onFileDownloadBegin) onFileDownloadBegin(row->resHash, row);
        const std::string hash = row->resHash;
        auto co = Runner().StartCoroutine(_updateMgr->bundleUpdate().DownloadFile(
            hash,
            [this, generation, pass](const std::string& name, int64_t size, const std::string& error,
                                     const std::string& path) { OnFileFinished(name, size, error, path, generation, pass); },
            folder, wasWaiting ? AssetBundleUpdate::FileMode::Create : AssetBundleUpdate::FileMode::Append, row->resSize,
            0, ""));
        // A routine already done here is not stored, since the erase in OnFileFinished may have
        // run before the entry existed and would never remove it.
        if (!co->IsDone()) _fileDownloadCos[hash] = co;
    }
    // Slots are freed only by files that pass their check, so a count of 0 means the whole list is
    // complete. An empty list also ends here, after half a second.
    for (;;) {
        co_yield WaitForSecondsRealtime{0.5f};
        if (_currDownloadCount < 1) {
            if (onDownloadComplete) onDownloadComplete("", _downloadedSize, _totalSize);
            ZBDebug::Log("PatchesDownloader.DownloadInternal Complete");
            StopDownload();
            co_return;
        }
    }
}

void PatchesDownloader::OnFileFinished(const std::string& hash, int64_t size, const std::string& error,
                                       const std::string& path, uint64_t generation, uint64_t pass) {
    if (generation != _generation) return;
    auto it = _fileInfos.find(hash);
    if (it == _fileInfos.end()) return;
    // With its entry gone, StopDownloadInternal no longer stops or releases this finished
    // transfer. The slot stays taken until the check succeeds.
    _fileDownloadCos.erase(hash);
    it.value().completeCheckCo = Runner().StartCoroutine(CompleteCheck(hash, size, error, path, generation, pass));
}

// Strings are taken by value because the coroutine outlives the callback's references.
Routine PatchesDownloader::CompleteCheck(std::string hash, int64_t size, std::string error, std::string path,
                                         uint64_t generation, uint64_t pass) {
    if (error.empty()) {
        ZBDebug::Log("PatchesDownloader.Download Success, " + hash + " check md5");
        // Hashing runs on its own thread while this routine polls once per resume, so the runner
        // is not blocked. The lambda owns copies of its inputs, and the file's stem must equal the
        // hash as well.
        auto check = std::async(std::launch::async, [path, hash] {
            return std::filesystem::path(path).stem().string() == hash && Md5OfFile(path) == hash;
        });
        while (check.wait_for(std::chrono::seconds(0)) != std::future_status::ready) co_yield nullptr;
        const bool ok = check.get();
        // The list may have been replaced during the wait, so the generation is tested and the
        // entry looked up again.
        if (generation != _generation) co_return;
        auto it = _fileInfos.find(hash);
        if (it == _fileInfos.end()) co_return;
        it.value().md5State = ok ? MD5_CHECK_STATE::SUCCESS : MD5_CHECK_STATE::FAILED;
        if (ok) {
            ZBDebug::Log("PatchesDownloader.Download Success, " + hash + " check md5 success");
            const std::string tag = path + UpdateManager::DownloadFinishFileTag;
            ZBDebug::Log("PatchesDownloader.Download Success, " + hash + " check tag file " + tag);
            std::error_code ec;
            if (std::filesystem::exists(tag, ec)) {
                ZBDebug::Log("PatchesDownloader.Download Success, " + hash + " delete tag file " + tag);
                std::filesystem::remove(tag, ec);
            }
        } else {
            ZBDebug::Log("PatchesDownloader.Download Success, " + hash + " check md5 failed");
            error = "check md5 failed!";
        }
    }
    auto it = _fileInfos.find(hash);
    if (it == _fileInfos.end()) co_return;
    if (!error.empty()) {
        ZBDebug::Log("PatchesDownloader.Download Failed " + hash + " " + error);
        // Only a failure of the running pass restarts it.
        if (pass == _pass && _isDownloading) {
            // Both stops precede StartPass, which overwrites _downloadCo; run afterwards, they
            // would end the new pass. The failed file stays in Downloading, so the next pass
            // requests it again.
            StopMonitor();
            StopDownloadInternal();
            StartPass(true);
        }
        co_return;
    }
    ZBDebug::Log("PatchesDownloader.Download Success, " + hash);
    it.value().downloadedSize = size;
    _downloadedSize += size;
    it.value().state = FILE_DOWNLOAD_STATE::Complete;
    if (onFileDownloadComplete) onFileDownloadComplete("", hash, it->second.resData, size, path);
    // A file from an earlier pass still counts as complete but held no slot in this one. With 3
    // transfers running now, its late success leaves the count at 3.
    if (pass == _pass) --_currDownloadCount;
}

Routine PatchesDownloader::Monitor() {
    for (;;) {
        co_yield WaitForSecondsRealtime{1.f};
        _currentDownloadSize = _downloadedSize + _updateMgr->bundleUpdate().GetDownloadFileSize();
        if (onDownloadProgress) onDownloadProgress(_currentDownloadSize, _totalSize);
        // Samples are a second apart, so the difference is bytes per second: 3,000,000 then
        // 3,500,000 gives 500,000.
        _downloadSpeedSize = _currentDownloadSize - _prevDownloadSize;
        _prevDownloadSize = _currentDownloadSize;
        // Any progress brings the next reconnect wait back to 6 seconds; a zero or negative
        // difference leaves the back-off as it is.
        if (_downloadSpeedSize > 0) _simAnneal.Reset();
        if (_downloadMonitor.UpdateSpeed(_downloadSpeedSize)) {
            ZBDebug::Log("PatchesDownloader.OnDownloadMonitorTimer 超时 downloadSpeedSize = " +
                         std::to_string(_downloadSpeedSize));
            StopMonitor();
            StopDownloadInternal();
            StartPass(true);
            // This monitor ends here because the new pass starts its own.
            co_return;
        }
    }
}

void PatchesDownloader::StopMonitor() {
    if (_monitorCo) Runner().StopCoroutine(_monitorCo);
    _monitorCo.reset();
    _downloadMonitor.Reset();
}

void PatchesDownloader::StopDownloadInternal() {
    if (_downloadCo) Runner().StopCoroutine(_downloadCo);
    _downloadCo.reset();
    // The handles are moved out first, so an erase in OnFileFinished triggered by a stop or
    // release cannot disturb this loop. Checks of files already fetched go on running.
    auto running = std::move(_fileDownloadCos);
    _fileDownloadCos.clear();
    for (auto& [hash, co] : running) {
        Runner().StopCoroutine(co);
        _updateMgr->bundleUpdate().ManualReleaseRequest(hash);
    }
}

// Does nothing when no download is active. File infos and sizes are kept, so Info still answers
// afterwards.
void PatchesDownloader::StopDownload() {
    if (!_isDownloading) return;
    _isDownloading = false;
    _simAnneal.Reset();
    StopMonitor();
    StopDownloadInternal();
}

void PatchesDownloader::StopChecks() {
    if (!_updateMgr) return;
    for (auto it = _fileInfos.begin(); it != _fileInfos.end(); ++it)
        if (it->second.completeCheckCo) Runner().StopCoroutine(it.value().completeCheckCo);
}

// _updateMgr is cleared last because the stops reach the runner through it; a second call then
// returns at once.
void PatchesDownloader::Dispose() {
    if (!_updateMgr) return;
    StopDownload();
    onFileDownloadBegin = nullptr;
    onFileDownloadComplete = nullptr;
    onDownloadProgress = nullptr;
    onDownloadComplete = nullptr;
    StopChecks();
    // Results still arriving for the old list fail the generation test and are dropped.
    ++_generation;
    _fileInfos.clear();
    _downloadList.clear();
    _updateMgr = nullptr;
}
