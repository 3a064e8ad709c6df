#include "startup/boot/game_boot.h"

#include <any>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

#include "content/bundles/asset_bundle_utility.h"
#include "content/bundles/content_version_check.h"
#include "content/bundles/load_asset_mgr.h"
#include "content/loading/bundle_asset_loader.h"
#include "content/loading/fly_path_asset_loader.h"
#include "content/modules/ab_dlc_manager.h"
#include "content/modules/dlc_versions.h"
#include "content/requests/lua_res_manager.h"
#include "content/requests/resource_mgr.h"
#include "content/runtime/ab_profile.h"
#include "content/runtime/file_info_cache_manager.h"
#include "content/runtime/keyed_assets.h"
#include "data/tables/table_asset_loader.h"
#include "engine/android_java.h"
#include "engine/asset_package.h"
#include "engine/application.h"
#include "engine/file_reader.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/headless_download_plugin.h"
#include "engine/resources.h"
#include "engine/resource_manager.h"
#include "engine/web_request.h"
#include "engine/runtime_initialize.h"
#include "net/sdk/zb_vendor_sdk.h"
#include "services/stopwatch/process_stream_watch_manager.h"
#include "runtime/core/engine_hook.h"
#include "runtime/core/frame_clock.h"
#include "runtime/core/heap_policy.h"
#include "runtime/core/runtime_kinds.h"
#include "runtime/diagnostics/dynamic_frame.h"
#include "runtime/core/singleton.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/motion/fly_path_control.h"
#include "runtime/motion/fly_path_manager.h"
#include "runtime/platform/ab_test_logic.h"
#include "services/gm/gm_behaviour.h"

#include "data/storage/archive_data_manager.h"
#include "services/files/archive_file_hooks.h"
#include "services/files/qm_aes.h"
#include "runtime/platform/platform_tool.h"
#include "runtime/platform/sdk_mgr.h"
#include "services/analytics/data_collect_manager.h"
#include "services/audio/audio_clip_cache.h"
#include "services/audio/audio_hooks.h"
#include "services/audio/audio_manager.h"
#include "content/requests/keyed_asset_loader.h"
#include "services/device/background_download_manager.h"
#include "startup/video/cg_players.h"
#include "services/tracking/event_tracker_mgr.h"
#include "services/tracking/local_databases.h"
#include "services/lua/test_game_scene.h"
#include "match3/states/recovery_level_utils.h"
#include "services/lua/bundle_res_manager.h"
#include "services/lua/lua_manager.h"
#include "services/lua/lua_script_assets.h"
#include "startup/boot/boot_content_hooks.h"
#include "startup/boot/booting_up_common.h"
#include "startup/boot/game_environment.h"
#include "services/lua/binding/lua_env.h"
#include "startup/boot/asset_loader_bindings.h"
#include "startup/boot/content_bindings.h"
#include "services/analytics/user_data_manager.h"
#include "startup/boot/startup_lua_bindings.h"
#include "startup/legacy/update_controller.h"
#include "startup/video/video_kinds.h"
#include "startup/video/video_lua_bindings.h"
#include "startup/legacy/update_logic.h"
#include "startup/boot/update_downloads.h"
#include "startup/config/app_config.h"
#include "startup/update/update_manager.h"
#include "startup/repair/assets_helper_plugin.h"
#include "tables/fly_path_names.h"

