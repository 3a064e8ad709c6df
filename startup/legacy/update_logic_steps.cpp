// The update logic's start-up steps: repairs with progress and retry popups,
// the quitting error dialog, the network, free-space and store-update checks,
// the update notice, the unpacking of the packaged content, tips, and the
// bundle records of a version list.

#include <algorithm>
#include <stdexcept>

#include "content/modules/ab_dlc_manager.h"
#include "content/runtime/ab_profile.h"
#include "engine/platform_facts.h"
#include "runtime/core/co_scheduler.h"
#include "runtime/core/singleton.h"
#include "runtime/logging/string_format.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/platform/android_unzip.h"
#include "runtime/platform/platform_tool.h"
#include "runtime/platform/prefs.h"
#include "runtime/platform/util.h"
#include "services/analytics/data_collect_manager.h"
#include "startup/boot/boot_content_hooks.h"
#include "startup/boot/booting_up_resource_system.h"
#include "startup/config/app_config.h"
#include "startup/config/path_def.h"
#include "startup/config/update_return_code.h"
#include "startup/legacy/update_logic.h"
#include "startup/legacy/update_view.h"
#include "startup/repair/unzip_streaming_assets.h"

using Framework::Tasks::CoScheduler;
using Framework::Tasks::Task;

namespace {

// A localised text with its "{0}" filled; a text that does not take the
// argument is shown as it stands.
std::string Filled(const std::string& text, const std::string& arg) {
    try {
        return Global::StringFormat::Format(text, {arg});
    } catch (const Global::FormatException&) {
        return text;
    }
}

std::string UpdateText(int32_t id) { return UpdateLogic::GetUpdateText(id); }

std::string UpdateText(int32_t id, const std::string& arg) { return Filled(UpdateText(id), arg); }

const char* ReachabilityName(engine::NetworkReachability r) {
    switch (r) {
        case engine::NetworkReachability::NotReachable: return "NotReachable";
        case engine::NetworkReachability::ReachableViaCarrierDataNetwork: return "ReachableViaCarrierDataNetwork";
        case engine::NetworkReachability::ReachableViaLocalAreaNetwork: return "ReachableViaLocalAreaNetwork";
    }
    // Reached only by a value outside the enumerators; the log line then has no name.
    return "";
}

// True when the two values share a set bit: details 5 (binary 101) has bit 4 but not bit 2.
bool Has(UpdateDetails details, UpdateDetails bit) {
    return (static_cast<int32_t>(details) & static_cast<int32_t>(bit)) != 0;
}

// Without a collector the event is dropped, not kept for later.
void SendFtue(const std::string& event) {
    if (auto* dc = DataCollectManager::Instance()) dc->SendFtueDeviceDataCollect(event);
}

}  // namespace

// Each waiting step that may outlive the instance copies the shared pointer first and reads the
// flag after its wait. The copy keeps the flag itself valid when the members no longer are.
UpdateLogic::~UpdateLogic() { *_alive = false; }

std::string UpdateLogic::GetUpdateText(int32_t id) {
    const auto hooks = BootContentHooks::Current();
    return hooks.getUpdateText ? hooks.getUpdateText(id) : std::string();
}

void UpdateLogic::AttachUpdateView(std::unique_ptr<UpdateView> view) { _view = std::move(view); }

// --- repairs ---

Task<bool> UpdateLogic::RepairWithRetriesAsync(float minProgress, float maxProgress, std::function<void()> start) {
    const auto alive = _alive;
    int retryCount = 0;
    // The highest value shown so far, kept across attempts. With a range of 0.2 to 0.6, progress
    // 0.5 shows 0.4; a retry starting at 0 works out as 0.2, and the bar stays at 0.4.
    float shown = minProgress;
    while (true) {
        start();
        while (!_isRepairDone) {
            // A new attempt starts at 0; the bar never moves back.
            shown = std::max(shown, minProgress + (maxProgress - minProgress) * _repairProgress);
            if (_view) _view->setPercent(shown, 0, 0);
            auto pause = CoScheduler::DelayTask(static_cast<float>(ThreadFrequencyInMS));
            co_await pause;
            if (!*alive) co_return false;
        }
        if (static_cast<int32_t>(_repairReturnCode) > 0) co_return true;
        ++retryCount;
        // Failures 1 to 3 offer another try; from the fourth on, the popup leads to
        // DownloadGamePackage. The loop goes on after either, so a later attempt can still
        // succeed.
        auto popup = retryCount <= GetMaxRepairRetryCount() ? PopupRepairError() : PopupCantRepairError();
        co_await popup;
        // Without a screen nobody answers: the next attempt waits a frame.
        if (!_view) co_await CoScheduler::YieldTask();
        if (!*alive) co_return false;
    }
}

