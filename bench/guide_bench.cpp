// The in-level guide's per-pass cost: one Tick arming 50 pending guides
// against a Tick with nothing pending, and the highlight scan of a 9 x 9
// board against a plain loop over the same cells.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "match3/guide/level/level_guide_runner.h"
#include "match3/guide/level/level_guide_utility.h"
#include "match3/guide/testing/level_guide_files.h"
#include "match3/scene/level_asset_loader.h"
#include "runtime/core/event_manager.h"

namespace {

using namespace Core;

// Sets up a guide runner on guide files held in memory, and a 9 x 9 board, to time a Tick and a
// highlight scan. PendingGuides installs a loader that serves its own map, loads the guides and
// enters the scene, and its destructor undoes this in reverse. TickPending runs the same loop for
// 50 guides and for none, so the difference is the cost of the pending guides.
struct PendingGuides {
    explicit PendingGuides(int count) {
        std::vector<int32_t> ids;
        for (int32_t id = 1; id <= count; ++id) {
            guide_testing::StepRow row;
            row.guideId = id;
            row.triggerType = 1;
            row.trigger = "3013";
            files[LevelGuideFile::GuideFileName(id)] = guide_testing::GuideFile({row});
            ids.push_back(id);
        }
        // Only the fourth callback is set, and it captures this. The object must therefore stay
        // where it was built, and the loader must be replaced before the object goes.
        LevelAssetLoader::Install({nullptr, nullptr, nullptr,
                                   [this](const std::string& p) -> std::optional<std::vector<uint8_t>> {
                                       auto it = files.find(p);
                                       // A path outside the map yields no value rather than an
                                       // empty file.
                                       if (it == files.end()) return std::nullopt;
                                       return it->second;
                                   }});
        // Waits for the load to finish, so the guides are there before the scene is entered.
        runner.LoadGuideIds(ids).get();
        runner.EnterGameScene();
    }
    ~PendingGuides() {
        // The scene is left while the loader still works, then the callback into this object is
        // removed, and last the bus update lets go of observers that are no longer wanted.
        runner.ExitGameScene();
        LevelAssetLoader::Install({});
        Core::Event::EventManager::Instance()->update();
    }
    // Declared before the runner, so it is destroyed after it.
    std::map<std::string, std::vector<uint8_t>> files;
    LevelGuideRunner runner;
};

void TickPending(benchmark::State& state, int count) {
    PendingGuides guides(count);
    int n = 0;
    for (auto _ : state) {
        guides.runner.Tick();
        // The bus drops the observers each pass replaced, as its frame update does.
        if (++n % 64 == 0) Core::Event::EventManager::Instance()->update();
    }
    // With a count of 0 the item rate is 0, so compare the two benchmarks by time per pass.
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_TickFiftyPendingGuides(benchmark::State& state) { TickPending(state, 50); }
void BM_TickNothingPending(benchmark::State& state) { TickPending(state, 0); }
BENCHMARK(BM_TickFiftyPendingGuides);
BENCHMARK(BM_TickNothingPending);

struct Board {
    Board() {
        cells.assign(9, std::vector<CellData>(9));
        for (int32_t r = 0; r < 9; ++r)
            for (int32_t c = 0; c < 9; ++c) {
                CellData& cell = cells[r][c];
                cell.row = r;
                cell.col = c;
                cell.isUsed = true;
                // Six kinds run along the diagonals: row 2, column 5 gives 7 % 6 = 1, so kind
                // 40002.
                cell.itemDatas.push_back({static_cast<ItemType>(40001 + (r + c) % 6), 0});
                // Every seventh cell in reading order gets a Jam as its second item: (0,0), (0,7),
                // (1,5) and so on, 12 of the 81 cells.
                if ((r * 9 + c) % 7 == 0) cell.itemDatas.push_back({ItemType::Jam, 0});
            }
        // Points into this same object, so a copied Board would still refer to the cells of the
        // first one.
        board.cells = &cells;
        board.matchMinRow = 0;
        // The limits are inclusive: 0 to 8 covers all nine rows, and the columns work the same
        // way.
        board.matchMaxRow = 8;
        board.matchMinCol = 0;
        board.matchMaxCol = 8;
    }
    std::vector<std::vector<CellData>> cells;
    GuideBoard board;
};

void BM_HighlightScan9x9(benchmark::State& state) {
    Board b;
    const std::set<ItemType> kinds{ItemType::Jam};
    for (auto _ : state) {
        // Starts empty on every pass, so filling the set is part of the time, as filling the
        // vector is in the plain loop.
        RowColSet positions;
        LevelGuideUtility::GetItemTypeStrPos(b.board, kinds, positions);
        benchmark::DoNotOptimize(positions.size());
    }
}
BENCHMARK(BM_HighlightScan9x9);

void BM_PlainLoop9x9(benchmark::State& state) {
    Board b;
    for (auto _ : state) {
        std::vector<RowCol> found;
        for (const auto& row : b.cells)
            for (const CellData& cell : row)
                for (const ItemData& item : cell.itemDatas)
                    if (item.itemType == ItemType::Jam) found.emplace_back(cell.row, cell.col);
        benchmark::DoNotOptimize(found.size());
    }
}
BENCHMARK(BM_PlainLoop9x9);

}  // namespace

BENCHMARK_MAIN();
