/*
 * Runs one repair attempt, or a loop of attempts, as coroutines that share a few fields of the
 * controller. An attempt hashes the downloaded package files, deletes the mismatching ones and
 * hands them to the forced download, whose result callback sets the return code before the attempt
 * is marked done. The retry loop polls that mark, moves the progress bar and decides between
 * success, a silent offline pause, a popup and giving up. Coroutines that resume after a wait
 * check a shared alive flag before they touch the controller again.
 */
#include "startup/repair/repair_controller.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <unordered_map>

#include "content/bundles/asset_bundle_utility.h"
#include "match3/states/recovery_level_utils.h"
#include "runtime/core/co_scheduler.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/multithread_async_op.h"
#include "runtime/logging/string_format.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/platform/platform_tool.h"
#include "runtime/platform/prefs.h"
#include "services/analytics/data_collect_manager.h"
#include "services/device/device_info_manager.h"
#include "startup/update/update_manager.h"

using Core::Event::EventManager;
using Core::Event::GameEventDef;
using Framework::Tasks::CoScheduler;
using Framework::Tasks::Task;

namespace fs = std::filesystem;

namespace {

RepairController::ForceDownload& ForceDownloadSlot() {
    static RepairController::ForceDownload slot;
    return slot;
}

// An address that is not empty ends in exactly one added slash if it had none, because the batch
// puts file names straight after it. An empty address stays empty.
std::string ContentAddress() {
    std::string base = UpdateManager::GetInstance().GetResAddress();
    if (!base.empty() && base.back() != '/') base += '/';
    return base;
}

// The package's own batch over the content address.
void PackageForceDownload(const std::vector<engine::PackageFile>& files, RepairController::ProgressCallback progress,
                          RepairController::ResultCallback result) {
    auto batch = engine::AssetPackage::DownloadFiles(files, ContentAddress());
    // Progress is told once here, when the batch has completed, with a speed of 0. Failures are
    // joined as "name: why; name: why", so an empty text means that no file failed.
    batch->OnCompleted([progress, result](engine::DownloadBatch& b) {
        if (progress)
            progress(static_cast<uint64_t>(b.downloadedBytes()), static_cast<uint64_t>(b.totalBytes()), 0);
        std::string error;
        for (const auto& [name, why] : b.failed()) error += (error.empty() ? "" : "; ") + name + ": " + why;
        if (result) result(error);
    });
}

// One report line of a file on disk: "name:file:..., LastWriteTime:..., len:..., size:...,hash:...".
std::string ReportLine(const char* tag, size_t index, size_t count, const engine::PackageFile& entry,
                       const std::string& path, const std::string& hash) {
    std::error_code ec;
    // These values stay in the line when the path is no regular file, so a missing file shows as
    // PlatformNotSupported with length 0.
    std::string written = "PlatformNotSupported";
    int64_t length = 0;
    if (fs::is_regular_file(path, ec)) {
        auto t = fs::last_write_time(path, ec);
        if (!ec) {
            // The file clock has its own epoch, so the time is converted to the system clock
            // before it can become a time_t and then local time.
            const std::time_t tt =
                std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::chrono::file_clock::to_sys(t)));
            std::tm local{};
            localtime_r(&tt, &local);
            char buf[32];
            std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
            written = buf;
        } else {
            ZBDebug::LogError("RepairController error : " + ec.message());
        }
        length = static_cast<int64_t>(fs::file_size(path, ec));
        // On an error file_size returns the largest unsigned value, which the cast would turn into
        // -1.
        if (ec) length = 0;
    }
    // The tag and a zero-based index open the line: "Start", 0 and 7 give "[Repair Start] File
    // 0/7". The name shown is the MD5, which is also the file's name on disk.
    return Global::StringFormat::Format("[Repair {0}] File {1}/{2} = name:file:{3}, LastWriteTime:{4}, len:{5}, size:{6},hash:{7}\n", {tag, index,
                       count, entry.md5, written, length, entry.size, hash});
}