namespace {

constexpr const char* kSampleKey = "Welcome";
constexpr const char* kSamplePath = "Assets/Sample/Welcome.txt";

// The content-module manager's boot steps: the module catalogue from the
// configuration tables, the asset packs from the package's manifest.
void InstallContentModuleHooks(BootContentHooks& hooks) {
    using AssetBundleMgr::AbDlcHooks;
    using AssetBundleMgr::AbDlcManager;
    auto manager = [] { return Global::Singleton::GetInstance<AbDlcManager>(); };
    hooks.requestDlcManager = [manager] { manager(); };
    hooks.pauseDlc = [manager] { manager()->Pause(); };
    hooks.resumeDlc = [manager] { manager()->Resume(); };
    hooks.initializeDlc = [manager] { manager()->Initialize(); };
    hooks.isDlcInitialized = [manager] { return manager()->IsInitialized(); };
    // The update check and the requests read the configuration's light-GM
    // switch and the player's level the player data reports.
    AbDlcHooks dlc = AbDlcManager::GetHooks();
    dlc.lightGm = [] { return AppConfig::Instance().lightGm(); };
    dlc.currentLevel = [] {
        LuaManager* lua = LuaManager::Instance();
        return lua && lua->getUserLevel ? lua->getUserLevel() : 0;
    };
    AbDlcManager::SetHooks(std::move(dlc));
    // A catalogue that cannot be built throws, which fails the step.
    hooks.loadDlcInfo = [manager] {
        using AssetBundleMgr::AssetBundleUtility;
        std::string error;
        if (!AssetBundleMgr::DlcVersions::Instance().Load(AssetBundleUtility::StreamingAssetBundlePath(),
                                                          AssetBundleUtility::LocalAssetBundlePath(), &error))
            ZBDebug::Log("host", "content modules: no asset packs ({0})", {error});
        auto m = manager();
        auto result = m->LoadDLCInfoAsync(engine::Application::persistentDataPath());
        ZBDebug::Log("host", "content modules: {0} in the catalogue, {1} complete",
                     {std::to_string(m->sortedDLCs().size()), std::to_string(m->GetCompleteList().size())});
        return result;
    };
}

// The bundle runtime's version file names follow the configuration's current
// and next resource versions, and its downloading query the update manager's
// two lists of rows still to fetch.
void InstallResourceQueries() {
    using AssetBundleMgr::AssetBundleUtility;
    AssetBundleUtility::SetResourceVersions([] { return AppConfig::Instance().ResVer(); },
                                            [] { return AppConfig::Instance().NextResVer; });
    AssetBundleUtility::SetDownloadingResourceQuery([] {
        const UpdateManager* updates = UpdateManager::InstanceIfAlive();
        if (!updates) return false;
        for (const auto* list : {updates->PatchesDownloadList(), updates->NextDownloadList()})
            if (list && *list && !(*list)->empty()) return true;
        return false;
    });
    // The layers below start-up (the test scene) switch the periodic version check off through this.
    AssetBundleMgr::ContentVersionCheck::SetSwitch([](bool on) { AssetsUpdateEnv::IsNeedUpdate = on; });
}

void UninstallResourceQueries() {
    AssetBundleMgr::AssetBundleUtility::SetResourceVersions(nullptr, nullptr);
    AssetBundleMgr::AssetBundleUtility::SetDownloadingResourceQuery(nullptr);
    AssetBundleMgr::ContentVersionCheck::SetSwitch(nullptr);
}

// The module manager's configuration and level reads go with the boot.
void UninstallContentModuleHooks() {
    AssetBundleMgr::AbDlcHooks dlc = AssetBundleMgr::AbDlcManager::GetHooks();
    dlc.lightGm = nullptr;
    dlc.currentLevel = nullptr;
    AssetBundleMgr::AbDlcManager::SetHooks(std::move(dlc));
}

// The version table of the bundles the application starts with: the
// built-in text "Version<packaged resource version>" (the first local table
// the update code reads). Where each bundle lies is the version check's: a
// downloaded file of its hash and size, else the shipped list
// ("StreamingAssetsList.txt"), else the asset-delivery list; a bundle in none
// of them is looked for in the download folder, where an on-demand download
// puts it. The bundle loader finds its bundles in the table from its start,
// the shared shader bundle first; a missing or unreadable text leaves it empty.
AssetBundleMgr::ResourceVersionTable& ShippedBundles() {
    static AssetBundleMgr::ResourceVersionTable table;
    return table;
}

void InstallShippedBundles() {
    using AssetBundleMgr::LoadAssetMgr;
    auto& table = ShippedBundles();
    table.clear();
    LoadAssetMgr::InitInPackageResourcesCache();
    UpdateManager& updates = UpdateManager::GetInstance();
    updates.SetShippedBundles(&LoadAssetMgr::ShippedLists());
    const std::string name = "Version" + std::to_string(AppConfig::Instance().PackageResVer());
    std::string dependencies, patch, version, error;
    std::shared_ptr<NameTable> rows;
    std::shared_ptr<GroupTable> groups;
    if (const auto text = engine::Resources::LoadText(name);
        text && UpdateManager::ResolveDecryptedVersionData(*text, dependencies, rows, groups, patch, version, error)) {
        updates.UpdateServerVersionState(
            *rows, UpdateManager::GetAssetBundleFiles(AssetBundleMgr::AssetBundleUtility::LocalAssetBundlePath()));
        for (const auto& [bundle, row] : *rows) {
            AssetBundleMgr::RES_ITEM_DATA placed;
            placed.resName = row->resName;
            placed.resHash = row->resHash;
            placed.resSize = row->resSize;
            placed.isPackage = row->isPackage;
            placed.resPathType = static_cast<AssetBundleMgr::RES_PATH_TYPE>(row->resPathType);
            table.emplace(bundle, std::move(placed));
        }
    }
    LoadAssetMgr::Instance()->SetGetResourceVersionFunction([] { return &ShippedBundles(); });
}

// What the boot made of the content: the welcome text loaded by key, and a
// content file that is there but broken.
struct ContentOutcome {
    std::string welcomeText;
    std::string error;
};

// A content file that is present but cannot be read as what it is: empty when
// it is fine or absent.
std::string BrokenBundleInfos(const std::string& root) {
    using namespace AssetBundleMgr;
    for (const bool remote : {true, false}) {
        const std::string base =
            remote ? engine::Application::persistentDataPath() : engine::Application::streamingAssetsPath();
        const std::string path = base + "/" + root + "/" + AbProfile::BundleInfos;
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) continue;
        auto infos = KeyedAssets::LoadBundleInfos(root, remote);
        if (!infos.Succeeded()) return path + " is broken: " + infos.Error;
    }
    return {};
}

