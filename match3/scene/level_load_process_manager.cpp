#include "match3/scene/level_load_process_manager.h"

#include <exception>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/time.h"
#include "match3/board/game_logic.h"
#include "match3/board/hit_manager.h"
#include "match3/scene/clips/view_exec_clip_types.h"
#include "match3/bridge/ab_test_logic_bridge.h"
#include "match3/bridge/game_logic_bridge.h"
#include "match3/bridge/match3_config_bridge.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/bridge/system_info_bridge.h"
#include "match3/bridge/time_bridge.h"
#include "match3/config/collection_income_config.h"
#include "match3/config/view_data_config.h"
#include "match3/level/level_data.h"
#include "match3/level/level_data_error.h"
#include "match3/scene/game_logic_call.h"
#include "match3/scene/game_message_view.h"
#include "match3/scene/game_res_manager.h"
#include "match3/scene/game_scene.h"
#include "match3/scene/game_target_res_manager.h"
#include "match3/scene/level_guide_manager.h"
#include "match3/scene/pre_load_manager_game_res.h"
#include "match3/scene/view_controller.h"
#include "match3/scene/viewactions/swap_view_actions.h"
#include "match3/scene/level_asset_loader.h"
#include "match3/view/engine_view_z_order.h"
#include "match3/view/game_view_logic.h"
#include "match3/view/new_view_manager.h"
#include "match3/view/view_com_kinds.h"
#include "runtime/core/co_scheduler.h"
#include "runtime/core/interval_monitor.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/platform/ab_test_logic.h"
#include "runtime/platform/platform_tool.h"
#include "runtime/platform/sys_config.h"

namespace Core {

using Framework::Tasks::Task;
using Framework::Tasks::TaskCompletionSource;

namespace {

std::unique_ptr<LevelLoadProcessManager>& levelLoadProcessManagerInstanceSlot() {
    static std::unique_ptr<LevelLoadProcessManager> instance;
    return instance;
}

// The manager now, if one is made; null after a reset until the next is.
LevelLoadProcessManager* LiveManager() { return levelLoadProcessManagerInstanceSlot().get(); }

// A reader that reports a bad table fails its step.
void require(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string(what) + " could not be read");
}

// Every task of the list has finished; the first failure is rethrown.
void waitAll(const std::vector<Task<void>>& tasks) {
    for (const auto& t : tasks) t.Wait();
    for (const auto& t : tasks) t.Result();
}

// Each task awaited in turn (continuing on the calling thread's context).
Task<void> awaitAll(std::vector<Task<void>> tasks) {
    for (auto& t : tasks) co_await t;
}

// Ends when the task ends, whether or not it failed.
Task<void> settle(Task<void> task) {
    try {
        co_await task;
    } catch (...) {
    }
}

}  // namespace

const char* LevelLoadProcessTypeName(LevelLoadProcessType t) {
    switch (t) {
        case LevelLoadProcessType::None: return "None";
        case LevelLoadProcessType::InProgress: return "InProgress";
        case LevelLoadProcessType::Completed: return "Completed";
        case LevelLoadProcessType::Failed: return "Failed";
    }
    return "None";
}

LevelLoadProcessManager& LevelLoadProcessManager::Instance() {
    auto& slot = levelLoadProcessManagerInstanceSlot();
    if (!slot) slot = std::make_unique<LevelLoadProcessManager>();
    return *slot;
}

void LevelLoadProcessManager::ResetForTests() { levelLoadProcessManagerInstanceSlot().reset(); }

std::optional<std::string> LevelLoadProcessManager::MiddleName(int64_t levelType) {
    if (levelType == 7) return std::string("Extra");
    if (levelType == 6) return std::string("BonusCoin");
    return std::nullopt;
}

bool LevelLoadProcessManager::IsNeedLoad(const LevelLoadParams& params) const {
    if (!last_ || !(*last_ == params)) return true;
    return ViewDataConfig::IsNeedLoad();
}

void LevelLoadProcessManager::LoadProcessHurry() {
    if (ViewDataConfig::IsNeedLoad()) ViewDataConfig::HurryStart();
}

void LevelLoadProcessManager::fail(int32_t levelId, const std::string& reason) {
    loadCompletedType = LevelLoadProcessType::Failed;
    levelData_.reset();
    last_.reset();
    Match3LogBridge::LogError("LevelLoadProcessManager: level " + std::to_string(levelId) + " failed to load: " + reason);
    if (onLoadFailed) onLoadFailed(levelId, reason);
}

