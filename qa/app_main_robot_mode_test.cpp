// The robots the scripts start in the normal app: the in-app mode plays the
// open level to its move budget or end and passes logged errors on; the QA
// robot plays until the level ends. The test scene only hosts the level here
// (its own robot stays off).

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <utility>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/component_registry.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/log_console.h"
#include "engine/object.h"
#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/items/game_item.h"
#include "match3/view/game_view_logic.h"
#include "qa/app_main_robot_mode.h"
#include "qa/test_game.h"
#include "qa/test_game_robot_behaviour.h"
#include "qa/test_game_robot_lua.h"
#include "services/lua/binding/lua_binding.h"
#include "qa/testing/levels_dir.h"

namespace Core::QA {
namespace {
namespace app_main_robot_mode_test {

std::string LevelsDir() { return testing::SampleLevelsDir(); }

// A test scene holding one level that nobody plays.
struct Host {
    Host() : game(Opts()) {
        game.StartRobotTest("local -level 1 -seed 7");
        for (int i = 0; i < 100 && game.GetGameViewLogic() == nullptr; ++i) game.FixedUpdate();
    }
    static TestGame::Options Opts() {
        TestGame::Options o;
        o.levelsDir = LevelsDir();
        o.iterationsPerStep = 1;
        return o;
    }
    GameViewData& view() { return game.GetGameViewLogic()->gameViewData; }
    bool ended() {
        const StateName s = view().state;
        return s == StateName::FailState || s == StateName::SuccessState || s == StateName::PostSuccessState;
    }
    TestGame game;
};

// As the app would order it: outside the test scene.
void OrderInApp(TestGameRobot& robot, const std::string& order) {
    TestGame::isAvailable = false;
    robot.SetTestUrl(order);
    TestGame::isAvailable = true;
}

// A move budget that is not a whole number in range ends the reading there.
TEST(AppMainRobot, OrderNumbersOutOfRangeStopTheReading) {
    AppMainRobotMode mode;
    for (const char* order : {R"({"step":"nan","ai":1})", R"({"step":"inf","ai":1})", R"({"step":1e300,"ai":1})",
                              R"({"step":2.5,"ai":1})", R"({"step":"12x","ai":1})"}) {
        mode.SetOrder(order);
        EXPECT_EQ(mode._step, -1) << order;
        EXPECT_FALSE(mode._ai) << order;
    }
    mode.SetOrder(R"({"step":"20.0","tool":0.5,"ai":1})");
    EXPECT_EQ(mode._step, 20);
    EXPECT_FLOAT_EQ(mode._toolRate, 0.5f);
    EXPECT_TRUE(mode._ai);
}

TEST(AppMainRobot, PlaysTheOpenLevelToItsMoveBudget) {
    struct Case {
        const char* order;
        int32_t moves;  // -1: until the level ends
        RobotPlayerModel player;
    } cases[] = {
        {R"({"step": 5, "ai": 1})", 5, RobotPlayerModel::Smart},
        {R"({"step": "3", "tool": "0"})", 3, RobotPlayerModel::Random},
        // Not an order: the defaults, which end at the first wait for a move.
        {"play please", 0, RobotPlayerModel::Random},
        {R"({"step": -5, "ai": 1})", -1, RobotPlayerModel::Smart},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        Host host;
        ASSERT_NE(host.game.GetGameViewLogic(), nullptr);
        TestGameRobot robot;
        std::vector<std::string> told;
        robot.OnLevelEnd = [&told](const std::string& s) { told.push_back(s); };
        OrderInApp(robot, c.order);
        ASSERT_NE(dynamic_cast<AppMainRobotMode*>(robot.RobotMode.get()), nullptr);
        EXPECT_TRUE(robot.isOn());
        EXPECT_EQ(robot.robotPlayerMode, c.player);
        for (int i = 0; i < 200000 && told.empty(); ++i) {
            host.game.FixedUpdate();
            robot.Update();
        }
        ASSERT_EQ(told.size(), 1u);
        EXPECT_FALSE(robot.isOn());
        EXPECT_EQ(robot._logic, nullptr);
        if (c.moves >= 0) {
            EXPECT_EQ(told[0], "False");
            EXPECT_EQ(host.view().useStep, c.moves);
        } else {
            EXPECT_TRUE(host.ended());
            EXPECT_EQ(told[0], host.view().isSuccess ? "True" : "False");
        }
    }
}

TEST(AppMainRobot, ErrorsLoggedMeanwhileReachTheScripts) {
    Host host;
    TestGameRobot robot;
    std::vector<std::string> errors;
    robot.ErrorLog = [&errors](const std::string& s) {
        errors.push_back(s);
        throw std::runtime_error("the script failed");  // swallowed
    };
    OrderInApp(robot, R"({"step": 1})");
    engine::LogConsole::SetEcho(false);
    engine::LogConsole::Write(engine::LogType::Warning, "only a warning");
    engine::LogConsole::Write(engine::LogType::Error, "board broke");
    engine::LogConsole::Write(engine::LogType::Log, "a plain line");
    engine::LogConsole::Write(engine::LogType::Exception, "thrown");
    engine::LogConsole::SetEcho(true);
    host.game.FixedUpdate();
    EXPECT_EQ(errors, (std::vector<std::string>{"board broke\n", "thrown\n"}));
    // A mode that is gone hears nothing more.
    robot.RobotMode.reset();
    engine::LogConsole::SetEcho(false);
    engine::LogConsole::Write(engine::LogType::Error, "after");
    engine::LogConsole::SetEcho(true);
    host.game.FixedUpdate();
    EXPECT_EQ(errors.size(), 2u);
}

TEST(AppMainRobot, AModeChangeLeavesOneListener) {
    Host host;
    TestGameRobot robot;
    std::vector<std::string> errors;
    robot.ErrorLog = [&errors](const std::string& s) { errors.push_back(s); };
    OrderInApp(robot, R"({"step": 1})");
    OrderInApp(robot, R"({"step": 2})");
    engine::LogConsole::SetEcho(false);
    engine::LogConsole::Write(engine::LogType::Error, "once");
    engine::LogConsole::SetEcho(true);
    host.game.FixedUpdate();
    EXPECT_EQ(errors, (std::vector<std::string>{"once\n"}));
}

// The scripts' robot on its component: the engine's frames drive it.
TEST(AppMainRobot, TheComponentUpdatesItsRobotEachFrame) {
    Host host;
    engine::GameObject* holder = engine::GameObject::Create("robot");
    auto* behaviour = holder->AddComponent<TestGameRobotBehaviour>();
    TestGameRobot& robot = *behaviour->robot;
    std::string told;
    robot.OnLevelEnd = [&told](const std::string& s) { told = s; };
    OrderInApp(robot, R"({"step": 2})");
    for (int i = 0; i < 100000 && told.empty(); ++i) {
        host.game.FixedUpdate();
        engine::FrameDriver::RunFrame(1.0f / 60);
    }
    EXPECT_EQ(told, "False");
    EXPECT_EQ(host.view().useStep, 2);
    engine::Object::DestroyImmediate(holder);
}

// The scripts reach the component's robot: they set its callbacks, give the order and hear the end.
TEST(AppMainRobot, TheScriptsDriveTheComponentsRobot) {
    Host host;
    engine::GameObject* holder = engine::GameObject::Create("robot");
    auto* behaviour = holder->AddComponent<TestGameRobotBehaviour>();
    Lua::Env env;
    InstallTestGameRobotBindings(env);
    env.Global().Set(std::string("behaviour"), behaviour);
    TestGame::isAvailable = false;
    env.DoString(R"(
        told, errors = nil, {}
        local robot = behaviour.robot
        robot.OnLevelEnd = function(s) told = s end
        robot.ErrorLog = function(s) errors[#errors + 1] = s end
        robot:SetTestUrl('{"step":2,"ai":1}')
        wasOn = robot.isOn
    )");
    TestGame::isAvailable = true;
    EXPECT_EQ(env.Global().TryGet<bool>(std::string("wasOn")), true);
    EXPECT_EQ(behaviour->robot->robotPlayerMode, RobotPlayerModel::Smart);
    engine::LogConsole::SetEcho(false);
    engine::LogConsole::Write(engine::LogType::Error, "bad thing");
    engine::LogConsole::SetEcho(true);
    for (int i = 0; i < 100000 && !env.Global().TryGet<std::string>(std::string("told")); ++i) {
        host.game.FixedUpdate();
        engine::FrameDriver::RunFrame(1.0f / 60);
    }
    EXPECT_EQ(env.Global().TryGet<std::string>(std::string("told")), "False");
    EXPECT_EQ(env.DoString("return errors[1]").at(0).AsString(), "bad thing\n");
    env.DoString("behaviour.robot:turnOnOrOff() onAgain = behaviour.robot.isOn");
    // The scene's new-flag switch, on only inside the scene.
    const bool newFlag = TestGame::useNewFlag;
    env.DoString("CS.TestGame.SetUseNewFlag(true) inScene = CS.TestGame.IsUseNewFlag() avail = CS.TestGame.isAvailable");
    EXPECT_TRUE(TestGame::useNewFlag);
    EXPECT_EQ(env.Global().TryGet<bool>(std::string("inScene")), true);
    EXPECT_EQ(env.Global().TryGet<bool>(std::string("avail")), true);
    TestGame::isAvailable = false;
    env.DoString("outside = CS.TestGame.IsUseNewFlag()");
    TestGame::isAvailable = true;
    EXPECT_EQ(env.Global().TryGet<bool>(std::string("outside")), false);
    TestGame::SetUseNewFlag(newFlag);
    EXPECT_EQ(env.Global().TryGet<bool>(std::string("onAgain")), true);
    behaviour->robot->OnLevelEnd = nullptr;
    behaviour->robot->ErrorLog = nullptr;
    engine::Object::DestroyImmediate(holder);
}

// The rest of the robot's face: its mode, the level it is bound to, a move
// asked for with a trigger, the record's queues as lists both ways (the replay
// takes what is due from them) and the run details a script gives.
TEST(AppMainRobot, TheScriptsReachTheRobotsModeLevelQueuesAndDetails) {
    Host host;
    engine::GameObject* holder = engine::GameObject::Create("robot");
    auto* behaviour = holder->AddComponent<TestGameRobotBehaviour>();
    TestGameRobot& robot = *behaviour->robot;
    Lua::Env env;
    InstallTestGameRobotBindings(env);
    env.Global().Set(std::string("robot"), &robot);
    auto waitForAMove = [&host] {
        for (int i = 0; i < 20000 && !(host.view().state == StateName::SwapState && host.game.GetGameLogic()->isIdleInSwapState()); ++i)
            host.game.FixedUpdate();
    };
    waitForAMove();
    auto r = env.DoString(R"(
        local noMode = robot.RobotMode == nil
        robot.onOrOff = true
        robot:SetLuaOk()
        robot:SetGameLogic(CS.GameViewLogic.Instance)
        robot:InSwapAndCanTouch(function() triggered = true end)
        robot:SetDetailsCallBack(function() return {level = 3, player = "qa"} end)
        return noMode, robot._logic == CS.GameViewLogic.Instance
    )");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_TRUE(r[0].AsBool());
    EXPECT_TRUE(r[1].AsBool());
    for (int i = 0; i < 200 && host.view().useStep == 0; ++i) host.game.FixedUpdate();
    EXPECT_EQ(env.Global().TryGet<bool>(std::string("triggered")), true);
    EXPECT_EQ(host.view().useStep, 1) << "the asked-for move is played";
    ASSERT_TRUE(robot._detailsCallBack);
    EXPECT_EQ(robot._detailsCallBack().dump(), R"({"level":3,"player":"qa"})");

    // Replaying: a player command due now goes on the swap state's entry, a later one stays.
    waitForAMove();
    env.Global().Set(std::string("swaps"), host.game.GetGameLogic()->enterSwapNum);
    env.Global().Set(std::string("used"), host.view().useStep);
    r = env.DoString(R"(
        robot.robotPlayerMode = 2
        local now, later = CS.RobotPlayerCmd.New(), CS.RobotPlayerCmd.New()
        now.step, now.inSwapNum, now.row, now.col, now.dir = used, swaps, 4, 4, 5
        later.step, later.inSwapNum = 9, swaps
        robot.curPlayerCmds = {now, later}
        local before = #robot.curPlayerCmds
        robot:SwapStateEnter(function() entered = true end)
        local left = robot.curPlayerCmds
        local back = CS.RobotFailBackCmd.New()
        back.value2 = {1, 2}
        robot.curFailBacks = {back}
        return before, #left, left[1].step, robot.curFailBacks[1].value2[2], robot.RobotMode == nil, entered
    )");
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[0].AsInteger(), 2);
    EXPECT_EQ(r[1].AsInteger(), 1);
    EXPECT_EQ(r[2].AsInteger(), 9);
    EXPECT_EQ(r[3].AsInteger(), 2);
    EXPECT_TRUE(r[4].AsBool());
    EXPECT_TRUE(r[5].AsBool());
    ASSERT_EQ(robot.curPlayerCmds.size(), 1u);
    EXPECT_EQ(robot.curPlayerCmds.front().step, 9);

    // An order gives the robot a mode the scripts reach.
    TestGame::isAvailable = false;
    r = env.DoString(R"(
        robot.robotPlayerMode = 0
        robot:SetTestUrl('{"step": 1}')
        mode = robot.RobotMode
        return mode ~= nil, mode.robot == robot, mode:IsReceiveMatch3Editor()
    )");
    TestGame::isAvailable = true;
    ASSERT_EQ(r.size(), 3u);
    EXPECT_TRUE(r[0].AsBool());
    EXPECT_TRUE(r[1].AsBool());
    EXPECT_FALSE(r[2].AsBool());
    // The mode goes; a script that kept it reaches nothing.
    robot.Destroy();
    EXPECT_FALSE(env.DoString("mode:Update() return mode:IsReceiveMatch3Editor()").at(0).AsBool());
    EXPECT_TRUE(env.DoString("return robot.RobotMode == nil").at(0).AsBool());
    engine::Object::DestroyImmediate(holder);
}

TEST(QARobot, PlaysTheOpenLevelUntilItEnds) {
    {
        // No level runs.
        TestGameRobot::CloseQARobot();
        ASSERT_EQ(GameLogic::Instance, nullptr);
        EXPECT_FALSE(TestGameRobot::StartQARobot(true));
    }
    Host host;
    ASSERT_TRUE(TestGameRobot::StartQARobot(true));
    TestGameRobot* first = TestGameRobot::currentQATestGameRobot;
    ASSERT_NE(first, nullptr);
    // A second start closes the first robot.
    ASSERT_TRUE(TestGameRobot::StartQARobot(false));
    EXPECT_NE(TestGameRobot::currentQATestGameRobot, nullptr);
    EXPECT_EQ(TestGameRobot::currentQATestGameRobot->robotPlayerMode, RobotPlayerModel::Smart);
    for (int i = 0; i < 200000 && TestGameRobot::currentQATestGameRobot != nullptr; ++i) host.game.FixedUpdate();
    EXPECT_EQ(TestGameRobot::currentQATestGameRobot, nullptr);
    EXPECT_TRUE(host.ended()) << static_cast<int>(host.view().state) << " " << host.view().useStep;
    EXPECT_GT(host.view().useStep, 0);
    EXPECT_FALSE(TestGameRobot::CloseQARobot());
}

// The scripts start the QA robot on the open level and see it go at the level's
// end; they hand level orders as JSON texts; templates can carry the robot's component.
TEST(QARobot, TheScriptsStartItOnTheOpenLevelAndSeeItGoAtTheEnd) {
    Host host;
    Lua::Env env;
    InstallTestGameRobotBindings(env);
    env.DoString(R"(
        started = CS.TestGameRobot.StartQARobot(true)
        mode = CS.TestGameRobot.currentQATestGameRobot.robotPlayerMode
        local robot = CS.TestGameRobot.currentQATestGameRobot
        robot:SetChangeLevel(function(order) ordered = order end)
        robot:ChangeLevel('{"level": 3}')
    )");
    EXPECT_EQ(env.Global().TryGet<bool>(std::string("started")), true);
    EXPECT_EQ(env.Global().TryGet<int>(std::string("mode")), static_cast<int>(RobotPlayerModel::Random));
    EXPECT_EQ(nlohmann::json::parse(env.Global().Get<std::string>("ordered"))["level"], 3);
    for (int i = 0; i < 200000 && env.DoString("return CS.TestGameRobot.currentQATestGameRobot ~= nil").at(0).AsBool(); ++i)
        host.game.FixedUpdate();
    EXPECT_TRUE(host.ended());
    EXPECT_FALSE(env.DoString("return CS.TestGameRobot.CloseQARobot()").at(0).AsBool()) << "none left to close";

    InstallTestGameRobotLuaFace();
    engine::GameObject* holder = engine::GameObject::Create("robot");
    EXPECT_NE(dynamic_cast<TestGameRobotBehaviour*>(engine::ComponentRegistry::Add(holder, "TestGameRobotBehaviour")), nullptr);
    engine::Object::DestroyImmediate(holder);
}

// The level's logic as the test tools' scripts see it: each member once, with its value.
TEST(QARobot, TheToolsScriptsReadTheLogicAndItsItems) {
    Host host;
    Lua::Env env;
    InstallTestGameRobotBindings(env);
    GameLogic* logic = GameLogic::Instance;
    ASSERT_NE(logic, nullptr);
    // The first cell of the board holding a plain piece.
    RowCol at(-1, -1);
    for (int32_t r = 0; r < logic->rows && at.row < 0; ++r)
        for (int32_t c = 0; c < logic->cols && at.row < 0; ++c)
            if (GameCell* cell = logic->getCell(r, c); cell != nullptr && cell->item() != nullptr &&
                                                       cell->item()->itemType == ItemType::Color)
                at = RowCol(r, c);
    ASSERT_GE(at.row, 0);
    GameItem* piece = logic->getCell(at)->item();
    env.DoString("logic = CS.GameLogic.Instance r, c = " + std::to_string(at.row) + ", " + std::to_string(at.col));
    const std::pair<const char*, std::string> rows[] = {
        {"return tostring(logic ~= nil)", "true"},
        {"return tostring(logic:GetItemValue(r, c, 'level'))", std::to_string(*piece->GetValue("level"))},
    };
    for (const auto& [chunk, expect] : rows) EXPECT_EQ(env.DoString(chunk).at(0).AsString(), expect) << chunk;
    // The other names of the item, an unknown name and a cell off the board.
    EXPECT_EQ(env.DoString("return logic:GetItemValue(r, c, 'color')").at(0).AsInteger(), static_cast<int>(piece->color()));
    EXPECT_EQ(env.DoString("return logic:GetItemValue(r, c, 'itemType')").at(0).AsInteger(), ToInt(ItemType::Color));
    EXPECT_EQ(env.DoString("return logic:GetItemValue(r, c, 'row')").at(0).AsInteger(), at.row);
    EXPECT_TRUE(env.DoString("return logic:GetItemValue(r, c, 'noSuchField') == nil").at(0).AsBool());
    EXPECT_TRUE(env.DoString("return logic:GetItemValue(-1, 0, 'level') == nil").at(0).AsBool());
}

// A script may keep the robot, its mode, its component, the test scene and
// the level's logic past their end: each kept handle then answers that it was
// destroyed (the mode that it has no robot) instead of reaching freed memory.
TEST(QARobot, KeptHandlesAnswerDestroyedOnceTheRobotIsGone) {
    auto host = std::make_unique<Host>();
    Lua::Env env;
    InstallTestGameRobotBindings(env);
    // The QA robot closes at the level's end and is freed at the next main-thread drain.
    env.DoString("CS.TestGameRobot.StartQARobot(true) qa = CS.TestGameRobot.currentQATestGameRobot");
    for (int i = 0; i < 200000 && TestGameRobot::currentQATestGameRobot != nullptr; ++i) host->game.FixedUpdate();
    ASSERT_EQ(TestGameRobot::currentQATestGameRobot, nullptr);
    host->game.FixedUpdate();
    // The component's robot with a mode, and the scene's robot.
    engine::GameObject* holder = engine::GameObject::Create("robot");
    env.Global().Set(std::string("behaviour"), holder->AddComponent<TestGameRobotBehaviour>());
    TestGame::isAvailable = false;
    env.DoString(R"(
        kept = behaviour.robot
        kept.robotPlayerMode = 0
        kept:SetTestUrl('{"step": 1}')
        mode = kept.RobotMode
        game = CS.TestGame.Instance
        sceneRobot = game.testGameRobot
        view, logic = CS.GameViewLogic.Instance, CS.GameLogic.Instance
    )");
    TestGame::isAvailable = true;
    ASSERT_TRUE(env.DoString("return mode.robot == kept and sceneRobot and view and logic ~= nil").at(0).AsBool());
    engine::Object::DestroyImmediate(holder);
    host.reset();
    // A robot that lives is handed the level's logic a script kept past the level.
    TestGameRobot live;
    env.Global().Set(std::string("live"), &live);

    const std::pair<const char*, const char*> cases[] = {
        {"return qa.robotPlayerMode", "TestGameRobot was destroyed"},
        {"qa:turnOnOrOff()", "TestGameRobot was destroyed"},
        {"return kept.isOn", "TestGameRobot was destroyed"},
        {"kept:SetTestUrl('{}')", "TestGameRobot was destroyed"},
        {"return behaviour.robot", "TestGameRobotBehaviour was destroyed"},
        {"return sceneRobot.RobotMode", "TestGameRobot was destroyed"},
        {"return game.testGameRobot", "TestGame was destroyed"},
        {"live:SetGameLogic(view)", "GameViewLogic was destroyed"},
        {"live:StartAddStepCmd(logic)", "GameLogic was destroyed"},
    };
    for (const auto& [chunk, fragment] : cases) {
        auto r = env.DoString(std::string("local ok, e = pcall(function() ") + chunk + " end) return ok, tostring(e)");
        ASSERT_EQ(r.size(), 2u) << chunk;
        EXPECT_FALSE(r[0].AsBool()) << chunk;
        EXPECT_NE(r[1].AsString().find(fragment), std::string::npos) << chunk << " gave " << r[1].AsString();
    }
    // The kept mode has no robot left to reach.
    auto r = env.DoString("mode:Update() return mode.robot == nil, mode:IsReceiveMatch3Editor(), tostring(kept)");
    ASSERT_EQ(r.size(), 3u);
    EXPECT_TRUE(r[0].AsBool());
    EXPECT_FALSE(r[1].AsBool());
    EXPECT_EQ(r[2].AsString(), "TestGameRobot: destroyed");
    EXPECT_TRUE(env.DoString("return CS.TestGame.Instance == nil").at(0).AsBool());
}

}  // namespace app_main_robot_mode_test
}  // namespace
}  // namespace Core::QA
