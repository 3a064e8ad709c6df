/*
 * Runs the resource side of start-up as awaitable steps: opening the bundle package, clearing
 * leftovers of an overwrite install, repairing content, looking for a hot update and downloading
 * the first packs. The steps share one process-wide Settings object with the host's functions, the
 * update screen and the last error texts, while an instance only borrows the update and repair
 * controllers. Polling loops yield to the scheduler instead of blocking the frame. CheckHotUpdate
 * returns no result, so its outcome has to be read from hotUpdateError and checkError. The last
 * part turns version rows into a bundle table by folder and group.
 */
#include "startup/boot/booting_up_resource_system.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "content/bundles/asset_bundle_utility.h"
#include "content/bundles/load_asset_mgr.h"
#include "content/loading/bundle_asset_loader.h"
#include "content/runtime/ab_profile.h"
#include "content/runtime/bundle_infos.h"
#include "content/runtime/io_tool.h"
#include "data/storage/archive_data_manager.h"
#include "data/tables/flatbuffer_obj_manager.h"
#include "engine/application.h"
#include "engine/atomic_file_writer.h"
#include "engine/log_console.h"
#include "engine/time.h"
#include "runtime/core/co_scheduler.h"
#include "runtime/core/config.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/singleton.h"
#include "runtime/logging/string_format.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/platform/prefs.h"
#include "services/stopwatch/process_stream_watch_manager.h"
#include "services/tracking/event_tracker_mgr.h"
#include "startup/boot/boot_content_hooks.h"
#include "startup/boot/game_environment.h"
#include "startup/boot/hot_update_controller.h"
#include "startup/config/app_config.h"
#include "startup/config/path_def.h"
#include "startup/update/download_limits.h"
#include "startup/update/res_item_data.h"
#include "startup/legacy/update_view.h"
#include "startup/repair/repair_controller.h"
#include "startup/update/update_manager.h"

namespace fs = std::filesystem;
using AssetBundleMgr::LoadAssetMgr;
using Core::Event::EventManager;
using Core::Event::GameEventDef;
using Framework::Tasks::CoScheduler;
using Framework::Tasks::Task;

namespace {

// Outlives the single BootingUpResourceSystem instances, so functions installed by the host before
// an instance exists are found by its steps, and the error texts can still be read after it is
// disposed.
struct Settings {
    BootDownloads downloads;
    BootingUpResourceSystem::PackageInitializer initializer;
    std::function<std::string()> firstPackAddress;
    std::function<DownloadHandlerKind(const std::string&)> factory;
    LoadAssetMgr::DownloadDLCDelegate moduleHook;
    LoadAssetMgr::DownloadDLCDelegate assetHook;
    // Set when a newer version was found but could not be stored or opened. checkError is for the
    // case where the check itself could not be finished. Each new check clears both.
    std::string hotUpdateError;
    std::string checkError;
    bool checking = false;
    std::unique_ptr<UpdateView> updateView;
};

// A function-local static is built on first use, so a caller that runs during static
// initialisation also gets a finished object.
Settings& BootingUpResourceSystemS() {
    static Settings s;
    return s;
}

void BootingUpResourceSystemWatch(const std::string& text) { ProcessStreamWatchManager::Instance()->Watch(1, 1008, {text}); }

// Does all its work before returning, so the request is already done and the wait loop in
// InitializeXAsset is skipped. Failure is carried in result and error and not thrown.
std::shared_ptr<PackageInitRequest> DefaultInitialize(const std::string&) {
    auto request = std::make_shared<PackageInitRequest>();
    const bool ok = engine::AssetPackage::Initialize(AssetBundleMgr::AssetBundleUtility::StreamingAssetBundlePath(),
                                                     AssetBundleMgr::AssetBundleUtility::LocalAssetBundlePath());
    request->progress = 1;
    request->isDone = true;
    request->result = ok ? engine::AssetRequest::Result::Success : engine::AssetRequest::Result::Failed;
    request->error = ok ? std::string() : engine::AssetPackage::lastError();
    return request;
}

// The controller belongs to the update environment and is only borrowed. Without that environment
// the result is null, and the steps test for it before use.
VersionUpdateController* Controller() {
    auto env = Global::Singleton::GetInstance<AssetsUpdateEnv>();
    return env ? env->versionUpdateController() : nullptr;
}

// The error_code overload makes a path that cannot be examined count as absent, where the other
// overload would throw into a boot step.
bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

// Where the package's files are fetched from, ending in "/".
std::string PackAddress() {
    std::string base = BootingUpResourceSystemS().firstPackAddress ? BootingUpResourceSystemS().firstPackAddress()
                                                                   : UpdateManager::GetInstance().GetResAddress();
    // "packs" becomes "packs/", while an empty address stays empty and does not turn into a lone
    // slash.
    if (!base.empty() && base.back() != '/') base += '/';
    return base;
}

}  // namespace

