#include "match3/states/logic_consume_processes.h"

#include <gtest/gtest.h>

#include "match3/rules/swap_tip_logic.h"
#include "match3/states/game_mode.h"
#include "match3/states/screen_touch_logic.h"
#include "match3/testing/board_fixture.h"

namespace Core {
namespace {

using testing::MakeLevel;
using testing::RunningLevel;

struct ViewToLogic {
    ViewToLogic() : record(MakeLevel({"123", "231", "312"})), level(record.get()) {
        L().fsm.setCurrentState(L().swapState);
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
    EXPECT_EQ(map.Count(), 18);
    EXPECT_NE(map.Find<DDADataStruct>(), nullptr);
    EXPECT_NE(map.Find<OnTouchBeginStruct>(), nullptr);
    EXPECT_NE(map.Find<ResetGuideValidCellsStruct>(), nullptr);
    EXPECT_NE(map.Find<EditStepStruct>(), nullptr);
    EXPECT_NE(map.Find<PostSuccessStruct>(), nullptr);
}

TEST(LogicConsumeProcesses, GuideCellsArriveOneViewFramePerLogicFrameInCallOrder) {
    ViewToLogic t;
    GameLogic& l = t.L();
    t.view().AddMessage({AddGuideValidCellStruct{RowCol(0, 1)}, AddGuideValidCellStruct{RowCol(1, 1)}});
    t.view().AddMessage({ResetGuideValidCellsStruct{}});
    EXPECT_TRUE(l.touchCheckLogic.valideRowCols.empty());  // nothing before the logic's frame
    l.RunLogicFrame();
    EXPECT_EQ(l.touchCheckLogic.valideRowCols, (std::vector<RowCol>{{0, 1}, {1, 1}}));
    EXPECT_EQ(l.swapTipLogic->designativeTip, (std::vector<RowCol>{{0, 1}, {1, 1}}));
    EXPECT_TRUE(l.touchCheckLogic.isValidRowCol(1, 1));
    EXPECT_FALSE(l.touchCheckLogic.isValidRowCol(2, 2));
    // The second call crosses with the view's next tick and reaches the next logic frame.
    l.RunLogicFrame();
    EXPECT_EQ(l.touchCheckLogic.valideRowCols.size(), 2u);
    l.UpdateGameMessageMode(false, 1.0f / 60.0f);
    l.RunLogicFrame();
    EXPECT_TRUE(l.touchCheckLogic.valideRowCols.empty());
    EXPECT_TRUE(l.swapTipLogic->designativeTip.empty());
}

TEST(LogicConsumeProcesses, ATouchHandledInTheLogicFramePostsToTheViewInThatFrame) {
    ViewToLogic t;
    GameLogic& l = t.L();
    const Point inside = l.getXY(1, 2);
    t.view().AddMessage({OnTouchBeginStruct{inside}});
    l.RunLogicFrame();
    EXPECT_TRUE(l.screenTouchLogic->isAllowTouching);
    EXPECT_EQ(l.screenTouchLogic->startRowCol, RowCol(1, 2));
    t.view().AddMessage({OnTouchEndStruct{}});
    l.RunLogicFrame();
    EXPECT_FALSE(l.screenTouchLogic->isAllowTouching);
    testing::TakeMessages<int>(l);
    t.view().AddMessage({OnTouchBeginStruct{Point(-50.0f, 50.0f)}});  // off the board
    l.UpdateGameMessageMode(false, 1.0f / 60.0f);
    l.RunLogicFrame();
    EXPECT_EQ(testing::TakeMessages<OnTouchBoardOutStruct>(l).size(), 1u);
}

TEST(LogicConsumeProcesses, OnTheMainThreadTheViewTakesAStepsMessageInThatStep) {
    ViewToLogic t;
    GameLogic& l = t.L();
    int played = 0;
    struct Count : IMessageProcess {
        explicit Count(int* n) : n(n) {}
        int32_t GetResult(MessagePoolObjectHandle*, const MessageLocation&) override { return 1; }
        void ProcessMessage(IConsumeProcess*, int32_t, int32_t) override { ++*n; }
        int* n;
    };
    t.view().ViewProcesses()->ProcessMap().Add<OnTouchBoardOutStruct>(std::make_unique<Count>(&played));
    GameLogic::isThreadLogic = false;
    l.isInit = true;
    l.StartGameMessageMode();  // no worker: the host's fixed step runs the logic
    EXPECT_TRUE(l.IsGameMessageStart);
    t.view().AddMessage({OnTouchBeginStruct{Point(-50.0f, 50.0f)}});  // off the board
    // One fixed step: the logic frame, then the view's side (paused, so nothing plays yet).
    l.UpdateFrameByMainThread();
    l.UpdateGameMessageMode(true, 1.0f / 60.0f);
    EXPECT_EQ(t.view().ViewProcesses()->CacheList().size(), 1);
    EXPECT_EQ(played, 0);
    GameLogic::isThreadLogic = true;
}

}  // namespace
}  // namespace Core
