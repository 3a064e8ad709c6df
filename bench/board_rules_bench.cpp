// Board rules on a full 9 x 12 board: a cascading board stepped frame by
// frame (frames per second), the move list of a settled board, and the
// worst-case reshuffle (every arrangement rejected, then new colours), beside
// the same reshuffle done one generator call per draw with the shape test
// on the virtual board's cells, as it was first written.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/testing/counting_new.h"
#include "match3/board/collection_income_logic.h"
#include "match3/bridge/match3_config_bridge.h"
#include "match3/config/collection_income_config.h"
#include "match3/config/income_table_generated.h"
#include "match3/config/un_income_table_generated.h"
#include "match3/items/game_item.h"
#include "match3/level/level_data.h"
#include "match3/board/data_id_maps.h"
#include "match3/rules/fall_logic.h"
#include "match3/rules/game_data_init_logic.h"
#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/hit_manager.h"
#include "match3/rules/match_logic.h"
#include "match3/rules/refresh_logic.h"
#include "match3/rules/swap_tip_logic.h"
#include "match3/bus/game_message_view_center.h"
#include "match3/bus/view_consume_process_manager.h"
#include "match3/scene/view_consume_processes.h"
#include "match3/states/game_states.h"
#include "match3/testing/cascading_board.h"

namespace {

using namespace Core;

constexpr int32_t kRows = 9;
constexpr int32_t kCols = 12;

void InstallHitTables() {
    HitManager::ClearTables();
    for (int32_t id : {1005, 1006}) {
        HitInfo hit;
        hit.id = id;
        hit.damageMete = 1;
        HitManager::SetHitInfo(hit);
    }
    ItemHitData plain;
    plain.damageInTypes = {1005};
    HitManager::SetItemHitData(ItemType::Color, ItemStage::DefaultStage, plain);
    for (ItemType t : {ItemType::Four, ItemType::Line, ItemType::Bomb, ItemType::Five})
        HitManager::SetItemHitData(t, ItemStage::DefaultStage, plain);
}

// A full board of random colours (item id 1) with a producer over every column.
std::unique_ptr<LevelData> FullBoard(int32_t seed, std::vector<int32_t> weights, bool producers) {
    auto d = std::make_unique<LevelData>();
    d->rows = kRows;
    d->cols = kCols;
    auto grid = [] { return LevelData::Grid(kRows + 1, std::vector<int32_t>(kCols + 1, 0)); };
    d->map = grid();
    d->item = grid();
    d->stack = grid();
    d->canCageStack = grid();
    d->hBorder = grid();
    d->vBorder = grid();
    for (int32_t r = 0; r < kRows; ++r)
        for (int32_t c = 0; c < kCols; ++c) {
            d->map[r][c] = 1;
            d->item[r][c] = 1;
        }
    d->minRow = 0;
    d->maxRow = kRows - 1;
    d->minCol = 0;
    d->maxCol = kCols - 1;
    d->seed = d->originalSeed = seed;
    d->startColorWeights = std::move(weights);
    d->steps = d->originalSteps = 30;
    d->originalItem = d->item;
    if (producers) {
        for (int32_t c = 0; c < kCols; ++c) {
            LevelData::Produce p;
            p.row = 0;
            p.col = c;
            d->produce.push_back(p);
        }
    }
    return d;
}

struct Board {
    Board(int32_t seed, std::vector<int32_t> weights, bool producers)
        : record(FullBoard(seed, std::move(weights), producers)) {
        DataIdMaps::EnsureBuilt();
        logic = std::make_unique<GameLogic>();
        logic->init(record.get());
        logic->beginProducerFrame(0, 0);
        logic->initBoard();
        logic->endProducerFrame();
        logic->setFallRect(0, kRows - 1, 0, kCols - 1);
    }
    // One frame of the fall-and-match loop; true while anything moves.
    bool frame() {
        GameLogic& l = *logic;
        l.beginProducerFrame(0, time);
        l.logicRunner.updateAction();
        l.fallMatchState->updateAction();
        l.fallLogic->handleFall();
        bool busy = l.fallMatchState->hasPendingAction();
        if (!busy) {
            busy = l.matchLogic->handleMatch();
            for (int32_t r = 0; r < kRows; ++r)
                for (int32_t c = 0; c < kCols; ++c) {
                    GameCell* cell = l.getCell(r, c);
                    if (cell->isEmpty() || cell->isForbidMatch() || l.matchLogic->needDelayMatch.count(cell->key))
                        continue;
                    if (cell->item()->isStatus(GameItemStatus::HalfStable))
                        cell->item()->SetCurItemStatus(GameItemStatus::Stable, false);
                }
        }
        l.endProducerFrame();
        l.UpdateGameMessageMode(false, 1.0f / 60.0f);  // the view takes the frame
        time += 16;
        return busy;
    }
    // Every piece of one row gets a colour of its left neighbour row-wise, so
    // the scan finds lines again and the board cascades.
    void paintStripes(int32_t row) {
        for (int32_t c = 0; c < kCols; ++c) {
            GameItem* p = logic->getCell(row, c)->item();
            if (p != nullptr && p->itemType == ItemType::Color) {
                p->setColor(ColorType::Color1);
                p->SetCurItemStatus(GameItemStatus::HalfStable, true);
            }
        }
    }
    std::unique_ptr<LevelData> record;
    std::unique_ptr<GameLogic> logic;
    int32_t time = 0;
};

// The scene's handlers of the move's records, which hand each record back
// once read, as in a played level (no view logic: nothing is drawn).
class CascadingLevel : public testing::CascadingBoard {
public:
    CascadingLevel() : CascadingBoard(FullBoard(4242, {1, 1, 1, 1, 1, 0, 0}, true)) {
        if (ViewMessageProcessMap* map = viewProcesses()) {
            map->Add<SetSwapTipsStruct>(std::make_unique<SetSwapTipsViewConsumeProcess>());
            map->Add<SetGameCellTopItemTypesViewConsumeStruct>(std::make_unique<SetGameCellTopItemTypesViewConsumeProcess>());
            map->Add<InSwapCellMsgViewConsumeStruct>(std::make_unique<InSwapCellMsgViewConsumeProcess>());
        }
    }
};
using testing::InPlay;

void BM_CascadingBoardFrames(benchmark::State& state) {
    InstallHitTables();
    GameLogic::isThreadLogic = false;
    {
        CascadingLevel level;
        // Set-up: the level must reach play, cascade and stay in play.
        for (int i = 0; i < 3000; ++i)
            if (!level.frame()) {
                state.SkipWithError(("the level left play in set-up, state " + level.stateText()).c_str());
                break;
            }
        if (!state.error_occurred() && (level.repaints < 10 || level.fallMatchFrames < 1500))
            state.SkipWithError("the board does not cascade in set-up");
        const int64_t repaintsBefore = level.repaints, fallBefore = level.fallMatchFrames;
        int64_t frames = 0;
        engine::testing::gAllocations = 0;
        engine::testing::gCounting = true;
        for (auto _ : state) {
            if (!level.frame()) {
                engine::testing::gCounting = false;
                state.SkipWithError(("the level left play, state " + level.stateText()).c_str());
                break;
            }
            ++frames;
        }
        engine::testing::gCounting = false;
        state.SetItemsProcessed(frames);
        state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
        state.counters["allocs_per_frame"] = benchmark::Counter(
            static_cast<double>(engine::testing::gAllocations.load()) / static_cast<double>(std::max<int64_t>(frames, 1)));
        state.counters["repaints"] = benchmark::Counter(static_cast<double>(level.repaints - repaintsBefore));
        state.counters["fall_match_share"] = benchmark::Counter(
            static_cast<double>(level.fallMatchFrames - fallBefore) / static_cast<double>(std::max<int64_t>(frames, 1)));
    }
    GameLogic::isThreadLogic = true;
}
BENCHMARK(BM_CascadingBoardFrames);

// Where a steady cascading frame still allocates: the logic frame, the view's
// turn, and the frames that enter the swap state (the move list and the board
// picture the view gets between moves), each per frame after warm-up. The
// scene's handlers of the move's records hand them back, so a move fills the
// records of an earlier one again.
void BM_CascadingBoardAllocations(benchmark::State& state) {
    InstallHitTables();
    GameLogic::isThreadLogic = false;
    {
        CascadingLevel level;
        for (int i = 0; i < 3000 && level.frame(); ++i) {
        }
        if (!InPlay(level.logic->fsm.stateName)) state.SkipWithError("the level left play in set-up");
        long logicAllocs = 0, viewAllocs = 0, swapAllocs = 0;
        int64_t frames = 0, swapFrames = 0;
        for (auto _ : state) {
            GameLogic& l = *level.logic;
            const bool wasSwap = l.fsm.isSwapState();
            engine::testing::gAllocations = 0;
            engine::testing::gCounting = true;
            l.UpdateFrame();
            engine::testing::gCounting = false;
            const long logic = engine::testing::gAllocations.exchange(0);
            engine::testing::gCounting = true;
            l.UpdateGameMessageMode(false, 1.0f / 60.0f);
            engine::testing::gCounting = false;
            viewAllocs += engine::testing::gAllocations.exchange(0);
            if (!wasSwap && l.fsm.isSwapState()) {
                swapAllocs += logic;
                ++swapFrames;
            } else {
                logicAllocs += logic;
            }
            ++frames;
            level.repaintIfWaiting();  // outside the counted parts
            if (!InPlay(l.fsm.stateName)) {
                state.SkipWithError(("the level left play, state " + level.stateText()).c_str());
                break;
            }
        }
        const double n = static_cast<double>(std::max<int64_t>(frames, 1));
        state.counters["logic_allocs_per_frame"] = benchmark::Counter(static_cast<double>(logicAllocs) / n);
        state.counters["view_allocs_per_frame"] = benchmark::Counter(static_cast<double>(viewAllocs) / n);
        state.counters["swap_entry_allocs_per_frame"] = benchmark::Counter(static_cast<double>(swapAllocs) / n);
        state.counters["allocs_per_swap_entry"] = benchmark::Counter(
            static_cast<double>(swapAllocs) / static_cast<double>(std::max<int64_t>(swapFrames, 1)));
    }
    GameLogic::isThreadLogic = true;
}
BENCHMARK(BM_CascadingBoardAllocations);

void BM_GetSwapTips(benchmark::State& state) {
    InstallHitTables();
    Board board(777, {1, 1, 1, 1, 1, 0, 0}, false);
    for (auto _ : state) {
        auto tips = board.logic->swapTipLogic->getSwapTips();
        benchmark::DoNotOptimize(tips.data());
    }
}
BENCHMARK(BM_GetSwapTips)->Unit(benchmark::kMicrosecond);

void BM_HasSwapTip(benchmark::State& state) {
    InstallHitTables();
    Board board(777, {1, 1, 1, 1, 1, 0, 0}, false);
    for (auto _ : state) benchmark::DoNotOptimize(board.logic->swapTipLogic->hasSwapTip());
}
BENCHMARK(BM_HasSwapTip)->Unit(benchmark::kMicrosecond);

// Two colours: nearly every arrangement holds a match, so all 1000 shuffles
// are rejected before the colours are drawn anew.
void BM_WorstCaseReshuffle(benchmark::State& state) {
    InstallHitTables();
    Board board(31337, {1, 1, 0, 0, 0, 0, 0}, false);
    RefreshLogic refresh(board.logic.get());
    for (auto _ : state) {
        bool needAni = false;
        board.logic->beginProducerFrame(0, 0);
        benchmark::DoNotOptimize(refresh.forceRefresh(needAni));
        board.logic->endProducerFrame();
        board.logic->UpdateGameMessageMode(false, 1.0f / 60.0f);
    }
}
BENCHMARK(BM_WorstCaseReshuffle)->Unit(benchmark::kMillisecond);

// RefreshLogic::forceRefresh as first written, from its public parts: the
// same draws in the same order and the same answer, one generator call per
// draw and the shape test reading the virtual board's cells.
bool OneDrawAtATimeRefresh(RefreshLogic& refresh, GameLogic& level, bool& needAni,
                           std::vector<GameCell*>& scratch) {
    refresh.initDatas();
    if (refresh.oriCells.empty()) return false;
    if (refresh.isValidRefresh()) {
        for (int32_t attempt = 0; attempt < RefreshLogic::MaxShuffleTimes; ++attempt) {
            scratch = refresh.refreshCells;
            for (int32_t i = static_cast<int32_t>(scratch.size()) - 1; i >= 1; --i) {
                const int32_t j = level.rand(0, i - 1, "RefreshLogic1");
                std::swap(scratch[static_cast<size_t>(i)], scratch[static_cast<size_t>(j)]);
            }
            for (size_t i = 0; i < refresh.randCells.size(); ++i)
                refresh.randCells[i] = RefreshLogic::Cell{refresh.oriCells[i]->row, refresh.oriCells[i]->col};
            refresh.refreshCells.swap(scratch);
            if (!refresh.matchLogic->hasMatch() && refresh.swapTipLogic->hasSwapTip() && refresh.emptyCellIsValid()) {
                needAni = true;
                return true;
            }
        }
    }
    return level.dataInitLogic->refreshGameItems();
}

void BM_WorstCaseReshuffleOneDrawAtATime(benchmark::State& state) {
    InstallHitTables();
    Board board(31337, {1, 1, 0, 0, 0, 0, 0}, false);
    RefreshLogic refresh(board.logic.get());
    std::vector<GameCell*> scratch;
    for (auto _ : state) {
        bool needAni = false;
        board.logic->beginProducerFrame(0, 0);
        benchmark::DoNotOptimize(OneDrawAtATimeRefresh(refresh, *board.logic, needAni, scratch));
        board.logic->endProducerFrame();
        board.logic->UpdateGameMessageMode(false, 1.0f / 60.0f);
    }
}
BENCHMARK(BM_WorstCaseReshuffleOneDrawAtATime)->Unit(benchmark::kMillisecond);

// Scoring every cell of a full board for flying specials, recomputed each
// iteration; the counter shows allocations per computation after warm-up.
void BM_CellIncomeScoring(benchmark::State& state) {
    InstallHitTables();
    ItemHitData plain;
    plain.damageInTypes = {1005, 2003};
    HitManager::SetItemHitData(ItemType::Color, ItemStage::DefaultStage, plain);
    std::map<std::string, std::vector<uint8_t>> tables;
    {
        flatbuffers::FlatBufferBuilder fbb;
        std::vector<flatbuffers::Offset<::HitSystem::Income>> rows{
            ::HitSystem::CreateIncome(fbb, 1, fbb.CreateString("Color"), fbb.CreateVector(std::vector<int64_t>{100, 80, 20}))};
        fbb.Finish(::HitSystem::CreateIncomeTable(fbb, fbb.CreateVector(rows)));
        tables["HitSystem/Income"].assign(fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize());
    }
    {
        flatbuffers::FlatBufferBuilder fbb;
        std::vector<flatbuffers::Offset<::HitSystem::UnIncome>> rows{
            ::HitSystem::CreateUnIncome(fbb, 1, fbb.CreateString("Target1"), 7)};
        fbb.Finish(::HitSystem::CreateUnIncomeTable(fbb, fbb.CreateVector(rows)));
        tables["HitSystem/UnIncome"].assign(fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize());
    }
    Match3ConfigBridge::SetReadConfig([&](std::string_view name) -> std::optional<Match3ConfigBridge::Bytes> {
        auto it = tables.find(std::string(name));
        if (it == tables.end()) return std::nullopt;
        return it->second;
    });
    CollectionIncomeConfig::ResetForTest();
    CollectionIncomeConfig::LoadTable();
    CollectionIncomeConfig::ReadTable();
    Board board(7, {2, 2, 2, 2, 2}, false);
    CollectionIncomeLogic income(board.logic.get());
    for (int i = 0; i < 3; ++i) {  // warm-up: the kept lists reach their size
        ++board.logic->fixframes;
        income.Tick();
    }
    engine::testing::gAllocations = 0;
    engine::testing::gCounting = true;
    for (auto _ : state) {
        ++board.logic->fixframes;
        income.Tick();
        benchmark::DoNotOptimize(income.GetIncomeSortList().front());
    }
    engine::testing::gCounting = false;
    state.counters["allocs_per_tick"] =
        benchmark::Counter(static_cast<double>(engine::testing::gAllocations.load()), benchmark::Counter::kAvgIterations);
    Match3ConfigBridge::SetReadConfig(nullptr);
    CollectionIncomeConfig::ResetForTest();
}
BENCHMARK(BM_CellIncomeScoring)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
