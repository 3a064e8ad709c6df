// The robot through the headless test scene: levels played per second on one
// core by the random and the smart player over the sample levels (the view
// and the bus run, nothing waits for a clock), with CPU, logic frames and
// allocations per move (the game's set-up counted in), and the cost per move
// of the smart player's choice beside the random player's.

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "engine/testing/counting_new.h"
#include "match3/board/collection_income_logic.h"
#include "match3/board/game_logic.h"
#include "qa/income_calc.h"
#include "qa/robot_op.h"
#include "qa/test_game.h"

namespace {

using namespace Core::QA;

std::string LevelsDir() {
    const char* dir = std::getenv("TESSILY_SOURCE_DIR");
    return std::string(dir != nullptr ? dir : ".") + "/assets/levels";
}

// The sample levels level_1 ... level_N (up to the first gap).
int SampleLevelCount() {
    int n = 0;
    while (std::ifstream(LevelsDir() + "/level_" + std::to_string(n + 1) + ".json").good()) ++n;
    return n;
}

// The build's item view bundle, or none.
std::string ViewsDir() {
#ifdef TESSILY_ITEM_VIEWS_DIR
    return TESSILY_ITEM_VIEWS_DIR;
#else
    return {};
#endif
}

// Every sample level once per iteration, the game set up afresh each time.
// With views, the level views load from the item view bundle as in
// tessily-robot; logic only is the floor below (no view at all).
void PlayLevels(benchmark::State& state, bool smart, bool views, bool logicOnly) {
    if (views && ViewsDir().empty()) {
        state.SkipWithError("no item view bundle in this build");
        return;
    }
    const int count = SampleLevelCount();
    if (count == 0) {
        state.SkipWithError("no sample levels");
        return;
    }
    int64_t levels = 0, moves = 0, iterations = 0;
    int32_t seed = 1;
    engine::testing::gAllocations = 0;
    engine::testing::gCounting = true;
    for (auto _ : state) {
        TestGame::Options options;
        options.levelsDir = LevelsDir();
        options.itemViewsFile = LevelsDir() + "/../views/item_views.json";
        options.iterationsPerStep = 50;
        if (views) options.viewBundleDir = ViewsDir();
        options.logicOnly = logicOnly;
        // As in tessily-robot: nothing here reads the details report.
        options.memoryAtLevelStart = false;
        options.stepTimes = false;
        TestGame game(options);
        if (!game.viewBundleError().empty()) {
            state.SkipWithError(game.viewBundleError().c_str());
            break;
        }
        game.StartRobotTest("local -level 1;" + std::to_string(count) + " -seed " + std::to_string(seed++) +
                            (smart ? " -ai 1" : " -ai 0"));
        game.turnOrOffRobotTest();
        if (!game.RunToEnd()) {
            state.SkipWithError(game.error().c_str());
            break;
        }
        levels += static_cast<int64_t>(game.results.size());
        moves += game.testGameRobot()->movesAnswered;
        iterations += game.totalFrames;
    }
    engine::testing::gCounting = false;
    state.counters["levels/s"] = benchmark::Counter(static_cast<double>(levels), benchmark::Counter::kIsRate);
    state.counters["moves/s"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
    state.counters["s/move"] = benchmark::Counter(static_cast<double>(moves),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs/move"] = benchmark::Counter(
        moves > 0 ? static_cast<double>(engine::testing::gAllocations.load()) / static_cast<double>(moves) : 0);
    state.counters["logic frames/move"] =
        benchmark::Counter(moves > 0 ? static_cast<double>(iterations) / static_cast<double>(moves) : 0);
}

void BM_RobotLevels(benchmark::State& state) { PlayLevels(state, state.range(0) != 0, state.range(1) != 0, false); }
// Rates per CPU second of the one thread: the machine's other work does not count.
BENCHMARK(BM_RobotLevels)
    ->ArgNames({"smart", "views"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The floor of BM_RobotLevels: the same levels, players and seeds played by
// the logic alone, through the same level start (TestGame::Options::logicOnly):
// the logic's frames, the move asked for as soon as the logic waits in its
// swap state, the view's channel handed back unread; no view objects, clips or
// animations, no board checks, no guides. What any robot playing these levels
// costs at the least; the robot's cost above it is its view's and its host's.
//
// Measured on the shared machine (smart / random, medians of three, two
// runs): BM_RobotLevels with views 141-147 / 145-148 levels a CPU second,
// 414 / 330 us a move; this floor 317-326 / 370-377 levels a CPU second
// (289 / 325 under a heavier load), 182-203 / 131-149 us a move. Callgrind over levels
// 1-20, seed 1, whole processes: tessily-robot 637.1M / 575.9M instructions,
// the floor 316.5M / 268.3M (this program's run less an empty one); the
// logic's frames are the same in both (277.5M / 228.8M), and so are their
// counts (the wait for a view to reach the swap state costs a frame in 500).
// The robot's rest over the floor, smart: its view's animation 47 %, its
// view's handling of the logic's messages 40 %, the board checks 4 %, each
// level's view set-up and teardown 3 %, the views' component starts 2 %.
void BM_RobotFloor(benchmark::State& state) { PlayLevels(state, state.range(0) != 0, false, true); }
BENCHMARK(BM_RobotFloor)->ArgNames({"smart"})->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// One move choice on a level's first board, which waits for a move: the
// smart player's scoring of every hint beside the random player's draw. The
// cell incomes are computed afresh each time, as after every move in play
// (they are kept only within one logic frame).
void BM_MoveChoice(benchmark::State& state) {
    const bool smart = state.range(0) != 0;
    TestGame::Options options;
    options.levelsDir = LevelsDir();
    options.itemViewsFile = LevelsDir() + "/../views/item_views.json";
    TestGame game(options);
    game.StartRobotTest("local -level " + std::to_string(state.range(1)) + " -seed 1");  // the robot stays off
    Core::GameLogic* logic = nullptr;
    for (int i = 0; i < 20000 && logic == nullptr; ++i) {
        game.FixedUpdate();
        Core::GameLogic* l = game.GetGameLogic();
        if (l != nullptr && l->fsm.stateName == Core::StateName::SwapState && l->fsm.canTouch()) logic = l;
    }
    if (logic == nullptr) {
        state.SkipWithError("the level never waited for a move");
        return;
    }
    RobotRandom random(1);
    for (auto _ : state) {
        if (smart && logic->collectionIncomeLogic) logic->collectionIncomeLogic->lastFrames = -1;
        if (smart) benchmark::DoNotOptimize(IncomeCalc::CalcSwap(*logic));
        else benchmark::DoNotOptimize(RobotOp::RandomRobotCmd(*logic, random, 0));
    }
}
BENCHMARK(BM_MoveChoice)->ArgNames({"smart", "level"})->ArgsProduct({{0, 1}, {1, 3}})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
