/*
 * Checks the action, turn, walk and reset paths of NPCAnimator against a real engine animator. The
 * tests place a state at a chosen normalized time with Play, send an action through the driver and
 * read the state and pending triggers back. No frame runs in between, so a trigger that was set
 * can still be seen afterwards.
 */
#include "story/npc/npc_animator.h"

#include <gtest/gtest.h>

#include "engine/testing/engine_fixture.h"
#include "story/npc/npc_test_support.h"

namespace story {
namespace {

using engine::Animator;

// Gives each test a fresh character object and driver. moveEnds counts the calls of ActionDel,
// which stands for the end of the current move.
class NpcAnimatorTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        go = engine::GameObject::Create("Npc");
        driver.animator = testing::AddNpcAnimator(go);
        driver.ActionDel = [this] { ++moveEnds; };
    }
    Animator& anim() { return *driver.animator; }
    engine::GameObject* go = nullptr;
    NPCAnimator driver;
    int moveEnds = 0;
};

TEST_F(NpcAnimatorTest, StartClearsPendingEndAndLoopActions) {
    // Righthand_end is the control: it is not on the list that Start clears, so it must survive.
    for (const char* t : {"End", "Loop_act1", "Loop_act3", "Loop_act5", "Righthand_end"}) anim().SetTrigger(t);
    driver.homeNpcTriggerAction(static_cast<int32_t>(ModuleActionPar::Start));
    for (const char* t : {"End", "Loop_act1", "Loop_act3", "Loop_act5"}) EXPECT_FALSE(anim().IsTriggerSet(t)) << t;
    EXPECT_TRUE(anim().IsTriggerSet("Righthand_end"));
    EXPECT_TRUE(anim().IsTriggerSet("Start"));
    // Start is not a hand action, so ActionDel ran once.
    EXPECT_EQ(moveEnds, 1);
}

