// The level engine's side of GameLogic: construction from the host's data,
// the first frame's init, the frame loop's host, message mode and tear-down,
// split positions, level counters and host services.

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "match3/bus/message_structs.h"
#include "match3/items/color_item.h"
#include "match3/board/collection_income_logic.h"
#include "match3/board/color_manager.h"
#include "match3/board/view_bridge.h"
#include "match3/core/hash_code_generator.h"
#include "match3/core/action_manager.h"
#include "match3/effects/effect_support.h"
#include "match3/effects/special_effects.h"
#include "match3/effects/gen_effect_logic.h"
#include "match3/effects/item_group_manager.h"
#include "match3/effects/key_frame_effect_clip_view_exec_clip.h"
#include "match3/rules/fall_logic.h"
#include "match3/rules/refresh_logic.h"
#include "match3/states/fail_logic.h"
#include "match3/states/recovery_level_utils.h"
#include "match3/states/game_states.h"
#include "match3/states/screen_touch_logic.h"
#include "match3/states/post_success_logic.h"
#include "match3/board/produce_logic.h"
#include "match3/items/game_item.h"
#include "match3/rules/game_data_init_logic.h"
#include "match3/level/level_data.h"
#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/core/game_status.h"
#include "match3/config/match_game_core_config.h"
#include "match3/rules/match_logic.h"
#include "match3/rules/swap_tip_logic.h"
#include "match3/bridge/game_logic_bridge.h"
#include "match3/bridge/guide_bridge.h"
#include "match3/core/incentive_logic.h"
#include "runtime/pools/referenced_pool.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/core/data_buff_streams_manager.h"
#include "match3/states/dda_manager.h"
#include "match3/states/game_mode.h"
#include "match3/states/logic_consume_processes.h"
#include "match3/config/view_data_config.h"

