/*
 * Decides, frame by frame, when to look for a hot update, and clears out files left behind by an
 * overwrite installation. Update is the driver: it advances the clean-up first, then starts
 * CheckHotUpdate if CheckMayStart allows it. That coroutine runs across later frames and shares
 * _isHotUpdating with StopUpdate, which is how a stop reaches it. GetUpdateDetails separately
 * turns the versions from the global configuration into store and hot-update flags. The source,
 * clock and day can be replaced for the whole process.
 */
#include "startup/boot/version_update_controller.h"

#include <algorithm>
#include <ctime>
#include <limits>

#include "content/runtime/ab_profile.h"
#include "engine/application.h"
#include "engine/asset_package.h"
#include "engine/time.h"
#include "runtime/core/co_scheduler.h"
#include "runtime/logging/debug.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/platform/prefs.h"
#include "services/analytics/data_collect_manager.h"
#include "startup/boot/boot_content_hooks.h"
#include "startup/boot/booting_up_resource_environment.h"
#include "startup/boot/booting_up_resource_system.h"
#include "startup/config/app_config.h"

namespace fs = std::filesystem;
using Framework::Tasks::CoScheduler;
using Framework::Tasks::Task;

namespace {

// An empty member means the built-in choice: HotUpdateSource::Default, engine time or the local
// calendar day.
struct Settings {
    std::optional<HotUpdateSource> source;
    std::function<double()> now;
    std::function<int32_t()> today;
};

Settings& VersionUpdateControllerS() {
    static Settings s;
    return s;
}

double Now() { return VersionUpdateControllerS().now ? VersionUpdateControllerS().now() : engine::Time::realtimeSinceStartupAsDouble(); }

// Versions that cannot be compared count as not newer, so an unreadable version text never leads
// to a store prompt.
bool Newer(const std::string& a, const std::string& b) {
    return AssetBundleMgr::AbProfile::TryCompareVersion(a, b).value_or(0) > 0;
}

}  // namespace

void VersionUpdateController::SetHotUpdateSource(HotUpdateSource source) { VersionUpdateControllerS().source = std::move(source); }
void VersionUpdateController::SetClock(std::function<double()> now) { VersionUpdateControllerS().now = std::move(now); }
void VersionUpdateController::SetToday(std::function<int32_t()> today) { VersionUpdateControllerS().today = std::move(today); }