TEST_F(NpcAnimatorTest, OneShotsRestartOnlyWhilePlaying) {
    struct Case {
        ModuleActionPar action;
        const char* state;
        int layer;
        float at;
        float after;
    };
    // The times sit on both sides of the limit: 0.5 on layer 0 goes back to 0, while exactly 1.0
    // stays because the driver asks for less than 1. The left and right hand cases show that
    // layers 1 and 2 are used.
    const Case cases[] = {
        {ModuleActionPar::Once, "OnceActionTree", 0, 0.5f, 0.0f},
        {ModuleActionPar::Once, "OnceActionTree", 0, 1.0f, 1.0f},
        {ModuleActionPar::Once, "OnceActionTree", 0, 1.5f, 1.5f},
        {ModuleActionPar::Lefthand_once, "Once_Left", 1, 0.25f, 0.0f},
        {ModuleActionPar::Righthand_once, "Once_Right", 2, 0.75f, 0.0f},
        {ModuleActionPar::Righthand_once, "Once_Right", 2, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        anim().Play(c.state, c.layer, c.at);
        driver.homeNpcTriggerAction(static_cast<int32_t>(c.action));
        const engine::AnimatorStateInfo info = anim().GetCurrentAnimatorStateInfo(c.layer);
        EXPECT_TRUE(info.IsName(c.state)) << c.state;
        EXPECT_FLOAT_EQ(info.normalizedTime, c.after) << c.state << " at " << c.at;
    }
}

// A replay from 0 would leave the time at 0 as well, so the time cannot show it; counting the
// state's entries can.
TEST_F(NpcAnimatorTest, AStateAtTimeZeroIsNotReplayed) {
    struct Enters : engine::StateMachineBehaviour {
        int n = 0;
        void OnStateEnter(Animator&, const engine::AnimatorStateInfo&, int) override { ++n; }
    };
    auto enters = std::make_shared<Enters>();
    ASSERT_TRUE(anim().AddBehaviour("OnceActionTree", enters));
    anim().Play("OnceActionTree", 0, 0);
    // Read after Play, so that an entry caused by the set-up is not counted.
    const int before = enters->n;
    driver.triggerAction(static_cast<int32_t>(ModuleActionPar::Once));
    EXPECT_EQ(enters->n, before);
}

TEST_F(NpcAnimatorTest, HandActionsLeaveTheMoveOthersEndIt) {
    // The numbers 9 to 24 are the hand actions; 1, 3, 25 and 37 lie outside that range and give
    // the four calls expected below.
    for (int32_t type = 9; type <= 24; ++type) driver.homeNpcTriggerAction(type);
    EXPECT_EQ(moveEnds, 0);
    for (int32_t type : {1, 3, 25, 37}) driver.homeNpcTriggerAction(type);
    EXPECT_EQ(moveEnds, 4);
}

TEST_F(NpcAnimatorTest, ATurnCutBeforeNineTenthsSnapsAndSkipsASecond) {
    struct Case {
        float at;
        bool snapped;
    };
    // 0.5 lies inside the window, so the callback runs and the one-second step takes the time to
    // 1.5. 0.9 and 0 are the excluded ends of the window and keep their times.
    for (const Case c : {Case{0.5f, true}, Case{0.9f, false}, Case{0.0f, false}}) {
        int snaps = 0;
        driver.SetTrigger(NPCAnimator::BaseToTurnID);
        EXPECT_TRUE(driver.IsTurning());
        // The lambda refers to a local of this loop pass; the trigger below drops it before that
        // local goes away.
        driver.onTurnBeInterrupt = [&] { ++snaps; };
        anim().Play("turn", 0, c.at);
        driver.triggerAction(static_cast<int32_t>(ModuleActionPar::Loop_act1));
        EXPECT_FALSE(driver.IsTurning());
        EXPECT_EQ(snaps, c.snapped ? 1 : 0) << c.at;
        EXPECT_FLOAT_EQ(anim().GetCurrentAnimatorStateInfo(0).normalizedTime, c.at + (c.snapped ? 1.0f : 0.0f));
        // The callback lives only until the next trigger.
        EXPECT_FALSE(driver.onTurnBeInterrupt);
    }
}

TEST_F(NpcAnimatorTest, WalkingAndResetDriveTheParameters) {
    driver.StartWalking(3);
    EXPECT_TRUE(anim().GetBool("BaseToWalk"));
    EXPECT_TRUE(anim().IsTriggerSet("AnyTimeToMove"));
    EXPECT_FLOAT_EQ(anim().GetFloat("MoveState"), 3);
    driver.StopWalking();
    EXPECT_FALSE(anim().GetBool("BaseToWalk"));
    // StopWalking clears the walk flag alone, so the move type 3 is still there until the reset.
    EXPECT_FLOAT_EQ(anim().GetFloat("MoveState"), 3);

    anim().SetTrigger("Sp_idle");
    anim().SetTrigger("Once");
    anim().SetTrigger("Lefthand_looploop_act");
    anim().Play("turn");
    driver.ResetAnimatorState();
    EXPECT_FLOAT_EQ(anim().GetFloat("MoveState"), 0);
    EXPECT_FALSE(anim().IsTriggerSet("Once"));
    EXPECT_FALSE(anim().IsTriggerSet("Lefthand_looploop_act"));
    // The object's deactivation then starts the animator over, as the engine's
    // does: its default state, no trigger left (the spared one neither).
    EXPECT_TRUE(anim().GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_FALSE(anim().IsTriggerSet("Sp_idle"));
    EXPECT_TRUE(anim().enabled());
    EXPECT_TRUE(go->activeSelf());
}

TEST_F(NpcAnimatorTest, UnknownActionsAndAMissingAnimatorDoNothing) {
    // 38 and -1 both lie outside the vocabulary, on either side of it, so their names are empty
    // and no trigger is set.
    driver.triggerAction(38);
    driver.triggerAction(-1);
    EXPECT_TRUE(anim().triggerIds().empty());
    NPCAnimator bare;
    bare.SetTrigger(NPCAnimator::OnceID);
    bare.StartWalking(1);
    bare.Idle();
    bare.Stop();
    bare.ResetAnimatorState();
    // This driver has neither an animator nor an ActionDel, so both null tests are passed through;
    // reaching the end without a crash is the result.
    bare.homeNpcTriggerAction(1);
    SUCCEED();
}

}  // namespace
}  // namespace story