// The repair runs on its own in _repairTask, while the retry loop follows it through
// _repairProgress, _isRepairDone and _repairReturnCode.
Task<bool> UpdateLogic::RepairInvalidAssetsAsync(float minProgress, float maxProgress, int32_t operation) {
    auto retries = RepairWithRetriesAsync(minProgress, maxProgress,
                                          [this, operation] { _repairTask = RunModuleRepairAsync(operation); });
    co_return co_await retries;
}

// One attempt at the whole repair, by the replaced function if set, else by RepairTask. The return
// code is stored before _isRepairDone because the retry loop reads it as soon as the flag is up.
Task<void> UpdateLogic::RunModuleRepairAsync(int32_t operation) {
    const auto alive = _alive;
    _repairProgress = 0;
    _isRepairDone = false;
    UpdateReturnCode code = UpdateReturnCode::Failed;
    if (_moduleRepair.repairModules) {
        auto codeTask = _moduleRepair.repairModules(operation);
        code = co_await codeTask;
    } else {
        auto repair = RepairTask(operation);
        co_await repair;
        if (!*alive) co_return;
        // RepairTask answers through the member; copying it lets both branches end in the same
        // lines.
        code = _repairReturnCode;
    }
    if (!*alive) co_return;
    _repairReturnCode = code;
    _isRepairDone = true;
}

Task<bool> UpdateLogic::RepairFirstPackBasicAssetsAsync(float minProgress, float maxProgress) {
    auto retries = RepairWithRetriesAsync(minProgress, maxProgress,
                                          [this] { _repairTask = RepairFirstPackBasicAssetsInternalAsync(); });
    co_return co_await retries;
}

Task<void> UpdateLogic::RepairFirstPackBasicAssetsInternalAsync() {
    // Returns with the flags untouched, so the retry loop that started this waits for the repair
    // already running and takes its result.
    if (_isRepairing) co_return;
    const auto alive = _alive;
    ResetRepairCode();
    _repairReturnCode = UpdateReturnCode::None;
    _repairProgress = 0;
    _isRepairing = true;
    _isRepairDone = false;
    StopUpdate(false, "fix first pack basicres!");
    ZBDebug::Log("UpdateLogic - Repair first pack Assets");
    UpdateReturnCode code = UpdateReturnCode::Failed;
    std::vector<std::string> list{FirstPackGroup};
    if (_moduleRepair.download) {
        auto codeTask = _moduleRepair.download(std::move(list), FirstPackRepairOperation);
        code = co_await codeTask;
    } else {
        // The vector argument picks the overload that downloads one list, not the retrying one of
        // the same name. It sets _repairReturnCode but not the done flags, which follow below.
        auto repairInvalidAssets = RepairInvalidAssetsAsync(std::move(list), FirstPackRepairOperation);
        co_await repairInvalidAssets;
        if (!*alive) co_return;
        code = _repairReturnCode;
    }
    if (!*alive) co_return;
    _repairReturnCode = code;
    _isRepairing = false;
    _isRepairDone = true;
}

// --- dialogs ---

Task<void> UpdateLogic::ConfirmAsync(std::string title, std::string body, std::string button,
                                     std::function<void()> onClick) {
    if (!_view) co_return;
    const auto alive = _alive;
    // Shared with the button's callback, so a click after this step has ended still writes to
    // valid memory.
    auto clicked = std::make_shared<bool>(false);
    _view->controller->showQueryView(title, body, button, [clicked, onClick] {
        if (onClick) onClick();
        *clicked = true;
    });
    while (!*clicked) {
        co_await CoScheduler::YieldTask();
        if (!*alive) co_return;
    }
}

