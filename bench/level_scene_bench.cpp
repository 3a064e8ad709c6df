// One sample level through the level scene, from its load to its end, in
// logic-fast mode: tables and level file loaded, logic on its worker, every
// move a scripted drag through the view-to-logic messages, the view replaying
// each frame, then the end-of-level release.

#include <benchmark/benchmark.h>

#include "match3/board/game_logic.h"
#include "match3/scene/testing/scene_content.h"
#include "match3/scene/testing/scene_driver.h"

namespace {

using namespace Core;

void BM_LevelFromLoadToEnd(benchmark::State& state) {
    const bool threaded = state.range(0) != 0;
    GameLogic::RobotFast = true;
    int64_t moves = 0;
    for (auto _ : state) {
        scene_testing::SceneContent content;  // every table is loaded again
        GameLogic::isThreadLogic = threaded;
        {
            scene_testing::SceneDriver driver;
            driver.start(1);
            if (driver.scene->GetGameLogic() == nullptr) {
                state.SkipWithError("the level did not load");
                break;
            }
            moves += driver.playToEnd(40);
            if (!driver.events.ended()) {
                state.SkipWithError("the level did not end");
                break;
            }
        }
    }
    state.counters["moves"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kAvgIterations);
    GameLogic::RobotFast = false;
    GameLogic::isThreadLogic = true;
}
// Main-thread logic: the level's end is reached by its moves running out.
BENCHMARK(BM_LevelFromLoadToEnd)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
