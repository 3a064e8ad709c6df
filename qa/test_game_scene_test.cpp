// The test scene as the game builds it: the robot's Lua face on the game's
// Lua machine, the settings panel, the console, the debug panels and the
// pickers, with nothing set up by the test.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

#include "content/bundles/content_version_check.h"
#include "engine/application.h"
#include "engine/screen.h"
#include "match3/board/game_logic.h"
#include "match3/scene/game_message_view.h"
#include "qa/testing/persistent_folder_test.h"
#include "engine/frame_driver.h"
#include "engine/ui_controls.h"
#include "engine/ui_graphics.h"
#include "match3/view/game_view_logic.h"
#include "qa/app_main_robot_mode.h"
#include "qa/select_debugger.h"
#include "qa/select_level_server.h"
#include "qa/test_game.h"
#include "qa/test_game_config.h"
#include "qa/test_game_debug.h"
#include "qa/test_local_console.h"
#include "qa/test_robot_local_set_view.h"
#include "qa/testing/levels_dir.h"
#include "qa/ui_robot_mode.h"
#include "runtime/core/config.h"
#include "services/lua/lua_manager.h"

namespace Core::QA {
namespace {
namespace fs = std::filesystem;

TestGame::Options Opts() {
    TestGame::Options o;
    o.levelsDir = testing::SampleLevelsDir();
    o.iterationsPerStep = 1;
    return o;
}

class TestGameScene : public testing::PersistentFolderTest {
protected:
    TestGameScene() : PersistentFolderTest("tessily_test_scene_") {}
};

// The game's machine, running when the scene is built, gets the robot; a
// script starts the in-app mode on the level that runs and hears its end.
TEST_F(TestGameScene, AScriptStartsTheInAppRobotOnTheOpenLevel) {
    LuaManager* host = LuaManager::Instance();
    host->lua = std::make_unique<Lua::Env>();
    struct HostGoes {
        ~HostGoes() { LuaManager::Instance()->lua.reset(); }
    } hostGoes;
    // The scripts' side of the scene: only its level configuration.
    host->lua->DoString(R"(
        TestGameScene = { GetLevelConfig = function(self) return {
            getLevelConfigMaxLevel = function(c) return 200 end,
            getLevelConfigPlaneLabel = function(c) return false end,
            getMainLevelConfigById = function(c, level) return {levelId = level, levelType = 1} end,
            getLevelConfigById = function(c, level) return {levelType = 0} end,
        } end }
    )", "scene");
    {
        TestGame game(Opts());
        game.StartRobotTest("local -level 1 -seed 7");
        for (int i = 0; i < 100 && game.GetGameViewLogic() == nullptr; ++i) {
            engine::FrameDriver::RunFrame(1.0f / 60);  // the scene finds the scripts' side a frame after it starts
            game.FixedUpdate();
        }
        ASSERT_NE(game.GetGameViewLogic(), nullptr);
        Lua::Env& env = *host->lua;
        env.DoString(R"(
            told = nil
            local robot = CS.TestGame.Instance.testGameRobot
            robot.OnLevelEnd = function(s) told = s end
            CS.TestGame.isAvailable = false  -- as the app orders it
            robot:SetTestUrl('{"step": 3, "ai": 1}')
            CS.TestGame.isAvailable = true
            readBack = CS.TestGame.IsPlaying and CS.TestGame.EditorStep == 0 and CS.TestGame.MainThreadId ~= nil
        )");
        EXPECT_NE(dynamic_cast<AppMainRobotMode*>(game.testGameRobot()->RobotMode.get()), nullptr);
        EXPECT_EQ(env.Global().TryGet<bool>(std::string("readBack")), true);
        const int32_t usedBefore = game.GetGameViewLogic()->gameViewData.useStep;
        for (int i = 0; i < 200000 && !env.Global().TryGet<std::string>(std::string("told")); ++i) {
            game.FixedUpdate();
            engine::FrameDriver::RunFrame(1.0f / 60);
        }
        EXPECT_EQ(env.Global().TryGet<std::string>(std::string("told")), "False");
        EXPECT_EQ(game.GetGameViewLogic()->gameViewData.useStep - usedBefore, 3);
        game.testGameRobot()->OnLevelEnd = nullptr;
    }
}

// The settings panel with a repeat count makes the scene's robot take the
// settings-view mode, whose lines reach the scene's console.
TEST_F(TestGameScene, ThePanelStartsTheSettingsViewModeAndItsLinesReachTheConsole) {
    const TestGameConfig config = TestGameConfig::Config;
    TestGameConfig::Config.isUIRobotAutoStart = false;
    TestGame game(Opts());
    engine::FrameDriver::RunFrame(1.0f / 60);
    ASSERT_NE(game.robotSetView(), nullptr);
    EXPECT_EQ(TestRobotLocalSetView::I, game.robotSetView());
    ASSERT_NE(game.localConsole(), nullptr);
    EXPECT_EQ(TestLocalConsole::I, game.localConsole());
    ASSERT_NE(game.testGameDebug(), nullptr);
    ASSERT_NE(game.robotSetView()->_repeat, nullptr);
    game.robotSetView()->_repeat->SetText("3");
    game.StartRobotTest("ui");
    EXPECT_NE(dynamic_cast<UIRobotMode*>(game.testGameRobot()->RobotMode.get()), nullptr);
    EXPECT_EQ(game.localConsole()->top->text, "start TestLevel Task!");
    TestGameConfig::Config = config;
}

// The pickers are in the scene: the server picker connects to the saved
// server's address, the debugger picker lists its names.
TEST_F(TestGameScene, ThePickersAreInTheSceneAndTheSavedServerIsTheOneConnected) {
    {
        TestGame game(Opts());
        engine::FrameDriver::RunFrame(1.0f / 60);
        ASSERT_NE(game.selectLevelServer(), nullptr);
        ASSERT_NE(game.selectDebugger(), nullptr);
        EXPECT_EQ(game.selectLevelServer()->connectedAddress(), "127.0.0.1:3100");
        ASSERT_NE(game.selectDebugger()->dpn, nullptr);
        ASSERT_FALSE(game.selectDebugger()->dpn->options.empty());
        EXPECT_EQ(game.selectDebugger()->dpn->options[0].text, SelectDebugger::defaultDebbugName);
        // Chosen in the picker: kept for the next scene.
        game.selectLevelServer()->dpn->SetValue(1);
        EXPECT_EQ(game.selectLevelServer()->connectedAddress(), "127.0.0.1:6005");
    }
    engine::FrameDriver::Reset();
    TestGame again(Opts());
    engine::FrameDriver::RunFrame(1.0f / 60);
    EXPECT_EQ(again.selectLevelServer()->connectedAddress(), "127.0.0.1:6005");
}

// Waking, the scene stops the start-up code's periodic content check,
// switches logging on and takes a window 960 high, its width in proportion
// (a lower screen is kept).
TEST_F(TestGameScene, WakingStopsTheContentCheckAndFixesTheResolution) {
    std::vector<bool> switched;
    AssetBundleMgr::ContentVersionCheck::SetSwitch([&switched](bool on) { switched.push_back(on); });
    const int width = engine::Screen::width(), height = engine::Screen::height();
    struct Case {
        int w, h;
        int wantW, wantH;
    };
    for (const Case& c : {Case{1080, 1920, 540, 960}, Case{1000, 960, 1000, 960}, Case{600, 800, 600, 800}}) {
        engine::Screen::SetResolution(c.w, c.h);
        engine::Screen::fullScreen = true;
        switched.clear();
        Config::IsLogOpen(false);
        {
            TestGame game(Opts());
            EXPECT_EQ(switched, std::vector<bool>{false});
            EXPECT_TRUE(Config::IsLogOpen());  // every line of the run is kept
            EXPECT_EQ(engine::Screen::width(), c.wantW) << c.w << "x" << c.h;
            EXPECT_EQ(engine::Screen::height(), c.wantH) << c.w << "x" << c.h;
            EXPECT_EQ(engine::Screen::fullScreen.load(), c.h < 960) << c.w << "x" << c.h;
            // Its frames leave full screen whatever the screen.
            engine::FrameDriver::RunFrame(1.0f / 60);
            EXPECT_FALSE(engine::Screen::fullScreen.load()) << c.w << "x" << c.h;
        }
    }
    AssetBundleMgr::ContentVersionCheck::SetSwitch(nullptr);
    engine::Screen::SetResolution(width, height);
    engine::Screen::fullScreen = true;
}

// The level logic's end queues the level's release for the next fixed step;
// a release still queued when the next level is built leaves that level alone.
TEST_F(TestGameScene, TheLogicsEndReleasesItsLevelAtTheNextFixedStepOnly) {
    TestGame game(Opts());
    const auto playLevel = [&game](int level) {
        game.ChangeLevel(LevelOrder{{"level", level}});
        for (int i = 0; i < 10 && (game.GetGameLogic() == nullptr || game.LevelId() != level); ++i) game.FixedUpdate();
        ASSERT_NE(game.GetGameLogic(), nullptr);
        ASSERT_EQ(game.LevelId(), level);
    };
    playLevel(1);
    game.GetGameLogic()->gameEvents.GameLogicEnd();
    EXPECT_FALSE(game.IsGameLogicDestroyed());  // queued, not run in the event
    game.FixedUpdate();
    EXPECT_TRUE(game.IsGameLogicDestroyed());

    playLevel(1);
    game.GetGameLogic()->gameEvents.GameLogicEnd();
    // The next level is built in the step that runs the queue.
    game.ChangeLevel(LevelOrder{{"level", 2}});
    game.FixedUpdate();
    ASSERT_FALSE(game.IsGameLogicDestroyed());
    EXPECT_EQ(game.LevelId(), 2);
    game.FixedUpdate();
    EXPECT_FALSE(game.IsGameLogicDestroyed());
}

}  // namespace
}  // namespace Core::QA
