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
namespace cmd_robot_mode_test {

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
        {"local -level 5;5 -repeat 3", {}, {5, 5, 5}},  // a range of one level stays on it
        {"local -level 20;20 -repeat 2", {false}, {20, 20}},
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

// The robot program plays only orders whose every option is known, has one
// value and lies in its range; the fault names the option.
TEST(CmdOrderFault, EveryOptionIsCheckedAgainstItsRange) {
    struct Case {
        std::string order;
        const char* says;  // empty: a good order
    } cases[] = {
        {"local -level 1;20 -ai 1 -seed 78 -repeat 2 -step 30 -toolrate 0.5 -props {\"1\":999,\"4\":\"2\"}", ""},
        {"  LOCAL -Level 7 -speed 2.5 -ddaopen true -ddatest false -activity 3;4 -abtest 133:c", ""},
        {"local -level 20;20", ""},
        {"local -ai 1", "no level given"},
        {"recovery -level 1", "must start with \"local\""},
        {"x local -level 1", "must start with \"local\""},
        {"local junk -level 1", "unexpected text \"local junk\""},
        {"local -level 1 -ai 1 trailing", "unexpected text \"trailing\" after -ai 1"},
        {"local -level 1 -seed", "-seed has no value"},
        {"local -level 1 -seed -4", "-seed has no value"},
        {"local -level 1 -seed 0", "-seed must be above 0"},
        {"local -level 0", "-level: levels are numbered from 1"},
        {"local -level 3;1", "-level 3;1: a range runs"},
        {"local -level 3;5;7", "bad option -level 3;5;7"},
        {"local -level 1 -repeat 0", "-repeat must be a whole number from 1"},
        {"local -level 1 -step 1000001", "-step must be a whole number from 1 to 1000000"},
        {"local -level 1 -toolrate nan", "-toolrate must lie between 0 and 1"},
        {"local -level 1 -toolrate 1.5", "-toolrate must lie between 0 and 1"},
        {"local -level 1 -speed inf", "-speed must lie above 0"},
        {"local -level 1 -ai x", "-ai must be 1"},
        {"local -level 1 -nosuch 4", "bad option -nosuch 4"},
        {"local -level 1 -props {\"1\":1000}", "-props count of tool 1 must lie between 0 and 999"},
        {"local -level 1 -props {\"1\":2147483647}", "-props count of tool 1"},
        {"local -level 1 -props {\"1\":99999999999999999999}", "-props count of tool 1 is not a whole number"},
        {"local -level 1 -props {\"x\":1}", "-props tool type \"x\""},
        {"local -level 1 -props [1]", "-props must be a JSON object"},
        {"local -level 1 -props " + std::string(60000, '[') + std::string(60000, ']'), "bad option -props [[["},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order.substr(0, 100));
        const std::string why = CMDRobotMode::OrderFault(c.order);
        if (*c.says == '\0') EXPECT_EQ(why, "");
        else EXPECT_NE(why.find(c.says), std::string::npos) << why;
        EXPECT_LT(why.size(), 200u);
    }
}

// Deep JSON is refused before it is parsed, wherever it comes from: a -props
// value nested 60,000 deep leaves the mode without tools rather than crashing it.
TEST_F(CmdOrder, DeepPropsAreDroppedUnparsed) {
    EXPECT_TRUE(JsonDepthWithin(R"({"a":[[1],{"b":"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["}]})", 4));
    EXPECT_FALSE(JsonDepthWithin("[[[[[]]]]]", 4));
    robot.SetTestUrl("local -level 2 -props " + std::string(60000, '[') + std::string(60000, ']'));
    robot.Update();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_TRUE(orders[0]["toolJson"].is_null());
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
                 {"192.168.1.1", false},
                 // The leading word alone chooses: a record's text may say "local" anywhere.
                 {"Recovery {\"levelId\":1,\"activitySymbol\":\"local -x\"}", false},
                 {"the local -level 1", false}};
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

}  // namespace cmd_robot_mode_test
}  // namespace
}  // namespace Core::QA