void BootingUpResourceSystem::SetDownloads(BootDownloads downloads) { BootingUpResourceSystemS().downloads = std::move(downloads); }
void BootingUpResourceSystem::SetPackageInitializer(PackageInitializer initializer) {
    BootingUpResourceSystemS().initializer = std::move(initializer);
}
void BootingUpResourceSystem::SetFirstPackAddress(std::function<std::string()> address) {
    BootingUpResourceSystemS().firstPackAddress = std::move(address);
}
// Hands out the stored function by reference, so a caller can replace it in place. SetupDownloader
// writes to the same slot and so overrides an earlier choice.
std::function<DownloadHandlerKind(const std::string&)>& BootingUpResourceSystem::DownloaderFactory() {
    return BootingUpResourceSystemS().factory;
}
// The view is closed first, because assigning fresh Settings would only delete it without the
// destroy() call.
void BootingUpResourceSystem::ResetForTests() {
    CloseUpdateView();
    BootingUpResourceSystemS() = Settings{};
}

UpdateView* BootingUpResourceSystem::updateView() { return BootingUpResourceSystemS().updateView.get(); }

// Works on the slot itself: destroy() runs while the object still exists, then the slot becomes
// null. A second call finds null and does nothing.
void BootingUpResourceSystem::CloseUpdateView() {
    auto& view = BootingUpResourceSystemS().updateView;
    if (view) view->destroy();
    view.reset();
}

// The repair controller is a part of the update controller, so both pointers are valid only as
// long as that one lives, and both are null when there is no update environment.
BootingUpResourceSystem::BootingUpResourceSystem() {
    _firstPartRepairCode = -1;
    _versionUpdateController = Controller();
    _repairController = _versionUpdateController ? &_versionUpdateController->repairController() : nullptr;
    _environment = std::make_unique<BootingUpResourceEnvironment>();
}

std::shared_ptr<BootingUpResourceSystem> BootingUpResourceSystem::CreateInstance() {
    return std::shared_ptr<BootingUpResourceSystem>(new BootingUpResourceSystem());
}

void BootingUpResourceSystem::ClearInstance(BootingUpResourceSystem* system) {
    if (system) system->Dispose();
}

// Lets go of the borrowed controllers without deleting them; only the environment object is owned
// here. A second call changes nothing.
void BootingUpResourceSystem::Dispose() {
    _repairController = nullptr;
    _versionUpdateController = nullptr;
    _environment.reset();
}

// True only in simulation mode with content updates off. A hook that is not installed counts as
// false, so with no hooks at all the answer is false.
Task<bool> BootingUpResourceSystem::IsFastestResourceSystemMode() {
    const BootContentHooks hooks = BootContentHooks::Current();
    const bool simulation = hooks.isSimulationMode && hooks.isSimulationMode();
    const bool updatable = hooks.isContentUpdatable && hooks.isContentUpdatable();
    co_return simulation && !updatable;
}