// Packs the local day into one number that sorts by date. tm_year counts from 1900 and tm_mon from
// 0, so tm_year 100, tm_mon 2 and tm_mday 5 give 20000305.
int32_t VersionUpdateController::Today() {
    if (VersionUpdateControllerS().today) return VersionUpdateControllerS().today();
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

// Starting at minus infinity makes the elapsed time infinite, so the first check does not wait for
// the interval.
VersionUpdateController::VersionUpdateController()
    : _repairController(std::make_unique<RepairController>(3)),
      _checkForUpdateTime(-std::numeric_limits<double>::infinity()) {
    const BootContentHooks hooks = BootContentHooks::Current();
    if (hooks.requestDlcManager) hooks.requestDlcManager();
}

// The flag is cleared first: a suspended CheckHotUpdate holds its own reference to it and returns
// on resuming without touching this object's members.
VersionUpdateController::~VersionUpdateController() {
    *_alive = false;
    _hotUpdateController.reset();
}

// The source is copied when the controller is created, so SetHotUpdateSource has no effect on one
// that already exists.
void VersionUpdateController::ActiveUpdate(bool enable) {
    needUpdate = enable;
    if (enable) {
        // The component joins the package once the package is up; a later call tries again.
        if (!_hotUpdateController && engine::AssetPackage::isInitialized())
            _hotUpdateController =
                std::make_unique<HotUpdateController>(VersionUpdateControllerS().source ? *VersionUpdateControllerS().source : HotUpdateSource::Default());
    } else {
        StopUpdate();
    }
}

void VersionUpdateController::StopUpdate() {
    ZBDebug::Log("HotUpdate manual StopUpdate");
    // With the flag cleared, a check that resumes later leaves _checkForUpdateTime alone, so a
    // stopped check does not restart the interval.
    _isHotUpdating = false;
    if (_hotUpdateController) _hotUpdateController->StopHotUpdate();
}

// Returns elapsed seconds, not a time stamp: a check finished at 100 and read at 130 gives 30.
double VersionUpdateController::GetCheckForUpdateTime() const { return Now() - _checkForUpdateTime; }

// Clean-up comes before the gate, so it advances even while updates are switched off. Files listed
// by CheckDeleteResources start to go in the same frame.
void VersionUpdateController::Update() {
    ++_updates;
    CheckDeleteResources();
    DeleteResources();
    if (!CheckMayStart()) return;
    // A check before the content address is known could only fail: it waits,
    // and runs in the frame the address comes.
    if (_hotUpdateController && !_hotUpdateController->HasContentAddress()) {
        // Logged on the first waiting frame only; the flag is reset once a check can run.
        if (!_waitsForAddress) ZBDebug::Log("HotUpdate waits for the content address");
        _waitsForAddress = true;
        return;
    }
    _waitsForAddress = false;
    _check = CheckHotUpdate();
}

// Without a DLC hook the content counts as ready. The interval is inclusive: exactly
// CheckForUpdateFrequency is enough.
bool VersionUpdateController::CheckMayStart() const {
    const BootContentHooks hooks = BootContentHooks::Current();
    const bool dlcReady = hooks.isDlcInitialized ? hooks.isDlcInitialized() : true;
    // One check at a time: the boot-time one goes first.
    return needUpdate && GetCheckForUpdateTime() >= CheckForUpdateFrequency && dlcReady &&
           !_repairController->IsRepairing() && !_isHotUpdating && !BootingUpResourceSystem::IsCheckingHotUpdate();
}

// Tells whether Update would start a check now, without starting one; both must use the same
// conditions.
bool VersionUpdateController::isCheckDue() const {
    return CheckMayStart() && (!_hotUpdateController || _hotUpdateController->HasContentAddress());
}

Task<void> VersionUpdateController::CheckHotUpdate() {
    if (_isHotUpdating) co_return;
    auto alive = _alive;
    ZBDebug::Log("HotUpdate CheckHotUpdate begin");
    if (auto* dc = DataCollectManager::Instance())
        dc->SafeSendMessage("HotUpdate", "begin check hot update", false, true, std::nullopt);
    _isHotUpdating = true;
    auto finished = std::make_shared<bool>(false);
    // Without a controller the check ends at once, yet still restarts the interval and counts as
    // processed.
    if (_hotUpdateController) {
        _hotUpdateController->StartHotUpdate([finished](const std::string&) { *finished = true; });
        // A refused or stopped check counts as finished.
        while (*alive && !*finished && _hotUpdateController && _hotUpdateController->IsChecking())
            co_await CoScheduler::YieldTask();
    }
    if (!*alive) co_return;
    // Still set only if StopUpdate did not intervene; the interval then runs from the end of the
    // check, not its start.
    if (_isHotUpdating) {
        _checkForUpdateTime = Now();
        _isHotUpdating = false;
    }
    ZBDebug::Log("HotUpdate CheckHotUpdate end");
    _hasProcessed = true;
}

// A forced store update rules out a hint, while the hot-update bit is added to either. With player
// version 1.2.0 and constraint 1.3.0 the result is forced and the hint is not examined. It also
// refreshes _hintVersion, which CancelHintStoreUpdate relies on.
int32_t VersionUpdateController::GetUpdateDetails() {
    if (_hotUpdateController) {
        _constraintVersion = _hotUpdateController->appGlobalConfig().constraintVersion;
        _hintVersion = _hotUpdateController->appGlobalConfig().hintVersion;
    } else {
        _constraintVersion.clear();
        _hintVersion.clear();
    }
    const std::string player = HotUpdateSource::PlayerAssetsVersion();
    int32_t details = 0;
    if (!_constraintVersion.empty() && Newer(_constraintVersion, player))
        details = static_cast<int32_t>(UpdateDetails::ForceStoreUpdate);
    else if (!_hintVersion.empty() && !_canceledStoreVersion.count(_hintVersion) && Newer(_hintVersion, player) &&
             CanHintStoreUpdate())
        details = static_cast<int32_t>(UpdateDetails::HintStoreUpdate);
    if (_hotUpdateController && _hotUpdateController->IsHotUpdating())
        details |= static_cast<int32_t>(UpdateDetails::HotUpdate);
    return details;
}

// Silences the version last seen by GetUpdateDetails, and through the saved day also every other
// hint until tomorrow, even after a restart.
void VersionUpdateController::CancelHintStoreUpdate() {
    _canceledStoreVersion.insert(_hintVersion);
    Core::Prefs::SetInt(LastHintStoreUpdateTime, Today());
    Core::Prefs::Save();
}

bool VersionUpdateController::CanHintStoreUpdate() const {
    return Today() > Core::Prefs::GetInt(LastHintStoreUpdateTime, 0);
}

// Linear probing: with 16 slots, hash 35 starts at slot 3 and moves to 4 if that is taken. The
// mask needs a power-of-two size, and the loop needs a free slot to end.
void VersionUpdateController::KeepSet::Place(const std::string* name, size_t hash) {
    const size_t mask = slots_.size() - 1;
    size_t i = hash & mask;
    while (slots_[i].name) i = (i + 1) & mask;
    slots_[i] = {hash, name};
}

// Keeps the table at most half full: 16 slots hold eight names, and the ninth doubles them to 32.
// Slots point into names_, so that container must not move its elements on push_back.
void VersionUpdateController::KeepSet::insert(std::string name) {
    if (contains(name)) return;
    if ((names_.size() + 1) * 2 > slots_.size()) {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(std::max<size_t>(16, old.size() * 2), Slot{});
        for (const Slot& s : old)
            if (s.name) Place(s.name, s.hash);
    }
    names_.push_back(std::move(name));
    Place(&names_.back(), std::hash<std::string_view>{}(names_.back()));
}

// An empty slot ends the search, which is valid because names are never removed. Comparing hashes
// first avoids most text comparisons.
bool VersionUpdateController::KeepSet::contains(std::string_view name) const {
    if (slots_.empty()) return false;
    const size_t hash = std::hash<std::string_view>{}(name);
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask; slots_[i].name; i = (i + 1) & mask)
        if (slots_[i].hash == hash && *slots_[i].name == name) return true;
    return false;
}