void LevelLoadProcessManager::StartLoadProcess(const LevelLoadParams& params, bool isAsync) {
    if (ZBDebug::EnableLog.load()) {
        Match3LogBridge::Log("LevelLoadProcessManager.StartLoadProcess levelId: " + std::to_string(params.levelId) +
                             ", levelDataType: " + params.levelDataType.value_or("") +
                             ", levelType: " + std::to_string(params.levelType) +
                             ", loadCompletedType: " + LevelLoadProcessTypeName(loadCompletedType));
    }
    if (loadCompletedType == LevelLoadProcessType::InProgress) return;
    loadCompletedType = LevelLoadProcessType::InProgress;
    IntervalMonitor::Begin(IntervalMonitor::GameConfigData);
    InitBridge();
    // The level's view templates name their item view components by kind.
    RegisterViewComKinds();
    LogicTime::LogicFrameRate = params.logicFps;
    GameLogic::isNewMatch = params.isNewMatch;
    task_ = loadRoutine(params, isAsync);
}

Task<void> LevelLoadProcessManager::loadRoutine(LevelLoadParams p, bool isAsync) {
    std::vector<Task<void>> all;
    std::vector<Task<void>> firstWave;
    std::unique_ptr<::LevelData> record;
    bool readLevel = false;
    std::exception_ptr failure;
    try {
        const std::string lods = p.viewLods.value_or("");
        // a. Engine configuration.
        if (GameLogic::IsGameConfigNeedLoad(p.logicFps, p.isNewMatch, lods)) {
            GameLogic::LoadMatchGameCore();
            auto t = Framework::Tasks::CoScheduler::RunTask([fps = p.logicFps, nm = p.isNewMatch, lods] {
                require(GameLogic::InitGameConfig(fps, nm, lods), "MatchGameCore");
            });
            all.push_back(t);
            firstWave.push_back(t);
        }
        // b. Hit tables, by the pinwheel variant.
        if (HitManager::IsNeedLoad(p.superPinwheelType)) {
            HitManager::LoadTable(p.superPinwheelType);
            all.push_back(Framework::Tasks::CoScheduler::RunTask([] { require(HitManager::ReadTable(), "HitSystem tables"); }));
        }
        // c. Income tables.
        if (CollectionIncomeConfig::IsNeedLoad()) {
            CollectionIncomeConfig::LoadTable();
            all.push_back(Framework::Tasks::CoScheduler::RunTask([] { require(CollectionIncomeConfig::ReadTable(), "HitSystem/Income"); }));
        }
        // d. View template tables.
        GameResManager& res = GameResManager::Instance();
        if (res.IsNeedLoad()) {
            res.Init();
            res.LoadTable();
            auto t = Framework::Tasks::CoScheduler::RunTask([&res] { require(res.ReadTable(), "InLevelViewConfig/GameRes_Element"); });
            all.push_back(t);
            firstWave.push_back(t);
        }
        // e. Target template tables: the instance reads them when it is created.
        if (GameTargetResManager& targets = GameTargetResManager::Instance(); targets.IsNeedLoad()) {
            targets.Init();
            targets.LoadTable();
            auto t = Framework::Tasks::CoScheduler::RunTask([&targets] { targets.ReadTable(); });
            all.push_back(t);
        }
        // g. View configuration tables (the per-view clip tables on the calling thread).
        if (ViewDataConfig::IsNeedLoad()) {
            ViewDataConfig::LoadTable();
            auto read = Framework::Tasks::CoScheduler::RunTask([] { ViewDataConfig::ReadTable(); });
            if (!isAsync) read.Wait();
            co_await read;
            if (isAsync) {
                auto loadItemTable = ViewDataConfig::LoadItemTableAsync();
                co_await loadItemTable;
            } else {
                ViewDataConfig::LoadItemTable();
            }
            auto items = Framework::Tasks::CoScheduler::RunTask([] { ViewDataConfig::ReadItemTable(); });
            if (!isAsync) items.Wait();
            co_await items;
            ViewDataConfig::LoadOver();
        }
        // h. Drawing orders.
        if (EngineViewZOrder::IsNeedLoad()) {
            EngineViewZOrder::LoadTable();
            auto t = Framework::Tasks::CoScheduler::RunTask([] { EngineViewZOrder::ReadTable(); });
            all.push_back(t);
            firstWave.push_back(t);
        }
        // i. Preload configuration.
        PreLoadManagerGameRes::Instance().InitLoadSceneObject();
        if (PreLoadManagerGameRes& preload = PreLoadManagerGameRes::Instance(); preload.IsNeedLoad()) {
            preload.LoadConfig();
            auto t = Framework::Tasks::CoScheduler::RunTask([&preload] { preload.InitConfig(); });
            all.push_back(t);
            firstWave.push_back(t);
        }
        // j. The guide catalog of the level data group. The test scene loads
        // its guides itself, once the level's lines are its own.
        const bool guides = !(testGameAvailable && testGameAvailable());
        std::optional<Task<void>> catalog;
        if (guides) catalog = LoadGuideCatalogs(p.levelDataType, p.levelId);
        // k. The level record, unless the same level was loaded last.
        readLevel = !(last_ && last_->levelId == p.levelId && last_->levelDataType == p.levelDataType &&
                      last_->levelType == p.levelType && levelData_);
        if (readLevel) {
            levelData_.reset();
            ++levelFileReads;
            auto bytes = Match3ConfigBridge::LoadLevelDataBytes(p.levelId, p.levelDataType.value_or(""),
                                                                MiddleName(p.levelType));
            // The host's loader says why (no file, or one that does not convert).
            if (!bytes) throw std::runtime_error("the level data of level " + std::to_string(p.levelId) + " did not load");
            auto parse = Framework::Tasks::CoScheduler::RunTask([&record, b = std::move(*bytes), id = p.levelId] {
                record = LevelData::Load(b, "level_" + std::to_string(id));
            });
            all.push_back(parse);
            firstWave.push_back(parse);
        }
        if (isAsync) {
            auto awaitAllTask = awaitAll(firstWave);
            co_await awaitAllTask;
        } else {
            waitAll(firstWave);
        }
        if (record) levelData_ = std::move(record);
        std::optional<std::set<ItemType>> levelItemTypes;
        if (!isNotStartPreLoad) {
            PreLoadManagerGameRes& preload = PreLoadManagerGameRes::Instance();
            levelItemTypes = preload.setLevelData(levelData_.get());
            preload.preLoad_start();
        }
        // The level's guides read the catalog, and pick the extra guides by the level's item kinds.
        // A group without a readable catalog plays without guides.
        bool catalogRead = true;
        if (catalog) {
            if (isAsync) {
                auto settled = settle(*catalog);
                co_await settled;
            } else {
                catalog->Wait();
            }
            try {
                catalog->Result();
            } catch (const std::exception& e) {
                catalogRead = false;
                Match3LogBridge::LogError(e.what());
            }
        }
        if (guides && catalogRead)
            if (auto read = LoadLevelGuideData(p.levelId, p.isMaster, levelItemTypes)) all.push_back(*read);
        if (isAsync) {
            auto awaitAllTask = awaitAll(all);
            co_await awaitAllTask;
        } else {
            waitAll(all);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Workers still running write only their own tables; wait for them
        // so that nothing outlives this routine's locals.
        for (const auto& t : all) t.Wait();
        std::string reason = "unknown failure";
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            reason = e.what();
        } catch (...) {
        }
        fail(p.levelId, reason);
        co_return;
    }
    last_ = p;
    loadCompletedType = LevelLoadProcessType::Completed;
    IntervalMonitor::End(IntervalMonitor::GameConfigData);
}