void SendRepairDetail(const std::string& text) {
    // Without a collect manager the report is dropped and the repair goes on.
    if (auto* dc = DataCollectManager::Instance()) {
        DataCollectManager::Record r = DataCollectManager::Record::object();
        r["event"] = text;
        dc->SafeSendEvent("RepairDetail", r);
    }
}

}  // namespace

// The slot is static, so a replacement holds for every controller. It is read when a download
// starts, so a download already running keeps the function it began with.
void RepairController::SetForceDownload(ForceDownload download) { ForceDownloadSlot() = std::move(download); }

// Coroutines and callbacks hold their own pointer to this flag. The value is changed, not the
// pointer, so they all see it after the object is gone.
RepairController::~RepairController() { *_alive = false; }

int32_t RepairController::GetRepairCode() { return Core::Prefs::GetInt(RepairCodeKey, 0); }

void RepairController::SetRepairCode(int32_t repairCode, bool mark) {
    const int32_t current = Core::Prefs::GetInt(RepairCodeKey, 0);
    // Marking adds bits and unmarking removes them, leaving the others alone: with 12 stored,
    // unmarking 4 gives 12 & ~4 = 8.
    Core::Prefs::SetInt(RepairCodeKey, mark ? (current | repairCode) : (current & ~repairCode));
    Core::Prefs::Save();
}

void RepairController::ResetRepairCode() {
    Core::Prefs::SetInt(RepairCodeKey, 0);
    Core::Prefs::Save();
}

// The task is kept, not awaited. Callers learn of the end by polling IsRepairDone and then read
// the return code.
void RepairController::RepairAssetsAsync() { _attempt = RunAttempt(); }

Task<void> RepairController::RunAttempt() {
    auto alive = _alive;
    // Read before the reset below wipes it. The comparison is with the whole value, not with
    // single bits, so 24, which combines 8 and 16, matches neither manual request.
    const int32_t code = GetRepairCode();
    if (code == static_cast<int32_t>(UpdateRepairCode::LoginManual) ||
        code == static_cast<int32_t>(UpdateRepairCode::GameManual))
        Core::RecoveryLevelUtils::ForceClearRecoveryFile();
    // The request is used up here, whatever the attempt's outcome; the retry loop repeats attempts
    // without it.
    ResetRepairCode();
    _isRepairing = true;
    _isRepairDone = false;
    _repairReturnCode = UpdateReturnCode::None;
    // Progress of an earlier attempt is the lower bound for this one. With 0.5 reached before, a
    // new report of 0.2 leaves 0.5 standing.
    const float floor = _repairProgress;
    auto finished = std::make_shared<bool>(false);
    try {
        // Named, so they outlive the awaited call.
        std::function<void(float)> onProgress = [this, alive, floor](float p) {
            if (*alive) _repairProgress = std::max(floor, p);
        };
        // The error text is not needed here, since the download's callback has set the return code
        // before it calls this one.
        ResultCallback onResult = [finished](const std::string&) { *finished = true; };
        auto downloadAssetsWithUpdateManager = DownloadAssetsWithUpdateManager(onProgress, onResult);
        // The awaited task ends once the download has been handed over, not when it is finished,
        // so the loop below waits for the result callback.
        co_await downloadAssetsWithUpdateManager;
        while (!*finished) co_await CoScheduler::YieldTask();
    } catch (const std::exception& e) {
        // An attempt that cannot finish counts as failed, so the retry loop goes on.
        if (!*alive) co_return;
        ZBDebug::LogError(std::string("RepairController error : ") + e.what());
        _repairReturnCode = UpdateReturnCode::Failed;
    }
    if (!*alive) co_return;
    // The done mark is set last, so whoever sees it also finds the final return code.
    _isRepairing = false;
    _isRepairDone = true;
}