// The packaged content folder and the downloaded one; content that is not
// there leaves the loads by key failing with their own errors, content that
// is there but broken is the boot's error.
void StartContentPackage(ContentOutcome& outcome) {
    using namespace AssetBundleMgr;
    // The load statistics (when switched on) carry the start-up stopwatch's timing.
    StatisticsLogger::SetWatcher([](const std::string& line) {
        return ProcessStreamWatchManager::Instance()->GetWatchString(1, 1008, {line});
    });
    if (engine::AssetPackage::Initialize(AssetBundleUtility::StreamingAssetBundlePath(),
                                         AssetBundleUtility::LocalAssetBundlePath())) {
        BundleAssetLoader::InstallPackageHooks();
        ZBDebug::Log("host", "content package ready: version {0}", {engine::AssetPackage::version()});
    } else {
        ZBDebug::Log("host", "content package: none ({0})", {engine::AssetPackage::lastError()});
        const std::string manifest =
            AssetBundleUtility::StreamingAssetBundlePath() + "/" + engine::AssetPackage::kManifestName;
        if (std::error_code ec; std::filesystem::exists(manifest, ec))
            outcome.error = manifest + " is broken: " + engine::AssetPackage::lastError();
    }
    if (std::string broken = BrokenBundleInfos(AbProfile::GetRootFolder()); !broken.empty()) {
        ZBDebug::LogError("host", "keyed assets: {0}", {broken});
        if (outcome.error.empty()) outcome.error = std::move(broken);
        return;
    }
    auto infos = KeyedAssets::LoadBundleInfos(AbProfile::GetRootFolder());
    if (!infos.Succeeded() || !KeyedAssets::SetBundleInfos(AbProfile::GetRootFolder(), infos.Result)) {
        ZBDebug::Log("host", "keyed assets: no bundle infos in {0}", {AbProfile::GetRootFolder()});
        return;
    }
    auto& resources = engine::ResourceManager::Instance();
    resources.Analysis = ProcessStreamWatchManager::Instance();
    auto started = KeyedAssets::Start(false, false);
    ZBDebug::Log("host", "keyed assets: {0}", {started.Succeeded() ? std::string("started") : started.Error});
    if (!started.Succeeded()) return;
    // The sample content's welcome text, once by key and once by package path.
    if (auto location = resources.Locate(kSampleKey)) {
        auto text = resources.ProvideResource(location, "text", engine::LoadingSyncMode::SYNC);
        const auto* asset = text->succeeded() ? std::any_cast<engine::Object*>(&text->result()) : nullptr;
        const auto* loaded = asset ? dynamic_cast<engine::Asset*>(*asset) : nullptr;
        ZBDebug::Log("host", "keyed asset {0}: {1}",
                     {std::string(kSampleKey), loaded ? std::to_string(loaded->text().size()) + " bytes" : text->error()});
        if (loaded) outcome.welcomeText = loaded->text();
        resources.Release(text);
    }
    if (engine::AssetPackage::ContainsAsset(kSamplePath))
        ZBDebug::Log("host", "package asset {0}: {1} bytes",
                     {std::string(kSamplePath), BundleAssetLoader::LoadTextSync(kSamplePath).size()});
}

