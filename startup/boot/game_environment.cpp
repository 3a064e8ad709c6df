#include "startup/boot/game_environment.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/game_object.h"
#include "engine/instantiate.h"
#include "engine/template_check.h"
#include "engine/object.h"
#include "engine/resources.h"
#include "match3/bridge/game_logic_bridge.h"
#include "match3/bus/message_record.h"
#include "net/bh_network_manager.h"
#include "runtime/core/co_scheduler.h"
#include "startup/update/update_manager.h"
#include "runtime/core/engine_thread_detect.h"
#include "runtime/core/event_update_env.h"
#include "runtime/core/interval_monitor.h"
#include "runtime/core/main_thread_task_manager.h"
#include "runtime/core/singleton.h"
#include "runtime/core/timer_update_env.h"
#include "runtime/diagnostics/dynamic_frame.h"
#include "runtime/logging/debug.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/platform/platform_tool.h"
#include "data/storage/player_archive.h"
#include "services/files/account_manager.h"
#include "services/gm/gm_behaviour.h"
#include "services/analytics/data_collect_manager.h"
#include "services/lua/binding/lua_env.h"
#include "services/lua/lua_manager.h"
#include "services/stopwatch/process_stream_watch_manager.h"
#include "startup/boot/boot_content_hooks.h"
#include "startup/boot/booting_up_common.h"
#include "startup/boot/player_level.h"
#include "startup/config/app_config.h"
#include "startup/config/path_def.h"

using Global::Singleton;

namespace {
void GameEnvironmentWatch(const std::string& text) { ProcessStreamWatchManager::Instance()->Watch(1, 1008, {text}); }

// The GM screen's wipe reaches the player's archives, the account and the
// app's exit; the worlds' layers add what they reach to these.
void InstallGmHooks() {
    GmHooks h = GmBehaviour::CurrentHooks();
    h.disposeArchive = [] { storage::PlayerArchive::Dispose(); };
    h.deleteUserData = [] { AccountManager::DeleteUserData(); };
    h.exitApp = [] { Core::PlatformTool::Instance()->Exit(0); };
    GmBehaviour::SetHooks(std::move(h));
    // The GM speeds of the home and the level apply at each scene load.
    GmBehaviour::InstallSceneHook();
}

// The start-up root the built-in resources describe ("Root.json"), made
// once from its tree (a resource template would wake its components twice);
// none when the resources hold no such tree, and none, with the fault
// logged, for a tree that does not build.
engine::GameObject* MakeStartupRoot() {
    const std::optional<std::string> text = engine::Resources::LoadText("Root");
    if (!text) return nullptr;
    return engine::BuildTemplateText(
        *text, [](const std::string& fault) { Debug::LogError("GameEnvironment - Root: " + fault); }, "Root");
}

std::mutex g_resolverMutex;
std::vector<std::string> g_resolverChain;
}  // namespace

void GameEntry::Start() {
    engine::Object::DontDestroyOnLoad(gameObject());
    BootingUpCommon::SetMainUIRoot(mainUIRoot);
    Singleton::GetInstance<GameEnvironment>();
}

void GameEnvironment::Init() {
    try {
        // Number formatting here never depends on the device's culture (the C
        // locale is the only one this process uses).
        ProcessStreamWatchManager::InstallSceneHook();
        InstallGmHooks();
        ProcessStreamWatchManager::Instance()->BeginStreamWatch(1);
        GameEnvironmentWatch("GameEnvironment Init");
        SetUpEnvironments();
        IntervalMonitor::Begin(" BootingUp ");
        _IsUMPInit = true;
        SetupLua();
    } catch (const std::exception& e) {
        Debug::LogError(std::string("GameEnvironment Exception:") + e.what());
    }
}

