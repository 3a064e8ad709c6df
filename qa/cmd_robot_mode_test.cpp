// The command-line order: option parsing, the mode it chooses and the level
// sequence it hands the host as levels end.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qa/app_main_robot_mode.h"
#include "qa/cmd_robot_mode.h"
#include "qa/test_game.h"
#include "qa/test_game_robot.h"

namespace Core::QA {
namespace {

class CmdOrder : public ::testing::Test {
protected:
    void SetUp() override {
        TestGame::isAvailable = true;
        robot.SetChangeLevel([this](const LevelOrder& o) { orders.push_back(o); });
        robot.SetChangeABTest([this](int32_t id, const std::string& v) { abtests.emplace_back(id, v); });
        robot.turnOnOrOff();
    }
    void TearDown() override { TestGame::isAvailable = false; }

    CMDRobotMode* mode() { return dynamic_cast<CMDRobotMode*>(robot.RobotMode.get()); }

    // Plays the order to its end, each level ending as outcomes says (won when
    // the list runs out); returns the levels the host was asked for.
    std::vector<int32_t> sequence(const std::string& order, std::vector<bool> outcomes = {}) {
        robot.SetTestUrl(order);
        std::vector<int32_t> levels;
        for (size_t i = 0; i < 50 && mode() != nullptr && !mode()->finished; ++i) {
            robot.Update();
            if (orders.empty()) break;
            levels.push_back(orders.back()["level"].get<int32_t>());
            orders.clear();
            mode()->OnLevelEnd(i < outcomes.size() ? outcomes[i] : true);
        }
        return levels;
    }

    TestGameRobot robot;
    std::vector<LevelOrder> orders;
    std::vector<std::pair<int32_t, std::string>> abtests;
};

TEST_F(CmdOrder, LevelSequences) {
    struct Case {
        const char* order;
        std::vector<bool> outcomes;
        std::vector<int32_t> levels;
    } cases[] = {
        {"local -level 12", {}, {12}},
        {"local -level 12 -repeat 0", {}, {12}},  // the count is tested after the level
        {"local -level 7 -repeat 3", {false, true, false}, {7, 7, 7}},
        {"local -level 3;5 -repeat 2", {}, {3, 4, 5, 3, 4, 5}},
        {"local -level 5;3 -repeat 2", {}, {5, 5}},  // a range must not start below its end
        {"local -ai 1", {}, {-1}},                   // the custom level, once
        {"local -level 3;4 -ddatest true", {false, false, true, true}, {3, 3, 3, 4}},
        {"local -level 3;4 -ddatest true -repeat 1", {true, false, true}, {3, 4, 4}},
        {"local -level 2 -ddatest true -repeat 2", {false, false}, {2, 2}},
        {"LOCAL -LEVEL 2;3", {}, {2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        EXPECT_EQ(sequence(c.order, c.outcomes), c.levels);
        // Nothing more is started once the run is over.
        robot.Update();
        EXPECT_TRUE(orders.empty());
    }
}

TEST_F(CmdOrder, OptionsReachTheRobotAndTheLevelOrder) {
    robot.SetTestUrl("  local -level 4 -ai 1 -seed 7 -step 12 -speed 2.5 -toolrate 0.3 -ddaopen true -props {\"1\":2}  ");
    ASSERT_NE(mode(), nullptr);
    EXPECT_EQ(robot.robotPlayerMode, RobotPlayerModel::Smart);
    EXPECT_FLOAT_EQ(robot.toolRate, 0.3f);
    robot.Update();
    ASSERT_EQ(orders.size(), 1u);
    const LevelOrder& o = orders[0];
    EXPECT_EQ(o["level"], 4);
    EXPECT_EQ(o["seed"], 7);
    EXPECT_EQ(o["step"], 12);
    EXPECT_FLOAT_EQ(o["timeScale"].get<float>(), 2.5f);
    EXPECT_EQ(o["ddaOpen"], true);
    EXPECT_EQ(o["ddaTest"], false);
    EXPECT_EQ(o["toolJson"], LevelOrder::parse("{\"1\":2}"));
    EXPECT_TRUE(o["stepsToolJson"].is_null());

    robot.SetTestUrl("local -level 4 -ai 2");
    EXPECT_EQ(robot.robotPlayerMode, RobotPlayerModel::Random);
    robot.robotPlayerMode = RobotPlayerModel::Smart;
    robot.SetTestUrl("local -level 4");  // without -ai the player stays
    EXPECT_EQ(robot.robotPlayerMode, RobotPlayerModel::Smart);
}

TEST_F(CmdOrder, BadValuesAndOtherKeysAreIgnored) {
    robot.SetTestUrl("local -level x -seed 1.5 -repeat -3 -step 9 -nosuch 4 -ddaopen yes -speed fast");
    ASSERT_NE(mode(), nullptr);
    EXPECT_EQ(mode()->_nowLevel, -1);
    EXPECT_EQ(mode()->_seed, -1);
    EXPECT_EQ(mode()->_repeat, 1);  // "-3" splits into an empty value
    EXPECT_EQ(mode()->_step, 9);
    EXPECT_FALSE(mode()->_ddaOpen);
    EXPECT_FLOAT_EQ(mode()->_timeScale, 1.0f);
    EXPECT_FALSE(CMDRobotMode::IsValidOption("level", "x"));
    EXPECT_FALSE(CMDRobotMode::IsValidOption("nosuch", "4"));
    EXPECT_TRUE(CMDRobotMode::IsValidOption("level", "3;5"));
    EXPECT_FALSE(CMDRobotMode::IsValidOption("level", "3;5;7"));
}

TEST_F(CmdOrder, AbTestEntriesWithAnIntegerIdReachTheHost) {
    robot.SetTestUrl("local -level 1 -abtest 133:c;x:d;134:e;135");
    EXPECT_EQ(abtests, (std::vector<std::pair<int32_t, std::string>>{{133, "c"}, {134, "e"}}));
}

TEST_F(CmdOrder, ModeChoice) {
    struct Case {
        const char* order;
        bool cmd;
    } cases[] = {{"Local -level 1", true}, {"LOCAL-level 1", true}, {"local level 1", false}, {"", false},
                 {"192.168.1.1", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        TestGameRobot r;
        r.SetTestUrl(c.order);
        EXPECT_EQ(dynamic_cast<CMDRobotMode*>(r.RobotMode.get()) != nullptr, c.cmd);
    }
    // Outside the test scene the order starts no command-line run: the in-app mode takes it.
    TestGame::isAvailable = false;
    TestGameRobot outside;
    outside.SetTestUrl("local -level 1");
    EXPECT_EQ(dynamic_cast<CMDRobotMode*>(outside.RobotMode.get()), nullptr);
    EXPECT_NE(dynamic_cast<AppMainRobotMode*>(outside.RobotMode.get()), nullptr);
}

// Level ends reach the mode only while the robot is on.
TEST_F(CmdOrder, AFailEndsTheLevelOnlyWhileTheRobotIsOn) {
    robot.SetTestUrl("local -level 1;2");
    robot.Update();
    orders.clear();
    robot.turnOnOrOff();
    robot.OnEnterState(StateName::FailState);
    robot.Update();
    EXPECT_TRUE(orders.empty());
    robot.turnOnOrOff();
    robot.OnEnterState(StateName::FailState);
    robot.Update();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0]["level"], 2);
}

}  // namespace
}  // namespace Core::QA