Task<int32_t> UpdateLogic::AskAsync(int32_t title, std::string body, int32_t done, int32_t failure) {
    if (!_view) co_return -2;
    const auto alive = _alive;
    // 0 means not answered yet, so each button must store something else.
    auto answer = std::make_shared<int32_t>(0);
    _view->controller->showQueryView(UpdateText(title), body, UpdateText(done), UpdateText(failure),
                                     [answer] { *answer = -1; }, [answer] { *answer = -2; });
    while (*answer == 0) {
        co_await CoScheduler::YieldTask();
        // The instance is gone, so the view may not be touched, not even to hide the dialog.
        if (!*alive) co_return -2;
    }
    if (_view) _view->controller->hideQueryView();
    co_return *answer;
}

Task<int32_t> UpdateLogic::PopupAsync(int32_t id, std::string text) {
    const auto alive = _alive;
    // An optional, because 0 is itself a valid answer and could not mark a missing one. The
    // callback may also answer before the call returns; the loop below then does not wait.
    auto answer = std::make_shared<std::optional<int32_t>>();
    auto done = [answer](int32_t a) { *answer = a; };
    // A replaced popup goes first, then the module manager; with neither, the answer is 0 at once,
    // so the caller does not hang.
    if (_popup) {
        _popup(id, text, done);
    } else if (auto manager = Global::Singleton::GetInstance<AssetBundleMgr::AbDlcManager>()) {
        manager->PopupInitiativeViewAsync(id, text, false, done);
    } else {
        done(0);
    }
    while (!*answer) {
        co_await CoScheduler::YieldTask();
        if (!*alive) co_return 0;
    }
    co_return **answer;
}

Task<void> UpdateLogic::PopupRepairError() {
    const auto alive = _alive;
    auto confirm = ConfirmAsync(UpdateText(3), UpdateText(2907), UpdateText(38), nullptr);
    co_await confirm;
    // The view is tested again because it may have been removed while the dialog waited.
    if (!*alive || !_view) co_return;
    _view->controller->hideQueryView();
    _view->Reset();
}

// Shown once the retries are used up. Without a screen ConfirmAsync returns at once, and the
// package download follows with no click.
Task<void> UpdateLogic::PopupCantRepairError() {
    const auto alive = _alive;
    auto confirm = ConfirmAsync(UpdateText(3), UpdateText(2908), UpdateText(38), nullptr);
    co_await confirm;
    if (!*alive) co_return;
    DownloadGamePackage();
}

// The error is sent before the screen is tested, so it is reported even when nobody can see it.
// Without a screen this returns and does not quit, so callers must still report failure
// themselves, as the unpacking steps do with false.
Task<void> UpdateLogic::ThrowExceptionThenQuitAsync(const std::string& title, const std::string& msg) {
    SendErrorLog("UpdateLogic - " + title + "\n" + msg, 0);
    if (!_view) co_return;
    const auto alive = _alive;
    auto clicked = std::make_shared<bool>(false);
    _view->controller->showQueryView(UpdateText(160), title + "\n" + UpdateText(2554) + "\n", UpdateText(2555),
                                     [clicked] {
                                         // Stored before the click is flagged, so the repair code
                                         // is set by the time Exit is called.
                                         SetRepairCode(static_cast<int32_t>(UpdateRepairCode::LoginManual), true);
                                         *clicked = true;
                                     });
    _view->controller->StopProgress();
    while (!*clicked) {
        co_await CoScheduler::YieldTask();
        if (!*alive) co_return;
    }
    Core::PlatformTool::Instance()->Exit(1);
}

// --- checks ---

void UpdateLogic::DeclineNextResVersion() { _canceledUpdateVersion.insert(AppConfig::Instance().NextResVer); }

Task<int32_t> UpdateLogic::CheckNetWorkAsync(bool isForceUpdate) {
    const auto reach = engine::PlatformFacts::internetReachability();
    ZBDebug::Log(std::string("UpdateLogic - 检查网络: ") + ReachabilityName(reach));
    if (reach != engine::NetworkReachability::NotReachable) co_return 1;
    // A completed pipeline means the Lua popups are used; before that only the screen's own dialog
    // is, and only for a forced update. An unforced one gets -2 without a question.
    if (IsUpdateCompleted()) {
        auto answerTask = PopupAsync(isForceUpdate ? 120 : 118, "");
        const int32_t answer = co_await answerTask;
        // Answer 2 is the refusal: it is returned as -2, like the dialog's failure button, and
        // also declines the next resource version.
        if (answer == 2) DeclineNextResVersion();
        co_return -answer;
    }
    if (isForceUpdate) {
        auto ask = AskAsync(3, UpdateText(97), 38, 2);
        co_return co_await ask;
    }
    co_return -2;
}