void GameEnvironment::SetUpEnvironments() {
    BH_NetworkManager::Instance();
    // The player's level follows the player data the server sends.
    InstallPlayerDataLevel();
    // The network layer's GM proxy switch saves through the application configuration.
    BH_NetworkManager::SetProxyServerChanger(
        [](const std::string& address) { AppConfig::Instance().ChangeProxyServerUrl(address); });
    // A stall record also keeps the bus log of that moment; the QA test game leaves the file alone.
    Global::EngineThreadDetect::SetRecordSavedHook([] { Core::MessageRecord::SaveMessage(true); });
    Global::EngineThreadDetect::SetTestGameCheck([] { return Core::GameLogicBridge::IsTestGame(); });
    Singleton::GetInstance<Global::EngineThreadDetect>();
    Global::DynamicFrameHooks::Current().sendDynamicFrame = [](int32_t result, int32_t middle, const std::string& all) {
        DataCollectManager::Record r = DataCollectManager::Record::object();
        r["result_frame"] = result;
        r["middle_frame"] = middle;
        r["average_frame"] = all;
        if (auto* dc = DataCollectManager::Instance()) dc->SafeSendEvent("dynamic_frame", r);
    };
    Singleton::GetInstance<Global::TimerUpdateEnv>();
    Singleton::GetInstance<Global::EventUpdateEnv>();
    Singleton::GetInstance<AssetsUpdateEnv>();
    Singleton::GetInstance<Global::MainThreadTaskManager>();
    const BootContentHooks hooks = BootContentHooks::Current();
    if (hooks.startAssetLoader) hooks.startAssetLoader();
    DataCollectManager::Init();
    HTTPManager::MaxConnectionIdleTimeSeconds = 60;
    PathDef::Init();
    JsonResolverSetup::InstallDefault();
    ZBDebug::Log("AppMain - Json 设置解析器");
    GameEnvironmentWatch("Json Init");
    // The start-up root (the frame-rate controller on it) stays for the whole run.
    if (engine::GameObject* root = MakeStartupRoot()) engine::Object::DontDestroyOnLoad(root);
    HTTPManager::IsThreaded = true;
    HTTPManager::ReceiveBufferSize = 1048576;
    GameEnvironmentWatch("GameEnvironment SetUpEnvironments");
}

void GameEnvironment::SetupLua() { setupLuaTask = SetupLuaAsync(); }

Framework::Tasks::Task<void> GameEnvironment::SetupLuaAsync() {
    try {
        auto run = BootContentHooks::Run(BootContentHooks::Current().loadBootingUpLua);
        co_await run;
        GameEnvironmentWatch("GameEnvironment SetupLua");
        while (!_IsUMPInit) co_await Framework::Tasks::CoScheduler::YieldTask();
        _isInitialized = true;
        LuaManager::Instance()->BootingUpInit();
    } catch (const Lua::LuaException& e) {
        // The Lua host logged the error with its trace where it met it.
        if (!e.told()) Debug::LogError(std::string("GameEnvironment SetupLua: ") + e.what());
        throw;
    } catch (const std::exception& e) {
        Debug::LogError(std::string("GameEnvironment SetupLua: ") + e.what());
        throw;
    }
}

std::string GameEnvironment::GetStackTrack() { return "GameEnvironment"; }

void AssetsUpdateEnv::Init() {
    _versionUpdateController = std::make_unique<VersionUpdateController>();
    _isInitialized = true;
}

void AssetsUpdateEnv::Update() {
    const BootContentHooks hooks = BootContentHooks::Current();
    if (IsNeedUpdate && hooks.isContentUpdatable && hooks.isContentUpdatable() && _versionUpdateController)
        _versionUpdateController->Update();
    // The update manager's download routines advance once per frame.
    if (UpdateManager* manager = UpdateManager::InstanceIfAlive()) manager->Update();
}

void AutomationUpdateEnv::Init() {
    _isInitialized = true;
    StartAutomation();
}

void AutomationUpdateEnv::StartAutomation() { ZBDebug::Log("AppMain - 初始化自动化功能"); }

void JsonResolverSetup::InstallDefault() {
    std::lock_guard<std::mutex> lock(g_resolverMutex);
    g_resolverChain = {"GeneratedResolver", "BuiltinResolver", "EnumResolver", "EngineTypeResolver"};
}

std::vector<std::string> JsonResolverSetup::DefaultChain() {
    std::lock_guard<std::mutex> lock(g_resolverMutex);
    return g_resolverChain;
}
