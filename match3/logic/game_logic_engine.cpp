// The level engine's side of GameLogic: construction from the host's data,
// the first frame's init, the frame loop's host, message mode and tear-down,
// split positions, level counters and host services.

#include <algorithm>
#include <stdexcept>

#include "match3/bus/level_message_structs.h"
#include "match3/items/color_item.h"
#include "match3/logic/fail_logic.h"
#include "match3/logic/post_success_logic.h"
#include "match3/logic/produce_logic.h"
#include "match3/items/game_item.h"
#include "match3/level/game_data_init_logic.h"
#include "match3/level/level_data.h"
#include "match3/logic/game_cell.h"
#include "match3/logic/game_logic.h"
#include "match3/logic/game_status.h"
#include "match3/logic/match_game_core_config.h"
#include "match3/logic/match_logic.h"
#include "match3/logic/swap_tip_logic.h"
#include "match3/scene/game_logic_bridge.h"
#include "match3/scene/guide_bridge.h"
#include "match3/scene/incentive_logic.h"
#include "match3/scene/match3_log_bridge.h"
#include "match3/states/data_buff_streams_manager.h"
#include "match3/states/dda_manager.h"
#include "match3/states/game_mode.h"
#include "match3/view/view_data_config.h"

namespace Core {

// ---- construction and init ------------------------------------------------------

void GameLogic::construct(const GameLogicInitData& data) {
    // The host's fall curve spans the fall rectangle.
    GameLogicBridge::initAnimationCurve(fallMaxCol, fallMaxRow);

    persistentDataPath = data.persistentDataPath;
    version = data.version;
    // These values are only stored here; initLevelData() later copies several of them into
    // operLog.
    isRecoveryLogic = data.recovery;
    activitySymbol = data.activitySymbol;
    levelDataType = data.levelDataType;
    superPinwheelType = data.superPinwheelType;
    isSaveGameOperLog = data.isSaveGameOperLog;
    levelData = data.levelData;

    // Without a level record the level is built with zero targets.
    const int32_t targetCount = levelData != nullptr ? static_cast<int32_t>(levelData->targets.size()) : 0;
    levelEliminate = std::make_unique<LevelEliminate>(this);
    stepEliminate = std::make_unique<StepEliminate>(targetCount);

    Instance = this;
    needActivityEffect = isNeedActivityEffect();
    fiveClonedItems.clear();
    hasDestroyedItemCells.clear();
    InitGameMessageMode();

    // Must exist before failLogic and postSuccessLogic, which are given its plain pointer.
    gameMode = std::make_unique<GameMode>(this, data.tools);
    DDAManager::Instance().SetLogic(this);
    failLogic = std::make_unique<FailLogic>(this, gameMode.get());
    postSuccessLogic = std::make_unique<PostSuccessLogic>(this, gameMode.get());
    produceContext.clear();
    // One fresh context per generator group. init(record) replaces them only if the record's group
    // count differs.
    groupProduceContext.assign(levelData != nullptr ? levelData->generatorGroups.size() : 0, ProduceContext{});
    // Bonus-time pools start full with every level, so replays match.
    ProduceLogic::ResetSuccessStatePools();

    setPatchConfigs(data.patchConfigs);
    startWithDoubleFiveItemTag = data.startWithDoubleFiveItemTag;
    bonusLevel = data.bonusLevel;
}

// The order matters: initLevelData() sets rows, cols and the seed, initFSM() derives the fall
// rectangle from them, initGameData() sets up the board, and only then does startFSM() enter the
// first state. A second call does nothing.
void GameLogic::init() {
    if (isInit) return;
    isInit = true;
    initLevelData();
    incentiveLogic = std::make_unique<IncentiveLogic>();
    initFSM();
    initGameData();
    startFSM();
    const int32_t targetCount = levelData != nullptr ? static_cast<int32_t>(levelData->targets.size()) : 0;
    DDAManager::Instance().InitDDAProgress(targetCount);
}

void GameLogic::initLevelData() {
    if (levelData != nullptr) init(levelData);
    // Read back after init(levelData), because a record seed below 1 has been replaced by a drawn
    // one. The log must hold the seed that was really used.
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
    operLog.issueList = getIssue();
    operLog.superPinwheelType = superPinwheelType;
}

void GameLogic::initFSM() {
    setMatchRect(matchMinRow, matchMaxRow, matchMinCol, matchMaxCol);
    // logicRunner is not in ownedStates_, so setMatchRect() does not reach it and it is given the
    // bounds separately.
    logicRunner.setMatchRect(matchMinRow, matchMaxRow, matchMinCol, matchMaxCol);
    // The fall rectangle covers the whole board, whatever the match rectangle is. For 9 by 12
    // cells it is rows 0 to 8 and columns 0 to 11, both ends included.
    setFallRect(0, rows - 1, 0, cols - 1);
}

void GameLogic::initGameData() {
    // Without a record there is nothing to set the board up from, and the state machine starts
    // with no board set-up done.
    if (levelData != nullptr) initBoard();
}

void GameLogic::startFSM() { fsm.start(initState); }

void GameLogic::touchCells(const std::vector<RowCol>& rowCols) {
    // Exactly one or two positions are accepted. Anything else throws before frames or the state
    // machine is changed.
    if (rowCols.size() != 1 && rowCols.size() != 2) {
        throw std::invalid_argument("rowCols.Length != 1 && rowCols.Length != 2");
    }
    frames = 0;
    fsm.touchCells(rowCols);
}

// ---- frame loop host --------------------------------------------------------------

void GameLogic::TestUpdateLogic() {
    // Frames that arrive before init() has begun are ignored and are not counted.
    if (!isInit) return;
    // Read before anything is stepped, so the bonus-phase check below uses the state in which the
    // frame began, even if an action switches states.
    BaseState* current = fsm.currentState();
    ++fixframes;
    logicRunner.updateAction();
    fsm.updateAction();
    // The bonus phase steps the fall-and-match state's actions too.
    if (current != nullptr && current == postSuccessState) fallMatchState->updateAction();
    // Runs after the actions of this frame, so the state's logic sees their results.
    fsm.updateLogic();
    ++frames;
    ++debugFrames;
    ++totalFrames;
    DataBuffStreamsManager::Instance().Update();
}

bool GameLogic::currentStateNeedsTime() const {
    BaseState* current = fsm.currentState();
    return current != nullptr && current->isNeedAddTime();
}

// Only the time is passed on; the first argument, left unnamed, is not used.
void GameLogic::beginProducerFrame(int32_t, int32_t logicTimeMs) { messageCenter_->BeginFrame(logicTimeMs); }
void GameLogic::endProducerFrame() { messageCenter_->EndFrame(); }
bool GameLogic::producerHasMsg() const { return messageCenter_->HasMsg(); }

bool GameLogic::isIdleInSwapState() const {
    // Idle means that the swap state is current, it accepts touches and logicRunner has no action
    // left. A tool that has set startPauseTag also rules it out, while a missing gameMode or
    // toolState counts as no pause.
    if (!fsm.isSwapState() || !fsm.canTouch() || logicRunner.hasAction()) return false;
    return !(gameMode && gameMode->toolState && gameMode->toolState->startPauseTag);
}

void GameLogic::onInSwapAndCanTouch() {
    // Logic listeners are told before the message for the view is added.
    gameEvents.InSwapAndCanTouch();
    ProducerAddMessage(InSwapStateAndCanTouchViewConsumeStruct{});
}

void GameLogic::raiseGameLogicEnd() {
    if (gameEvents.GameLogicEnd.isSet()) gameEvents.GameLogicEnd();
}

void GameLogic::logException(const std::string& message) { Match3LogBridge::LogException(message); }

void GameLogic::ViewCountSub() {
    int32_t v = ViewCount.load(std::memory_order_acquire);
    // Lowers the counter without ever going below zero, even with several threads. A failed
    // exchange reloads v: if two threads both read 1, one stores 0 and the other then sees 0 and
    // stops.
    while (v > 0 && !ViewCount.compare_exchange_weak(v, v - 1, std::memory_order_acq_rel)) {
    }
}

// ---- message mode and tear-down ---------------------------------------------------

void GameLogic::StartGameMessageMode() {
    IsGameMessageStart = true;
    // BindLogicThread records the thread that runs it, so the callback makes IsLogicThread() true
    // on the worker. Without threaded logic the earlier binding stays in force.
    if (isThreadLogic.load(std::memory_order_acquire)) frameLoop_.StartWorker([this] { BindLogicThread(); });
}

void GameLogic::UpdateGameMessageMode(bool pause, float stepLength) {
    if (viewStepUpdate) viewStepUpdate(pause, stepLength);
}

void GameLogic::CloseGameMessageMode() {
    // A level that has already ended is not ended twice. The end event is raised from here only
    // when the logic has no thread of its own.
    if (GState() != GameState::End) GameEnd();
    if (!isThreadLogic.load(std::memory_order_acquire)) raiseGameLogicEnd();
}

void GameLogic::destroy() {
    // Only the first call does the work.
    if (destroyed_) return;
    destroyed_ = true;
    // The worker has left its loop before anything it touches goes.
    frameLoop_.GameEnd();
    frameLoop_.JoinWorker();
    DDAManager::Instance().ResetDDA();
    DataBuffStreamsManager::Instance().OnDestry();
    // Listeners are dropped before the items are released, so the release does not call back into
    // them.
    gameEvents.clearEvents();
    messageCenter_->Dispose();
    swapTips.clear();
    if (gameMode) gameMode->Release();
    GameLogic* previous = Instance;
    Instance = this;  // items read the running level while they are released
    releaseBoard();
    Instance = previous;
    // Cleared only after the board is gone. Code that handles a missing record, such as
    // initLevelData(), tests this pointer.
    levelData = nullptr;
    gameMode.reset();
    incentiveLogic.reset();
    Match3LogBridge::ClearMessageNum();
}

// ---- patches, events and counters -----------------------------------------------------

void GameLogic::setPatchConfigs(const nlohmann::json& table) {
    // A JSON null removes the current patches; any other value is converted by the bridge and
    // replaces them.
    if (table.is_null()) {
        patchConfigs.reset();
        return;
    }
    patchConfigs = GameLogicBridge::TransPatchConfig(table);
}

bool GameLogic::checkCurrentPatchNum(int32_t n) const {
    // True while fewer than n have been collected: with n = 5, a count of 4 gives true and 5 gives
    // false. Without levelEliminate the answer is false.
    return levelEliminate != nullptr && levelEliminate->getCollectActivityItem() < n;
}

void GameLogic::AddBattlePassToolEnergy(int32_t hashCode, int32_t row, int32_t col) {
    if (battlePassToolLogic) battlePassToolLogic(hashCode, row, col);
}

void GameLogic::TryAddHitByFiveNum(int32_t count) {
    // Hits made during gameMode's post-success state do not add to the total.
    if (gameMode != nullptr && fsm.currentState() == gameMode->postSuccessState) return;
    hitByFiveNum += count;
}

bool GameLogic::isFiveClonedProp(RowCol pos) const {
    return std::find(fiveClonedItems.begin(), fiveClonedItems.end(), pos) != fiveClonedItems.end();
}

// Having no gameMode counts as the first step.
bool GameLogic::isFirstStep() const { return gameMode == nullptr || gameMode->stepMode.useStepNum == 0; }

// Logs one used step, then tells the view and the listeners. Either cell may be null: without
// cell1 no position is stored, and a direction is stored only when both are given. Otherwise those
// fields of the entry keep their defaults.
void GameLogic::onUseStep(GameCell* cell1, GameCell* cell2) {
    GameOperLog::StepEntry entry;
    entry.useStepNum = gameMode != nullptr ? gameMode->stepMode.useStepNum : 0;
    entry.seed = randomizer.seed();
    entry.frame = Frame();
    if (cell1 != nullptr) entry.cell = cell1->getRowCol();
    if (cell1 != nullptr && cell2 != nullptr) entry.direction = static_cast<int32_t>(GetDirByCells(cell1, cell2));
    entry.enterSwapNum = enterSwapNum;
    // Written before the message and the event, so changes made by listeners cannot alter this
    // entry.
    operLog.onUseStep(entry);
    ProducerAddMessage(OnUseStepViewConsumeStruct{});
    gameEvents.onUseStep();
}

void GameLogic::setCellProducedIndexZero(int32_t row, int32_t col) {
    if (!isValidRowCol(row, col)) return;
    GameCell* cell = getCell(row, col);
    if (cell == nullptr) return;
    GameItem* item = cell->item();
    if (item != nullptr && item->beProducedIndex != 0) item->beProducedIndex = 0;
}

void GameLogic::triggerBoardShaken(int32_t strength) { GameLogicBridge::triggerBoardShaken(strength); }
void GameLogic::preparePhoneShaken(int32_t strength) { GameLogicBridge::preparePhoneShaken(strength); }
bool GameLogic::IsGuideIsOn() const { return GuideBridge::IsGuideIsOn(); }
float GameLogic::GetDelta(float current, float last) const {
    return GameLogicBridge::getAnimationCurveDelta2(current, last);
}
float GameLogic::GetDelta(float time) const { return GameLogicBridge::getAnimationCurveDelta1(time); }

int32_t GameLogic::leftStep() const { return gameMode != nullptr ? gameMode->stepMode.leftStep() : 0; }

void GameLogic::forEachMatchRectGameItem(const std::function<void(int32_t, ColorType)>& fn) const {
    // Visits the rectangle row by row with both ends included. Positions outside the board and
    // cells without an item are skipped, so fn is not called for them.
    for (int32_t r = matchMinRow; r <= matchMaxRow; ++r) {
        for (int32_t c = matchMinCol; c <= matchMaxCol; ++c) {
            GameCell* cell = getCell(r, c);
            if (cell == nullptr) continue;
            if (GameItem* item = cell->item()) fn(ToInt(item->itemType), item->color());
        }
    }
}

// ---- split positions ----------------------------------------------------------------

bool GameLogic::splitCellState(int32_t row, int32_t col, SplitCellState& s) const {
    GameCell* cell = getCell(row, col);
    // On false, s is left as the caller passed it, so its fields must not be used.
    if (cell == nullptr) return false;
    s.isUsed = cell->isUsed();
    s.isSplitCell = cell->isSplitCell;
    s.isHidden = cell->m_isHidden;
    s.isFiveItemSelected = cell->isFiveItemSelected;
    s.isGameItemDestroy = cell->isGameItemDestroy;
    GameItem* item = cell->item();
    s.isEmpty = item == nullptr;
    s.topIsCover = cell->isHasCoverGameItem();
    s.containDontDestroyItem = cell->containDontDestroyItem();
    // dynamic_cast of a null pointer gives null, so an empty cell is reported as holding no colour
    // item.
    s.itemIsColorItem = dynamic_cast<ColorItem*>(item) != nullptr;
    // An empty cell reports level 0; isEmpty tells it apart from an item whose level is 0.
    s.itemLevel = item != nullptr ? item->level() : 0;
    return true;
}

int32_t GameLogic::refreshSwapTips() {
    // The constructor installs a source, so this branch applies only after it has been cleared.
    // The result is then 1 or 0 and not a real count.
    if (!swapTipSource) {
        // Without the hint list only whether a move exists is known.
        swapTips.clear();
        return swapTipLogic != nullptr && swapTipLogic->hasSwapTip() ? 1 : 0;
    }
    swapTips = swapTipSource();
    int32_t moves = 0;
    for (const SwapTip& tip : swapTips) {
        GameCell* cell = getCell(tip.cell);
        // A click tip on a Five item stays in swapTips but is not counted as a move. Three tips,
        // one of them such a click, return 2.
        bool tapOnFive = tip.direction == SwapTipDirection::Click && cell != nullptr && cell->item() != nullptr &&
                         cell->item()->itemType == ItemType::Five;
        if (!tapOnFive) ++moves;
    }
    return moves;
}

bool GameLogic::checkCellIsSwapTip(int32_t row, int32_t col) const {
    if (swapTips.empty()) return false;
    // Only the first tip is examined, so cells that belong to later tips give false. A cell
    // matches as the tip's own cell or as one of its listed cells.
    const SwapTip& first = swapTips.front();
    RowCol pos(row, col);
    return first.cell == pos || std::find(first.cells.begin(), first.cells.end(), pos) != first.cells.end();
}

bool GameLogic::isVailCell(GameCell* cell) const {
    // The null test comes first because the cell is asked for its position.
    return cell != nullptr && SplitPositions::isVailCell(*this, cell->getRowCol());
}

std::optional<std::vector<RowCol>> GameLogic::GetSplitRowColList(RowCol core, int32_t count) {
    return SplitPositions::GetSplitRowColList(*this, core, count);
}

// ---- time conversions ---------------------------------------------------------------

float GameLogic::GetCustomData(ItemType itemType, const std::string& key) {
    return ViewDataConfig::GetCustomData(itemType, key);
}

int32_t GameLogic::AniTimeToFrame(float seconds) { return Core::AniFrame::AniTimeToFrame(seconds); }

int32_t GameLogic::OriFrameToMsTime(int32_t frames) {
    // The fraction is cut off, not rounded: 1 frame is 16.67 ms and gives 16, where TimeToMsTime
    // would give 17 for the same time.
    return static_cast<int32_t>(static_cast<float>(frames) / 60.0f * 1000.0f);
}

}  // namespace Core
