// Special effects on a full 9 x 12 board of plain pieces that every effect hit
// destroys: a colour bomb swapped with a colour bomb (rings over the whole
// board, then every border), and a chain reaction of ten rockets, the first
// sweeping its row and setting off the nine column rockets standing in it.
// Each iteration builds a fresh board outside the timing and runs the effect
// until its last timed step.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "match3/board/data_id_maps.h"
#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/hit_manager.h"
#include "match3/config/effect_hit_position_config.h"
#include "match3/effects/effect_support.h"
#include "match3/effects/five_other_logic.h"
#include "match3/effects/line_logic.h"
#include "match3/items/special_items.h"
#include "match3/level/level_data.h"
#include "match3/states/game_states.h"

namespace {

using namespace Core;

// Installs small hit tables, builds a board from a fixed level record, places the special items
// and drives the logic by a simulated clock until no action is pending. Board::run is the only
// timed part; building the board, reading its counters and tearing it down happen with the clock
// paused. The tables, GameLogic::Instance and GameLogic::isThreadLogic are shared by the whole
// program, so each benchmark installs the tables itself and puts the flag back at its end, and
// only one Board lives at a time.
constexpr int32_t kRows = 9;
constexpr int32_t kCols = 12;

// The library may call a benchmark function several times to settle its iteration count, so the
// old entries are cleared first and every call starts from the same tables. Colour items take
// damage from 1005 and 2002, line items from 2002 only.
void InstallTables() {
    HitManager::ClearTables();
    for (int32_t id : {1005, 1006, 2001, 2002, 2005, 2009, 3004}) {
        HitInfo hit;
        hit.id = id;
        hit.damageMete = 1;
        HitManager::SetHitInfo(hit);
    }
    ItemHitData plain;
    plain.damageInTypes = {1005, 2002};
    HitManager::SetItemHitData(ItemType::Color, ItemStage::DefaultStage, plain);
    ItemHitData special;
    special.damageInTypes = {2002};
    HitManager::SetItemHitData(ItemType::Line, ItemStage::DefaultStage, special);
    // Five-five rings: ring k is every offset at distance k (the larger of
    // the row and column distances), so the waves cover the whole board.
    EffectHitPositionConfig::FiveFiveHitPositionRing.clear();
    // The farthest two columns of the board are 11 apart, so rings 1 to 11 reach every cell from
    // any centre. Ring k has 8k offsets: 8 for k = 1, 88 for k = 11. Offsets that fall off the
    // board are included.
    for (int32_t k = 1; k < kCols; ++k) {
        std::vector<RowCol> ring;
        for (int32_t dr = -k; dr <= k; ++dr)
            for (int32_t dc = -k; dc <= k; ++dc)
                if (std::max(std::abs(dr), std::abs(dc)) == k) ring.emplace_back(dr, dc);
        EffectHitPositionConfig::FiveFiveHitPositionRing.set(k, std::move(ring));
    }
}

std::unique_ptr<LevelData> FullBoard() {
    auto d = std::make_unique<LevelData>();
    d->rows = kRows;
    d->cols = kCols;
    // One spare row and column beyond the board, so 10 by 13, all zero; the loop below fills only
    // the 9 by 12 part.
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
            // Going right adds 2 and going down adds 1, modulo 5, so direct neighbours always
            // differ and the board starts without a run. Row 0 reads 2, 4, 6, 3, 5, 2; row 1
            // starts at 3.
            d->item[r][c] = 2 + (r + 2 * c) % 5;  // fixed colours 1 to 5
        }
    d->minRow = 0;
    d->maxRow = kRows - 1;
    d->minCol = 0;
    d->maxCol = kCols - 1;
    d->seed = d->originalSeed = 99;
    d->startColorWeights = {1, 1, 1, 1, 1, 0, 0};
    d->steps = d->originalSteps = 30;
    // Copied after the loop above, so the original holds the filled board and not zeros.
    d->originalItem = d->item;
    return d;
}