// If complete comes back false the set is empty and must not be used, since every file would look
// unused.
VersionUpdateController::KeepSet VersionUpdateController::BuildKeepSet(bool& complete) {
    KeepSet keep;
    complete = engine::AssetPackage::versionListComplete();
    if (!complete) return keep;
    keep.insert(engine::AssetPackage::kVersionListName);
    keep.insert(engine::AssetPackage::kManifestName);
    const std::string packaged = engine::AssetPackage::packagedFolder();
    std::error_code ec;
    // A packaged file adds neither of its names, so a downloaded copy of it becomes eligible for
    // deletion.
    for (const auto& f : engine::AssetPackage::Files()) {
        // A file shipped with the application is read from there, not kept here.
        if (!packaged.empty() && fs::is_regular_file(packaged + "/" + f.md5, ec)) continue;
        keep.insert(f.md5);
        keep.insert(f.md5 + ".txt");
    }
    return keep;
}

// Looks at the top level only and skips subfolders. An iteration error ends the scan with what was
// found so far.
std::vector<std::string> VersionUpdateController::ScanUnused(const std::string& folder, const KeepSet& keep) {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string& full = it->path().native();
        const size_t slash = full.rfind('/');
        const std::string_view name = slash == std::string::npos ? std::string_view(full)
                                                                  : std::string_view(full).substr(slash + 1);
        if (!keep.contains(name)) out.push_back(full);
    }
    return out;
}

// Runs once, after AppConfig is initialised; the flag is set before the install test, so an
// ordinary start is settled too.
void VersionUpdateController::CheckDeleteResources() {
    if (_isCheckedDeleteRes || !AppConfig::Instance().IsInited) return;
    _isCheckedDeleteRes = true;
    AppConfig& config = AppConfig::Instance();
    Debug::Log(std::string("CheckDeleteResources IsOverwriteInstall :") + (config.IsOverwriteInstall() ? "True" : "False"));
    if (!config.IsOverwriteInstall()) return;
    _filesToDelete.clear();
    _deleteNext = 0;
    const std::string persistent = engine::Application::persistentDataPath();
    std::error_code ec;
    for (const char* name : {"assets", "Trash",
                             BootingUpResourceEnvironment::DefaultRootFolder}) {
        const fs::path folder = fs::path(persistent) / name;
        if (!fs::is_directory(folder, ec)) continue;
        bool any = false;
        for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            if (it->is_regular_file(ec)) {
                _filesToDelete.push_back(it->path().string());
                any = true;
            }
        }
        // A folder without regular files goes at once; otherwise its files are queued and the
        // directories stay.
        if (!any) fs::remove_all(folder, ec);
    }
    // Only a keep set built from the whole version list and manifest may decide what goes.
    bool complete = false;
    const auto keep = BuildKeepSet(complete);
    const std::string download = engine::AssetPackage::downloadFolder();
    if (!complete) {
        ZBDebug::LogWarning("CheckDeleteResources: the version list or manifest is not complete, " + download +
                            " is left alone");
        return;
    }
    if (download.empty() || !fs::is_directory(download, ec)) return;
    for (auto& p : ScanUnused(download, keep)) {
        Debug::Log("Want Del File:" + p);
        _filesToDelete.push_back(std::move(p));
    }
}

// _deleteNext marks the progress between frames. With a share of 10, 25 files take three calls,
// and the fourth empties the list.
void VersionUpdateController::DeleteResources() {
    // A bounded share per frame, so a large clean-up does not stall one frame.
    if (_deleteNext >= _filesToDelete.size()) {
        if (!_filesToDelete.empty()) {
            _filesToDelete.clear();
            _deleteNext = 0;
        }
        return;
    }
    const size_t end = std::min(_filesToDelete.size(), _deleteNext + DeletesPerFrame);
    std::error_code ec;
    for (; _deleteNext < end; ++_deleteNext) {
        const std::string& p = _filesToDelete[_deleteNext];
        if (!fs::exists(p, ec)) continue;
        ZBDebug::Log("UpdateLogic - 删除文件 " + p);
        // A failed removal is logged and passed over; the index moves on, so it is not retried.
        if (!fs::remove(p, ec) && ec) ZBDebug::Log("UpdateLogic - 删除文件失败 " + ec.message());
    }
}
