/*
 * Each test posts view records through the view center of a small level, runs logic frames by
 * hand, and checks what the handlers changed on the level or sent back. The fixture builds the
 * level and puts it in the swap state, with its message queue emptied. Most tests go through the
 * queue; the one for unreadable records takes handlers from the process map and calls them
 * directly. The thread flag, the log sink and the overlay's income map are shared by the whole
 * process, so the tests that change them put them back at the end.
 */
#include "match3/states/logic_consume_processes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match3/board/collection_income_logic.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/rules/swap_tip_logic.h"
#include "match3/states/collection_income_logic_debug.h"
#include "match3/states/game_mode.h"
#include "match3/states/screen_touch_logic.h"
#include "match3/testing/board_fixture.h"

namespace Core {
namespace {
namespace logic_consume_processes_test {

using testing::MakeLevel;
using testing::RunningLevel;

// Members are built in declaration order, so record must stay above level, which takes a raw
// pointer to it. Destruction runs the other way and lets the running level go before its data.
struct ViewToLogic {
    ViewToLogic() : record(MakeLevel({"123", "231", "312"})), level(record.get()) {
        L().fsm.setCurrentState(L().swapState);
        // SwapState::enter posts several records of its own, such as the tips and the top item
        // types. The result is dropped because the take only serves to clear them out.
        testing::TakeMessages<int>(L());
    }
    GameLogic& L() { return *level.logic; }
    GameMessageViewCenter& view() { return *L().ViewCenter; }
    std::unique_ptr<LevelData> record;
    RunningLevel level;
};

TEST(LogicConsumeProcesses, EveryHandlerOfTheLevelIsRegistered) {
    ViewToLogic t;
    const auto& map = t.view().LogicProcesses()->ProcessMap();
    // Every view-to-logic record but the robot's move request, which the QA host answers.
    EXPECT_EQ(map.Count(), 20);
    // The total alone would not notice one handler registered in place of another, so the one
    // absent type and several present ones are looked up by type.
    EXPECT_EQ(map.Find<TestGameIncomeCalcStruct>(), nullptr);
    EXPECT_NE(map.Find<TestGameIncomReqTickViewConsumeProcessStruct>(), nullptr);
    EXPECT_NE(map.Find<TestGameIncomReqViewConsumeProcessStructStruct>(), nullptr);
    EXPECT_NE(map.Find<DDADataStruct>(), nullptr);
    EXPECT_NE(map.Find<OnTouchBeginStruct>(), nullptr);
    EXPECT_NE(map.Find<ResetGuideValidCellsStruct>(), nullptr);
    EXPECT_NE(map.Find<EditStepStruct>(), nullptr);
    EXPECT_NE(map.Find<PostSuccessStruct>(), nullptr);
}

TEST(LogicConsumeProcesses, GuideCellsArriveOneViewFramePerLogicFrameInCallOrder) {
    ViewToLogic t;
    GameLogic& l = t.L();
    // Both cells travel in one call and so in one view frame. The reset goes in a call of its own
    // and must not wipe them in the same logic frame.
    t.view().AddMessage({AddGuideValidCellStruct{RowCol(0, 1)}, AddGuideValidCellStruct{RowCol(1, 1)}});
    t.view().AddMessage({ResetGuideValidCellsStruct{}});
    EXPECT_TRUE(l.touchCheckLogic.valideRowCols.empty());  // nothing before the logic's frame
    l.RunLogicFrame();
    EXPECT_EQ(l.touchCheckLogic.valideRowCols, (std::vector<RowCol>{{0, 1}, {1, 1}}));
    // One record feeds two lists: the cells that accept touches and the cells the swap hint is
    // limited to.
    EXPECT_EQ(l.swapTipLogic->designativeTip, (std::vector<RowCol>{{0, 1}, {1, 1}}));
    EXPECT_TRUE(l.touchCheckLogic.isValidRowCol(1, 1));
    // With a list present only its cells are valid, so (2, 2) is refused although it lies on the 3
    // by 3 board.
    EXPECT_FALSE(l.touchCheckLogic.isValidRowCol(2, 2));
    // The second call crosses with the view's next tick and reaches the next logic frame.
    l.RunLogicFrame();
    EXPECT_EQ(l.touchCheckLogic.valideRowCols.size(), 2u);
    // This is the view's tick that lets the waiting reset cross. Without it the logic frame above
    // still saw two cells.
    l.UpdateGameMessageMode(false, 1.0f / 60.0f);
    l.RunLogicFrame();
    EXPECT_TRUE(l.touchCheckLogic.valideRowCols.empty());
    EXPECT_TRUE(l.swapTipLogic->designativeTip.empty());
}

TEST(LogicConsumeProcesses, ATouchHandledInTheLogicFramePostsToTheViewInThatFrame) {
    ViewToLogic t;
    GameLogic& l = t.L();
    // The touch is given as a point, so the handler has to turn it back into row 1, column 2.
    const Point inside = l.getXY(1, 2);
    t.view().AddMessage({OnTouchBeginStruct{inside}});
    l.RunLogicFrame();
    EXPECT_TRUE(l.screenTouchLogic->isAllowTouching);
    EXPECT_EQ(l.screenTouchLogic->startRowCol, RowCol(1, 2));
    t.view().AddMessage({OnTouchEndStruct{}});
    l.RunLogicFrame();
    EXPECT_FALSE(l.screenTouchLogic->isAllowTouching);
    // Emptied here so that the count of 1 at the end can only come from the touch off the board.
    testing::TakeMessages<int>(l);
    t.view().AddMessage({OnTouchBeginStruct{Point(-50.0f, 50.0f)}});  // off the board
    l.UpdateGameMessageMode(false, 1.0f / 60.0f);
    l.RunLogicFrame();
    // No view tick lies between the logic frame and this take, which shows that the reply was
    // posted within the frame that handled the touch.
    EXPECT_EQ(testing::TakeMessages<OnTouchBoardOutStruct>(l).size(), 1u);
}

TEST(LogicConsumeProcesses, OnTheMainThreadTheViewTakesAStepsMessageInThatStep) {
    ViewToLogic t;
    GameLogic& l = t.L();
    int played = 0;
    // The counter lives in the test and is reached by pointer, because the map takes ownership of
    // the process object.
    struct Count : IMessageProcess {
        explicit Count(int* n) : n(n) {}
        int32_t GetResult(MessagePoolObjectHandle*, const MessageLocation&) override { return 1; }
        void ProcessMessage(IConsumeProcess*, int32_t, int32_t) override { ++*n; }
        int* n;
    };
    t.view().ViewProcesses()->ProcessMap().Add<OnTouchBoardOutStruct>(std::make_unique<Count>(&played));
    // A static flag, cleared before the message mode starts, since that start depends on it for
    // running without a worker.
    GameLogic::isThreadLogic = false;
    l.isInit = true;
    l.StartGameMessageMode();  // no worker: the host's fixed step runs the logic
    EXPECT_TRUE(l.IsGameMessageStart);
    t.view().AddMessage({OnTouchBeginStruct{Point(-50.0f, 50.0f)}});  // off the board
    // One fixed step: the logic frame, then the view's side (paused, so nothing plays yet).
    l.UpdateFrameByMainThread();
    l.UpdateGameMessageMode(true, 1.0f / 60.0f);
    // One cached entry with a play count of 0 tells taking a message from playing it: the record
    // has crossed, but the pause holds it.
    EXPECT_EQ(t.view().ViewProcesses()->CacheList().size(), 1);
    EXPECT_EQ(played, 0);
    // Put back for the tests that run later in the same process.
    GameLogic::isThreadLogic = true;
}

// A record that cannot be read is logged under the handler's name, or
// dropped silently by the guide and single-cell touch handlers.
TEST(LogicConsumeProcesses, AnUnreadableRecordIsLoggedOrDroppedQuietly) {
    ViewToLogic t;
    const auto& map = t.view().LogicProcesses()->ProcessMap();
    std::vector<std::string> errors;
    // The sink copies the text into a string, because a string_view does not keep its characters
    // alive.
    Match3LogBridge::SetLogError([&](std::string_view m) { errors.emplace_back(m); });
    struct Case {
        ILogicMessageProcess* process;
        const char* logged;  // null: silent
    };
    const Case cases[] = {
        {map.Find<AddStepStruct>(), "AddStepViewConsumeProcess can't find result"},
        {map.Find<EditStepStruct>(), "EditStepConsumeProcess can't find result"},
        {map.Find<EnFailForceStruct>(), "EnFailForceConsumeProcess can't find result"},
        {map.Find<EnSuccessForceStruct>(), "EnSuccessForceConsumeProcess can't find result"},
        {map.Find<PostSuccessStruct>(), "PostSuccessViewConsumeProcess can't find result"},
        {map.Find<DDADataStruct>(), "DDAViewConsumeProcess can't find result"},
        {map.Find<TestGameTouchCellsStruct>(), "TestGameTouchCellsViewConsumeProcess can't find result"},
        {map.Find<ToolStatePauseStruct>(), "ToolStatePauseConsumeProcess can't find result"},
        {map.Find<DoubleClickPauseStruct>(), "DoubleClickPauseConsumeProcess can't find result"},
        {map.Find<TestGameIncomReqTickViewConsumeProcessStruct>(),
         "TestGameIncomReqTickViewConsumeProcessViewConsumeProcess can't find result"},
        {map.Find<TestGameIncomReqViewConsumeProcessStructStruct>(),
         "TestGameIncomReqViewConsumeProcessStructViewConsumeProcess can't find result"},
        {map.Find<AddGuideValidCellStruct>(), nullptr},
        {map.Find<ResetGuideValidCellsStruct>(), nullptr},
        {map.Find<TestGameTouchCellStartStruct>(), nullptr},
        {map.Find<TestGameTouchCellEndStruct>(), nullptr},
    };
    for (const Case& c : cases) {
        // A missing handler ends the test here, before the call below would go through a null
        // pointer.
        ASSERT_NE(c.process, nullptr);
        errors.clear();
        // A null pool handle with a default location gives the handler no record to read.
        c.process->ProcessMessage(nullptr, nullptr, MessageLocation{});
        if (c.logged != nullptr) {
            // Comparing whole vectors also proves that the handler logged exactly once.
            EXPECT_EQ(errors, std::vector<std::string>{c.logged});
        } else {
            EXPECT_TRUE(errors.empty()) << errors.front();
        }
    }
    // The sink refers to the local errors vector, so it must be removed before that vector goes
    // out of scope.
    Match3LogBridge::SetLogError(nullptr);
}

// Every kind adds its moves, and every grant, one of an unknown kind too, is
// recorded for the replay with its kind and count.
TEST(LogicConsumeProcesses, AddedMovesOfEveryKindAreRecordedForTheReplay) {
    ViewToLogic t;
    GameLogic& l = t.L();
    const int32_t before = l.gameMode->stepMode.leftStep();
    t.view().AddMessage({AddStepStruct{AddStepEnum::Normal, 1}, AddStepStruct{AddStepEnum::AD, 2},
                         AddStepStruct{AddStepEnum::Bouns, 3}, AddStepStruct{static_cast<AddStepEnum>(7), 4}});
    l.RunLogicFrame();
    // The known kinds add 1 + 2 + 3 = 6 moves. The 4 of kind 7 change nothing here and show up
    // only in the log below.
    EXPECT_EQ(l.gameMode->stepMode.leftStep(), before + 6);
    ASSERT_EQ(l.operLog.addSteps.size(), 4u);
    const int32_t kinds[] = {0, 1, 2, 7};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(l.operLog.addSteps[i].value1, kinds[i]);
        EXPECT_EQ(l.operLog.addSteps[i].value2, static_cast<int32_t>(i) + 1);
    }
}

// The overlay's copy covers the fixed 9 by 12 board: cells of a smaller level
// are filled, every other position loses a stale entry.
TEST(LogicConsumeProcesses, TheIncomeRequestCoversTheFixedBoard) {
    ViewToLogic t;
    GameLogic& l = t.L();
    l.collectionIncomeLogic = std::make_unique<CollectionIncomeLogic>(&l);
    auto& map = CollectionIncomeLogicDebug::s_cellAndIncomde;
    // The map is static and may hold entries of an earlier test, which would upset the count of 9.
    map.Clear();
    // Two stale entries outside the level: the last corner of the fixed board, and a cell just
    // past the level's rows in a column it does have.
    map.Set(RowCol(8, 11), IncomeData{5, 5});
    map.Set(RowCol(4, 0), IncomeData{5, 5});
    t.view().AddMessage({TestGameIncomReqViewConsumeProcessStructStruct{}});
    l.RunLogicFrame();
    EXPECT_EQ(map.Count(), 9u);  // the 3 by 3 level
    EXPECT_FALSE(map.TryGetValue(RowCol(8, 11)).has_value());
    EXPECT_FALSE(map.TryGetValue(RowCol(4, 0)).has_value());
    auto cell = map.TryGetValue(RowCol(2, 2));
    ASSERT_TRUE(cell.has_value());
    // The expected value is asked from the same income logic on the unchanged board, so the test
    // checks the copying and not the income formula.
    const IncomeData expected = l.collectionIncomeLogic->GetCellIncomesForDebug(l.getCell(2, 2));
    EXPECT_EQ(cell->income, expected.income);
    EXPECT_EQ(cell->incomeCouple, expected.incomeCouple);
    map.Clear();
}

}  // namespace logic_consume_processes_test
}  // namespace
}  // namespace Core
