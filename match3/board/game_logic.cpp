/*
 * Builds and owns the board of a running level, steps it frame by frame and answers questions
 * about it. The geometry from init must be in place before buildBoardArrays makes the slots and
 * cells, since their numbers come from rows and cols. After that each TestUpdateLogic call
 * advances actions and the state machine by one step. The grids hold plain pointers into block
 * storage, so everything that refers to a cell depends on releaseBoard and its order. Other
 * threads can hand work over through a locked queue, which updateConsumer empties, and the
 * optional producer, consumer and level mode are tested for null before use.
 */
#include "match3/board/game_logic.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <memory>
#include <new>
#include <random>
#include <string>

#include "match3/board/collection_income_logic.h"
#include "match3/items/game_item.h"
#include "match3/level/level_data.h"
#include "match3/core/action_manager.h"
#include "match3/board/color_manager.h"
#include "match3/core/data_buff_streams_manager.h"
#include "match3/core/incentive_logic.h"
#include "match3/items/color_item.h"
#include "match3/board/game_border_cell.h"
#include "match3/board/game_cell.h"
#include "match3/board/level_mode.h"
#include "match3/board/view_bridge.h"
#include "match3/bridge/game_logic_bridge.h"
#include "match3/bridge/guide_bridge.h"
#include "match3/bus/message_structs.h"
#include "match3/config/view_data_config.h"
#include "match3/bridge/match3_log_bridge.h"
#include "runtime/logging/zb_debug.h"

