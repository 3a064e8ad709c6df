/*
 * Keeps the state of the game's update check and decides what kind of update to offer. InitAsync
 * creates the pipeline, without which Update does nothing; after that Update, called repeatedly,
 * starts PreUpdate once the check interval has passed. PreUpdate asks UpdateManager, hands the
 * answer to AfterCheck and, if that finds a new resource version open to this player, awaits the
 * hot update before restarting the interval. GetUpdateDetails joins the store versions with the
 * hot update flag into one set of bits. The calls that touch the screen do nothing when there is
 * no view, and the last function offers all of this to Lua scripts.
 */
#include "startup/legacy/update_logic.h"

#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/runtime/ab_profile.h"
#include "engine/player_prefs.h"
#include "engine/screen.h"
#include "runtime/core/co_scheduler.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/platform/platform_tool.h"
#include "services/analytics/data_collect_manager.h"
#include "services/lua/binding/lua_binding.h"
#include "startup/boot/startup_lua_bindings.h"
#include "startup/config/app_config.h"
#include "startup/legacy/update_view.h"
#include "startup/repair/repair_controller.h"
#include "startup/update/update_listener.h"
#include "startup/update/update_manager.h"

using Framework::Tasks::CoScheduler;
using Framework::Tasks::Task;

namespace {
// Owns the single instance. It sits in its own function so that Instance can fill it and
// ResetForTests can empty it.
std::unique_ptr<UpdateLogic>& UpdateLogicSlot() {
    static std::unique_ptr<UpdateLogic> instance;
    return instance;
}
// Holds the replacement clock; while it is empty, Now uses the real one.
std::function<UpdateLogic::Clock::time_point()>& UpdateLogicNow() {
    static std::function<UpdateLogic::Clock::time_point()> now;
    return now;
}
}  // namespace

// Creates the object on first use, and again after a reset. A reference taken before ResetForTests
// is dangling afterwards, so callers should fetch it anew.
UpdateLogic& UpdateLogic::Instance() {
    if (!UpdateLogicSlot()) UpdateLogicSlot().reset(new UpdateLogic());
    return *UpdateLogicSlot();
}

// Leaves the replacement clock in place, as that lives in a slot of its own; pass an empty
// function to SetNowForTests to clear it.
void UpdateLogic::ResetForTests() { UpdateLogicSlot().reset(); }
void UpdateLogic::SetNowForTests(std::function<Clock::time_point()> now) { UpdateLogicNow() = std::move(now); }
UpdateLogic::Clock::time_point UpdateLogic::Now() { return UpdateLogicNow() ? UpdateLogicNow()() : Clock::now(); }