// Works in three steps: match the folder's files to the package list, hash them in a worker task,
// then report and delete the mismatches. The worker gets copies and shared results and does not
// touch the controller.
Task<std::vector<engine::PackageFile>> RepairController::GetDownloadableList() {
    auto alive = _alive;
    std::vector<engine::PackageFile> damaged;
    const std::string folder = engine::AssetPackage::downloadFolder();
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) co_return damaged;

    std::unordered_map<std::string, engine::PackageFile> byName;
    // Files are stored under their MD5, so that is the key. Entries with the same MD5 share one
    // file and fold into one, the last winning.
    for (auto& f : engine::AssetPackage::Files()) byName[f.md5] = f;
    std::vector<std::pair<std::string, engine::PackageFile>> listed;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        // Subfolders are skipped, and files the package does not list are left alone.
        if (!e.is_regular_file(ec)) continue;
        auto it = byName.find(e.path().filename().string());
        if (it != byName.end()) listed.emplace_back(e.path().string(), it->second);
    }
    // Directory order is unspecified; sorting makes the order of the download list and the choice
    // of the reported five repeatable.
    std::sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    auto hashes = std::make_shared<std::vector<std::string>>();
    auto found = std::make_shared<std::vector<std::pair<std::string, engine::PackageFile>>>();
    std::function<void()> check = [listed, hashes, found] {
        for (const auto& [path, entry] : listed) {
            // Caught per file, so one unreadable file does not end the check of the rest. Such a
            // file is logged and not added to the damaged ones, so it is neither deleted nor
            // fetched.
            try {
                auto hash = AssetBundleMgr::AssetBundleUtility::GetMD5HashFromFile(path);
                if (!hash) throw std::runtime_error("cannot read " + path);
                // Present on disk, so downloaded unless the hash tells otherwise.
                if (*hash != entry.md5) {
                    // Both lists grow together: the hash at an index belongs to the file at the
                    // same index, which the report relies on.
                    found->emplace_back(path, entry);
                    hashes->push_back(*hash);
                }
            } catch (const std::exception& e) {
                ZBDebug::LogError(std::string("RepairController check file validable error : ") + e.what());
            }
        }
    };
    auto execute = Framework::Tasks::MultithreadAsyncOp::ExecuteTask(check);
    co_await execute;
    // Leaves before the deletion, so a controller destroyed during the check removes nothing.
    if (!*alive) co_return damaged;

    std::string report;
    // Five lines at most, while the count in each line stays the full number of damaged files. The
    // report is built before the deletion because ReportLine reads time and length from disk.
    const size_t shown = std::min<size_t>(found->size(), 5);
    for (size_t i = 0; i < shown; ++i)
        report += ReportLine("Start", i, found->size(), (*found)[i].second, (*found)[i].first, (*hashes)[i]);
    if (!report.empty()) {
        if (ZBDebug::EnableLog) ZBDebug::Log(report);
        SendRepairDetail(report);
    }
    for (const auto& [path, entry] : *found) {
        fs::remove(path, ec);
        damaged.push_back(entry);
    }
    // The scan above cannot find files that are already gone. A leftover is added only if it is
    // still absent, as it may have arrived in the failed batch, and not yet listed.
    for (const auto& entry : _unfinished)
        if (!fs::exists(folder + "/" + entry.md5, ec) &&
            std::none_of(damaged.begin(), damaged.end(), [&](const auto& d) { return d.md5 == entry.md5; }))
            damaged.push_back(entry);
    co_return damaged;
}

Task<void> RepairController::DownloadAssetsWithXAsset(std::function<void(float)> progressCallback,
                                                      ResultCallback resultCallback) {
    auto alive = _alive;
    // Asked before the reload starts, because a reload that succeeds empties the list of failed
    // downloads.
    const bool hadFiles = !engine::AssetPackage::FailedDownloads().empty();
    auto reload = engine::AssetPackage::ReloadFailedDownloads();
    while (!reload->isDone()) {
        if (progressCallback) progressCallback(reload->progress());
        co_await CoScheduler::YieldTask();
        if (!*alive) co_return;
    }
    if (!hadFiles) {
        _repairReturnCode = UpdateReturnCode::SuccessNotRun;
        if (progressCallback) progressCallback(1.0f);
        if (resultCallback) resultCallback("");
        co_return;
    }
    // The loop ends without telling the last value, so it is told once more here. Unlike the
    // update manager path, this task ends only after the result is known.
    if (progressCallback) progressCallback(reload->progress());
    std::string error;
    for (const auto& [name, why] : reload->failed()) error += (error.empty() ? "" : "; ") + name + ": " + why;
    _repairReturnCode = error.empty() ? UpdateReturnCode::Success : UpdateReturnCode::Failed;
    if (resultCallback) resultCallback(error);
}