namespace Core {

// ---- construction and init ------------------------------------------------------

void GameLogic::construct(const GameLogicInitData& data) {
    // The host's fall curve spans the fall rectangle.
    GameLogicBridge::initAnimationCurve(fallMaxCol, fallMaxRow);

    persistentDataPath = data.persistentDataPath;
    version = data.version;
    isRecoveryLogic = data.recovery;
    activitySymbol = data.activitySymbol;
    levelDataType = data.levelDataType;
    superPinwheelType = data.superPinwheelType;
    isSaveGameOperLog = data.isSaveGameOperLog;
    levelData = data.levelData;

    const int32_t targetCount = levelData != nullptr ? static_cast<int32_t>(levelData->targets.size()) : 0;
    levelEliminate = std::make_unique<LevelEliminate>(this);
    stepEliminate = std::make_unique<StepEliminate>(targetCount);

    Instance = this;
    needActivityEffect = isNeedActivityEffect();
    fiveClonedItems.clear();
    hasDestroyedItemCells.clear();
    InitGameMessageMode();

    gameMode = MakeLevelPart<GameMode>(this, data.tools);
    levelMode = gameMode.get();
    DDAManager::Instance().SetLogic(this);
    failLogic = MakeLevelPart<FailLogic>(this, gameMode.get());
    postSuccessLogic = MakeLevelPart<PostSuccessLogic>(this, gameMode.get());
    produceContext.clear();
    groupProduceContext.assign(levelData != nullptr ? levelData->generatorGroups.size() : 0, ProduceContext{});
    // Bonus-time pools start full with every level, so replays match.
    ProduceLogic::ResetSuccessStatePools();

    setPatchConfigs(data.patchConfigs);
    startWithDoubleFiveItemTag = data.startWithDoubleFiveItemTag;
    bonusLevel = data.bonusLevel;
}

void GameLogic::init() {
    if (isInit) return;
    isInit = true;
    initLevelData();
    incentiveLogic = std::make_unique<IncentiveLogic>();
    incentiveLogic->onReset = [] { TargetMode::sameBatch.clear(); };
    initFSM();
    initGameData();
    startFSM();
    collectionIncomeLogic = std::make_unique<CollectionIncomeLogic>(this);
    DDAManager::Instance().InitDDAProgress();
}

void GameLogic::initLevelData() {
    if (levelData != nullptr) init(levelData);
    seed = levelSeed();
    operLog.saveTag = isSaveGameOperLog;
    operLog.version = version;
    operLog.levelId = levelData != nullptr ? levelData->levelId : 0;
    operLog.levelType = levelData != nullptr ? levelData->levelType : 0;
    operLog.levelDataGroupPrefix = levelDataType;
    operLog.seed = seed;
    operLog.step = levelData != nullptr ? levelData->steps : 0;
    operLog.bonusLevel = bonusLevel;
    operLog.startWithDoubleFiveItemTag = startWithDoubleFiveItemTag;
    operLog.activitySymbol = activitySymbol;
    operLog.maxInfiniteStepLevel = maxInfiniteStepLevel;
    operLog.isNewMatch = isNewMatch;
    operLog.viewLods = MatchGameCoreConfig::ViewLod();
    operLog.logicFrameRate = LogicFrameRate;
    for (int32_t id : getIssue()) operLog.issueList.push_back(id);
    operLog.superPinwheelType = superPinwheelType;
}

void GameLogic::initFSM() {
    setMatchRect(matchMinRow, matchMaxRow, matchMinCol, matchMaxCol);
    logicRunner.setMatchRect(matchMinRow, matchMaxRow, matchMinCol, matchMaxCol);
    setFallRect(0, rows - 1, 0, cols - 1);
}

void GameLogic::initGameData() {
    if (levelData != nullptr) initBoard();
}

void GameLogic::startFSM() { fsm.start(initState); }


// ---- frame loop host --------------------------------------------------------------









// ---- message mode and tear-down ---------------------------------------------------

void GameLogic::StartGameMessageMode() {
    if (ViewCenter) ViewCenter->Start();
    IsGameMessageStart = true;
}

void GameLogic::UpdateGameMessageMode(bool pause, float stepLength) {
    if (ViewCenter) ViewCenter->Update(pause, stepLength);
}


void GameLogic::destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    // The worker has left its loop before anything it touches goes.
    frameLoop_.GameEnd();
    frameLoop_.JoinWorker();
    DDAManager::Instance().ResetDDA();
    DataBuffStreamsManager::Instance().OnDestry();
    // No group outlives the board its items stand on.
    if (itemGroups == &ItemGroupManager::GetInstance()) ItemGroupManager::GetInstance().OnDestroy();
    gameEvents.clearEvents();
    if (ViewCenter) ViewCenter->Release();
    ViewCenter.reset();
    // The logic thread's temporary lists are not kept past their level.
    Core::ClearReferencedPools<1>();
    swapTips.clear();
    if (gameMode) gameMode->Release();
    GameLogic* previous = Instance;
    Instance = this;  // items read the running level while they are released
    releaseBoard();
    Instance = previous;
    levelData = nullptr;
    levelMode = nullptr;
    gameMode.reset();
    incentiveLogic.reset();
    Match3LogBridge::ClearMessageNum();
}

// ---- patches, events and counters -----------------------------------------------------












// ---- split positions ----------------------------------------------------------------






// ---- time conversions ---------------------------------------------------------------



// ---- the level's parts: made with the level, released with it -------------------

GameLogic::GameLogic() : GameLogic(GameLogicInitData{}) {}

