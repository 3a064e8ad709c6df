/*
 * Drives a mover by hand with fixed frame times and checks its ways of turning: the slerp, the
 * animator's turn on the spot and the turn during a walk. The spot-turn test calls the state enter
 * and exit hooks itself, in the order a played turn would.
 */
#include "story/npc/npc_move_and_turn.h"

#include <gtest/gtest.h>

#include "engine/animator.h"
#include "engine/testing/engine_fixture.h"
#include "engine/tween_shortcuts.h"
#include "story/npc/npc_action_manager.h"
#include "story/npc/npc_test_support.h"

namespace story {
namespace {

class NpcMoveAndTurnTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        go = engine::GameObject::Create("Npc");
        anim = testing::AddNpcAnimator(go);
        // animationTurn cross-fades to a state of this name, so the test animator needs one.
        anim->AddState("None", 1.0f, 1);
        driver.animator = anim;
        mover = std::make_unique<NPCMoveAndTurn>(go->transform(), &driver);
    }
    float Facing() const { return FacingOf(go->transform()->localRotation()); }
    engine::GameObject* go = nullptr;
    engine::Animator* anim = nullptr;
    NPCAnimator driver;
    std::unique_ptr<NPCMoveAndTurn> mover;
};

TEST_F(NpcMoveAndTurnTest, AnAnimatedRotationSlerpsUntilWithinAHundredthOfADegree) {
    mover->homeNpcSetRotation(0);
    mover->set_objRotation(90);
    EXPECT_EQ(mover->EturnState, NPCMoveAndTurn::TurnState::MoveAndTurn);
    const engine::Quaternion start = go->transform()->localRotation();
    mover->Update(0.1f);
    // Half the way (0.1 s times 5) along the arc.
    const engine::Quaternion half = engine::Slerp(start, StandingRotation(-30, 90), 0.5f);
    EXPECT_LT(engine::Quaternion::Angle(go->transform()->localRotation(), half), 0.05f);
    int frames = 1;
    // Each update halves the angle left, so even 180 degrees shrinks to under 0.2 in ten updates.
    // The limit of 500 only keeps a rotation that never settles from hanging the test.
    while (mover->isAnimRotation && frames < 500) {
        mover->Update(0.1f);
        ++frames;
    }
    EXPECT_FALSE(mover->isAnimRotation);
    EXPECT_EQ(mover->EturnState, NPCMoveAndTurn::TurnState::Null);
    EXPECT_LT(engine::Quaternion::Angle(go->transform()->localRotation(), StandingRotation(-30, 90)), 0.02f);
    // The same target again starts nothing.
    mover->set_objRotation(90);
    EXPECT_FALSE(mover->isAnimRotation);
}

TEST_F(NpcMoveAndTurnTest, ASpotTurnIsPlayedOnceByTheAnimatorAndNotWhileWalking) {
    mover->homeNpcSetRotation(350);
    mover->homeNpcSpotTurn(10);
    mover->Update(0.03f);
    // From 350 to 10 the short way is +20.
    EXPECT_FLOAT_EQ(anim->GetFloat("rotation"), 20);
    EXPECT_TRUE(anim->IsTriggerSet("BaseToTurn"));
    EXPECT_EQ(mover->isTuring, 1);
    EXPECT_FALSE(mover->isSpotTurn);
    // The request was cleared by the first update, so a second one must not trigger the animator
    // again.
    mover->Update(0.03f);
    EXPECT_EQ(mover->isTuring, 1);
    mover->zbOnStateEnter("BaseToTurn");
    EXPECT_EQ(mover->EturnState, NPCMoveAndTurn::TurnState::ESingleTurn);
    mover->zbOnStateExit("BaseToTurn");
    EXPECT_EQ(mover->isTuring, 0);
    EXPECT_LT(engine::Quaternion::Angle(go->transform()->localRotation(), StandingRotation(-30, 10)), 0.02f);

    // Holding a path is enough to refuse a spot turn; StartWalk has not been called here. The
    // refused request is not kept for later.
    mover->setBezierPath({{0, 0}, {4, 0}});
    mover->homeNpcSpotTurn(200);
    EXPECT_FALSE(mover->isSpotTurn);
}

TEST_F(NpcMoveAndTurnTest, AWalkTurnsTowardItsHeadingArrivesAndReportsOnce) {
    mover->homeNpcSetRotation(0);
    mover->moveToThenRotateTo({{0, 0}, {3, 0}}, 45);
    EXPECT_TRUE(mover->needTurnOnCompletPath);
    int ends = 0;
    mover->StartWalk(2.0f, [&] { ++ends; });
    mover->Update(1.0f / 30);
    EXPECT_EQ(mover->EturnState, NPCMoveAndTurn::TurnState::MoveAndTurn);
    // One update turns by at most startSpeed, 20 degrees. The absolute value leaves the direction
    // of the turn open.
    EXPECT_NEAR(std::fabs(limitDegree(mover->rotationY)), 20, 1e-3f);
    // These updates span about 6.7 seconds, far beyond arrival, so a repeated end report would
    // raise ends above 1.
    for (int i = 0; i < 200; ++i) mover->Update(1.0f / 30);
    EXPECT_EQ(ends, 1);
    EXPECT_NEAR(mover->position().x, 3, 1e-4f);
    EXPECT_FLOAT_EQ(mover->position().z, -1);
    // Arrival alone keeps the path and the completion flag; only the stop drops both.
    mover->homeNpcStop();
    EXPECT_FALSE(mover->isMoving());
    EXPECT_FALSE(mover->needTurnOnCompletPath);
    EXPECT_EQ(mover->NavType(), NavigationType::HUMEN);
}

}  // namespace
}  // namespace story
