/*
 * Drives the view side of a level through the ViewSide fixture: event raising, the data mirrored
 * from the logic, sound, the move hint and teardown. Views are advanced by hand with Step, so
 * waits are counted in steps and not in real time. GameViewLogic::host is static, so hooks set in
 * one test outlive it unless the test puts back a default Host.
 */
#include "match3/view/game_view_logic.h"

#include <gtest/gtest.h>

#include "match3/states/game_mode.h"
#include "match3/view/testing/view_fixture.h"

namespace Core {
namespace {
namespace game_view_logic_test {

using view_testing::ViewTest;

class ViewSide : public ViewTest {};

TEST_F(ViewSide, EventsAreSafeWithoutListenersAndAfterClearing) {
    GameViewEvents events;
    auto raiseAll = [&] {
        events.StepChange.invoke(1, 2);
        events.onStateEnter.invoke(StateName::SwapState);
        events.onStateLeave.invoke(StateName::SwapState);
        events.onStateEnterLogic.invoke(StateName::SwapState);
        events.onStateLeaveLogic.invoke(StateName::SwapState);
        events.ToolChange.invoke(1004, ToolUseState::Use);
        events.UseProp.invoke(1);
        events.ConfirmUseProp.invoke(1);
        events.onAddRefreshNum.invoke();
        events.onSwapItem.invoke("a", "b");
        events.onSwapFail.invoke();
        events.OnBoosterChargerChangeValue.invoke(3);
        events.OnBoosterChargerHandleTool.invoke();
        events.TargetComplete.invoke();
        events.ShowTargetFinishView.invoke();
        events.SetLeftViewComplete.invoke();
        events.PostSuccessEffectTrigger.invoke(1, 2, RowCol(1, 1));
        events.PostSuccessStepToEffect.invoke(RowCol(1, 1));
        events.PreSuccess.invoke();
        events.Success.invoke();
        events.Fail.invoke();
        events.TouchBoardOut.invoke();
        events.TargetChange.invoke(OnTargetChangeStruct{});
        events.OnUserOperation.invoke();
        events.OnInSwapAndCanTouch.invoke();
        events.OnUseStep.invoke();
    };
    // The first round runs before anything has subscribed, so each invoke must cope with an empty
    // event.
    raiseAll();
    int steps = 0;
    events.StepChange.add([&](int32_t left, int32_t used) { steps += left + used; });
    events.StepChange.invoke(3, 4);
    EXPECT_EQ(steps, 7);
    events.clearEvents();
    EXPECT_FALSE(events.StepChange.isSet());
    // A listener that survived clearEvents would add this round's 1 + 2 and take steps from 7 to
    // 10.
    raiseAll();
    EXPECT_EQ(steps, 7);
}

TEST_F(ViewSide, TheMirrorStartsFromTheLogicAndAnswersWithoutASnapshot) {
    logic->gameMode = MakeLevelPart<GameMode>(logic.get(), std::vector<ToolVo>{});
    logic->levelMode = logic->gameMode.get();
    logic->gameMode->stepMode.setLeftStep(17);
    logic->gameMode->stepMode.useStepNum = 3;
    logic->gameMode->targetMode.currTargets = {Target{40001, 10, 4}, Target{49, 0, 6}};
    // The mode must be filled in before this line, because the constructor takes the step counts
    // and targets from it.
    GameViewLogic side(logic.get(), &factory);
    EXPECT_EQ(side.gameViewData.GetLeftStep(), 17);
    EXPECT_EQ(side.gameViewData.GetUseStep(), 3);
    // The first target gives 10 - 4 = 6. The second has 0 against 6 held and also gives 6, so the
    // result is not a plain difference, which would be -6.
    EXPECT_EQ(side.gameViewData.getCurTargetsNum(), (std::vector<int32_t>{6, 6}));
    logic->gameMode->targetMode.currTargets[0].hasNum = 9;  // a copy: the logic's later state does not show
    EXPECT_EQ(side.gameViewData.targets[0].hasNum, 4);
    EXPECT_EQ(side.GetItemCount(ItemType::Color), 0);
    // Until itemCounts is set, a count is answered as 0; once it is set, a type absent from the
    // map still gives 0.
    side.itemCounts = std::unordered_map<ItemType, int32_t>{{ItemType::Color, 12}};
    EXPECT_EQ(side.GetItemCount(ItemType::Color), 12);
    EXPECT_EQ(side.GetItemCount(ItemType::Cat), 0);
    GameViewData empty;
    // Data without targets answers with no value, which callers can tell apart from an empty list.
    EXPECT_FALSE(empty.getCurTargetsNum().has_value());
    logic->gameMode->Release();
}

TEST_F(ViewSide, SoundsAreSilentWhileARecordReplays) {
    std::vector<int32_t> played;
    bool replaying = false;
    GameViewLogic::host.playSound = [&](int32_t id, bool loop) {
        EXPECT_FALSE(loop);
        played.push_back(id);
    };
    // The hook reads replaying by reference and is asked at play time, so flipping the flag
    // silences the very next sound.
    GameViewLogic::host.soundMuted = [&] { return replaying; };
    viewLogic->playCommandSoundEffect(200555);
    replaying = true;
    viewLogic->playCommandSoundEffect(200556);
    EXPECT_EQ(played, std::vector<int32_t>{200555});
    // The hooks capture this test's locals by reference, so they must be gone before the test
    // returns.
    GameViewLogic::host = GameViewLogic::Host{};
    viewLogic->playCommandSoundEffect(1);  // no player installed: nothing
}

TEST_F(ViewSide, TheMoveHintWaitsHalfASecondInTheSwapStateOnTheViewsRunner) {
    std::vector<int32_t> hinted;
    GameViewLogic::host.swapTipPlay = [&](int32_t hash, SwapTipDirection) { hinted.push_back(hash); };
    viewLogic->gameViewData.swapTips =
        std::vector<SwapTip>{SwapTip(RowCol(1, 1), {RowCol(1, 2), RowCol(1, 3)}, SwapTipDirection::Right, {})};
    // A recognisable hash shows that the hint reaches the host with the tip's own cell.
    viewLogic->gameViewData.swapTips->front().cellHashCode = 44;
    viewLogic->gameViewEvents.onStateEnter.invoke(StateName::SwapState);
    // One step is 0.125 s: three stay short of the half second, and the fourth reaches it.
    Step(3);  // 0.375 s
    EXPECT_FALSE(viewLogic->animRunner->actions().empty());
    Step(1 + 20);  // the 0.5 s wait and the 2.5 s preparation
    EXPECT_EQ(hinted, std::vector<int32_t>{44});
    viewLogic->gameViewEvents.onStateLeaveLogic.invoke(StateName::SwapState);
    // These 12.5 s would be ample for another hint; leaving the swap state must have ended the
    // cycle.
    Step(100);
    EXPECT_EQ(hinted.size(), 1u);
    GameViewLogic::host = GameViewLogic::Host{};
}

TEST_F(ViewSide, DestroyTearsTheViewsDownAndClearsTheFactory) {
    auto v = Bound();
    NewViewManager::AddItemView(5, v);
    viewLogic->destroy();
    EXPECT_TRUE(v->isRemoved);
    EXPECT_EQ(factory.clears, 1);
    EXPECT_EQ(viewLogic->ViewFactory, nullptr);
    EXPECT_EQ(viewLogic->animRunner, nullptr);
    EXPECT_FALSE(NewViewManager::HasViewCells());
    // The runner and the factory pointer are null by now, so both this call and the state event
    // below must tolerate a view that is already torn down.
    viewLogic->updateView();  // after destroy: nothing to step, no crash
    viewLogic->gameViewEvents.onStateEnter.invoke(StateName::SwapState);
}

}  // namespace game_view_logic_test
}  // namespace
}  // namespace Core