// Packs the local date into one number whose order is the order of the days, so two days can be
// compared with a plain >. For example tm_year 131, tm_mon 2 and tm_mday 9 give 2031 * 10000 + 3 *
// 100 + 9 = 20310309.
int32_t UpdateLogic::Today() {
    const std::time_t t = Clock::to_time_t(Now());
    std::tm local{};
    localtime_r(&t, &local);
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

Task<void> UpdateLogic::InitAsync(std::function<void()>) {
    // A missing key reads as 1, so a player with nothing stored counts as entering for the first
    // time. The key is only read here.
    FirstEnterGame = engine::PlayerPrefs::GetInt("FirstEnterGame", 1) == 1;
    _pipeline = std::make_unique<UpdatePipeline>();
    ZBDebug::Log("UpdateLogic - 开始检测更新");
    _pipeline->Watch(1006);
    co_return;
}

void UpdateLogic::DestroyUpdateView() {
    // The view is told to take its objects down before the pointer is dropped. From then on the
    // helpers below find no view and return.
    if (_view) _view->destroy();
    _view.reset();
}

void UpdateLogic::HideViewProgress() {
    if (!_view) return;
    _view->setLog("");
    _view->controller->HideSlider();
}

void UpdateLogic::HideRepairButton() {
    if (_view) _view->controller->hideRepairBtn();
}

void UpdateLogic::SetPercent(float percent) {
    // With a zero portion and a zero scale the target is exactly the percent given.
    if (_view) _view->setPercent(percent, 0, 0);
}

void UpdateLogic::SetRepairCode(int32_t repairCode, bool mark) { RepairController::SetRepairCode(repairCode, mark); }
// Writes 0 straight to the key, which clears every repair bit at once, whereas SetRepairCode goes
// through RepairController.
void UpdateLogic::ResetRepairCode() { engine::PlayerPrefs::SetInt(RepairController::RepairCodeKey, 0); }
int32_t UpdateLogic::GetRepairCode() { return RepairController::GetRepairCode(); }

void UpdateLogic::SendErrorLog(const std::string& msg, int32_t) {
    DataCollectManager::Record record = DataCollectManager::Record::object();
    record["dump_type"] = "3";
    record["msg"] = msg;
    // The event is sent only if a collector exists; the local log line is written either way.
    if (auto* dc = DataCollectManager::Instance()) dc->SafeSendEvent("error_dump", record);
    ZBDebug::LogError(msg);
}

void UpdateLogic::DownloadGamePackage() {
    auto* m = UpdateManager::InstanceIfAlive();
    if (m && m->serverJson && !m->serverJson->download.empty())
        Core::PlatformTool::Instance()->openBrowser(m->serverJson->download);
    // Runs whether or not a download address was known, so the game quits in both cases.
    Core::PlatformTool::Instance()->Exit(1);
}

// Remembers the refusal in two ways: the version goes into a set kept in memory, and the day goes
// into the stored preferences, where it survives a restart. The version is the one
// GetUpdateDetails read last, so that has to run first.
void UpdateLogic::CancelHintStoreUpdate() {
    _canceledStoreVersion.insert(_hintVersion);
    engine::PlayerPrefs::SetInt(LastHintStoreUpdateTime, Today());
}

// The comparison is strict, so a refusal today blocks hints until the local date changes. With
// nothing stored the default 0 is below any real date and the hint is allowed.
bool UpdateLogic::CanHintStoreUpdate() const { return Today() > engine::PlayerPrefs::GetInt(LastHintStoreUpdateTime, 0); }

double UpdateLogic::GetCheckForUpdateTime() const {
    // Seconds with a fraction, counted from the end of the last check or from the last resume.
    return std::chrono::duration<double>(Now() - _checkForUpdateTime).count();
}

void UpdateLogic::ResumeCheckUpdate() {
    _isPauseCheckUpdate = false;
    // Restarts the interval, so time spent paused does not count and a check does not start right
    // after resuming.
    _checkForUpdateTime = Now();
}

bool UpdateLogic::IsUpdatePaused() const { return _view && _view->controller->isPaused(); }

void UpdateLogic::StopUpdate(bool, const std::string&) {
    // The update manager's StopUpdate does nothing; there is nothing to pass on.
}

// Lowers the resolution to height fs and scales the width by the same share, rounding down. A 1080
// by 1920 screen with fs = 960 gives 1080 * (1 - 960 / 1920) = 540 by 960.
void UpdateLogic::FixedResolution(int32_t fs) {
    const int width = engine::Screen::width(), height = engine::Screen::height();
    // A screen already lower than fs is never scaled up, and a height of 0 must not reach the
    // division below.
    if (height < fs || height <= 0) return;
    const int w = static_cast<int>(width * (1.0 - static_cast<double>(height - fs) / height));
    engine::Screen::SetResolution(w, fs);
}

// Besides returning the result, this refreshes _constraintVersion and _hintVersion, which
// CancelHintStoreUpdate and the log in AfterCheck use. Both keep their old values while version
// control is off.
UpdateDetails UpdateLogic::GetUpdateDetails() {
    UpdateDetails details = UpdateDetails::None;
    auto& config = AppConfig::Instance();
    if (config.IsSyncVersionControl) {
        const auto& url = config.Url();
        _constraintVersion = url ? url->constraintVersion : "";
        _hintVersion = url ? url->hintVersion : "";
        const std::string appVer = config.AppVer();
        // An unset or unreadable store version is never newer.
        auto newer = [&](const std::string& v) {
            return AssetBundleMgr::AbProfile::TryCompareVersion(v, appVer).value_or(0) >= 1;
        };
        // The forced update is tested first and outranks the hint, so neither an earlier refusal
        // nor the once-a-day limit can hide it.
        if (newer(_constraintVersion)) {
            details = UpdateDetails::ForceStoreUpdate;
        } else if (!_canceledStoreVersion.count(_hintVersion) && newer(_hintVersion)) {
            // The version is newer and was not refused in this run, but a hint refused earlier
            // today still suppresses it.
            details = CanHintStoreUpdate() ? UpdateDetails::HintStoreUpdate : UpdateDetails::None;
        }
    }
    // Added as a separate bit, so a hot update can be reported together with a store update.
    if (_isHaveHotUpdate) details = details | UpdateDetails::HotUpdate;
    return details;
}

void UpdateLogic::Update() {
    // Any one of these holds the check back: paused, not initialised, not ready, repairing, or a
    // check already running.
    if (_isPauseCheckUpdate || !_pipeline || !_isReady || _isRepairing || _isPreUpdate) return;
    if (GetCheckForUpdateTime() < CheckForUpdateFrequency) return;
    _preUpdateTask = PreUpdate();
}

// Runs one complete check. _isPreUpdate stays set from here to the last line, across every wait,
// and keeps Update from starting a second one.
Task<void> UpdateLogic::PreUpdate() {
    if (_isPreUpdate) co_return;
    _isPreUpdate = true;
    // Success flag and error text. The callbacks share ownership of both objects, so they can
    // write to them whenever they are called.
    auto state = std::make_shared<std::pair<bool, std::string>>();
    // Kept apart from the result, because a success flag of false alone could mean either a
    // failure or no answer yet.
    auto answered = std::make_shared<bool>(false);
    UpdateManager::CheckAndUpdate(
        UpdateTime::UpdateConfig, std::make_shared<UpdateListener>(), nullptr, nullptr,
        [state, answered] {
            state->first = true;
            *answered = true;
        },
        [state, answered](const std::string& error) {
            state->second = error;
            *answered = true;
        },
        UpdateOperation::HotFix);
    // Polls with a delay between looks, so one of the two callbacks has to be called for the check
    // to go on.
    while (!*answered) {
        auto pause = CoScheduler::DelayTask(static_cast<float>(ThreadFrequencyInMS));
        co_await pause;
    }
    // AfterCheck only ever sets this flag, so it is cleared first; otherwise a true left from an
    // earlier check would start the hot update again.
    _hotUpdateDue = false;
    AfterCheck(state->first, state->second);
    if (_hotUpdateDue && !_isCheckingForUpdate) {
        auto hotUpdate = HotUpdateAsync();
        co_await hotUpdate;
    }
    // Reached after a failed check too, as AfterCheck merely returns early in that case.
    EnableDlcDownload();
    // Taken at the end, so the next interval starts after the hot update and not when the check
    // began.
    _checkForUpdateTime = Now();
    _isPreUpdate = false;
}

// Turns the answer into the hot update flags. A failed check changes none of them, so what an
// earlier check found still stands.
void UpdateLogic::AfterCheck(bool ok, const std::string& error) {
    if (!ok) {
        ZBDebug::Log("UpdateLogic - 获取更新失败! " + error);
        return;
    }
    auto& config = AppConfig::Instance();
    const int32_t next = config.NextResVer;
    const bool declined = _canceledUpdateVersion.count(next) > 0;
    // Nothing to fetch if the offered version is not above the running one or is already
    // downloaded. With ResVer 10, DownloadedResVer 12 and NextResVer 12 the second test holds.
    const bool upToDate = next <= config.ResVer() || config.DownloadedResVer() >= next;
    float gray = 0;
    int groupId = 0;
    if (declined || upToDate) {
        // Nothing new is fetched, but a version downloaded earlier still counts as a hot update; 0
        // means there is none.
        _isHaveHotUpdate = config.DownloadedResVer() != 0;
    } else if (UpdateManager::GetInstance().InGray(gray, groupId)) {
        _isHaveHotUpdate = true;
        _isHaveHotUpdateDone = false;
        // Picked up by PreUpdate, which starts the download once this method has returned.
        _hotUpdateDue = true;
    } else {
        if (_pipeline) {
            const std::vector<std::string> reason{
                "reason", "group id: " + std::to_string(groupId) + ", gray release: " + std::to_string(gray)};
            _pipeline->SendTidyEvent("gray_release", &reason);
        }
        // The new version is not released to this player's group, so only an earlier download
        // counts, as in the first branch.
        _isHaveHotUpdate = config.DownloadedResVer() != 0;
    }
    // Building this line calls GetUpdateDetails, which also re-reads the store versions, so
    // removing the log would remove that refresh as well.
    ZBDebug::Log("UpdateLogic - 获取更新状态: AppVer = " + config.AppVer() + ", ResVer = " +
                 std::to_string(config.ResVer()) + ", NextResVer = " + std::to_string(next) +
                 ", constraintVersion = " + _constraintVersion + ", hintVersion = " + _hintVersion +
                 ", IsCanceledUpdateVersion: " + (declined ? "True" : "False") + ", " +
                 std::to_string(static_cast<int32_t>(GetUpdateDetails())));
}

Task<AssetBundleMgr::TaskResult> UpdateLogic::DownloadResAsync(const std::string&, int32_t) {
    co_return AssetBundleMgr::TaskResult(NotImplemented);
}

Task<void> UpdateLogic::CheckForUpdate(int32_t) { co_return; }
Task<void> UpdateLogic::CheckForUpdateAsync(int32_t) { co_return; }

namespace {

// Gives a task without a result the value true, so it fits BootTask. If the step throws, the
// return is never reached and no success is reported.
Task<bool> Succeeded(Task<void> step) {
    co_await step;
    co_return true;
}

std::shared_ptr<BootTask> Wrap(Task<void> step) { return std::make_shared<BootTask>(Succeeded(std::move(step))); }

// The GM download's task, as the scripts hold it.
class ResTask {
public:
    explicit ResTask(Task<AssetBundleMgr::TaskResult> task) : task_(std::move(task)) {}
    bool IsCompleted() const { return task_.IsCompleted(); }
    std::optional<AssetBundleMgr::TaskResult> Result() const {
        // The result is read only from a task that ended without a fault; in the other cases the
        // scripts get nil.
        if (!task_.IsCompleted() || task_.IsFaulted()) return std::nullopt;
        return task_.Result();
    }

private:
    Task<AssetBundleMgr::TaskResult> task_;
};

}  // namespace

// Registers the classes the scripts see. Enums cross over as plain integers, and tasks are wrapped
// in objects the scripts can poll.
void InstallUpdateLogicBindings(Lua::Env& env) {
    InstallBootTaskClass(env);
    using R = AssetBundleMgr::TaskResult;
    Lua::Class<R>(env, "TaskResult")
        .Property("Status", [](R* r) { return static_cast<int32_t>(r->Status); })
        .Property("Error", [](R* r) { return r->Error; })
        .Method("Succeeded", &R::Succeeded);
    Lua::Class<ResTask>(env, "ResTask")
        .Property("IsCompleted", [](ResTask* t) { return t->IsCompleted(); })
        .Property("Result", [](ResTask* t) -> std::shared_ptr<R> {
            auto r = t->Result();
            // Copied into an object of its own, so the script can keep the result after letting go
            // of the task.
            return r ? std::make_shared<R>(*r) : nullptr;
        });
    using M = UpdateLogic::BundleMap;
    Lua::Class<M>(env, "BundleMap")
        .Static("New", [] { return std::make_shared<M>(); })
        .Field("useLocalFirstPack", &M::useLocalFirstPack)
        .Field("channel", &M::channel)
        .Field("version", &M::version)
        .Field("bundleInfos", &M::bundleInfos);

    using U = UpdateLogic;
    Lua::Class<UpdateLogic>(env, "UpdateLogic")
        .Static("Instance", []() -> UpdateLogic* { return &UpdateLogic::Instance(); })
        // The repair-code bits by name, as the scripts combine them.
        .StaticProperty("UpdateRepairCode",
                        [] {
                            // Each value is a separate bit, so codes can be added together:
                            // FirstPackBasic with LoginManual is 1 + 8 = 9.
                            return std::map<std::string, int32_t>{
                                {"None", 0}, {"FirstPackBasic", 1}, {"Whole", 2}, {"AssetInit", 4},
                                {"LoginManual", 8}, {"GameManual", 16}};
                        })
        .Static("IsTasksDone",
                [](const std::vector<std::shared_ptr<BootTask>>& tasks) {
                    // Empty entries count as done, and so does an empty list.
                    for (const auto& t : tasks)
                        if (t && !t->IsCompleted()) return false;
                    return true;
                })
        .Static("SetRepairCode", &U::SetRepairCode)
        .Static("ResetRepairCode", &U::ResetRepairCode)
        .Static("GetRepairCode", &U::GetRepairCode)
        .Static("SendErrorLog", &U::SendErrorLog)
        .Static("GetMaxRepairRetryCount", &U::GetMaxRepairRetryCount)
        .Static("FixedResolution", &U::FixedResolution)
        .Method("InitAsync",
                [](U* u, std::optional<std::function<void()>> onUpdateCompleted) {
                    // The callback may be left out in the script; an empty function is passed on
                    // in that case.
                    return Wrap(u->InitAsync(onUpdateCompleted ? *onUpdateCompleted : nullptr));
                })
        .Method("DestroyUpdateView", &U::DestroyUpdateView)
        .Method("HideViewProgress", &U::HideViewProgress)
        .Method("HideRepairButton", &U::HideRepairButton)
        .Method("SetPercent", &U::SetPercent)
        .Method("DownloadGamePackage", &U::DownloadGamePackage)
        .Method("CancelHintStoreUpdate", &U::CancelHintStoreUpdate)
        .Method("GetCheckForUpdateTime", &U::GetCheckForUpdateTime)
        .Method("Update", &U::Update)
        .Method("PauseCheckUpdate", &U::PauseCheckUpdate)
        .Method("ResumeCheckUpdate", &U::ResumeCheckUpdate)
        .Method("IsUpdatePaused", &U::IsUpdatePaused)
        .Method("StopUpdate", &U::StopUpdate)
        .Method("IsUpdateCompleted", &U::IsUpdateCompleted)
        .Method("IsHaveHotUpdateDone", &U::IsHaveHotUpdateDone)
        .Method("GetHotUpdateReturnCode", [](U* u) { return static_cast<int32_t>(u->GetHotUpdateReturnCode()); })
        .Method("GetHotUpdateProgress", &U::GetHotUpdateProgress)
        .Method("SetRepairProgress", &U::SetRepairProgress)
        .Method("GetRepairProgress", &U::GetRepairProgress)
        .Method("GetRepairReturnCode", [](U* u) { return static_cast<int32_t>(u->GetRepairReturnCode()); })
        .Method("IsRepairDone", &U::IsRepairDone)
        .Method("RepairInvalidAssets", &U::RepairInvalidAssets)
        .Method("GetUpdateDetails", [](U* u) { return static_cast<int32_t>(u->GetUpdateDetails()); })
        .Method("GMDownloadRes", &U::GMDownloadRes)
        .Method("GMUpdateRes", &U::GMUpdateRes)
        .Method("GMDeleteRes", &U::GMDeleteRes)
        .Method("UpdateDownloadSettings", &U::UpdateDownloadSettings)
        .Method("Pause", &U::Pause)
        .Method("Resume", &U::Resume)
        .Method("GMIsDownloadingRes", &U::GMIsDownloadingRes)
        .Method("GMGetDownloadResProgress", &U::GMGetDownloadResProgress)
        .Method("GMGetDownloadResResult", &U::GMGetDownloadResResult)
        .Method("DownloadResAsync",
                [](U* u, const std::string& rootFolder, int32_t resVersion, std::optional<std::function<void(float)>>) {
                    return std::make_shared<ResTask>(u->DownloadResAsync(rootFolder, resVersion));
                })
        .Method("CheckForUpdate", [](U* u, int32_t timeout) { return Wrap(u->CheckForUpdate(timeout)); })
        .Method("CheckForUpdateAsync", [](U* u, int32_t timeout) { return Wrap(u->CheckForUpdateAsync(timeout)); })
        .Property("FirstEnterGame", [](U* u) { return u->FirstEnterGame; });
}