// Returns as soon as the download has been started; the return code and the result text come later
// through the callback. With nothing damaged both come at once and no download runs.
Task<void> RepairController::DownloadAssetsWithUpdateManager(std::function<void(float)> progressCallback,
                                                             ResultCallback resultCallback) {
    auto alive = _alive;
    auto listTask = GetDownloadableList();
    std::vector<engine::PackageFile> list = co_await listTask;
    if (!*alive) co_return;
    if (list.empty()) {
        _repairReturnCode = UpdateReturnCode::SuccessNotRun;
        if (progressCallback) progressCallback(1.0f);
        if (resultCallback) resultCallback("");
        co_return;
    }
    const std::string folder = engine::AssetPackage::downloadFolder();
    ForceDownload download = ForceDownloadSlot() ? ForceDownloadSlot() : ForceDownload(PackageForceDownload);
    download(
        list,
        [progressCallback](uint64_t downloaded, uint64_t total, uint64_t) {
            // With a total of 0 there is no fraction to tell, so the report is skipped instead of
            // dividing by zero.
            if (progressCallback && total > 0)
                progressCallback(static_cast<float>(static_cast<double>(downloaded) / static_cast<double>(total)));
        },
        [this, alive, list, folder, resultCallback](const std::string& error) {
            if (!*alive) return;
            // Set before resultCallback, which RunAttempt takes as the sign that the attempt is
            // over.
            _repairReturnCode = error.empty() ? UpdateReturnCode::Success : UpdateReturnCode::Failed;
            // A failure keeps the whole list, including files that did arrive; the next listing
            // leaves out those found on disk.
            if (error.empty())
                _unfinished.clear();
            else
                _unfinished = list;
            if (resultCallback) resultCallback(error);
            // The report comes after the result, and its errors are only logged, so it cannot
            // change the outcome. Hashes are taken anew from disk; a missing or unreadable file
            // shows an empty one.
            try {
                std::string lines;
                const size_t shown = std::max<size_t>(1, std::min<size_t>(list.size(), 5));
                for (size_t i = 0; i < shown && i < list.size(); ++i) {
                    const std::string path = folder + "/" + list[i].md5;
                    std::error_code ec;
                    std::string hash;
                    if (fs::is_regular_file(path, ec))
                        hash = AssetBundleMgr::AssetBundleUtility::GetMD5HashFromFile(path).value_or("");
                    lines += ReportLine("End", i, list.size(), list[i], path, hash);
                }
                SendRepairDetail(Global::StringFormat::Format("repairReturn: {0}  {1}", {UpdateReturnCodeName(_repairReturnCode), lines}));
            } catch (const std::exception& e) {
                ZBDebug::LogError(std::string("RepairController error : ") + e.what());
            }
        });
}

