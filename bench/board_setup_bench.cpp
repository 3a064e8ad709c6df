// Board set-up from a level record: a full 9 x 12 board of random colours,
// and its worst case, two colours with every preset pattern kind requested.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "match3/level/level_data.h"
#include "match3/board/data_id_maps.h"
#include "match3/board/game_logic.h"

namespace {

std::unique_ptr<LevelData> FullRandomLevel(std::vector<int32_t> weights, int32_t seed) {
    auto d = std::make_unique<LevelData>();
    d->rows = 9;
    d->cols = 12;
    // Each grid is 10 by 13, one row and one column more than the 9 by 12 board. The fill below
    // stops at [8][11], so row 9 and column 12 keep the value 0.
    auto grid = [](int32_t value) { return LevelData::Grid(10, std::vector<int32_t>(13, value)); };
    d->map = grid(0);
    d->item = grid(0);
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 12; ++c) {
            d->map[r][c] = 1;
            d->item[r][c] = 1;  // a random colour
        }
    d->stack = grid(0);
    d->canCageStack = grid(0);
    d->hBorder = grid(0);
    d->vBorder = grid(0);
    // Copied after the fill loop, so it holds the filled board; taken earlier it would be all
    // zeros.
    d->originalItem = d->item;
    d->minRow = d->minCol = 0;
    // The bounds are inclusive: 9 rows end at 8 and 12 columns at 11.
    d->maxRow = 8;
    d->maxCol = 11;
    d->seed = d->originalSeed = seed;
    d->steps = d->originalSteps = 25;
    d->startColorWeights = std::move(weights);
    return d;
}

// One level record serves every round, while the GameLogic is built and destroyed inside the loop,
// so both costs are timed.
void SetUpBoard(benchmark::State& state, std::vector<int32_t> weights, std::vector<int32_t> patterns) {
    Core::DataIdMaps::EnsureBuilt();
    auto record = FullRandomLevel(std::move(weights), 1);
    int32_t seed = 1;
    for (auto _ : state) {
        record->Reset();
        // Set after Reset, so the round uses this seed whatever Reset does to the field. Rounds
        // run with 1, 2, 3 and so on, which spreads the time over many boards yet repeats the same
        // series in each run.
        record->seed = seed++;
        Core::GameLogic logic;
        logic.init(record.get());
        // Must be in place before initBoard, which lays out the board.
        logic.preEffects = patterns;
        logic.beginProducerFrame(0, 0);
        logic.initBoard();
        logic.endProducerFrame();
        benchmark::DoNotOptimize(logic.randomizer.seed());
    }
}

void BM_BoardSetUpFullRandom(benchmark::State& state) { SetUpBoard(state, {10, 10, 10, 10, 10, 10, 0}, {}); }
// Only the first two weights are above zero, which leaves two colours to draw from.
void BM_BoardSetUpTwoColoursWithPatterns(benchmark::State& state) {
    SetUpBoard(state, {10, 10, 0, 0, 0, 0, 0}, {1, 2, 3, 4});
}

BENCHMARK(BM_BoardSetUpFullRandom)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoardSetUpTwoColoursWithPatterns)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