// factor makes room for the unpacked copy beside the download. With 100 MB needed, factor 2 and
// 150 MB free, 200 MB are required and the message names the missing 50 MB. The log gives the two
// sizes apart when the factor is not 1.
Task<int32_t> UpdateLogic::CheckStorageSpaceAsync(int64_t needSize, int32_t factor) {
    const int64_t free = Core::PlatformTool::Instance()->getFreeStorageSpace();
    const int64_t required = needSize * factor;
    std::string line = "UpdateLogic - 检查磁盘容量, 磁盘容量: " + Core::Util::FormatByte(free) +
                       ", 需要容量: " + Core::Util::FormatByte(needSize);
    if (factor != 1) line += ", 解压需要: " + Core::Util::FormatByte(required);
    ZBDebug::Log(line);
    // Exactly enough space passes.
    if (free >= required) co_return 1;
    const std::string missingText = UpdateText(98, Core::Util::FormatByte(required - free));
    const bool forced = Has(GetUpdateDetails(), UpdateDetails::ForceHotUpdate);
    if (IsUpdateCompleted()) {
        auto answerTask = PopupAsync(forced ? 122 : 54, missingText);
        const int32_t answer = co_await answerTask;
        if (answer == 2) DeclineNextResVersion();
        co_return -answer;
    }
    if (forced) {
        auto ask = AskAsync(3, missingText, 38, 2);
        co_return co_await ask;
    }
    co_return -2;
}

Task<int32_t> UpdateLogic::CheckStoreUpdateAsync() {
    const auto hooks = BootContentHooks::Current();
    // Either hook may be unset; its part of the text is then empty and the popup is still shown.
    const std::string text = Filled(hooks.getUIText ? hooks.getUIText(1926) : std::string(),
                                    hooks.getChannelStoreName ? hooks.getChannelStoreName() : std::string());
    const UpdateDetails details = GetUpdateDetails();
    // The forced notice wins when both bits are set.
    const bool force = Has(details, UpdateDetails::ForceStoreUpdate);
    if (!force && !Has(details, UpdateDetails::HintStoreUpdate)) co_return 0;
    // Picks the flag of this kind of notice, so each kind is sent once per instance. It is set
    // only when a pipeline exists; without one, the event can still go out at a later call.
    bool& sent = force ? _forceStoreEventSent : _hintStoreEventSent;
    if (!sent && _pipeline) {
        sent = true;
        const std::vector<std::string> fields{
            "loading_type", force ? "force_store_update:" + _constraintVersion : "hint_store_update:" + _hintVersion};
        _pipeline->SendTidyEvent("loading", &fields);
    }
    const auto alive = _alive;
    auto answerTask = PopupAsync(force ? 119 : 126, text);
    const int32_t answer = co_await answerTask;
    if (!*alive) co_return 0;
    if (force) {
        ZBDebug::Log("UpdateLogic - 响应弹出强制商店更新弹窗: " + std::to_string(answer));
    } else {
        // Only -3 leaves the hint standing. Any other answer cancels it, also the 0 that
        // PopupAsync gives when nobody answers. The caller receives -3 negated, as 3.
        if (answer != -3) CancelHintStoreUpdate();
        ZBDebug::Log("UpdateLogic - 响应弹出提示商店更新弹窗: " + std::to_string(answer));
    }
    co_return -answer;
}