constexpr const char* kPipeline = "BootingUp.Lua.BootingUpPipeline";

}  // namespace

struct GameBoot::State {
    ContentOutcome content;
    std::string pipelineFile;
    std::string pipelineError;
};

namespace {

// Why the boot's Lua set-up ended without its pipeline, naming the pipeline's
// file when its script is the one that did not load; empty while it runs.
std::string LuaSetupFault(const std::string& pipelineFile) {
    if (!Global::Singleton::IsCreateInstance<GameEnvironment>()) return {};
    const auto env = Global::Singleton::GetInstance<GameEnvironment>();
    const Framework::Tasks::Task<void>& setup = env->setupLuaTask;
    if (!setup.IsValid() || !setup.IsFaulted()) return {};
    std::string why;
    try {
        std::rethrow_exception(setup.Exception());
    } catch (const Lua::LuaException& e) {
        why = e.brief();
    } catch (const std::exception& e) {
        why = e.what();
    } catch (...) {
        why = "an unknown error";
    }
    // "error loading module 'BootingUp.Lua.BootingUpPipeline' from ...: ...:61: 'end' expected ...".
    const bool pipeline = why.find(std::string("'") + kPipeline + "'") != std::string::npos;
    return (pipeline ? pipelineFile : std::string("the boot scripts")) + " did not load: " + why;
}

}  // namespace

GameBoot::GameBoot() = default;

GameBoot::~GameBoot() {
    if (started_) Shutdown();
}