Task<bool> BootingUpResourceSystem::InitResourcesEnvironment() {
    Settings& s = BootingUpResourceSystemS();
    if (!s.downloads.downloadByDlc && !s.downloads.addAssetToDownload) {
        // Without the update manager's downloads the loader keeps the hooks the host gave it.
        ZBDebug::Log("UpdateLogic - InitResourcesEnvironment: no update downloads installed, loader hooks kept");
        co_return true;
    }
    // The lambda looks up the downloads in Settings at each call and captures nothing, so a later
    // SetDownloads takes effect without installing the hook again. Once made, the hook is kept and
    // reused.
    if (!s.moduleHook)
        s.moduleHook = [](const std::vector<std::string>& names, std::function<void()> success,
                          std::function<void(const std::string&)> failure) {
            if (BootingUpResourceSystemS().downloads.downloadByDlc)
                BootingUpResourceSystemS().downloads.downloadByDlc(names, std::move(success), std::move(failure));
            else if (failure)
                failure("no module download");
        };
    if (!s.assetHook)
        s.assetHook = [](const std::vector<std::string>& names, std::function<void()> success,
                         std::function<void(const std::string&)> failure) {
            // The callbacks are copied for each name, not moved, because each name is answered on
            // its own: with three names and no queue, failure is called three times.
            for (const auto& name : names) {
                // Every request gets an answer, also without a queue to take it.
                if (BootingUpResourceSystemS().downloads.addAssetToDownload)
                    BootingUpResourceSystemS().downloads.addAssetToDownload(name, success, failure);
                else if (failure)
                    failure("no asset download");
            }
        };
    LoadAssetMgr::DownloadDLCFunction = s.moduleHook;
    LoadAssetMgr::DownloadAssetsFunction = s.assetHook;
    co_return true;
}

// Content folders left in the persistent folder are the sign that a new application was installed
// over an old one. Prefs and data that belong to the old content are then removed before the
// configuration counts as initialised.
Task<bool> BootingUpResourceSystem::CheckOverwriteInstallAsyncInternal() {
    const std::string persistent = engine::Application::persistentDataPath();
    const bool isFirstInstall = false;
    bool isOverwrite = false;
    if (Exists(persistent + "/assets/")) {
        isOverwrite = true;
        ZBDebug::Log("isOverwrite - assets");
    }
    const std::string keyed = persistent + "/" + BootingUpResourceEnvironment::DefaultRootFolder;
    if (Exists(keyed)) {
        isOverwrite = true;
        ZBDebug::Log(std::string("isOverwrite - ") + BootingUpResourceEnvironment::DefaultRootFolder);
    }
    AppConfig& config = AppConfig::Instance();
    config.isFirstInstall = config.isFirstInstall || isFirstInstall;
    // Combined with "or", so a flag that is already set stays set, and the cleaning below also
    // runs when only the configuration says overwrite.
    config.isOverwriteInstall = config.isOverwriteInstall || isOverwrite;
    ZBDebug::Log(Global::StringFormat::Format("UpdateLogic - isFirstInstall: {0}, isOverwrite: {1}",
                                              {isFirstInstall ? "True" : "False", isOverwrite ? "True" : "False"}));
    if (config.isOverwriteInstall) {
        // The marks are reset and saved before the folders are moved, so a start cut short in
        // between cannot leave a mark for data that is already gone.
        Core::Prefs::SetInt(BootingUpResourceConfig::IsUnpack, 0);
        Core::Prefs::DeleteKey(BootingUpResourceConfig::PreDownloadVersion);
        Core::Prefs::Save();
        const std::string unpack = PathDef::UNPACK_DATA_PATH();
        const std::string none;
        for (const std::string& folder :
             {unpack, persistent + "/" + BootingUpResourceConfig::UpdateRootPath}) {
            // A folder that is absent or was moved away needs nothing more. Only one that exists
            // and cannot be moved goes on to the popup, which ends the application.
            if (!Exists(folder) || AssetBundleMgr::IOTool::MoveToTrash(folder)) continue;
            const std::string title = "Delete " + folder + " failed";
            auto throwExceptionThenQuit = BootingUpResourceEnvironment::ThrowExceptionThenQuitAsync(title, none);
            co_await throwExceptionThenQuit;
        }
    }
    config.IsInited = true;
    co_return true;
}

