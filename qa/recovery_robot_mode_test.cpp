// A level attempt cut off part way comes back through the replay robot: the
// test scene rebuilds the record's level, the recorded commands are applied
// where they were logged, and the board, the generator and the record end
// where the attempt was cut off.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/items/game_item.h"
#include "match3/scene/game_scene.h"
#include "match3/states/game_mode.h"
#include "match3/states/recovery_level_utils.h"
#include "match3/view/game_view_logic.h"
#include "qa/cmd_robot_mode.h"
#include "qa/recovery_robot_mode.h"
#include "qa/test_game.h"
#include "qa/testing/board_text.h"
#include "qa/testing/levels_dir.h"

namespace Core::QA {
namespace {
namespace recovery_robot_mode_test {

std::string LevelsDir() { return testing::SampleLevelsDir(); }

TestGame::Options Options(int32_t iterations = 50) {
    TestGame::Options o;
    o.levelsDir = LevelsDir();
    o.iterationsPerStep = iterations;
    return o;
}

struct Cut {
    std::string record;  // the attempt's record as the logic kept it
    std::string board;
    int32_t leftStep = 0;
};

// Plays an order until `moves` are used and the board waits for the next one (or the
// level is lost); that is where the app dies.
Cut PlayAndCut(const std::string& order, int32_t moves) {
    // One iteration per step: the rest between two moves is caught.
    TestGame game(Options(1));
    game.StartRobotTest(order);
    game.turnOrOffRobotTest();
    for (int step = 0; step < 2000000; ++step) {
        game.FixedUpdate();
        GameLogic* logic = game.GetGameLogic();
        GameViewLogic* view = game.GetGameViewLogic();
        if (logic == nullptr || view == nullptr || logic->gameMode->stepMode.useStepNum < moves) continue;
        // At rest between two moves, or shown lost.
        const StateName state = view->gameViewData.state;
        if (state != StateName::FailState && (state != StateName::SwapState || !logic->isIdleInSwapState())) continue;
        return {logic->operLog.ToJson(), testing::BoardText(*logic), logic->gameMode->getLeftStep()};
    }
    ADD_FAILURE() << "the level never reached " << moves << " moves";
    return {};
}

struct Replay {
    std::vector<LevelResult> results;
    std::string error;
    std::string record;  // what the replayed level logged
    std::string board;
    int32_t leftStep = 0;
    std::string levelEnd;  // what the robot's end callback was told
    bool queuesEmpty = false;
};

Replay PlayRecord(const std::string& record) {
    TestGame game(Options());
    Replay out;
    TestGameRobot* robot = game.testGameRobot();
    robot->OnLevelEnd = [&out](const std::string& s) { out.levelEnd = s; };
    game.StartRobotTest("Recovery " + record);
    game.RunToEnd(20000);
    EXPECT_TRUE(game.RunOver());
    out.results = game.results;
    out.error = game.error();
    if (GameLogic* logic = game.GetGameLogic()) {
        out.record = logic->operLog.ToJson();
        out.board = testing::BoardText(*logic);
        out.leftStep = logic->gameMode->getLeftStep();
    }
    out.queuesEmpty = robot->curPlayerCmds.empty() && robot->curFailBacks.empty() && robot->curDdaCmds.empty() &&
                      robot->curAddStepCmds.empty() && robot->curPauseToolCmds.empty();
    return out;
}

class RecoveryReplay : public ::testing::Test {
protected:
    void SetUp() override { RecoveryLevelUtils::ResetForTests(); }
    void TearDown() override { RecoveryLevelUtils::ResetForTests(); }
};

TEST_F(RecoveryReplay, AnInterruptedLevelResumesToWhereItWasCut) {
    struct Case {
        const char* order;
        int32_t moves;
    } cases[] = {
        {"local -level 1 -ai 1 -seed 7", 5},
        // Boosters used and their targets in the record.
        {"local -level 3 -ai 0 -seed 11 -toolrate 0.3", 6},
        // Cut before the first move: nothing to replay, the level stands at its start.
        {"local -level 2 -ai 0 -seed 5", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        const Cut cut = PlayAndCut(c.order, c.moves);
        ASSERT_FALSE(cut.record.empty());
        const Replay replay = PlayRecord(cut.record);
        EXPECT_EQ(replay.error, "");
        ASSERT_EQ(replay.results.size(), 1u);
        const LevelResult& r = replay.results[0];
        EXPECT_EQ(r.player, "recovery");
        EXPECT_EQ(r.stepsUsed, c.moves);
        EXPECT_FALSE(r.stalled);
        EXPECT_TRUE(r.assertFailures.empty());
        EXPECT_EQ(replay.levelEnd, "False");
        EXPECT_TRUE(replay.queuesEmpty);
        // The same inputs at the same generator states: the replay logged the attempt again, byte for byte.
        EXPECT_EQ(replay.record, cut.record);
        EXPECT_EQ(replay.board, cut.board);
    }
}

// Difficulty answers and added moves of a record: the swap-entry answer at its
// entry, every added move at the level's start, whatever its move count.
TEST_F(RecoveryReplay, LevelStartAndSwapEntryCommandsApplyWhereTheyAreDue) {
    const Cut cut = PlayAndCut("local -level 1 -ai 1 -seed 7", 4);
    GameOperLog log;
    ASSERT_TRUE(log.FromJson(cut.record));
    ASSERT_GE(log.logs.size(), 4u);
    // At the last move: a colour weight removed earlier would make the later recorded moves miss.
    const RobotPlayerCmd last = log.logs.back();
    RobotDDACmd dda;
    dda.ddaType = 3;
    dda.step = last.step;
    dda.inSwapNum = last.inSwapNum;
    dda.values = {1, 2};
    log.dda.push_back(dda);
    RobotAddStepCmd late;
    late.step = 3;
    late.value1 = 0;
    late.value2 = 5;
    log.addSteps.push_back(late);
    const Replay replay = PlayRecord(log.ToJson());
    ASSERT_EQ(replay.results.size(), 1u);
    EXPECT_TRUE(replay.queuesEmpty);
    EXPECT_EQ(replay.results[0].stepLimit, log.step);
    GameOperLog again;
    ASSERT_TRUE(again.FromJson(replay.record));
    ASSERT_EQ(again.dda.size(), 1u);
    EXPECT_EQ(again.dda[0].ddaType, 3);
    EXPECT_EQ(again.dda[0].step, last.step);
    EXPECT_EQ(again.dda[0].inSwapNum, last.inSwapNum);
    EXPECT_EQ(again.dda[0].values, (std::vector<int32_t>{1, 2}));
    // Applied before that entry's move: logged with the generator state the move saw.
    EXPECT_EQ(again.dda[0].seed, again.logs.back().seed);
    // The moves were added before the first move, so the level had them all along.
    EXPECT_EQ(replay.leftStep, cut.leftStep + 5);
    EXPECT_EQ(again.logs.size(), log.logs.size());
}

// A continue bought at the fail: applied a frame after the fail is shown, the
// level goes on with the moves bought, and two continues logged at the same
// move count take one fail each.
TEST_F(RecoveryReplay, AContinueAtTheFailIsBoughtAgain) {
    const Cut cut = PlayAndCut("local -level 1 -ai 0 -seed 9 -step 3", 3);
    GameOperLog log;
    ASSERT_TRUE(log.FromJson(cut.record));
    ASSERT_EQ(log.logs.size(), 3u);
    RobotFailBackCmd back;
    back.step = 3;
    back.value1 = 5;
    log.failBacks = {back, back};
    const Replay replay = PlayRecord(log.ToJson());
    ASSERT_EQ(replay.results.size(), 1u);
    GameOperLog again;
    ASSERT_TRUE(again.FromJson(replay.record));
    // Only the first: the level did not fail again at 3 moves used.
    ASSERT_EQ(again.failBacks.size(), 1u);
    EXPECT_EQ(again.failBacks[0].step, 3);
    EXPECT_EQ(again.failBacks[0].value1, 5);
    EXPECT_EQ(replay.leftStep, 5);
    EXPECT_FALSE(replay.queuesEmpty);
}

TEST_F(RecoveryReplay, ReplaysFastForwardAtFiftyIterationsPerStep) {
    const Cut cut = PlayAndCut("local -level 1 -ai 0 -seed 3", 3);
    TestGame game(Options(1));
    game.StartRobotTest("Recovery " + cut.record);
    game.FixedUpdate();  // builds the level
    const int64_t before = game.totalFrames;
    game.FixedUpdate();
    EXPECT_EQ(game.totalFrames - before, GameScene::RecoveryIterations);
    game.RunToEnd(20000);
    ASSERT_EQ(game.results.size(), 1u);
    // Over: the scene is back to its own pace.
    EXPECT_TRUE(game.RunOver());
}

TEST_F(RecoveryReplay, ARecordThatDoesNotReadStartsNoLevel) {
    const Replay replay = PlayRecord("{not a record");
    EXPECT_TRUE(replay.results.empty());
    EXPECT_NE(replay.error.find("replay record"), std::string::npos) << replay.error;
}

TEST_F(RecoveryReplay, OrdersChooseTheirMode) {
    TestGame game(Options());
    TestGameRobot& robot = *game.testGameRobot();
    struct Case {
        const char* order;
        const char* mode;  // "cmd", "recovery" or "" for none
    } cases[] = {
        {"LOCAL -level 1", "cmd"},
        // "local" and "-" win over "recovery".
        {"local -level 1 recovery", "cmd"},
        {"Recovery {}", "recovery"},
        {"recovery {}", "recovery"},
        // Only the leading word counts: a record may hold "local" and "-" in its text.
        {R"(Recovery {"levelId":1,"activitySymbol":"local -level 2"})", "recovery"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        robot.SetTestUrl(c.order);
        const std::string got = dynamic_cast<CMDRobotMode*>(robot.RobotMode.get())        ? "cmd"
                                : dynamic_cast<RecoveryRobotMode*>(robot.RobotMode.get()) ? "recovery"
                                                                                          : "";
        EXPECT_EQ(got, c.mode);
    }
    // An order that matches nothing keeps the mode the robot has.
    robot.SetTestUrl("nothing here");
    EXPECT_NE(dynamic_cast<RecoveryRobotMode*>(robot.RobotMode.get()), nullptr);
    // The order with a record starts its level; the bare order of the level scene does not.
    auto* mode = dynamic_cast<RecoveryRobotMode*>(robot.RobotMode.get());
    EXPECT_TRUE(mode->isNeedChangeLevel);
    mode->SetOrder("Recovery");
    EXPECT_FALSE(mode->isNeedChangeLevel);
}

// The record is the text after the leading word, unchanged: the word inside it stays.
TEST_F(RecoveryReplay, TheRecordTextKeepsTheWordsItHolds) {
    TestGame game(Options());
    game.testGameRobot()->SetTestUrl(R"(  recovery   {"levelId":3,"activitySymbol":"Recovery recovery local -x"})");
    const auto record = RecoveryLevelUtils::OperLog();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->levelId, 3);
    EXPECT_EQ(record->activitySymbol, "Recovery recovery local -x");
}

// Values a record could only hold by tampering or damage are refused when it is
// read, the field named, before any of them reaches a counter.
TEST_F(RecoveryReplay, ARecordValueOutOfRangeIsRefusedByName) {
    struct Case {
        const char* json;
        const char* field;  // empty: the record is fine
    } cases[] = {
        {R"({"levelId":1,"step":20,"logs":[{"step":3,"row":8,"col":11,"dir":4,"tool":0,"inSwapNum":3}],
             "addSteps":[{"step":2,"value1":1,"value2":5}],"dda":[{"ddaType":1,"values":[2147483647]}]})", ""},
        {R"({"levelId":0})", "levelId"},
        {R"({"levelId":1,"step":-1})", "step"},
        {R"({"levelId":1,"logs":[{"row":2147483647,"col":0,"dir":3}]})", "logs[0].row"},
        {R"({"levelId":1,"logs":[{},{"row":1,"col":-2147483648,"dir":3}]})", "logs[1].col"},
        {R"({"levelId":1,"logs":[{"dir":9}]})", "logs[0].dir"},
        {R"({"levelId":1,"logs":[{"tool":99}]})", "logs[0].tool"},
        {R"({"levelId":1,"addSteps":[{"value1":0,"value2":2147483647}]})", "addSteps[0].value2"},
        {R"({"levelId":1,"dda":[{"ddaType":2,"values":[2147483647]}]})", "dda[0].values[0]"},
        {R"({"levelId":1,"failBacks":[{"value1":2147483647}]})", "failBacks[0].value1"},
        {R"({"levelId":1,"tools":[{"toolType":1,"addStep":1000}]})", "tools[0].addStep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        GameOperLog record;
        ASSERT_TRUE(record.FromJson(c.json));
        const std::string fault = RecoveryRobotMode::RecordFault(record);
        if (*c.field == '\0') {
            EXPECT_EQ(fault, "");
        } else {
            EXPECT_EQ(fault.rfind(std::string("field ") + c.field + " is ", 0), 0u) << fault;
        }
    }
    // A refused record plays nothing: the level is never started.
    const Replay replay = PlayRecord(R"({"levelId":1,"step":20,"logs":[{"row":2147483647,"col":0,"dir":3,"inSwapNum":1}]})");
    EXPECT_TRUE(replay.results.empty());
    EXPECT_NE(replay.error.find("replay record"), std::string::npos) << replay.error;
}

TEST_F(RecoveryReplay, AFailedSwapEndsTheReplayAtOnce) {
    TestGameRobot robot;
    std::string told;
    robot.OnLevelEnd = [&told](const std::string& s) { told = s; };
    robot.SetTestUrl("Recovery");
    ASSERT_NE(dynamic_cast<RecoveryRobotMode*>(robot.RobotMode.get()), nullptr);
    EXPECT_TRUE(robot.isOn());
    EXPECT_EQ(robot.robotPlayerMode, RobotPlayerModel::Recovery);
    robot.OnSwapFail();
    EXPECT_FALSE(robot.isOn());
    EXPECT_EQ(told, "False");
}

}  // namespace recovery_robot_mode_test
}  // namespace
}  // namespace Core::QA