Task<void> UpdateLogic::NoticeUpdateAsync(bool forceUpdate) {
    ZBDebug::Log(std::string("UpdateLogic - 更新提醒, 是否强更: ") + (forceUpdate ? "True" : "False"));
    if (!_view) co_return;
    const auto alive = _alive;
    if (forceUpdate) {
        _view->controller->showQueryView(UpdateText(3), UpdateText(96), UpdateText(1), [] { Core::Util::GotoShop(); });
        _view->controller->StopProgress();
        // Only the store can end a forced update.
        while (*alive) co_await CoScheduler::YieldTask();
        co_return;
    }
    // Going to the store does not end the wait: the dialog stays, and only the second button sets
    // this flag. The hint is cancelled after that.
    auto dismissed = std::make_shared<bool>(false);
    _view->controller->showQueryView(UpdateText(3), UpdateText(96), UpdateText(1), UpdateText(2),
                                     [] { Core::Util::GotoShop(); }, [dismissed] { *dismissed = true; });
    while (!*dismissed) {
        co_await CoScheduler::YieldTask();
        if (!*alive) co_return;
    }
    if (_view) _view->controller->hideQueryView();
    CancelHintStoreUpdate();
}

// --- unpacking ---

Task<bool> UpdateLogic::UnZipStreamingAssetsAsync(int64_t needSize) {
    const auto alive = _alive;
    if (Core::Prefs::GetInt(UnzipStreamingAssets::IsUnpack, 0) != 0) {
        ZBDebug::Log("UpdateLogic - 无需解压StreamingAssets包");
        co_return true;
    }
    ZBDebug::Log("UpdateLogic - 解压StreamingAssets包开始");
    if (FirstEnterGame) SendFtue("ftue_unzip_start");
    if (_view) _view->controller->ShowSlider();
    // Saved as 0 before any file is written, and set to 1 by UnZipFileAsync only at the end. If
    // the application stops in between, the next start unpacks again.
    Core::Prefs::SetInt(UnzipStreamingAssets::IsUnpack, 0);
    Core::Prefs::Save();
    // Asks until there is room. With 100 MB needed and 80 free, an answer of -1 leads to another
    // check next frame; once 30 more are freed, 110 passes and the loop ends.
    while (true) {
        auto resultTask = CheckStorageSpaceAsync(needSize, 1);
        const int32_t result = co_await resultTask;
        if (!*alive) co_return false;
        if (result > 0) break;
        // Also the result when space is short and nobody was asked, that is, for an unforced
        // update before the pipeline has completed.
        if (result == -2) {
            // The application is quitting: nothing is unpacked.
            Core::PlatformTool::Instance()->Exit(1);
            co_return false;
        }
        // Ask again next frame rather than spin while the player frees space.
        co_await CoScheduler::YieldTask();
        if (!*alive) co_return false;
    }
    auto okTask = UnZip4AndroidAsync();
    const bool ok = co_await okTask;
    if (!*alive) co_return false;
    _isUnzippedStreamingAssetsPack = ok;
    if (FirstEnterGame) SendFtue("ftue_unzip_end");
    co_return ok;
}

Task<bool> UpdateLogic::UnZip4AndroidAsync() {
    UpdateTips(5);
    const std::string folder = PathDef::UNPACK_DATA_PATH();
    // A value here is the title and message of a failure; an empty result means the folder is
    // ready.
    if (const auto failed = UnzipStreamingAssets::RecreateUnpackFolder(folder)) {
        auto throwExceptionThenQuit = ThrowExceptionThenQuitAsync(failed->first, failed->second);
        co_await throwExceptionThenQuit;
        co_return false;
    }
    // Must be set before UnZipFileAsync, which uses _unzip without testing it.
    _unzip = UnzipStreamingAssets::StartUnzip(folder);
    auto unZipFile = UnZipFileAsync();
    co_return co_await unZipFile;
}

