/*
 * Creates a level's states, logics and board storage, fixes its geometry and random generators,
 * and tears it all down again. The constructor builds the parts and hands over to construct();
 * init(record) then sets size, seed and offset, and initBoard() leaves the set-up of the board to
 * dataInitLogic. Cells and border slots are owned by cellStorage_ and slotStorage_, while the
 * row-and-column grids hold plain pointers into them. Work from other threads goes through
 * PostToLogic and runs when DrainLogicQueue is called.
 */
#include "match3/logic/game_logic.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <random>
#include <string>

#include "match3/items/game_item.h"
#include "match3/level/game_data_init_logic.h"
#include "match3/level/level_data.h"
#include "match3/logic/action_manager.h"
#include "match3/logic/color_manager.h"
#include "match3/logic/game_border_cell.h"
#include "match3/logic/game_cell.h"
#include "match3/logic/hash_code_generator.h"
#include "match3/logic/match_logic.h"
#include "match3/logic/swap_tip_logic.h"
#include "match3/effects/gen_effect_logic.h"
#include "match3/logic/fail_logic.h"
#include "match3/logic/post_success_logic.h"
#include "match3/logic/fall_logic.h"
#include "match3/logic/refresh_logic.h"
#include "match3/logic/screen_touch_logic.h"
#include "match3/logic/view_bridge.h"
#include "match3/scene/incentive_logic.h"
#include "match3/states/game_mode.h"
#include "match3/scene/match3_log_bridge.h"
#include "runtime/logging/zb_debug.h"

