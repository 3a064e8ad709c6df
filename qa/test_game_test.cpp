// Levels played headless through the test scene by the robot: to their end
// by the smart and the random player, the same order twice to the same
// report, checkers hooked in, and a missing level file stopping the run with
// the earlier levels reported.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <utility>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/application.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/log_console.h"
#include "engine/object.h"
#include "engine/scene_manager.h"
#include "match3/board/game_logic.h"
#include "match3/effects/four_logic.h"
#include "qa/test_game.h"
#include "qa/test_game_config.h"
#include "qa/testing/levels_dir.h"
#include "runtime/pools/main_thread_pool_manager.h"
#include "runtime/pools/pool_manager.h"
#include "runtime/platform/vibration_manager.h"
#include "services/lua/lua_manager.h"

namespace Core::QA {
namespace {
namespace test_game_test {

std::string LevelsDir() { return testing::SampleLevelsDir(); }

struct PlayRun {
    std::vector<std::string> lines;
    std::string error;
    int64_t requested = 0, answered = 0;
};

PlayRun Play(const std::string& order, ITestGameAssert* check = nullptr, std::string levels = LevelsDir(),
             int64_t maxIterationsPerLevel = TestGame::Options{}.maxIterationsPerLevel, bool clearView = false) {
    TestGame::Options options;
    options.levelsDir = std::move(levels);
    options.iterationsPerStep = 50;
    options.maxIterationsPerLevel = maxIterationsPerLevel;
    TestGame game(options);
    game.clearView = clearView;
    if (check != nullptr) game.AddAssert(check);
    PlayRun run;
    game.onLevelResult = [&run](const LevelResult& r) { run.lines.push_back(r.ToJson().dump()); };
    game.StartRobotTest(order);
    game.turnOrOffRobotTest();
    game.RunToEnd(2000000);
    EXPECT_TRUE(game.RunOver());
    run.error = game.error();
    run.requested = game.testGameRobot()->movesRequested;
    run.answered = game.testGameRobot()->movesAnswered;
    return run;
}

nlohmann::json Parse(const std::string& line) { return nlohmann::json::parse(line); }

TEST(TestGameRobotPlay, SmartAndRandomPlayLevelsToTheirEnd) {
    for (const char* order : {"local -level 1;2 -ai 1 -seed 7", "local -level 1;2 -ai 0 -seed 7"}) {
        SCOPED_TRACE(order);
        const PlayRun run = Play(order);
        EXPECT_EQ(run.error, "");
        ASSERT_EQ(run.lines.size(), 2u);
        for (size_t i = 0; i < run.lines.size(); ++i) {
            const nlohmann::json j = Parse(run.lines[i]);
            EXPECT_EQ(j["level"], static_cast<int>(i) + 1);
            EXPECT_EQ(j["seed"], 7);
            EXPECT_FALSE(j.contains("stalled")) << run.lines[i];
            EXPECT_TRUE(j["assertFailures"].empty());
            const int used = j["stepsUsed"], limit = j["stepLimit"].get<int>() + j["stepsAdded"].get<int>();
            EXPECT_GT(used, 0);
            EXPECT_LE(used, limit);
            // A lost level used every move; a won one reached every goal.
            bool reached = true;
            for (const auto& g : j["goals"]) reached = reached && g["reached"] >= g["need"];
            if (j["success"]) EXPECT_TRUE(reached) << run.lines[i];
            else EXPECT_EQ(used, limit) << run.lines[i];
        }
        // Every move request was answered (a refused one gets no answer and is asked again).
        EXPECT_GT(run.answered, 0);
        EXPECT_LE(run.answered, run.requested);
    }
}

// The logic alone (the robot bench's floor) plays the sample levels to the
// robot's own reports with its views on, move for move, and makes no view.
// The logic alone runs no guide, so neither does the run with views: a guide
// that forces a swap other than the smart player's own choice would part them.
TEST(TestGameRobotPlay, TheLogicAlonePlaysTheLevelsToTheReportsOfTheGameWithItsViews) {
    for (const char* player : {"0", "1"}) {
        const std::string order = std::string("local -level 1;20 -seed 3 -ai ") + player;
        SCOPED_TRACE(order);
        struct Played {
            std::vector<std::string> lines;
            int64_t answered = 0;
            int views = 0;
            bool viewRoot = false;
        };
        const auto play = [&order](bool logicOnly) {
            TestGame::Options options;
            options.levelsDir = LevelsDir();
            options.iterationsPerStep = 50;
            options.logicOnly = logicOnly;
            if (!logicOnly) options.viewBundleDir = TESSILY_ITEM_VIEWS_DIR;
            options.guidesDir = LevelsDir() + "/no guides";
            TestGame game(options);
            Played p;
            game.onLevelResult = [&](const LevelResult& r) {
                p.lines.push_back(r.ToJson().dump());
                p.viewRoot = p.viewRoot || game.GetGameViewLogic() != nullptr;
            };
            game.StartRobotTest(order);
            game.turnOrOffRobotTest();
            EXPECT_TRUE(game.RunToEnd(2000000)) << game.error();
            p.answered = game.testGameRobot()->movesAnswered;
            p.views = game.viewBundleInstances();
            return p;
        };
        const Played withViews = play(false), logicAlone = play(true);
        ASSERT_EQ(withViews.lines.size(), 20u);
        EXPECT_EQ(logicAlone.lines, withViews.lines);
        EXPECT_EQ(logicAlone.answered, withViews.answered);
        EXPECT_GT(withViews.views, 0);
        EXPECT_TRUE(withViews.viewRoot);
        EXPECT_EQ(logicAlone.views, 0);
        EXPECT_FALSE(logicAlone.viewRoot);
    }
}

// More moves than the goal needs: the win is reported with the moves used to reach it.
// A level of its own scene takes only what it made away: an object kept
// across scene loads and another scene's object outlive its play, and the
// scene active before it is active again.
TEST(TestGameRobotPlay, ALevelInItsOwnSceneLeavesTheRestOfTheWorld) {
    engine::FrameDriver::Reset();
    engine::GameObject* kept = engine::GameObject::Create("KeptAcrossLoads");
    engine::Object::DontDestroyOnLoad(kept);
    const engine::Scene home = engine::SceneManager::CreateScene("HomeScene");
    engine::GameObject* homeObject = engine::GameObject::Create("HomeObject");
    ASSERT_TRUE(engine::SceneManager::MoveGameObjectToScene(homeObject, home));
    const engine::Scene before = engine::SceneManager::GetActiveScene();
    const engine::ObjectRef<engine::GameObject> keptRef(kept), homeRef(homeObject);
    engine::ObjectRef<engine::GameObject> levelObject;
    {
        TestGame::Options options;
        options.levelsDir = LevelsDir();
        options.iterationsPerStep = 50;
        options.ownScene = true;
        TestGame game(options);
        std::vector<std::string> lines;
        game.onLevelResult = [&](const LevelResult& r) {
            lines.push_back(r.ToJson().dump());
            EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), TestGame::kLevelSceneName);
            // Made while the level plays, as its views are.
            if (!levelObject) levelObject = engine::GameObject::Create("MadeByTheLevel");
        };
        game.StartRobotTest("local -level 1 -ai 1 -seed 7 -repeat 1");
        game.turnOrOffRobotTest();
        game.RunToEnd(2000000);
        ASSERT_EQ(lines.size(), 1u) << game.error();
        ASSERT_TRUE(levelObject) << "the level's objects are its scene's";
    }
    EXPECT_FALSE(levelObject);
    EXPECT_TRUE(keptRef);
    EXPECT_TRUE(homeRef);
    EXPECT_TRUE(home.IsValid());
    EXPECT_EQ(engine::SceneManager::GetActiveScene(), before);
    EXPECT_FALSE(engine::SceneManager::GetSceneByName(TestGame::kLevelSceneName).IsValid());
    engine::FrameDriver::Reset();
}

TEST(TestGameRobotPlay, AWonLevelIsReportedWon) {
    const PlayRun run = Play("local -level 1 -step 80 -seed 3");
    ASSERT_EQ(run.lines.size(), 1u);
    const nlohmann::json j = Parse(run.lines[0]);
    EXPECT_TRUE(j["success"]) << run.lines[0];
    EXPECT_LT(j["stepsUsed"].get<int>(), 80);
    EXPECT_EQ(j["goals"][0]["reached"], j["goals"][0]["need"]);
}

// The line reads true: moves a pocket watch adds are reported beside the
// level's own, and a level won with moves to spare is won, not also stalled.
TEST(TestGameRobotPlay, TheLineSaysWhatHappened) {
    // Level 12's watches add moves: the smart player on seed 3 uses 29 of 26 + 3.
    const nlohmann::json watched = Parse(Play("local -level 12 -ai 1 -seed 3").lines.at(0));
    EXPECT_EQ(watched["stepLimit"], 26);
    EXPECT_GT(watched["stepsAdded"].get<int>(), 0);
    EXPECT_FALSE(watched["success"]) << watched.dump();
    EXPECT_EQ(watched["stepsUsed"], watched["stepLimit"].get<int>() + watched["stepsAdded"].get<int>());
    // A million moves: the end-of-level bonus outlasts any iteration limit, the level was won.
    const PlayRun huge = Play("local -level 1 -seed 3 -step 1000000", nullptr, LevelsDir(), 3000);
    ASSERT_EQ(huge.lines.size(), 1u);
    const nlohmann::json won = Parse(huge.lines[0]);
    EXPECT_TRUE(won["success"]) << huge.lines[0];
    EXPECT_FALSE(won.contains("stalled")) << huge.lines[0];
    EXPECT_EQ(won["stepsAdded"], 0);
    // A level that can neither end nor be won within the limit is stalled and lost.
    const nlohmann::json cut = Parse(Play("local -level 1 -seed 3 -step 1000000", nullptr, LevelsDir(), 50).lines.at(0));
    EXPECT_TRUE(cut.value("stalled", false)) << cut.dump();
    EXPECT_FALSE(cut["success"]);
}

// The level configuration beside the sample levels gives level 5 (specials side
// by side) the plane label: the new-match rules run in a played level, its Fours
// launch planes, and the board checks stay quiet; other levels play without it.
TEST(TestGameRobotPlay, ThePlaneLabelOfTheLevelConfigurationReachesTheCore) {
    struct NewMatchSeen : ITestGameAssert {
        std::map<int32_t, std::set<bool>> byLevel;
        size_t planes = 0;
        void AssertUpdate(TestGame& game, GameLogic*) override {
            byLevel[game.LevelId()].insert(GameLogic::isNewMatch);
            planes = std::max(planes, PlaneFourLogic::launchedPlanes().size());
        }
    } seen;
    const PlayRun run = Play("local -level 4;5 -ai 1 -seed 7", &seen);
    ASSERT_EQ(run.lines.size(), 2u);
    EXPECT_EQ(seen.byLevel[4], std::set<bool>{false});
    EXPECT_EQ(seen.byLevel[5], std::set<bool>{true});
    EXPECT_GT(seen.planes, 0u);
    for (const std::string& line : run.lines) EXPECT_TRUE(Parse(line)["assertFailures"].empty()) << line.substr(0, 300);
    GameLogic::isNewMatch = false;
}

TEST(TestGameRobotPlay, TheSameOrderGivesTheSameReport) {
    const std::string order = "local -level 3;4 -ai 0 -seed 11 -toolrate 0.2";
    const PlayRun a = Play(order);
    const PlayRun b = Play(order);
    ASSERT_EQ(a.lines.size(), 2u);
    EXPECT_EQ(a.lines, b.lines);
    // Another seed plays another game.
    const PlayRun c = Play("local -level 3;4 -ai 0 -seed 12 -toolrate 0.2");
    EXPECT_NE(a.lines, c.lines);
}

TEST(TestGameRobotPlay, CheckersAreCalledAndTheirFailuresReported) {
    struct Counting : ITestGameAssert {
        int levels = 0, updates = 0, moves = 0, ends = 0;
        void NewLevel(TestGame&) override { ++levels; }
        void AssertUpdate(TestGame&, GameLogic* logic) override { updates += logic != nullptr; }
        void AssertStepView(TestGame& game, GameLogic*) override {
            if (moves++ == 2) game.ReportAssertFailure("third move checked");
        }
        void LevelEnd(TestGame&) override { ++ends; }
    } check;
    const PlayRun run = Play("local -level 1 -seed 3 -repeat 2", &check);
    ASSERT_EQ(run.lines.size(), 2u);
    EXPECT_EQ(check.levels, 2);
    EXPECT_EQ(check.ends, 2);
    EXPECT_GT(check.updates, 100);
    EXPECT_EQ(check.moves, run.answered);
    EXPECT_EQ(Parse(run.lines[0])["assertFailures"], nlohmann::json::array({"third move checked"}));
    EXPECT_TRUE(Parse(run.lines[1])["assertFailures"].empty());
}

// After each test level the logic side's pools are swept, before the next level starts;
// the main thread's pools are left for the views of the next level.
TEST(TestGameRobotPlay, EachLevelEndSweepsTheLogicPoolsOnly) {
    struct CountingPool : IPool {
        int clears = 0;
        void recycle(std::shared_ptr<IReusable>) override {}
        void clearPool() override { ++clears; }
    } logicPool, viewPool;
    PoolManager::AddItemPool(&logicPool);
    MainThreadPoolManager::AddItemPool(&viewPool);
    // Each entry: the logic pool's and the main-thread pool's clears so far.
    struct Sweeps : ITestGameAssert {
        const CountingPool* logic = nullptr;
        const CountingPool* view = nullptr;
        std::vector<std::pair<int, int>> atStart, atEnd;
        void NewLevel(TestGame&) override { atStart.emplace_back(logic->clears, view->clears); }
        void LevelEnd(TestGame&) override { atEnd.emplace_back(logic->clears, view->clears); }
    } check;
    check.logic = &logicPool;
    check.view = &viewPool;
    const PlayRun run = Play("local -level 1;2 -ai 1 -seed 7", &check);
    PoolManager::Forget(&logicPool);
    MainThreadPoolManager::Forget(&viewPool);
    ASSERT_EQ(run.lines.size(), 2u);
    ASSERT_EQ(check.atStart.size(), 2u);
    ASSERT_EQ(check.atEnd.size(), 2u);
    // The content stand-in empties the main-thread pools as it is made; the levels never do.
    const int views = check.atStart[0].second;
    using Counts = std::vector<std::pair<int, int>>;
    EXPECT_EQ(check.atStart, (Counts{{0, views}, {1, views}}));
    EXPECT_EQ(check.atEnd, (Counts{{0, views}, {1, views}}));
    EXPECT_EQ(logicPool.clears, 2);  // the last level's sweep comes as the scene goes
}

// With clearView set each level starts with the logic pools emptied as well
// (and the views and goal objects cleared), beside the sweep at each end.
TEST(TestGameRobotPlay, ClearViewEmptiesThePoolsBeforeEachLevel) {
    struct CountingPool : IPool {
        int clears = 0;
        void recycle(std::shared_ptr<IReusable>) override {}
        void clearPool() override { ++clears; }
    } logicPool;
    PoolManager::AddItemPool(&logicPool);
    struct Starts : ITestGameAssert {
        const CountingPool* logic = nullptr;
        std::vector<int> atStart;
        void NewLevel(TestGame&) override { atStart.push_back(logic->clears); }
    } check;
    check.logic = &logicPool;
    const PlayRun run = Play("local -level 1;2 -ai 1 -seed 7", &check, LevelsDir(), TestGame::Options{}.maxIterationsPerLevel, true);
    PoolManager::Forget(&logicPool);
    ASSERT_EQ(run.lines.size(), 2u);
    EXPECT_EQ(check.atStart, (std::vector<int>{1, 3})) << "cleared at each start, swept at the first end";
}

// The scene runs at the frame rate of its settings: 30 unless a rate of 1 or more is set.
TEST(TestGameRobotPlay, TheSceneTakesItsFrameRateFromItsSettings) {
    const int before = engine::Application::targetFrameRate();
    const int32_t stored = TestGameConfig::Config.FrameRate;
    TestGame::Options options;
    options.levelsDir = LevelsDir();
    for (const auto& [set, rate] : std::vector<std::pair<int32_t, int>>{{0, 30}, {45, 45}}) {
        TestGameConfig::Config.FrameRate = set;
        engine::Application::SetTargetFrameRate(-1);
        { TestGame game(options); }
        EXPECT_EQ(engine::Application::targetFrameRate(), rate) << set;
    }
    TestGameConfig::Config.FrameRate = stored;
    engine::Application::SetTargetFrameRate(before);
}

TEST(TestGameRobotPlay, AMissingLevelStopsTheRunAfterTheLevelsPlayed) {
    // A folder with levels 1 and 2 only.
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("tessily_robot_levels_" + std::to_string(::getpid()));
    fs::remove_all(dir);  // a killed run with this process id may have left it
    fs::create_directories(dir);
    for (const char* name : {"level_1.json", "level_2.json"})
        fs::copy_file(fs::path(LevelsDir()) / name, dir / name, fs::copy_options::overwrite_existing);
    const PlayRun run = Play("local -level 2;4 -seed 5", nullptr, dir.string());
    fs::remove_all(dir);
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_EQ(Parse(run.lines[0])["level"], 2);
    EXPECT_NE(run.error.find("level_3.json"), std::string::npos) << run.error;
    EXPECT_EQ(Play("local -level 1", nullptr, "/nonexistent").lines.size(), 0u);
}

// While the test game is on, a phone shake the Lua host is told of reaches
// the test game's stub and not the scripts' scene; with the test game gone
// (or off) the scene hears it.
TEST(TestGameRobotPlay, APhoneShakeUnderTheTestGameReachesNoScript) {
    LuaManager& host = *LuaManager::Instance();
    std::unique_ptr<Lua::Env> kept = std::exchange(host.lua, std::make_unique<Lua::Env>());
    host.doString(
        "scene = { preparePhoneShaken = function(self, id) self.shaken = id end } "
        "SceneManager = { IsGameScene = function(self) return true end, GetCurScene = function(self) return scene end }");
    const bool wasAvailable = TestGame::isAvailable;
    {
        TestGame::Options options;
        options.levelsDir = testing::SampleLevelsDir();
        TestGame game(options);
        TestGame::isAvailable = false;
        host.preparePhoneShakenExec(2);
        EXPECT_EQ(host.doString("return scene.shaken")[0].AsInteger(), 2) << "the test game off: the scene shakes";
        TestGame::isAvailable = true;
        host.preparePhoneShakenExec(3);
        EXPECT_EQ(host.doString("return scene.shaken")[0].AsInteger(), 2) << "the test game on: the stub takes it";
    }
    host.preparePhoneShakenExec(4);
    EXPECT_EQ(host.doString("return scene.shaken")[0].AsInteger(), 4) << "the test game gone: the scene shakes again";
    TestGame::isAvailable = wasAvailable;
    host.lua = std::move(kept);
}

TEST(TestGameRobotPlay, HapticOutcomesAreLoggedOnlyWhileTheTestGameDrivesTheGame) {
    engine::ScopedLogCapture log;
    {
        TestGame::Options options;
        options.levelsDir = testing::SampleLevelsDir();
        TestGame game(options);
        auto* haptics = engine::GameObject::Create("Haptics")->AddComponent<VibrationManager>();
        haptics->OnHapticsError();
        EXPECT_TRUE(log.Contains("震动抛错 ---- ")) << "the test game on: the outcome is logged";
        engine::Object::DestroyImmediate(haptics->gameObject());
    }
    auto* haptics = engine::GameObject::Create("Haptics")->AddComponent<VibrationManager>();
    const size_t heard = log.Count(engine::LogType::Error);
    haptics->OnHapticsError();
    EXPECT_EQ(log.Count(engine::LogType::Error), heard) << "the test game gone: nothing is logged";
    engine::Object::DestroyImmediate(haptics->gameObject());
}

}  // namespace test_game_test
}  // namespace
}  // namespace Core::QA