Task<void> RepairController::RepairAssetsAsyncWithRetry(float minProgress, float maxProgress) {
    auto alive = _alive;
    const float delta = maxProgress - minProgress;
    // Kept across attempts and only raised, so the bar does not move back. In the range 0.2 to 0.6
    // a progress of 0.5 shows 0.2 + 0.4 * 0.5 = 0.4.
    float shown = minProgress;
    int32_t retries = 0, attempts = 0, offline = 0;
    // Copied once, so a limit changed while the loop runs takes effect with the next loop.
    const int32_t limit = _maxRepairCount;
    while (true) {
        RepairAssetsAsync();
        // An attempt can be over before the call returns. A second's pause then spaces the
        // attempts; otherwise the bar is refreshed every 100 ms until the attempt is done.
        if (_isRepairDone) {
            auto pause = CoScheduler::DelayTask(1000.0f);
            co_await pause;
        } else {
            while (*alive && !_isRepairDone) {
                shown = std::max(shown, minProgress + delta * _repairProgress);
                EventManager::Instance()->DispatchEvent(GameEventDef::BU_UI_SetPercent, shown);
                auto pause = CoScheduler::DelayTask(100.0f);
                co_await pause;
            }
        }
        if (!*alive) co_return;
        // Success and SuccessNotRun are positive and end the loop; None and Failed go on to a
        // retry.
        if (static_cast<int32_t>(_repairReturnCode) > 0) co_return;
        ++attempts;
        // Offline, a popup would wait for an answer that changes nothing and
        // the give-up would quit: try again on its own, ever more slowly.
        if (DeviceInfoManager::Instance().GetNetworkState() == NetworkStateManager::NetworkState::NotReachable) {
            // Doubles with each offline failure in a row: 2, 4, 8, 16, 32, then 64 cut to 60. The
            // bound on the exponent keeps the power small however long the device stays offline.
            const float pause = std::min(kOfflinePauseMaxSeconds,
                                         kOfflinePauseFirstSeconds * std::exp2(static_cast<float>(std::min(offline, 16))));
            ++offline;
            ZBDebug::LogWarning(Global::StringFormat::Format("RepairController: offline, attempt {0} failed, next in {1} s",
                                                             {attempts, pause}));
            if (_retryReporter) _retryReporter({attempts, true, pause});
            auto pauseTask = CoScheduler::DelayTask(pause * 1000.0f);
            co_await pauseTask;
            if (!*alive) co_return;
            continue;
        }
        // A failure with network ends the row, so a later outage starts again at the first pause.
        offline = 0;
        if (_retryReporter) _retryReporter({attempts, false, 0});
        ++retries;
        // Only failures with network count. A limit of 3 allows three popups and gives up at the
        // fourth such failure; a limit of 0 gives up at the first.
        if (retries > limit) {
            // The give-up popup sends the player to the full package and quits:
            // no further attempt may rewrite files meanwhile.
            auto popupCantRepairError = PopupCantRepairError();
            co_await popupCantRepairError;
            co_return;
        }
        auto popupRepairError = PopupRepairError();
        co_await popupRepairError;
        if (!*alive) co_return;
    }
}

Task<void> RepairController::AskAndWait(uint32_t askEvent, uint32_t answerEvent) {
    auto answer = std::make_shared<int>(0);
    // Registered before the question is sent, since the answer may come while it is still being
    // dispatched. Only a first value of type int counts, and 0 means no answer yet, so an answer
    // of 0 keeps the wait going.
    const uint32_t observer = EventManager::Instance()->RegisterObserver(answerEvent, [answer](Core::Event::GameEvent& e) {
        if (!e.Data().empty()) {
            if (const int* v = std::any_cast<int>(&e.Data()[0])) *answer = *v;
        }
    });
    EventManager::Instance()->DispatchEvent(askEvent);
    while (*answer == 0) co_await CoScheduler::YieldTask();
    EventManager::Instance()->UnRegisterObserver(observer);
}

Task<void> RepairController::PopupRepairError() {
    auto askAndWait = AskAndWait(GameEventDef::BU_RS_RepairError, GameEventDef::BU_RS_RepairErrorResult);
    co_await askAndWait;
}

Task<void> RepairController::PopupCantRepairError() {
    auto askAndWait = AskAndWait(GameEventDef::BU_RS_CantRepairError, GameEventDef::BU_RS_CantRepairErrorResult);
    co_await askAndWait;
    // Whatever non-zero answer came, the package page is opened and the application quits.
    DownloadGamePackage();
}

void RepairController::DownloadGamePackage() {
    // Asks for the manager only if one exists, so quitting does not create it. Without a known
    // address the browser step is left out and the exit still happens.
    if (UpdateManager* manager = UpdateManager::InstanceIfAlive())
        if (manager->serverJson && !manager->serverJson->download.empty())
            Core::PlatformTool::Instance()->openBrowser(manager->serverJson->download);
    Core::PlatformTool::Instance()->Exit(0);
}