Task<bool> BootingUpResourceSystem::PauseDlc() {
    const BootContentHooks hooks = BootContentHooks::Current();
    if (hooks.pauseDlc) hooks.pauseDlc();
    co_return true;
}

// Repair code 0 means there is nothing to repair, so no event is sent. Otherwise the open and
// close events are sent as a pair, even without a repair controller, so a listener that opened its
// screen also gets to close it.
Task<bool> BootingUpResourceSystem::RepairInvalidAssetsAsync(float minProgress, float maxProgress) {
    if (RepairController::GetRepairCode() == 0) co_return true;
    EventManager::Instance()->DispatchEvent(GameEventDef::BU_RS_OpenRepairFirstPack);
    if (_repairController) {
        // An offline repair waits between its attempts: the update screen says why.
        _repairController->SetRetryReporter([](const RepairController::RetryReport& r) {
            if (!r.offline) return;
            auto& view = BootingUpResourceSystemS().updateView;
            // The screen is made at the first offline report, so a repair that stays online never
            // creates one here. The pause is rounded to whole seconds: 4.6 is shown as 5 s.
            if (!view) view = UpdateView::onCreate(false);
            view->controller->showRepairView(
                "", "No network: the content repair waits for a connection",
                "Attempt " + std::to_string(r.attempt) + " failed, the next in " +
                    std::to_string(static_cast<int>(std::lround(r.pauseSeconds))) + " s");
        });
        auto repairAssetsAsyncWithRetry = _repairController->RepairAssetsAsyncWithRetry(minProgress, maxProgress);
        co_await repairAssetsAsyncWithRetry;
        // Taken off once the repair is over, so a late report cannot bring the screen back. The
        // view is then looked up afresh, since it may not have been created at all.
        _repairController->SetRetryReporter(nullptr);
        if (auto* view = updateView()) view->controller->hideRepairView();
    }
    EventManager::Instance()->DispatchEvent(GameEventDef::BU_RS_CloseRepairFirstPack);
    co_return true;
}

Task<bool> BootingUpResourceSystem::PreloadThaiFontAsync() {
    auto preloadThaiFont = BootingUpResourceEnvironment::PreloadThaiFontAsync();
    co_await preloadThaiFont;
    co_return true;
}

// The hook answers with an error text, and an empty one means success. With no hook installed the
// text stays empty and the step succeeds.
Task<bool> BootingUpResourceSystem::DlcLoadDomain() {
    const BootContentHooks hooks = BootContentHooks::Current();
    std::string error;
    if (hooks.loadDlcInfo) {
        auto errorTask = hooks.loadDlcInfo();
        error = co_await errorTask;
    }
    if (!error.empty()) {
        BootingUpResourceEnvironment::SendErrorLog("UpdateLogic - TryLoadDomain: " + error,
                                                   static_cast<int32_t>(UpdateRepairCode::Whole));
        co_return false;
    }
    co_return true;
}

