/*
 * Tests what happens around the end of a level: failing, continuing with bought moves, the passage
 * from success to bonus time, and the rules for taking a tool. The tests drive a small real level
 * by entering states directly and stepping its state machine in 16 ms frames, then check the
 * mode's counters, the operation log and the queued messages.
 */
#include "match3/states/fail_logic.h"

#include <gtest/gtest.h>

#include "match3/bus/message_structs.h"
#include "match3/states/post_success_logic.h"
#include "match3/states/tool_logic.h"
#include "match3/states/game_mode.h"
#include "match3/testing/rules_fixture.h"

namespace Core {
namespace {
namespace fail_logic_test {

using testing::RulesLevel;
using testing::TakeMessages;

// An empty board of two rows, enough for state changes. Both helpers wrap their work in a producer
// frame, and step alone moves time on, so consecutive steps see rising times.
struct EndStateLevel : RulesLevel {
    EndStateLevel() : RulesLevel({"......", "......"}) {}
    void enter(BaseState* state) {
        L().beginProducerFrame(0, time);
        L().fsm.setCurrentState(state);
        L().endProducerFrame();
    }
    // One frame of the current state's actions.
    void step() {
        L().beginProducerFrame(0, time);
        L().fsm.updateAction();
        L().endProducerFrame();
        time += 16;
    }
};

TEST(FailAndPostSuccess, FailingTwiceCountsTwiceInModeAndRecord) {
    EndStateLevel level;
    GameLogic& l = level.L();
    level.enter(l.failState);
    // Continue with bought moves, then fail again.
    l.gameMode->toolLogic->plusFive(1, {}, 5);
    // Leaving for the swap state makes the next line a second entry into the fail state, which is
    // what FailLogic counts.
    level.enter(l.swapState);
    level.enter(l.failState);
    EXPECT_EQ(l.gameMode->failCount, 2);
    EXPECT_EQ(l.operLog.failCount, 2);
    EXPECT_TRUE(l.operLog.needSave);
    // Neither message has been taken before this point, so both failures are still queued.
    EXPECT_EQ(TakeMessages<OnFailStruct>(l).size(), 2u);
}

TEST(FailAndPostSuccess, OtherStatesChangeNothing) {
    EndStateLevel level;
    GameLogic& l = level.L();
    for (BaseState* s : {static_cast<BaseState*>(l.swapState), static_cast<BaseState*>(l.refreshState),
                         static_cast<BaseState*>(l.gameMode->toolState.get())})
        level.enter(s);
    EXPECT_EQ(l.gameMode->failCount, 0);
    EXPECT_EQ(TakeMessages<OnFailStruct>(l).size(), 0u);
    // The success state was not entered, so nothing may be waiting in it.
    EXPECT_FALSE(l.successState->hasPendingAction());
}

TEST(FailAndPostSuccess, BonusTimeStartsTwoFramesAfterSuccess) {
    EndStateLevel level;
    GameLogic& l = level.L();
    level.enter(l.successState);
    // 2 frames at 60 per second are 33 ms of logic time: three 16 ms steps.
    for (int frame = 1; frame <= 3; ++frame) {
        // Checked before stepping: two steps reach 32 ms, just short of 33, so the success state
        // must still hold at the third check.
        EXPECT_EQ(l.fsm.currentState(), l.successState) << frame;
        level.step();
    }
    EXPECT_EQ(l.fsm.currentState(), l.gameMode->postSuccessState);
}

TEST(InLevelTools, WhenAToolMayBeTaken) {
    EndStateLevel level;
    GameLogic& l = level.L();
    ToolLogic& tools = *l.gameMode->toolLogic;
    ToolState& tool = *l.gameMode->toolState;
    EXPECT_FALSE(tools.isCanUseTool());  // no state yet
    level.enter(l.swapState);
    EXPECT_TRUE(tools.isCanUseTool());
    l.swapState->delay(0.016f, [] {});
    EXPECT_FALSE(tools.isCanUseTool());  // a swap still runs
    // Two 16 ms steps let the 0.016 s delay run out, after which the swap state is idle again.
    level.step();
    level.step();
    EXPECT_TRUE(tools.isCanUseTool());
    level.enter(l.fallMatchState);
    EXPECT_FALSE(tools.isCanUseTool());
    level.enter(&tool);
    EXPECT_TRUE(tools.isCanUseTool());
    // The flag alone blocks tools, even though the tool state is current.
    tool.needEnterFallMatchState = true;
    EXPECT_FALSE(tools.isCanUseTool());
    tool.needEnterFallMatchState = false;
    // The view still plays a move while a tool is in hand outside the tool state.
    level.enter(l.swapState);
    tool.isToolUse = true;
    // Must be paired with ViewCountSub; between the two calls the view counts as busy and no tool
    // may be taken.
    l.ViewCountAdd();
    EXPECT_FALSE(tools.isCanUseTool());
    l.ViewCountSub();
    EXPECT_TRUE(tools.isCanUseTool());
}

TEST(InLevelTools, ChoosingAnotherToolReplacesTheOneInHand) {
    EndStateLevel level;
    GameLogic& l = level.L();
    ToolLogic& tools = *l.gameMode->toolLogic;
    ToolState& tool = *l.gameMode->toolState;
    level.enter(l.swapState);
    tools.useRake();
    EXPECT_EQ(l.fsm.currentState(), &tool);
    EXPECT_EQ(tool.currToolType, ToolType::Rake);
    // Called with the rake still in hand and no state change between, so the hammer must take its
    // place directly.
    tools.useHammer();
    EXPECT_TRUE(tool.isToolUse);
    EXPECT_EQ(tool.currToolType, ToolType::Hammer);
}

TEST(InLevelTools, ContinueAddsMovesOnceAndTheOtherTools) {
    EndStateLevel level;
    GameLogic& l = level.L();
    ToolLogic& tools = *l.gameMode->toolLogic;
    ToolState& tool = *l.gameMode->toolState;
    // Read beforehand, so the test holds for whatever number of moves the level starts with.
    const int32_t steps = l.gameMode->stepMode.leftStep();
    l.gameMode->isGameOver = true;
    tools.plusFive(3, {1, 1004}, 5);
    EXPECT_EQ(l.gameMode->stepMode.leftStep(), steps + 5);
    EXPECT_FALSE(l.gameMode->isGameOver);
    EXPECT_EQ(l.fsm.currentState(), &tool);
    // ASSERT stops the test here if the list is empty, since the lines below index its first
    // entry.
    ASSERT_EQ(l.operLog.failBacks.size(), 1u);
    // value1 records the moves added, the last argument of plusFive, and value3 its first.
    EXPECT_EQ(l.operLog.failBacks[0].value1, 5);
    EXPECT_EQ(l.operLog.failBacks[0].value3, 3);
    // The continue's moves and the bought hammer wait for the hand-out.
    ASSERT_EQ(tool.toolList.size(), 2u);
    EXPECT_EQ(tool.toolList[0].type, 1);
    EXPECT_EQ(tool.toolList[1].type, 1004);
}

TEST(InLevelTools, AWaitingBoosterBringsTheToolStateOneFrameAfterTheSwapState) {
    EndStateLevel level;
    GameLogic& l = level.L();
    ToolState& tool = *l.gameMode->toolState;
    tool.resetToolLogic();  // the host lifted the start pause
    // Added before the swap state is entered, so the booster is already waiting when that state
    // starts.
    tool.addTool(1004);
    level.enter(l.swapState);
    EXPECT_EQ(l.fsm.currentState(), l.swapState);
    // One frame at 60 per second: 17 ms, two steps.
    level.step();
    level.step();
    EXPECT_EQ(l.fsm.currentState(), &tool);
    // Without one the swap state stays.
    EndStateLevel quiet;
    // The same two steps with an empty tool list show that the waiting booster, not the passing
    // time, causes the change.
    quiet.enter(quiet.L().swapState);
    quiet.step();
    quiet.step();
    EXPECT_EQ(quiet.L().fsm.currentState(), quiet.L().swapState);
}

}  // namespace fail_logic_test
}  // namespace
}  // namespace Core