bool GameBoot::Start(const GameBootOptions& options, const GameBootLayers& layers, std::string& error) {
    // Before the engine's threads start: big replies reuse the heap they freed.
    HeapPolicy::KeepFreedFrameMemory();
    const std::string& assets = options.assets;
    const std::string& data = options.data;
    // The data root must be a folder (made when missing): the engine makes
    // its folders below it, and a plain file in its place is a usage mistake
    // to report here rather than a filesystem error deep in the boot.
    if (!data.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_directory(data, ec)) {
            if (std::filesystem::exists(data, ec)) {
                error = "the data root " + data + " is not a folder";
                return false;
            }
            std::filesystem::create_directories(data, ec);
            if (ec) {
                error = "cannot make the data root " + data + ": " + ec.message();
                return false;
            }
        }
    }
    std::string pipeline;
    const std::string pipelinePath = assets + "/startup/BootingUp/Lua/BootingUpPipeline.lua";
    if (!engine::FileReader::ReadAll(pipelinePath, pipeline)) {
        error = "cannot read " + pipelinePath;
        return false;
    }
    if (!data.empty()) engine::Application::SetDataRoot(data);
    auto lock = std::make_unique<engine::DataFolderLock>(engine::Application::dataRoot());
    if (!lock->ok()) {
        error = lock->error();
        return false;
    }
    folderLock_ = std::move(lock);
    name_ = options.name;
    started_ = true;
    if (!options.patchKey.empty() && !BootingUpCommon::SetPatchPublicKeyHex(options.patchKey)) {
        error = "the patch key is not 64 hexadecimal digits";
        return false;
    }
    state_ = std::make_unique<State>();
    state_->pipelineFile = pipelinePath;
    if (options.backgroundDownload) engine::HeadlessDownloadPlugin::Install();
    BackgroundDownloadManager::Instance().SetBackgroundDownloadOpen(options.backgroundDownload);

    engine::FrameDriver::Reset();
    // The sample content package (scripts/make_sample_content.py) stands for the application's streaming assets.
    if (std::error_code ec; std::filesystem::is_directory(assets + "/streaming", ec)) {
        engine::Application::SetStreamingAssetsPath(assets + "/streaming");
        AssetBundleMgr::AssetBundleUtility::ResetPaths();
    }
    engine::Resources::SetRoot(assets + "/startup/Resources");
    // The update screen is content: its object tree ships with the built-in resources.
    UpdateController::RegisterKinds();
    // A scene may start the scripts' level scene itself.
    Services::TestGameScene::RegisterKind();
    UpdateView::RegisterScreen();
    // So is the opening video's player, which the start-up scripts show once per install.
    video::RegisterVideoKinds();
    video::RegisterVideoTemplates();
    // The runtime's components the start-up templates carry (the frame-rate controller on the root).
    RegisterRuntimeComponentKinds();
    if (layers.registerKinds) layers.registerKinds();
    Global::EngineHook::Install();
    ZBDebug::Log("host", "{0} started: platform {1}",
                 {name_, std::string(engine::ToString(engine::Application::platform()))});

    // The boot script container: here one bundle the host packs itself from
    // the script file, so without a configured key a key of this run serves.
    FileCipherKey::UseRunKeyUnlessSet();
    auto scripts = std::make_shared<ScriptBundleAssets>();
    LuaManager::SetAssets(scripts);
    // The developer tools' resource bundles (the log viewer's among them) are engine bundles.
    BundleResManager::SetOpener(std::make_shared<EngineResBundleOpener>());
    LuaManager::AddBindingInstaller(InstallStartupBindings);
    LuaManager::AddBindingInstaller(InstallUpdateLogicBindings);
    LuaManager::AddBindingInstaller(InstallAssetLoaderBindings);
    LuaManager::AddBindingInstaller(InstallVideoBindings);
    BootContentHooks hooks;
    if (layers.installWorlds) layers.installWorlds(hooks);
    InstallAssetLoaderStart(hooks);
    InstallLevelReleaseUnload();
    // The asset package and the keyed-asset system start with the bundle loader.
    hooks.startAssetLoader = [start = hooks.startAssetLoader, state = state_.get()] {
        InstallShippedBundles();
        if (start) start();
        StartContentPackage(state->content);
    };
    hooks.loadBootingUpLua = [scripts, pipeline]() {
        auto bundle = std::make_shared<MemoryScriptBundle>();
        bundle->PutScript(kPipeline, pipeline);
        scripts->SetBootingUpBundle(bundle);
        return Framework::Tasks::Task<bool>::FromResult(true);
    };
    // The main script containers (opened only in debug runs) and their release on quit.
    hooks.loadLua = [] { return AssetBundleMgr::LuaResManager::Instance()->LoadLua(); };
    // The descriptor container the scripts' protobuf module reads its schemas
    // from; content that ships none (the sample's scripts decode nothing)
    // leaves the lookups answering nothing.
    hooks.loadBinaryProtoMergeFile = [] {
        using AssetBundleMgr::ProtoResManager;
        const std::string path = AssetBundleMgr::KeyedAssetLoader::KeyToPath(ProtoResManager::MergeFileName);
        if (!engine::AssetPackage::ContainsRawFile(path)) {
            ZBDebug::Log("host", "protocol schemas: the content has no {0}", {path});
            return Framework::Tasks::Task<bool>::FromResult(true);
        }
        return ProtoResManager::Instance()->LoadBinaryProtoMergeFile();
    };
    Global::Singleton::SetLuaBundleRelease([] { AssetBundleMgr::LuaResManager::Instance()->ReleaseBinaryBundle(); });
    // The periodic version check runs once the package is up.
    hooks.isContentUpdatable = [] { return engine::AssetPackage::isInitialized(); };
    InstallContentModuleHooks(hooks);
    BootContentHooks::Install(hooks);
    InstallResourceQueries();
    // The Android assets plug-in behind the packaged-content unpacking.
    AssetsHelperPlugin::Install(engine::Application::streamingAssetsPath());
    // The activity's reads of packaged files (the word file among them) come
    // from the same folder; a name that would leave it reads nothing.
    engine::android::JavaBridge::Script(
        engine::android::JavaBridge::kActivityClass, "getAssetData",
        [root = engine::Application::streamingAssetsPath()](const engine::android::JavaCall& call) -> engine::android::JavaValue {
            const std::string* name = call.args.empty() ? nullptr : std::get_if<std::string>(&call.args[0]);
            auto path = name ? config::ResolveInside(root, *name) : std::nullopt;
            engine::android::JavaBytes bytes;
            if (!path || !engine::FileReader::ReadAll(path->string(), bytes)) return {};
            return bytes;
        });
    UpdateDownloads::Install();
    // The on-demand download's report names the signed-in player and the level.
    AssetBundleMgr::BundleAssetLoader::passiveDownloadContext = [] {
        AssetBundleMgr::BundleAssetLoader::PassiveDownloadContext context;
        context.userId = std::to_string(UserDataManager::Instance().GetUserID());
        if (auto* lua = LuaManager::Instance(); lua && lua->getUserLevel) context.level = lua->getUserLevel();
        return context;
    };
    LuaManager::AddBindingInstaller(InstallContentBindings);

    // Analytics stay on this machine: without a collection server the events
    // are appended to a JSON-lines file, and the SDK facade keeps its reports.
    DataCollectManager::SetRecordingFile(engine::Application::persistentDataPath() + "/analytics_events.jsonl");
    // A given-up level record goes to analytics before it is deleted.
    Core::RecoveryLevelUtils::SetEventSender([](const std::string& event, const std::map<std::string, std::string>& fields) {
        DataCollectManager* analytics = DataCollectManager::Instance();
        if (analytics == nullptr) return;
        DataCollectManager::Record record = DataCollectManager::Record::object();
        for (const auto& [name, value] : fields) record[name] = value;
        analytics->SafeSendEvent(event, record);
    });
    // The mainland binding installs itself before the first scene; its
    // display texts are the language's interface texts.
    SDK::ZBVendorSDK::SetUITextProvider([](int32_t id) {
        const BootContentHooks current = BootContentHooks::Current();
        return current.getUIText ? current.getUIText(id) : std::string();
    });
    if (options.vendorSdk)
        SDK::ZBVendorSDK::RegisterStartup();
    else
        SDK::SDKMgr::Instance().SetSdk(std::make_shared<SDK::SDKRecorder>());

    // Sounds: clips by asset key, the level and widget sounds through the
    // facade, and one audio listener (the start video's own goes off).
    ResourceMgr::InstallAudioClipLoader();
    AudioManagerBehaviour::SetOnCreated([] {
        if (Global::Singleton::IsCreateInstance<CgLoginController>())
            Global::Singleton::GetInstance<CgLoginController>()->SwitchAudioListen();
    });
    InstallAudioHooks();
    // Fly paths fly the content's curves, loaded by key from the package.
    AssetBundleMgr::FlyPathAssetLoader::Install();

    // The table readers join the services that take them.
    tables::InstallTableHooks();
    // Player archives reach the disk through the file manager.
    FileHooks::InstallArchiveFileAccess();

    // The attribution identity: the referrer an earlier run stored, and the
    // listener object the platform answers through.
    Core::PlatformTool::InitAppAttribution();

    if (layers.beforeFirstScene) layers.beforeFirstScene();

    // The first scene: the entry component and the start-up root it hands on.
    engine::RuntimeInitialize::Run(engine::RuntimeInitializeLoadType::BeforeSceneLoad);
    engine::GameObject* uiRoot = engine::GameObject::Create("MainUIRoot");
    engine::GameObject* entryObject = engine::GameObject::Create("GameEntry");
    entryObject->AddComponent<GameEntry>()->mainUIRoot = uiRoot;
    engine::RuntimeInitialize::Run(engine::RuntimeInitializeLoadType::AfterSceneLoad);

    return true;
}