std::optional<Task<void>> LevelLoadProcessManager::LoadGuideCatalogs(const std::optional<std::string>& levelDataType,
                                                                   int32_t levelId) {
    return LevelGuideManager::Instance().LoadLevelGuideCatalog(levelDataType.value_or(""), levelId);
}

std::optional<Task<void>> LevelLoadProcessManager::LoadLevelGuideData(
    int32_t levelId, bool isMaster, const std::optional<std::set<ItemType>>& levelDataHasItemType) {
    return LevelGuideManager::Instance().LoadLevelGuideData(levelId, isMaster,
                                                           levelDataHasItemType.value_or(std::set<ItemType>{}));
}

void LevelLoadProcessManager::InitBridge() {
    if (bridgeInited) return;
    bridgeInited = true;
    ViewExecClipTypes::Install();
    InstallSwapTipViews();
    // A view cell that re-sorts its layers frees the frozen board image, so the next frame is captured again.
    NewViewManager::captureGameCamera = [] { ViewController::CaptureGameCamera(); };
    TimeBridge::SetRealtimeSource([] { return engine::Time::realtimeSinceStartup(); });
    TimeBridge::SetTimeSource([] { return engine::Time::time(); });
    TimeBridge::SetFixedTimeSource([] { return engine::Time::fixedTime(); });
    TimeBridge::SetTimeScaleAccess([] { return engine::Time::timeScale(); },
                                   [](float v) { engine::Time::SetTimeScale(v); });
    if (PlatformTool* tool = PlatformTool::Instance()) SystemInfoBridge::SetDeviceUniqueIdentifier(tool->getDeviceID());
    Match3LogBridge::SetLog([](std::string_view m) { ZBDebug::Log(m); });
    // The host's log prints only while its switch is on.
    Match3LogBridge::SetLogNoConditional([](std::string_view m) { ZBDebug::Log(m); });
    Match3LogBridge::SetLogWarning([](std::string_view m) { ZBDebug::LogWarning(m); });
    Match3LogBridge::SetLogError([](std::string_view m) { ZBDebug::LogError(m); });
    Match3LogBridge::SetLogException([](std::string_view m) { ZBDebug::LogException(m); });
    Match3ConfigBridge::SetDataPath(SysConfig::dataPath());
    Match3ConfigBridge::SetPersistentDataPath(SysConfig::persistentDataPath());
    Match3ConfigBridge::SetExistEntryAddress([](std::string_view name) {
        auto path = Match3ConfigBridge::ConfigAssetPath(name);
        return path && LevelAssetLoader::Has(*path);
    });
    Match3ConfigBridge::SetReadConfig([](std::string_view name) -> std::optional<Match3ConfigBridge::Bytes> {
        auto path = Match3ConfigBridge::ConfigAssetPath(name);
        if (!path) {
            Match3LogBridge::LogError("Match3ConfigBridge.ReadConfig: refused table name " + std::string(name));
            return std::nullopt;
        }
        if (!LevelAssetLoader::Has(*path)) return std::nullopt;
        return LevelAssetLoader::LoadText(*path);
    });
    // The A/B test service answers nothing while its scripts are missing; it is
    // looked up per call, so a service replaced later is the one asked.
    ABTestLogicBridge::Callbacks ab;
    ab.getTestContentDataType = [](int32_t index) {
        AbTestLogic* s = AbTestLogic::GetInstance();
        return s != nullptr ? s->GetTestContentDataType(index).value_or("") : std::string();
    };
    ab.getTestContentGroupPrefix = [](int32_t index) {
        AbTestLogic* s = AbTestLogic::GetInstance();
        return s != nullptr ? s->GetTestContentGroupPrefix(index).value_or("") : std::string();
    };
    ab.getLevelDataGroupPrefix = [] {
        AbTestLogic* s = AbTestLogic::GetInstance();
        return s != nullptr ? s->GetLevelDataGroupPrefix().value_or("") : std::string();
    };
    ABTestLogicBridge::Install(std::move(ab));
    GameLogicBridge::Callbacks cb;
    cb.initPostMain = [] { GameMessageView::Instance()->Init(); };
    cb.postMain = [](std::function<void()> action) { GameMessageView::PostMain(std::move(action)); };
    // The bridges outlive any one manager (a reset one is made again), so
    // they find the live one at each call rather than keep this one.
    cb.isTestGame = [] {
        const LevelLoadProcessManager* m = LiveManager();
        return m != nullptr && m->testGameAvailable && m->testGameAvailable();
    };
    cb.isTestGamePlaying = [] {
        const LevelLoadProcessManager* m = LiveManager();
        return m != nullptr && m->testGamePlaying && m->testGamePlaying();
    };
    // In the test scene its replay robot; otherwise the level scene's.
    cb.isRobotRecoveryMode = [] {
        const LevelLoadProcessManager* m = LiveManager();
        if (m != nullptr && m->testGameAvailable && m->testGameAvailable())
            return m->hasRecoveryRobot && m->hasRecoveryRobot();
        return GameScene::ReplayRobotPresent();
    };
    // Command sounds stay silent while a record replays, and under the test scene's robot.
    GameViewLogic::host.soundMuted = [] {
        if (GameScene::Instance != nullptr && GameScene::Instance->isInRecovery) return true;
        const LevelLoadProcessManager* m = LiveManager();
        return m != nullptr && m->testGameRobotOn && m->testGameRobotOn();
    };
    _leftStep.store(0);
    cb.setLeftStep = [](int32_t n) {
        if (LevelLoadProcessManager* m = LiveManager()) m->_leftStep.store(n, std::memory_order_relaxed);
    };
    cb.getLeftStep = [] {
        const LevelLoadProcessManager* m = LiveManager();
        return m != nullptr ? m->_leftStep.load(std::memory_order_relaxed) : 0;
    };
    cb.viewConsumeProcessManagerInit = [](ViewMessageProcessMap& map) {
        GameLogicCall::ViewConsumeProcessManagerInit(map);
    };
    // The instance is looked up once here, not on each of the many curve reads.
    GameLogicCall* call = &GameLogicCall::Instance();
    // Each new curve is handed to the bridge as well, which then reads it
    // directly (the same curve GetDelta reads).
    cb.initAnimationCurve = [call](int32_t col, int32_t row) {
        call->initAnimationCurve(col, row);
        GameLogicBridge::SetAnimationCurveDelta1(
            [](const void* curve, float t) { return static_cast<const engine::AnimationCurve*>(curve)->Evaluate(t); },
            call->Curve());
    };
    cb.getAnimationCurveDelta1 = [call](float t) { return call->GetDelta(t); };
    cb.getAnimationCurveDelta2 = [call](float c, float l) { return call->GetDelta(c, l); };
    cb.triggerBoardShaken = [](int32_t) {};
    cb.preparePhoneShaken = [](int32_t) {};
    GameLogicBridge::Install(std::move(cb));
}

}  // namespace Core