namespace Core {

GameLogic::GameLogic() : GameLogic(GameLogicInitData{}) {}

GameLogic::GameLogic(const GameLogicInitData& data, std::shared_ptr<ILogicClock> clock)
    : frameLoop_(*this, std::move(clock)) {
    // The id counters restart before any state, logic or cell is created, so ids count from the
    // same start in each level.
    HashCodeGenerator::Reset();
    ViewGUIDGenerator::Reset();
    GUIDGenerator::Reset();
    ViewBridge::ClearSetViewAniEnableMemo();
    ViewBridge::NewViewManagerInit();
    Instance = this;
    // The constructing thread counts as the logic thread until a worker binds itself in
    // StartGameMessageMode.
    BindLogicThread();

    messageCenter_ = std::make_unique<GameMessageViewCenter>();
    // Hands ownership to ownedStates_ and returns the plain pointer for the named field. Loops
    // over ownedStates_ therefore reach each state created here.
    auto own = [this](auto* s) {
        ownedStates_.emplace_back(s);
        return s;
    };
    fallMatchState = own(new FallMatchState());
    runActionState = own(new RunActionState());
    stableState = own(new StableState());
    swapState = own(new SwapState());
    successState = own(new SuccessState());
    postSuccessState = own(new PostSuccessState());
    initState = own(new InitState());
    refreshState = own(new RefreshState());
    failState = own(new FailState());

    colorManager = std::make_unique<ColorManager>(this);
    dataInitLogic = std::make_unique<GameDataInitLogic>(this);
    matchLogic = std::make_unique<MatchLogic>(this);
    swapTipLogic = std::make_unique<SwapTipLogic>(this);
    fallLogic = std::make_unique<FallLogic>(this);
    refreshLogic = std::make_unique<RefreshLogic>(this);
    genEffectLogic = std::make_unique<GenEffectLogic>(this);
    screenTouchLogic = std::make_unique<ScreenTouchLogic>(this);
    swapTipSource = [this] { return swapTipLogic->getSwapTips(); };
    // Comes last because construct() relies on the parts made above.
    construct(data);
}

GameLogic::~GameLogic() {
    // The worker is stopped and joined first, so no logic frame can run while the members are
    // being released.
    frameLoop_.GameEnd();
    frameLoop_.JoinWorker();
    // Listeners before the members: they leave the level's events, which go first.
    failLogic.reset();
    postSuccessLogic.reset();
    GameLogic* previous = Instance;
    Instance = this;  // teardown of items reads the running level
    releaseBoard();
    messageCenter_->Dispose();
    // If this level was the running one, nothing is running afterwards; if another level had
    // already taken over, it stays current.
    Instance = previous == this ? nullptr : previous;
}

void GameLogic::releaseBoard() {
    // Actions first: they may point at items.
    logicRunner.ReleaseAllActions();
    for (auto& s : ownedStates_) s->ReleaseAllActions();
    // Cells and slots hold the board's items; dropping them drops the items.
    gameCells.clear();
    gameHorBorderCells.clear();
    gameVerBorderCells.clear();
    gameLinkBorderCells.clear();
    cellStorage_.clear();
    slotStorage_.clear();
}

void GameLogic::init(::LevelData* record) {
    levelData = record;
    initGeometry(record->rows, record->cols, record->seed, record->minRow, record->maxRow, record->minCol,
                 record->maxCol);
    levelStart.levelId = record->levelId;
    levelStart.levelType = record->levelType;
    levelStart.steps = record->steps;
    // A record given only now (tools, tests) still gets one context per group.
    if (groupProduceContext.size() != record->generatorGroups.size()) {
        groupProduceContext.assign(record->generatorGroups.size(), ProduceContext{});
    }
}

void GameLogic::initGeometry(int32_t r, int32_t c, int32_t seed, int32_t usedMinRow, int32_t usedMaxRow,
                             int32_t usedMinCol, int32_t usedMaxCol) {
    rows = r;
    cols = c;
    // A seed below 1 asks for a random one. The drawn value is stored in levelSeed_ and
    // levelStart, so a level started this way can still be repeated from its record.
    if (seed < 1) {
        std::mt19937 clock(static_cast<uint32_t>(GameLogicBridge::ClockSeed()));
        seed = std::uniform_int_distribution<int32_t>(0, 2147483645)(clock);
    }
    levelSeed_ = seed;
    levelStart.seed = seed;
    randomizer = Randomizer(seed);
    {
        // The system generator is seeded from the clock and not from the level seed. Drawing from
        // it leaves the sequence of randomizer untouched, but its results cannot be repeated from
        // levelSeed_. The XOR gives it a different start from the draw above even when the clock
        // value is the same.
        std::mt19937 clock(static_cast<uint32_t>(GameLogicBridge::ClockSeed()) ^ 0x9E3779B9u);
        systemRandomizer = Randomizer(std::uniform_int_distribution<int32_t>(0, 2147483645)(clock));
    }
    // The middle of the used rectangle lies at the board's reference point.
    float midCol = static_cast<float>(usedMinCol + usedMaxCol) / 2.0f;
    float midRow = static_cast<float>(usedMinRow + usedMaxRow) / 2.0f;
    // With used columns 0 to 11 and rows 0 to 8 the middle is column 5.5, row 4. At a cell size of
    // 0.8 the offset becomes (-4.4, 3.2).
    offsetXY = Point(-midCol * CellWidth, midRow * CellHeight);
}

void GameLogic::initBoard() {
    if (boardInitialised_) return;
    // Set before the call, so a nested initBoard() during set-up returns at once.
    boardInitialised_ = true;
    dataInitLogic->init();
}

void GameLogic::buildBoardArrays() {
    buildHorBorderCells();
    buildVerBorderCells();
    buildLinkBorderCells();
    buildGameCells();
}

namespace {
// Creates one object per position, owned by storage and pointed to by grid[r][c]. The objects live
// on the heap, so the grid pointers stay valid when storage grows. Negative sizes are treated as
// zero and give an empty grid.
template <class Storage, class Grid, class Make>
void BuildGrid(Storage& storage, Grid& grid, int32_t nRows, int32_t nCols, Make make) {
    grid.assign(static_cast<std::size_t>(std::max(nRows, 0)), {});
    for (int32_t r = 0; r < nRows; ++r) {
        grid[r].resize(static_cast<std::size_t>(std::max(nCols, 0)));
        for (int32_t c = 0; c < nCols; ++c) {
            storage.emplace_back(make(r, c));
            grid[r][c] = storage.back().get();
        }
    }
}
}  // namespace

void GameLogic::buildHorBorderCells() {
    // A board of 9 rows has 10 horizontal border lines, hence rows + 1. All three border grids
    // share slotStorage_.
    BuildGrid(slotStorage_, gameHorBorderCells, rows + 1, cols, [](int32_t r, int32_t c) {
        return std::make_unique<GameBorderCell>(r, c, BorderDirection::Horizontal);
    });
}

void GameLogic::buildVerBorderCells() {
    BuildGrid(slotStorage_, gameVerBorderCells, rows, cols + 1, [](int32_t r, int32_t c) {
        return std::make_unique<GameBorderCell>(r, c, BorderDirection::Vertical);
    });
}

void GameLogic::buildLinkBorderCells() {
    // Link slots sit on the corners, so both sizes grow by one: 9 by 12 cells give 10 by 13 slots.
    BuildGrid(slotStorage_, gameLinkBorderCells, rows + 1, cols + 1, [](int32_t r, int32_t c) {
        return std::make_unique<GameBorderCell>(r, c, BorderDirection::Link);
    });
}

void GameLogic::buildGameCells() {
    BuildGrid(cellStorage_, gameCells, rows, cols,
              [](int32_t r, int32_t c) { return std::make_unique<GameCell>(r, c); });
}

Point GameLogic::getAbsoluteXY(int32_t row, int32_t col) const {
    // Rows count downwards while y grows upwards, so y is negated.
    return Point(CellWidth * static_cast<float>(col), -CellHeight * static_cast<float>(row));
}

Point GameLogic::getXY(int32_t row, int32_t col) const {
    Point p = getAbsoluteXY(row, col);
    return Point(p.x + offsetXY.x, p.y + offsetXY.y);
}

GameCell* GameLogic::getCell(int32_t row, int32_t col) const {
    if (!isValidRowCol(row, col)) return nullptr;
    // rows and cols are set by initGeometry before the cells are built, so a valid position may
    // still have no cell in the grid.
    if (static_cast<std::size_t>(row) >= gameCells.size() || static_cast<std::size_t>(col) >= gameCells[row].size())
        return nullptr;
    return gameCells[row][col];
}

bool GameLogic::isUsed(int32_t row, int32_t col) const {
    GameCell* cell = getCell(row, col);
    return cell != nullptr && cell->isUsed();
}

void GameLogic::setMatchRect(int32_t minR, int32_t maxR, int32_t minC, int32_t maxC) {
    matchMinRow = minR;
    matchMaxRow = maxR;
    matchMinCol = minC;
    matchMaxCol = maxC;
    // The bounds are inclusive, and the states and both logics keep their own copies, so changing
    // the matchMinRow group of fields directly would leave them out of step.
    for (auto& s : ownedStates_) s->setMatchRect(minR, maxR, minC, maxC);
    if (swapTipLogic) swapTipLogic->setMatchRect(minR, maxR, minC, maxC);
    if (matchLogic) matchLogic->setMatchRect(minR, maxR, minC, maxC);
}

// ---- time conversions ---------------------------------------------------------

int32_t GameLogic::TimeToMsTime(float seconds) {
    float ms = seconds * 1000.0f;
    return static_cast<int32_t>(std::nearbyint(ms));
}

int32_t GameLogic::TimeToFallMsTime(float seconds) {
    // Rounds to whole frames first, then counts 16 ms for each: 0.1 s gives 6 frames and 96 ms,
    // where TimeToMsTime gives 100.
    float n = std::nearbyint(seconds / 0.016663f);
    float ms = n * 0.016f * 1000.0f;
    return static_cast<int32_t>(std::nearbyint(ms));
}

float GameLogic::FrameToTime(int32_t frames) {
    // LogicFrameRate is the number of 60 Hz frames per logic frame, at least 1. At 2, 30 logic
    // frames last 1 second.
    return static_cast<float>(frames * std::max(LogicFrameRate, 1)) / 60.0f;
}

int32_t GameLogic::TimeToFrame(float seconds) {
    // Cuts off the fraction: 0.49 s at a rate of 1 is 29.4 frames and gives 29.
    return static_cast<int32_t>(60.0f * seconds / static_cast<float>(std::max(LogicFrameRate, 1)));
}

// ---- messages -----------------------------------------------------------------

uint32_t GameLogic::ProducerAddShareData(std::shared_ptr<IMessageShareData> record) {
    return messageCenter_->shareData().Add(std::move(record));
}

// ---- frames -------------------------------------------------------------------

void GameLogic::PostToLogic(std::function<void()> action) {
    std::lock_guard<std::mutex> g(queueLock_);
    queue_.push_back(std::move(action));
}

void GameLogic::DrainLogicQueue() {
    {
        std::lock_guard<std::mutex> g(queueLock_);
        if (queue_.empty()) return;
        // Only the swap happens under the lock. The actions run without it, so one may call
        // PostToLogic itself; its new action waits in queue_ for the next drain.
        draining_.swap(queue_);
    }
    for (auto& fn : draining_) {
        // Caught per action, so one that throws a std::exception does not stop those behind it.
        try {
            fn();
        } catch (const std::exception& e) {
            ZBDebug::LogException(std::string("logic queue: ") + e.what());
        }
    }
    draining_.clear();
}

void GameLogic::RequestUnlinkRelationObj(int32_t key, const HashObject* o) {
    // The action registry is touched directly only on the logic thread; from another thread the
    // call is queued.
    if (IsLogicThread()) {
        ActionManager::Registry().UnlinkRelationObjByKeyAndObj(key, o);
        return;
    }
    PostToLogic([key, o] { ActionManager::Registry().UnlinkRelationObjByKeyAndObj(key, o); });
}

// ---- item counts --------------------------------------------------------------

void GameLogic::AddItemCount(Item* item) {
    const int32_t t = ToInt(item->itemType);
    if (auto* list = itemCounts.find(t)) {
        list->push_back(item);
    } else {
        itemCounts.set(t, std::vector<Item*>{item});
    }
}

void GameLogic::SubItemCount(Item* item) {
    // Looks under the item's present type, so itemType must be the same as when the item was
    // added. An unknown type or item is ignored.
    auto* list = itemCounts.find(ToInt(item->itemType));
    if (list == nullptr) return;
    auto it = std::find(list->begin(), list->end(), item);
    if (it != list->end()) list->erase(it);
}

int32_t GameLogic::GetItemCount(ItemType type) const {
    const auto* list = itemCounts.find(ToInt(type));
    return list != nullptr ? static_cast<int32_t>(list->size()) : 0;
}

// Null means no item of the type was ever added. Once the last one is removed, the list stays and
// is empty.
const std::vector<Item*>* GameLogic::GetItems(ItemType type) const { return itemCounts.find(ToInt(type)); }

}  // namespace Core