GameLogic::GameLogic(const GameLogicInitData& data, std::shared_ptr<ILogicClock> clock)
    : frameLoop_(*this, std::move(clock)) {
    HashCodeGenerator::Reset();
    ViewGUIDGenerator::Reset();
    GUIDGenerator::Reset();
    // Class-wide state of the running level starts anew with each level.
    ActionManager::Registry().Clear();
    swapTips.clear();
    ViewBridge::ClearSetViewAniEnableMemo();
    ViewBridge::NewViewManagerInit();
    KeyFrameEffectClipViewExecClip::Install();
    Instance = this;
    BindLogicThread();

    auto own = [this](auto* s) {
        ownedStates_.emplace_back(s);
        fsm.registerState(s);
        return s;
    };
    fallMatchState = own(new FallMatchState());
    fallMatchRunner = fallMatchState;
    runActionState = own(new RunActionState());
    runActionRunner = runActionState;
    stableState = own(new StableState());
    swapState = own(new SwapState());
    successState = own(new SuccessState());
    postSuccessState = own(new PostSuccessState());
    postSuccessRunner = postSuccessState;
    initState = own(new InitState());
    refreshState = own(new RefreshState());
    failState = own(new FailState());

    colorManager = std::make_unique<ColorManager>(this);
    dataInitLogic = MakeLevelPart<GameDataInitLogic>(this);
    matchLogic = MakeLevelPart<MatchLogic>(this);
    swapTipLogic = MakeLevelPart<SwapTipLogic>(this);
    fallLogic = MakeLevelPart<FallLogic>(this);
    refreshLogic = MakeLevelPart<RefreshLogic>(this);
    genEffectLogic = MakeLevelPart<GenEffectLogic>(this);
    itemGroups = &ItemGroupManager::GetInstance();
    itemEffects = &SpecialEffects::Instance();
    // The colour bomb's burst runs the match search, which lives above the effects.
    Effects::HandleMatchHook() = [](const std::vector<GameCell*>& cells) {
        if (GameLogic* level = GameLogic::Instance; level != nullptr && level->matchLogic) level->matchLogic->handleMatch(cells);
    };
    screenTouchLogic = MakeLevelPart<ScreenTouchLogic>(this);
    swapTipSource = [this] { return swapTipLogic->getSwapTips(); };
    hasSwapTipSource = [this] { return swapTipLogic->hasSwapTip(); };
    levelInit = [this] { init(); };
    operLog.liveValues = [this] {
        return std::pair<int32_t, int64_t>(levelMode != nullptr ? levelMode->usedSteps() : 0, randomizer.seed());
    };
    // The recovery part declines while its saving is off or a replay holds a
    // record: that change is done with (the next one writes the file); only a
    // write that failed is kept for the next frame.
    operLog.writer = [this](const GameOperLog& log) {
        if (!RecoveryLevelUtils::saveTag() || RecoveryLevelUtils::OperLog() != nullptr) return true;
        return RecoveryLevelUtils::Save(persistentDataPath, log);
    };
    // Every item made asks for its kind's stable handler; a kind asked once has it (or has
    // none) for the rest of the level, so later asks are skipped.
    addStableHandleByItemType = [this, asked = std::vector<bool>()](ItemType type) mutable {
        const int32_t t = ToInt(type);
        if (t >= 0) {
            if (static_cast<std::size_t>(t) >= asked.size()) asked.resize(static_cast<std::size_t>(t) + 1, false);
            if (asked[static_cast<std::size_t>(t)]) return;
            asked[static_cast<std::size_t>(t)] = true;
        }
        stableState->addStableHandleByItemType(type);
    };
    destroyGenCoin = [this](GameItem* item) { postSuccessState->DestroyGenCoin(item); };
    logicMessageProcesses = [](LogicConsumeProcessManager& manager) { RegisterLogicConsumeProcesses(manager); };
    matchRectListener = [this](int32_t minR, int32_t maxR, int32_t minC, int32_t maxC) {
        swapTipLogic->setMatchRect(minR, maxR, minC, maxC);
        matchLogic->setMatchRect(minR, maxR, minC, maxC);
    };
    construct(data);
}




void GameLogic::setFallRect(int32_t minR, int32_t maxR, int32_t minC, int32_t maxC) {
    fallLogicRect = {minR, maxR, minC, maxC};
    if (fallLogic) fallLogic->setFallRect(minR, maxR, minC, maxC);
}

void GameLogic::initBoard() {
    if (boardInitialised_) return;
    boardInitialised_ = true;
    dataInitLogic->init();
}

}  // namespace Core