Task<bool> BootingUpResourceSystem::LoadGlobalConfig() {
    auto loaded = config::FlatbufferObjManager::Instance().LoadGlobalConfig("global_excel_cfg");
    // Polls with a zero timeout so the frame goes on. valid() comes first because wait_for needs a
    // future that has shared state. The load must run by itself: a deferred future would never
    // report ready here.
    while (loaded.valid() && loaded.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        co_await CoScheduler::YieldTask();
    co_return true;
}

// The two waits run one after the other: the tracker is not asked to initialise until the archive
// has finished.
Task<bool> BootingUpResourceSystem::WaitSQLiteInit() {
    auto archive = Global::Singleton::GetInstance<ArchiveSQL::ArchiveDataManager>();
    auto archiveInit = archive->AwaitInit();
    co_await archiveInit;
    auto tracker = Global::Singleton::GetInstance<Tracking::EventTrackerMgr>();
    auto trackerInit = tracker->AwaitInit();
    co_await trackerInit;
    co_return true;
}

Task<bool> BootingUpResourceSystem::DlcInitialize() {
    const BootContentHooks hooks = BootContentHooks::Current();
    if (hooks.initializeDlc) hooks.initializeDlc();
    co_return true;
}

// The counterpart of PauseDlc: paused downloads are resumed before the version update is made
// active. Either part is skipped when its hook or controller is absent.
Task<bool> BootingUpResourceSystem::ActiveVersionUpdate() {
    const BootContentHooks hooks = BootContentHooks::Current();
    if (hooks.resumeDlc) hooks.resumeDlc();
    if (_versionUpdateController) _versionUpdateController->ActiveUpdate(true);
    co_return true;
}

void BootingUpResourceSystem::SetupDownloader() { BootingUpResourceSystemS().factory = &BootingUpResourceSystem::GetDownloader; }

// A "jar:" address points into the Android application package, which a plain HTTP client cannot
// read, so it goes to the web request. The prefix is compared exactly and in lower case.
DownloadHandlerKind BootingUpResourceSystem::GetDownloader(const std::string& url) {
    return url.starts_with("jar:") ? DownloadHandlerKind::WebRequest : DownloadHandlerKind::HttpClient;
}

// Starts the package through the host's initialiser or the default one, waits for it while
// reporting progress, logs the outcome, and on success goes on to the overwrite check. A failed
// start returns false before that check, so no folders are cleaned then.
Task<bool> BootingUpResourceSystem::InitializeXAsset() {
    BootingUpResourceSystemWatch("InitializeXAsset Assets.InitializeAsync 开始");
    const std::string appVersion = AppConfig::Instance().AppVersion();
    std::shared_ptr<PackageInitRequest> request =
        BootingUpResourceSystemS().initializer ? BootingUpResourceSystemS().initializer(appVersion) : DefaultInitialize(appVersion);
    // An initialiser may return nothing. A finished, failed request takes its place, so the wait
    // loop ends at once and the usual failure branch reports the reason.
    if (!request) {
        request = std::make_shared<PackageInitRequest>();
        request->isDone = true;
        request->result = engine::AssetRequest::Result::Failed;
        request->error = "no package initialiser";
    }
    SetupDownloader();
    // Bundle errors and on-demand bundle downloads go to the loader adapter's reports.
    AssetBundleMgr::BundleAssetLoader::InstallPackageHooks();
    float lastProgress = 0.2f;
    double timer = engine::Time::realtimeSinceStartupAsDouble();
    while (!request->isDone) {
        const double now = engine::Time::realtimeSinceStartupAsDouble();
        if (now - timer >= 1.0) {
            // This step fills the bar from 0.2 to 0.4: a progress of 0.5 gives 0.3. The maximum
            // keeps the bar from moving back when the progress drops. An update goes out at most
            // once a second, so a quick start sends none.
            lastProgress = std::max(lastProgress, 0.2f + 0.2f * request->progress);
            EventManager::Instance()->DispatchEvent(GameEventDef::BU_UI_SetPercent, lastProgress);
            timer = now;
        }
        co_await CoScheduler::YieldTask();
    }
    HotUpdateSource::PlayerAssetsVersionSetting() = Config::GetHotUpdateVersion();
    BootingUpResourceSystemWatch("InitializeXAsset Assets.InitializeAsync 结束");
    using engine::LogConsole;
    using engine::LogType;
    LogConsole::Write(LogType::Log, Global::StringFormat::Format("[{0}] Initialize with: {1}.", {"Assets",
                                                engine::AssetRequest::ResultName(request->result)}));
    LogConsole::Write(LogType::Log, "API Version:1");
    LogConsole::Write(LogType::Log, "Simulation Mode: False");
    std::string versions;
    for (const auto& v : engine::AssetPackage::versions()) versions += (versions.empty() ? "" : ",") + v;
    LogConsole::Write(LogType::Log, "Versions: " + versions);
    LogConsole::Write(LogType::Log, "Updatable: True");
    const bool ok = request->result == engine::AssetRequest::Result::Success;
    if (!ok) {
        // A failed start is the boot's failure, not a success with a log line.
        ZBDebug::LogError("InitializeXAsset failed: " + request->error);
        co_return false;
    }
    auto checkOverwriteInstall = CheckOverwriteInstallAsyncInternal();
    co_await checkOverwriteInstall;
    co_return true;
}

const std::string& BootingUpResourceSystem::hotUpdateError() { return BootingUpResourceSystemS().hotUpdateError; }
const std::string& BootingUpResourceSystem::checkError() { return BootingUpResourceSystemS().checkError; }

bool BootingUpResourceSystem::IsCheckingHotUpdate() { return BootingUpResourceSystemS().checking; }

// Fetches the update information, then the version list it points to, and stores and opens the
// newest version if it is newer than the current one. Finding nothing new is a normal end and
// leaves both error texts empty.
Task<void> BootingUpResourceSystem::CheckHotUpdate() {
    BootingUpResourceSystemS().checking = true;
    // The destructor clears the flag on each way out: the early returns, an exception, or the
    // coroutine being destroyed while it waits.
    struct Checking {
        ~Checking() { BootingUpResourceSystemS().checking = false; }
    } checking;
    BootingUpResourceSystemS().hotUpdateError.clear();
    BootingUpResourceSystemS().checkError.clear();
    HotUpdateSource source = HotUpdateSource::Default();
    const std::string infoUrl = source.updateInfoUrl();
    ZBDebug::Log("HotUpdate 当前获取updateinfo文件路径： " + infoUrl);
    BootingUpResourceSystemWatch("CheckHotUpdate Assets.GetUpdateInfoAsync Start");
    auto infoTask = HotUpdateController::Fetch(infoUrl, nullptr, DownloadLimits::Settings().updateInfoMaxBytes);
    auto info = co_await infoTask;
    ZBDebug::Log("HotUpdate 获取更新信息完成");
    std::optional<PackageUpdateInfo> doc;
    // A null result means the request was stopped, and a result that did not succeed carries its
    // own error. Both leave doc empty, as does a document that cannot be parsed; checkError below
    // tells the three apart.
    if (info && info->succeeded())
        doc = HotUpdateController::ParseUpdateInfo(
            std::string(reinterpret_cast<const char*>(info->data().data()), info->data().size()), infoUrl);
    BootingUpResourceSystemWatch(Global::StringFormat::Format("CheckHotUpdate Assets.GetUpdateInfoAsync End result: {0}", {doc ? "Success" : "Failed"}));
    if (!doc) {
        ZBDebug::Log("HotUpdate 获取更新信息失败");
        BootingUpResourceSystemS().checkError =
            infoUrl + ": " + (!info ? std::string("the request was stopped")
                              : !info->succeeded() ? info->error()
                                                   : std::string("not an update-information document"));
        co_return;
    }
    ZBDebug::Log("HotUpdate 获取更新信息成功");
    const std::string local = source.playerAssetsVersion();
    ZBDebug::Log("HotUpdate playerVersion: " + local);
    ZBDebug::Log("HotUpdate local updateVersion: " + local);
    ZBDebug::Log("HotUpdate updateVersion source: " + doc->version);
    // Versions that cannot be read as dotted numbers end the check here, before the list is
    // downloaded.
    if (!HotUpdateController::LogParsedVersions(local, doc->version, source.currentVersions())) {
        BootingUpResourceSystemS().checkError = "not a dotted version: " + local + " / " + doc->version;
        co_return;
    }
    BootingUpResourceSystemWatch("CheckHotUpdate update info Start");
    auto listTask = HotUpdateController::Fetch(doc->versionsUrl, nullptr,
                                                    DownloadLimits::Settings().versionListMaxBytes);
    auto list = co_await listTask;
    BootingUpResourceSystemWatch(Global::StringFormat::Format("CheckHotUpdate update info End result: {0}", {list && list->succeeded() ? "Success" : "Failed"}));
    if (!list || !list->succeeded()) {
        ZBDebug::LogError("GetVersionsAsync Failed: " + doc->versionsUrl + " : " + (list ? list->error() : std::string()));
        BootingUpResourceSystemS().checkError =
            doc->versionsUrl + ": " + (list ? list->error() : std::string("the request was stopped"));
        co_return;
    }
    auto versions = HotUpdateController::ParseVersions(
        std::string(reinterpret_cast<const char*>(list->data().data()), list->data().size()));
    ZBDebug::Log("HotUpdate serverAssetsVersion: " + (versions.empty() ? std::string() : versions.back()));
    const auto current = source.currentVersions();
    // The last entry of each list is taken as the newest. With no current version, a list that has
    // entries counts as new. Versions that cannot be compared give 0 and so count as not newer,
    // which leaves the installed content in place.
    if (versions.empty() ||
        (!current.empty() && AssetBundleMgr::AbProfile::TryCompareVersion(versions.back(), current.back()).value_or(0) <= 0)) {
        ZBDebug::Log("HotUpdate 不存在热更新新的资源版本");
        co_return;
    }
    ZBDebug::Log("HotUpdate 开始热更 currVersion = " + local + ", newVersion = " + doc->version);
    BootingUpResourceSystemWatch("CheckHotUpdate ReloadAsync Start");
    auto& view = BootingUpResourceSystemS().updateView;
    // A screen left open by the repair step is reused, and a new one is made only when the slot is
    // empty.
    if (!view) view = UpdateView::onCreate(false);
    view->setLog("Updating to " + versions.back());
    view->setPercent(0, 0, 1);
    auto errorTask = HotUpdateController::StoreVersion(
        doc->versionsUrl, versions, PackAddress(), [](float share) {
            // The view is looked up at each progress call and not captured, because
            // CloseUpdateView may destroy it while the download is running.
            if (auto* v = BootingUpResourceSystem::updateView()) v->setPercent(0, share, 1);
        });
    std::string error = co_await errorTask;
    bool reloaded = false;
    if (error.empty()) {
        // Storing the files does not put them to use: the package has to be opened again on the
        // same two folders. This happens only when StoreVersion returned no error.
        reloaded = engine::AssetPackage::Initialize(engine::AssetPackage::packagedFolder(),
                                                    engine::AssetPackage::downloadFolder());
        if (!reloaded) error = engine::AssetPackage::lastError();
    }
    if (!reloaded) {
        // The step has no return value, so the reason is kept for the caller to read and is also
        // shown on the update screen if that is still open.
        BootingUpResourceSystemS().hotUpdateError = error;
        ZBDebug::LogError("HotUpdate " + versions.back() + " not taken, " + local + " kept: " + error);
        if (auto* v = updateView()) v->setLog(versions.back() + " not taken: " + error);
    }
    const std::string result = reloaded ? "Success" : "Failed";
    ZBDebug::Log(Global::StringFormat::Format("HotUpdate Reload Result :{0} ,error : {1}", {result, error}));
    BootingUpResourceSystemWatch(Global::StringFormat::Format("CheckHotUpdate ReloadAsync End result: {0}, error: {1}", {result, error}));
}

// Makes sure the first packs are on the device. A pack the package does not know is left out with
// a warning and does not make the step fail.
Task<bool> BootingUpResourceSystem::DownloadAssetPacks() {
    std::vector<std::string> packs;
    for (const char* pack : FirstPacks) {
        if (engine::AssetPackage::ContainsRawFile(pack) || engine::AssetPackage::ContainsAsset(pack))
            packs.emplace_back(pack);
        else
            ZBDebug::LogWarning(std::string("DownloadAssetPacks: ") + pack + " is not in the package");
    }
    BootingUpResourceSystemWatch("DownloadAssetPacks GetDownloadSizeAsync begin");
    const int64_t size = engine::AssetPackage::GetDownloadSize(packs);
    BootingUpResourceSystemWatch(Global::StringFormat::Format("DownloadAssetPacks GetDownloadSizeAsync end downloadSize: {0}", {size}));
    ZBDebug::Log(Global::StringFormat::Format("Check Need DownloadAsset: {0}", {size}));
    // Zero means there is nothing to fetch, also when no pack was left in the list, so no batch is
    // started.
    if (size == 0) co_return true;
    BootingUpResourceSystemWatch("DownloadAssetPacks DownloadAsync begin");
    auto batch = engine::AssetPackage::Download(packs, PackAddress());
    auto okTask = Downloading(batch);
    const bool ok = co_await okTask;
    BootingUpResourceSystemWatch(Global::StringFormat::Format("DownloadAssetPacks DownloadAsync end success: {0}", {ok ? "True" : "False"}));
    if (!ok) {
        ZBDebug::LogError("DownloadAssetState Error：");
        co_return false;
    }
    co_return true;
}

// Waits frame by frame for the batch. It takes the shared pointer by value, so the batch stays
// alive while the coroutine is suspended.
Task<bool> BootingUpResourceSystem::Downloading(std::shared_ptr<engine::DownloadBatch> batch) {
    while (true) {
        // Checked before the first yield, so a batch that is already complete costs no frame.
        if (batch->succeeded()) co_return true;
        co_await CoScheduler::YieldTask();
        if (batch->isDone()) {
            // Success is tested again because the batch may have finished during the yield.
            // Otherwise the failures are joined into one line, as in "a: reason; b: reason".
            if (batch->succeeded()) co_return true;
            std::string error;
            for (const auto& [name, why] : batch->failed()) error += (error.empty() ? "" : "; ") + name + ": " + why;
            if (!error.empty()) ZBDebug::LogError("下载失败：" + error + " 开始重试 ");
            co_return false;
        }
    }
}

// Takes the text between the last underscore and the last dot: "main_ab12.bundle" gives "ab12".
// Without an underscore it starts at the beginning, and without a dot it runs to the end. In
// "a.b_c" the dot comes before the underscore, so the range would be negative and the name is
// refused.
std::string BundleInfoLoader::Md5Of(const std::string& resHash) {
    const auto underscore = resHash.rfind('_');
    const auto dot = resHash.rfind('.');
    const size_t begin = underscore == std::string::npos ? 0 : underscore + 1;
    const size_t end = dot == std::string::npos ? resHash.size() : dot;
    if (end < begin) throw std::invalid_argument("bundle file name has no md5 part: " + resHash);
    return resHash.substr(begin, end - begin);
}

// A row is copied into each of its groups under its folder, and a row without groups does not
// appear at all. The map is walked in name order, so the bundles in a group are in that order too.
// One bad file name throws out of Md5Of and no table is returned.
BundleInfoLoader::Table BundleInfoLoader::Build(const std::map<std::string, RES_ITEM_DATA>& version) {
    Table table;
    for (const auto& [name, row] : version) {
        AssetBundleMgr::BundleInfo info;
        info.fileInfo.size = row.resSize;
        info.fileInfo.relativePath = row.resHash;
        info.fileInfo.md5 = Md5Of(row.resHash);
        for (const auto& group : row.resGroupList) table[row.resFolder][group].push_back(info);
    }
    return table;
}