void GameBoot::Frame() { engine::FrameDriver::RunFrame(kGameBootFrameDelta); }

const std::string& GameBoot::welcomeText() const {
    static const std::string none;
    return state_ ? state_->content.welcomeText : none;
}

const std::string& GameBoot::contentError() const {
    static const std::string none;
    return state_ ? state_->content.error : none;
}

namespace {

// The update component the pipeline switched on, if any.
const VersionUpdateController* UpdateComponent() {
    if (!Global::Singleton::IsCreateInstance<AssetsUpdateEnv>()) return nullptr;
    const auto env = Global::Singleton::GetInstance<AssetsUpdateEnv>();
    return env ? env->versionUpdateController() : nullptr;
}

// The save and event databases the pipeline waits for are prepared by a
// worker in wall-clock time, which the boot's virtual frames do not pass:
// the next frame waits for that work (until the run's deadline) instead of
// spinning, so the pipeline takes the same frames however fast the disk is.
template <class Database>
bool Preparing() {
    if (!Global::Singleton::IsCreateInstance<Database>()) return false;
    const auto db = Global::Singleton::GetInstance<Database>();
    return db && !db->IsInitialized() && !db->InitFailed();
}

void AwaitLocalDatabaseWork(std::chrono::steady_clock::time_point until) {
    while ((Preparing<ArchiveSQL::ArchiveDataManager>() || Preparing<Tracking::EventTrackerMgr>()) &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace

int GameBoot::AwaitContentCheck() {
    int ran = 0;
    bool dueFrameGiven = false;
    while (!engine::FrameDriver::hasQuit()) {
        const VersionUpdateController* versions = UpdateComponent();
        if (versions == nullptr) break;
        if (versions->isHotUpdating()) {
            engine::WebRequest::WaitForCompletions(1.0);
        } else if (versions->isCheckDue() && !dueFrameGiven) {
            // A due check starts in the next frame; one that does not is not coming.
            dueFrameGiven = true;
        } else {
            break;
        }
        Frame();
        ++ran;
    }
    return ran;
}

bool GameBoot::RunPipeline(int frames, int& ran) {
    bool finished = false;
    ran = 0;
    // The databases' preparation gets 30 s of the whole run, not of each frame.
    const auto databasesDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (; ran < frames && !engine::FrameDriver::hasQuit(); ++ran) {
        AwaitLocalDatabaseWork(databasesDeadline);
        Frame();
        auto* lua = LuaManager::Instance();
        if (!finished && lua->lua) finished = lua->global().TryGet<bool>("BootFinished").value_or(false);
        if (finished) {
            // The first frame after the pipeline is the first idle one; the
            // content check it started answers from the network, on its own
            // time, so the frames go on until its answer has been taken.
            Frame();
            ++ran;
            ran += AwaitContentCheck();
            break;
        }
    }
    std::cout.flush();
    if (finished) {
        ZBDebug::Log("host", "{0} idle at frame {1}", {name_, ran});
        if (state_) state_->pipelineError.clear();
    } else {
        ZBDebug::Log("host", "{0}: the boot pipeline did not finish in {1} frames", {name_, ran});
        if (state_) {
            state_->pipelineError = LuaSetupFault(state_->pipelineFile);
            if (state_->pipelineError.empty())
                state_->pipelineError = "the boot pipeline did not finish in " + std::to_string(ran) + " frames";
        }
    }
    return finished;
}

const std::string& GameBoot::pipelineError() const {
    static const std::string none;
    return state_ ? state_->pipelineError : none;
}

WiringReport GameBoot::Wiring() {
    WiringReport w;
    w.Add("AbTestLogic.resolver", Core::AbTestLogic::HasLuaResolver());
    const GmHooks gm = GmBehaviour::CurrentHooks();
    w.Add("GmBehaviour.hooks", gm.disposeArchive && gm.deleteUserData && gm.exitApp);
    w.Add("GmBehaviour.sceneHook", GmBehaviour::SceneHookInstalled());
    const DataCollectManager* analytics = DataCollectManager::Instance();
    w.Add("DynamicFrameRoot", Global::DynamicFrameRoot::Current() != nullptr);
    w.Add("DataCollectManager.scriptRoute", analytics && analytics->SendTidyEventCallback() &&
                                                analytics->SendCommonEventCallback() && analytics->SendFtueEventCallback());
    w.Add("ArchiveDataManager", Global::Singleton::IsCreateInstance<ArchiveSQL::ArchiveDataManager>() &&
                                    Global::Singleton::GetInstance<ArchiveSQL::ArchiveDataManager>()->IsInitialized());
    w.Add("FlyPathControl.assetLoader", Core::FlyPathControl::HasAssetLoader());
    w.Add("FlyPathManager", Global::Singleton::IsCreateInstance<Core::FlyPathManager>() &&
                                Global::Singleton::GetInstance<Core::FlyPathManager>()->IsInitialized());
    w.Add("EventTrackerMgr", Global::Singleton::IsCreateInstance<Tracking::EventTrackerMgr>() &&
                                 Global::Singleton::GetInstance<Tracking::EventTrackerMgr>()->IsInitialized());
    w.Add("AssetBundleUtility.resourceVersions", AssetBundleMgr::AssetBundleUtility::HasResourceVersions());
    w.Add("AssetBundleUtility.downloadingResource", AssetBundleMgr::AssetBundleUtility::HasDownloadingResourceQuery());
    w.Add("ContentVersionCheck.switch", AssetBundleMgr::ContentVersionCheck::HasSwitch());
    const AssetBundleMgr::AbDlcHooks dlc = AssetBundleMgr::AbDlcManager::GetHooks();
    w.Add("AbDlcManager.hooks.lightGm", static_cast<bool>(dlc.lightGm));
    w.Add("AbDlcManager.hooks.currentLevel", static_cast<bool>(dlc.currentLevel));
    return w;
}

void GameBoot::Shutdown() {
    if (!started_) return;
    started_ = false;
    engine::Application::Quit();
    Frame();
    AssetBundleMgr::KeyedAssets::Stop();
    AssetBundleMgr::ProtoResManager::Instance()->ReleaseBinaryBundle();
    AssetBundleMgr::StatisticsLogger::SetWatcher(nullptr);
    UninstallResourceQueries();
    UninstallContentModuleHooks();
    engine::AssetPackage::Shutdown();
    BundleResManager::Instance()->resBundles.clear();
    BundleResManager::SetOpener(nullptr);
    ZBDebug::Log("host", "{0} finished", {name_});
    Global::EngineHook::Uninstall();
    state_.reset();
}