// Watches the running unzip once a frame. The error is looked at before completion, so an unzip
// that stopped on an error is not recorded as unpacked.
Task<bool> UpdateLogic::UnZipFileAsync() {
    const auto alive = _alive;
    while (true) {
        const int total = _unzip->total();
        const int done = _unzip->complete();
        if (auto error = _unzip->exceptionInfo(); error && !error->empty()) {
            // Named: temporaries in a co_await expression do not outlive the wait with this compiler.
            const std::string title = "Unzip StreamingAssets pack failed";
            const std::string message = UnzipStreamingAssets::UnzipFailure(done, total, *error);
            auto throwExceptionThenQuit = ThrowExceptionThenQuitAsync(title, message);
            co_await throwExceptionThenQuit;
            co_return false;
        }
        // A total of 0 is not taken as finished, even if the unzip says it has completed.
        if (total >= 1 && _unzip->IsCompleted()) {
            Core::Prefs::SetInt(UnzipStreamingAssets::IsUnpack, 1);
            Core::Prefs::Save();
            if (_view) _view->setPercent(0.2f, 0.15f, 1);
            break;
        }
        if (_view) _view->setPercent(0.2f, 0.15f, UnzipStreamingAssets::UnzipFraction(done, total));
        UpdateTips(5);
        co_await CoScheduler::YieldTask();
        if (!*alive) co_return false;
    }
    // The finished bar stays for one second (the delay is in milliseconds) before the caller goes
    // on.
    auto pause = CoScheduler::DelayTask(1000.0f);
    co_await pause;
    if (!*alive) co_return false;
    ZBDebug::Log("UpdateLogic - 解压StreamingAssets包完成");
    co_return true;
}

// May be called every frame: it changes the tip only when interval seconds have passed since the
// last one. With 5, a call 4.9 s later does nothing and one at 5 s picks again; the first call
// always picks. The same tip may come up twice in a row.
void UpdateLogic::UpdateTips(float interval) {
    const auto now = Now();
    if (_lastTipsTime && std::chrono::duration<double>(now - *_lastTipsTime).count() < interval) return;
    // Both bounds are included, so four texts need 0 to 3; without the -1 the pick could run past
    // the array.
    std::uniform_int_distribution<size_t> pick(0, std::size(TipTexts) - 1);
    const std::string tip = UpdateText(TipTexts[pick(_random)]);
    if (_view) _view->setLog(tip);
    _lastTipsTime = now;
}

// --- bundle records ---

UpdateLogic::BundleTable UpdateLogic::GroupBundleInfos(const NameTable& version) {
    BundleTable table;
    for (const auto& [name, row] : version) {
        if (!row) continue;
        AssetBundleMgr::BundleInfo info;
        info.fileInfo.size = row->resSize;
        info.fileInfo.relativePath = row->resHash;
        info.fileInfo.md5 = BundleInfoLoader::Md5Of(row->resHash);
        for (const auto& group : row->resGroupList) table[row->resFolder][group].push_back(info);
    }
    return table;
}

AssetBundleMgr::TaskResult UpdateLogic::LoadBundleInfos(const std::string& rootFolder, const NameTable& version,
                                                        bool isRemote) {
    BundleTable table;
    AssetBundleMgr::TaskResult result;
    try {
        // The table is assigned only when the grouping succeeds. A std::invalid_argument becomes a
        // failed result carrying its message, and the install below is then skipped.
        table = GroupBundleInfos(version);
    } catch (const std::invalid_argument& e) {
        result = AssetBundleMgr::TaskResult(e.what());
    }
    if (result.Succeeded()) {
        auto& config = AppConfig::Instance();
        // The version joins both numbers: application version "1.2" with resource version 34 gives
        // "1.2.34".
        result = AssetBundleMgr::KeyedAssets::LoadBundleInfos(
            rootFolder, table, config.Channel, config.AppVer() + "." + std::to_string(config.ResVer()), isRemote);
    }
    // Called for either outcome, as it logs failures only; the caller still gets the result.
    ExceptionHandler("LoadBundleInfos " + rootFolder, result);
    return result;
}

bool UpdateLogic::ExceptionHandler(const std::string& operation, const AssetBundleMgr::TaskResult& result) {
    if (result.Succeeded()) return false;
    ZBDebug::LogError("UpdateLogic - TaskResult: " + operation + ", Status: Failed, Message: " + result.Error);
    return true;
}

// UpdateRootPath stands for the profile's own root folder and is replaced by it; any other folder
// passes unchanged.
std::string UpdateLogic::TransformRootFolder(const std::string& rootFolder) {
    return rootFolder == UpdateRootPath ? AssetBundleMgr::AbProfile::GetRootFolder() : rootFolder;
}

// The smaller value, kept within 0 to 1: (1.4, 0.7) gives 0.7, (1.4, 2) gives 1 and (-0.5, 0.3)
// gives 0.
float UpdateLogic::Min01(float a, float b) { return std::clamp(std::min(a, b), 0.0f, 1.0f); }