namespace Core {





void GameLogic::init(::LevelData* record) {
    // The pointer is kept and the record is not copied, so it has to live as long as the level
    // reads it.
    levelData = record;
    initGeometry(record->rows, record->cols, record->seed, record->minRow, record->maxRow, record->minCol,
                 record->maxCol);
    levelStart.levelId = record->levelId;
    levelStart.levelType = record->levelType;
    levelStart.steps = record->steps;
    // A record given only now (tools, tests) still gets one context per group.
    if (groupProduceContext.size() != record->generatorGroups.size()) {
        // Contexts already prepared in the right number are left untouched, with whatever they
        // hold.
        groupProduceContext.assign(record->generatorGroups.size(), ProduceContext{});
    }
}

void GameLogic::initGeometry(int32_t r, int32_t c, int32_t seed, int32_t usedMinRow, int32_t usedMaxRow,
                             int32_t usedMinCol, int32_t usedMaxCol) {
    rows = r;
    cols = c;
    // With no cells built yet this sets both limits to zero; buildGameCells calls it again once
    // the array is filled.
    updateCellLimits();
    // Zero or a negative seed asks for one drawn from the clock. The drawn value, not the
    // requested one, then goes into levelStart and the level's randomizer.
    if (seed < 1) {
        std::mt19937 clock(static_cast<uint32_t>(GameLogicBridge::ClockSeed()));
        seed = std::uniform_int_distribution<int32_t>(0, 2147483645)(clock);
    }
    levelSeed_ = seed;
    levelStart.seed = seed;
    randomizer = Randomizer(seed);
    {
        // The second generator takes its seed from the clock even when the level's seed is given,
        // so its draws neither repeat with the level nor advance the level's sequence. The XOR
        // makes its start differ from the one above if both read the same clock value.
        std::mt19937 clock(static_cast<uint32_t>(GameLogicBridge::ClockSeed()) ^ 0x9E3779B9u);
        systemRandomizer = Randomizer(std::uniform_int_distribution<int32_t>(0, 2147483645)(clock));
    }
    // The middle of the used rectangle lies at the board's reference point.
    float midCol = static_cast<float>(usedMinCol + usedMaxCol) / 2.0f;
    float midRow = static_cast<float>(usedMinRow + usedMaxRow) / 2.0f;
    // Used columns 0 to 8 have their middle at 4, so x shifts by -4 cell widths. Used rows 2 to 6
    // also give 4, but y shifts by +4 cell heights because y falls as rows grow. Rows 0 to 3 give
    // 1.5, which the float division keeps.
    offsetXY = Point(-midCol * CellWidth, midRow * CellHeight);
}


// Each builder appends to storage, so a board is released before another is built in the same
// object.
void GameLogic::buildBoardArrays() {
    buildHorBorderCells();
    buildVerBorderCells();
    buildLinkBorderCells();
    buildGameCells();
}

namespace {
// The slots are made in place in their block storage.
template <class Grid>
void BuildGameLogicSlotGrid(std::deque<GameBorderCell>& storage, Grid& grid, int32_t nRows, int32_t nCols,
                            BorderDirection direction) {
    // A negative size is raised to zero first; cast as it is, it would become a huge unsigned
    // number.
    grid.assign(static_cast<std::size_t>(std::max(nRows, 0)), {});
    for (int32_t r = 0; r < nRows; ++r) {
        grid[r].resize(static_cast<std::size_t>(std::max(nCols, 0)));
        // Adding at the end of a std::deque leaves references to its elements valid, so earlier
        // pointers stay good while all three grids share this storage. A vector could move the
        // slots as it grows.
        for (int32_t c = 0; c < nCols; ++c) grid[r][c] = &storage.emplace_back(r, c, direction);
    }
}
}  // namespace

void GameLogic::buildHorBorderCells() {
    // Rows of cells have one more edge line than rows: 9 rows need 10, so the top and bottom cells
    // have outer slots too.
    BuildGameLogicSlotGrid(slotStorage_, gameHorBorderCells, rows + 1, cols, BorderDirection::Horizontal);
}

void GameLogic::buildVerBorderCells() {
    BuildGameLogicSlotGrid(slotStorage_, gameVerBorderCells, rows, cols + 1, BorderDirection::Vertical);
}

void GameLogic::buildLinkBorderCells() {
    // One more in both directions: a board of 2 by 3 cells gets 3 by 4 = 12 link slots.
    BuildGameLogicSlotGrid(slotStorage_, gameLinkBorderCells, rows + 1, cols + 1, BorderDirection::Link);
}

// Sets aside raw room without building a cell. A block does not grow, so the cells in it keep
// their addresses when another block is added.
void GameLogic::CellBlocks::reserve(std::size_t n) {
    if (n == 0) return;
    blocks_.push_back(Block{std::allocator<GameCell>().allocate(n), 0, n});
}

GameCell* GameLogic::CellBlocks::make(int32_t row, int32_t col) {
    // A cell past the room reserved starts a block of its own, never a write past the end.
    if (blocks_.empty() || blocks_.back().made == blocks_.back().room) [[unlikely]]
        reserve(16);
    // Taken after the possible reserve, because push_back may move the Block records. The cells
    // they point to stay put.
    Block& block = blocks_.back();
    GameCell* cell = ::new (static_cast<void*>(block.cells + block.made)) GameCell(row, col);
    // Counted only after the constructor has finished: if it throws, clear does not destroy a cell
    // that never came to be.
    ++block.made;
    return cell;
}

void GameLogic::CellBlocks::clear() {
    for (Block& block : blocks_) {
        // Only the cells made are destroyed, while the deallocation must name the full room the
        // block was allocated with.
        for (std::size_t i = 0; i < block.made; ++i) block.cells[i].~GameCell();
        std::allocator<GameCell>().deallocate(block.cells, block.room);
    }
    blocks_.clear();
}

void GameLogic::buildGameCells() {
    gameCells.assign(static_cast<std::size_t>(std::max(rows, 0)), {});
    // One block takes the whole board, so make needs no further allocation in the loop below.
    cellStorage_.reserve(static_cast<std::size_t>(std::max(rows, 0)) * static_cast<std::size_t>(std::max(cols, 0)));
    for (int32_t r = 0; r < rows; ++r) {
        gameCells[r].resize(static_cast<std::size_t>(std::max(cols, 0)));
        for (int32_t c = 0; c < cols; ++c) gameCells[r][c] = cellStorage_.make(r, c);
    }
    cellArray_.clear();
    cellArrayCols_ = gameCells.empty() ? 0 : gameCells.front().size();
    // Rows follow one another without gaps: on a board of 5 columns, cell (2,3) lands at index 2 *
    // 5 + 3 = 13.
    for (const auto& line : gameCells) cellArray_.insert(cellArray_.end(), line.begin(), line.end());
    // Comes last because the limits are worked out from the size of the finished array.
    updateCellLimits();
}

Point GameLogic::getAbsoluteXY(int32_t row, int32_t col) const {
    // Measured from cell (0,0) before centring. Rows count downwards while y counts upwards, hence
    // the minus sign.
    return Point(CellWidth * static_cast<float>(col), -CellHeight * static_cast<float>(row));
}

Point GameLogic::getXY(int32_t row, int32_t col) const {
    Point p = getAbsoluteXY(row, col);
    // If column 4 is the middle of the used ones, its x becomes 4 * CellWidth - 4 * CellWidth = 0.
    return Point(p.x + offsetXY.x, p.y + offsetXY.y);
}

void GameLogic::updateCellLimits() {
    // Shared by all levels and atomic, so two GameLogic objects do not get the same version
    // number, even from different threads.
    static std::atomic<uint64_t> versions{0};
    cellsVersion_ = ++versions;
    const std::size_t gridRows = cellArrayCols_ == 0 ? 0 : cellArray_.size() / cellArrayCols_;
    // The smaller of the built and the declared size, so an index below the limit lies within the
    // array. With 9 declared rows and no cells built the limit is 0.
    cellRowLimit_ = static_cast<uint32_t>(std::min<std::size_t>(gridRows, static_cast<std::size_t>(std::max(rows, 0))));
    cellColLimit_ = gridRows == 0 ? 0
                                  : static_cast<uint32_t>(std::min<std::size_t>(cellArrayCols_,
                                                                                 static_cast<std::size_t>(std::max(cols, 0))));
}

bool GameLogic::isUsed(int32_t row, int32_t col) const {
    GameCell* cell = getCell(row, col);
    // A position with no cell counts as unused, so callers need no null test of their own.
    return cell != nullptr && cell->isUsed();
}


// ---- messages -----------------------------------------------------------------

uint32_t GameLogic::ProducerAddShareData(std::shared_ptr<IShareData> record) {
    // Without a producer the record is dropped and the result is 0.
    return _producer != nullptr ? _producer->AddShareData(std::move(record)) : 0;
}

void GameLogic::InitGameMessageMode() {
    ViewCenter = std::make_unique<GameMessageViewCenter>();
    ViewCenter->Init(*this);
}

// ---- frames -------------------------------------------------------------------

void GameLogic::PostToLogic(std::function<void()> action) {
    std::lock_guard<std::mutex> g(queueLock_);
    queue_.push_back(std::move(action));
    // Set while the lock is still held. The drain clears it under the same lock, so it cannot wipe
    // out the signal of an action it has not taken.
    queuePosted_.store(true, std::memory_order_release);
}

void GameLogic::DrainLogicQueue() {
    // A post this read misses is drained at the next frame.
    if (!queuePosted_.load(std::memory_order_acquire)) return;
    {
        std::lock_guard<std::mutex> g(queueLock_);
        queuePosted_.store(false, std::memory_order_relaxed);
        if (queue_.empty()) return;
        // The batch is taken under the lock but run outside it. An action may therefore post again
        // without a deadlock, and its post waits for the next drain.
        draining_.swap(queue_);
    }
    for (auto& fn : draining_) {
        try {
            fn();
        } catch (const std::exception& e) {
            // A failing action is logged and the ones after it still run.
            ZBDebug::LogException(std::string("logic queue: ") + e.what());
        }
    }
    draining_.clear();
}

void GameLogic::RequestUnlinkRelationObj(int32_t key, const HashObject* o) {
    // On the logic thread the link is gone on return. From another thread the work is queued, so
    // the link can still be there until the next drain.
    if (IsLogicThread()) {
        ActionManager::Registry().UnlinkRelationObjByKeyAndObj(key, o);
        return;
    }
    PostToLogic([key, o] { ActionManager::Registry().UnlinkRelationObjByKeyAndObj(key, o); });
}

// ---- item counts --------------------------------------------------------------

void GameLogic::AddItemCount(Item* item) {
    // Items are listed by type as plain pointers, which do not keep them alive. An item added
    // twice is listed twice and needs two removals.
    const int32_t t = ToInt(item->itemType);
    if (auto* list = itemCounts.find(t)) {
        list->push_back(item);
    } else {
        itemCounts.set(t, std::vector<Item*>{item});
    }
}

void GameLogic::SubItemCount(Item* item) {
    auto* list = itemCounts.find(ToInt(item->itemType));
    if (list == nullptr) return;
    auto it = std::find(list->begin(), list->end(), item);
    // An emptied list stays under its type, so GetItems may return an empty list as well as null;
    // callers have to handle both.
    if (it != list->end()) list->erase(it);
}

int32_t GameLogic::GetItemCount(ItemType type) const {
    const auto* list = itemCounts.find(ToInt(type));
    return list != nullptr ? static_cast<int32_t>(list->size()) : 0;
}

const std::vector<Item*>* GameLogic::GetItems(ItemType type) const { return itemCounts.find(ToInt(type)); }

void GameLogic::setMatchRect(int32_t minR, int32_t maxR, int32_t minC, int32_t maxC) {
    matchMinRow = minR;
    matchMaxRow = maxR;
    matchMinCol = minC;
    matchMaxCol = maxC;
    // The owned states and the listener learn the bounds only here. Writing the four fields
    // directly would leave them with the old rectangle.
    for (auto& s : ownedStates_) s->setMatchRect(minR, maxR, minC, maxC);
    if (matchRectListener) matchRectListener(minR, maxR, minC, maxC);
}

// ---- level services ---------------------------------------------------------------

void GameLogic::touchCells(const std::vector<RowCol>& rowCols) {
    // Tested before anything changes, so a refused touch leaves frames and the state machine as
    // they were.
    if (rowCols.size() != 1 && rowCols.size() != 2) {
        throw std::invalid_argument("rowCols.Length != 1 && rowCols.Length != 2");
    }
    // Restarts the count that TestUpdateLogic raises; totalFrames runs on across touches.
    frames = 0;
    fsm.touchCells(rowCols);
}

void GameLogic::beginProducerFrame(int32_t delay, int32_t logicTimeMs) {
    if (_producer != nullptr) _producer->BeginProduceFrame(delay, logicTimeMs);
}

void GameLogic::endProducerFrame() {
    if (_producer != nullptr) _producer->EndProduceFrame();
}

bool GameLogic::producerHasMsg() const { return _producer != nullptr && _producer->HasMsg(); }

void GameLogic::updateConsumer() {
    // Posted actions run first, so the consumer's update already sees their effects.
    DrainLogicQueue();
    if (_consumer != nullptr) _consumer->Update();
}

void GameLogic::onInSwapAndCanTouch() {
    gameEvents.InSwapAndCanTouch();
    ProducerAddMessage(InSwapStateAndCanTouchViewConsumeStruct{});
}

void GameLogic::raiseGameLogicEnd() {
    if (gameEvents.GameLogicEnd.isSet()) gameEvents.GameLogicEnd();
}

void GameLogic::logException(const std::string& message) { Match3LogBridge::LogException(message); }

void GameLogic::ViewCountSub() {
    int32_t v = ViewCount.load(std::memory_order_acquire);
    // A failed exchange reloads v, so the zero test is repeated with the fresh value. Two threads
    // calling at a count of 1 leave 0, not -1.
    while (v > 0 && !ViewCount.compare_exchange_weak(v, v - 1, std::memory_order_acq_rel)) {
    }
}

void GameLogic::setPatchConfigs(const nlohmann::json& table) {
    // A JSON null clears the configuration instead of being translated.
    if (table.is_null()) {
        patchConfigs.reset();
        return;
    }
    patchConfigs = GameLogicBridge::TransPatchConfig(table);
}

bool GameLogic::checkCurrentPatchNum(int32_t n) const {
    // Without the eliminate logic there is no number to compare, and the answer is false for
    // whatever n.
    return levelEliminate != nullptr && levelEliminate->getCollectActivityItem() < n;
}

void GameLogic::AddBattlePassToolEnergy(int32_t hashCode, int32_t row, int32_t col) {
    if (battlePassToolLogic) battlePassToolLogic(hashCode, row, col);
}

bool GameLogic::isFiveClonedProp(RowCol pos) const {
    return std::find(fiveClonedItems.begin(), fiveClonedItems.end(), pos) != fiveClonedItems.end();
}

// A level without a mode has no step count to ask, so it reports the first step each time.
bool GameLogic::isFirstStep() const { return levelMode == nullptr || levelMode->usedSteps() == 0; }

void GameLogic::onUseStep(GameCell* cell1, GameCell* cell2) {
    if (cell1 != nullptr) {
        const RowCol first = cell1->getRowCol();
        // A move with one cell is logged with that position twice. Without a first cell nothing is
        // logged, but the message and the event still go out.
        operLog.onUseStep(first, cell2 != nullptr ? cell2->getRowCol() : first, enterSwapNum);
    }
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

void GameLogic::forEachMatchRectGameItem(const std::function<void(int32_t, ColorType)>& fn) const {
    // Both bounds are included: rows 2 to 4 cover three rows. Squares without a game item are
    // skipped, so fn may run fewer times than the rectangle has cells.
    for (int32_t r = matchMinRow; r <= matchMaxRow; ++r) {
        for (int32_t c = matchMinCol; c <= matchMaxCol; ++c) {
            GameCell* cell = getCell(r, c);
            if (cell == nullptr) continue;
            if (GameItem* item = cell->item()) fn(ToInt(item->itemType), item->color());
        }
    }
}

bool GameLogic::checkCellIsSwapTip(int32_t row, int32_t col) const {
    if (swapTips.empty()) return false;
    // Only the first tip counts; a cell that appears just in later tips gives false.
    const SwapTip& first = swapTips.front();
    RowCol pos(row, col);
    return first.cell == pos || std::find(first.cells.begin(), first.cells.end(), pos) != first.cells.end();
}

bool GameLogic::isVailCell(GameCell* cell) const {
    return cell != nullptr && SplitPositions::isVailCell(*this, cell->getRowCol());
}

std::optional<std::vector<RowCol>> GameLogic::GetSplitRowColList(RowCol core, int32_t count) {
    return SplitPositions::GetSplitRowColList(*this, core, count);
}

float GameLogic::GetCustomData(ItemType itemType, const std::string& key) {
    return ViewDataConfig::GetCustomData(itemType, key);
}

// ---- frame step, tear-down and the level's interfaces ---------------------------

void GameLogic::TestUpdateLogic() {
    if (!isInit) return;
    // Read before the actions run, so the test below goes by the state in which the step began,
    // even if an action switches it.
    BaseState* current = fsm.currentState();
    ++fixframes;
    logicRunner.updateAction();
    fsm.updateAction();
    // The bonus phase steps the fall-and-match state's actions too.
    if (current != nullptr && current == postSuccessRunner) fallMatchRunner->updateAction();
    fsm.updateLogic();
    // Raised after the step, so code running inside it reads the number of steps finished before.
    // fixframes was raised ahead and already includes this one.
    ++frames;
    ++debugFrames;
    ++totalFrames;
    DataBuffStreamsManager::Instance().Update();
}

bool GameLogic::currentStateNeedsTime() const {
    BaseState* current = fsm.currentState();
    return current != nullptr && current->isNeedAddTime();
}

bool GameLogic::isIdleInSwapState() const {
    if (!fsm.isSwapState() || !fsm.canTouch() || logicRunner.hasAction()) return false;
    // A level without a mode has no tool that could hold the swap state.
    return !(levelMode != nullptr && levelMode->toolHoldsSwap());
}

bool GameLogic::splitCellState(int32_t row, int32_t col, SplitCellState& s) const {
    GameCell* cell = getCell(row, col);
    // Here s keeps its old contents, so the result has to be checked before s is read.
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
    // An empty cell gives false, since a dynamic_cast of null yields null.
    s.itemIsColorItem = dynamic_cast<ColorItem*>(item) != nullptr;
    s.itemLevel = item != nullptr ? item->level() : 0;
    return true;
}

int32_t GameLogic::refreshSwapTips() {
    if (!swapTipSource) {
        // Without the hint list only whether a move exists is known.
        swapTips.clear();
        // The 1 means at least one move, not exactly one. With neither source set the result is 0.
        return hasSwapTipSource && hasSwapTipSource() ? 1 : 0;
    }
    swapTips = swapTipSource();
    int32_t moves = 0;
    for (const SwapTip& tip : swapTips) {
        GameCell* cell = getCell(tip.cell);
        bool tapOnFive = tip.direction == SwapTipDirection::Click && cell != nullptr && cell->item() != nullptr &&
                         cell->item()->itemType == ItemType::Five;
        // Tapping a Five stays in the list as a tip but is not counted as a move: three tips, one
        // of them such a tap, return 2.
        if (!tapOnFive) ++moves;
    }
    return moves;
}

GameLogic::~GameLogic() {
    // The worker is ended and joined before anything is freed, so no step runs on a board that is
    // being taken down.
    frameLoop_.GameEnd();
    frameLoop_.JoinWorker();
    // Listeners before the members: they leave the level's events, which go first.
    failLogic.reset();
    postSuccessLogic.reset();
    GameLogic* previous = Instance;
    Instance = this;  // teardown of items reads the running level
    // Done while the view centre still exists, so teardown of the items can still reach it.
    releaseBoard();
    if (ViewCenter) ViewCenter->Release();
    ViewCenter.reset();
    // If another level was the running one it gets its place back; if it was this one, Instance
    // becomes null instead of pointing at a dead object.
    Instance = previous == this ? nullptr : previous;
}

void GameLogic::StartLogicThread() { frameLoop_.StartWorker([this] { BindLogicThread(); }); }

void GameLogic::CloseGameMessageMode() {
    if (ViewCenter) ViewCenter->Close();
}

void GameLogic::RegisterLogicMessageProcesses(LogicConsumeProcessManager& manager) {
    if (logicMessageProcesses) logicMessageProcesses(manager);
}

void GameLogic::TryAddHitByFiveNum(int32_t count) {
    // With a level mode, hits in the bonus phase are not added; without one they count in whatever
    // state is current.
    if (levelMode != nullptr && fsm.currentState() == postSuccessRunner) return;
    hitByFiveNum += count;
}

void GameLogic::releaseBoard() {
    // Actions first: they may point at items.
    logicRunner.ReleaseAllActions();
    for (auto& s : ownedStates_) s->ReleaseAllActions();
    // Cells and slots hold the board's items; dropping them drops the items.
    gameCells.clear();
    cellArray_.clear();
    cellArrayCols_ = 0;
    // With the array empty and its column count zero, both limits drop to 0 and the version moves
    // on before the cells are destroyed.
    updateCellLimits();
    gameHorBorderCells.clear();
    gameVerBorderCells.clear();
    gameLinkBorderCells.clear();
    // Here the cells themselves are destroyed; the grids above held only pointers. They go before
    // the slots they point to, so a cell never outlives its borders.
    cellStorage_.clear();
    slotStorage_.clear();
}

// Zero stands both for no level mode and for no steps left, so the number alone does not tell them
// apart.
int32_t GameLogic::leftStep() const { return levelMode != nullptr ? levelMode->leftSteps() : 0; }

}  // namespace Core