// Owns one level record and the logic playing it, with a clock of its own that starts at 0. The
// logic is given a bare pointer to the record, so record is declared first and is destroyed last.
struct Board {
    Board() : record(FullBoard()) {
        DataIdMaps::EnsureBuilt();
        logic = std::make_unique<GameLogic>();
        logic->init(record.get());
        // Board set-up is wrapped in a producer frame, as is every later step in run.
        logic->beginProducerFrame(0, 0);
        logic->initBoard();
        logic->endProducerFrame();
        logic->fsm.setCurrentState(logic->fallMatchRunner);
    }
    // The shared Instance is cleared last, so no pointer to the freed logic is left for the next
    // board.
    ~Board() {
        logic->destroy();
        logic.reset();
        GameLogic::Instance = nullptr;
    }
    template <class T>
    T* place(std::shared_ptr<T> item, int32_t r, int32_t c) {
        GameCell* cell = logic->getCell(r, c);
        if (GameItem* old = cell->item()) {
            // Holds the old item alive through removeItem and destroy, since old itself is only a
            // bare pointer.
            std::shared_ptr<Item> keep = old->self();
            cell->removeItem(old, false);
            old->SetCurItemStatus(GameItemStatus::Destroy, true);
            old->destroy();
        }
        cell->addItem(item.get());
        item->initData();
        // The caller borrows this pointer; placing another item in the same cell destroys the item
        // behind it.
        return item.get();
    }
    // Runs fn, then the effect's timed steps to the end; the frames go to the view.
    int32_t run(const std::function<void()>& fn) {
        // The effect starts in a frame at the current time, without moving the clock; only its
        // follow-up steps advance it.
        logic->beginProducerFrame(0, time);
        fn();
        logic->endProducerFrame();
        int32_t frames = 0;
        while (logic->fallMatchRunner->hasPendingAction()) {
            // Simulated milliseconds, so no real waiting is measured. An effect with work left for
            // three steps ends at time 48 and returns 3.
            time += 16;
            logic->beginProducerFrame(0, time);
            logic->logicRunner.updateAction();
            logic->fallMatchRunner->updateAction();
            logic->endProducerFrame();
            // Called once the frame is closed, so each frame is consumed on this same thread
            // before the next one opens.
            logic->UpdateGameMessageMode(false, 1.0f / 60.0f);
            ++frames;
        }
        return frames;
    }
    std::unique_ptr<LevelData> record;
    std::unique_ptr<GameLogic> logic;
    int32_t time = 0;
};

void BM_ColourBombWithColourBombFullBoard(benchmark::State& state) {
    InstallTables();
    GameLogic::isThreadLogic = false;
    int64_t hits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto board = std::make_unique<Board>();
        // Row 4 is the middle of rows 0 to 8, and columns 5 and 6 are the middle two of 0 to 11.
        FiveItem* first = board->place(FiveItem::getItem(4, 5, false, false), 4, 5);
        FiveItem* second = board->place(FiveItem::getItem(4, 6, false, false), 4, 6);
        state.ResumeTiming();
        board->run([&] { FiveOtherLogic::exec(first, second); });
        state.PauseTiming();
        // Read before the reset, as the count lives in the board's logic.
        hits += board->logic->hitByFiveNum;
        board.reset();
        // The clock must run again here: the library stops it itself after the last round and
        // expects it to be going.
        state.ResumeTiming();
    }
    state.counters["cells_hit_per_run"] =
        benchmark::Counter(static_cast<double>(hits) / static_cast<double>(std::max<int64_t>(state.iterations(), 1)));
    GameLogic::isThreadLogic = true;
}
BENCHMARK(BM_ColourBombWithColourBombFullBoard)->Unit(benchmark::kMicrosecond);

void BM_ChainOfTenRockets(benchmark::State& state) {
    InstallTables();
    GameLogic::isThreadLogic = false;
    int64_t fired = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto board = std::make_unique<Board>();
        LineItem* first = board->place(LineItem::getItem(LineType::Row, 4, 0, false, false), 4, 0);
        // Columns 1 to 9 beside the row rocket at column 0 make ten; columns 10 and 11 of the row
        // keep their plain pieces.
        for (int32_t c = 1; c <= 9; ++c) board->place(LineItem::getItem(LineType::Column, 4, c, false, false), 4, c);
        state.ResumeTiming();
        board->run([&] { LineLogic::exec(first, nullptr, 4, 0, HitSource::DoubleClick); });
        state.PauseTiming();
        fired += board->logic->bombNum;
        board.reset();
        state.ResumeTiming();
    }
    state.counters["rockets_fired_per_run"] =
        benchmark::Counter(static_cast<double>(fired) / static_cast<double>(std::max<int64_t>(state.iterations(), 1)));
    GameLogic::isThreadLogic = true;
}
BENCHMARK(BM_ChainOfTenRockets)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
