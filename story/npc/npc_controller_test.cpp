/*
 * Drives one character controller through walks, turns, talk and hiding, then reads back its
 * transform, its animator's triggers and floats, and the events it sends. The fixture hands the
 * controller a small world whose path search, name lookup and removal are lambdas that write to
 * the fixture's own counters. Time passes for the controller when a test steps it with Frames, so
 * effects that come within a call can be told from those that need frames. The angle helpers are
 * checked on their own against the engine's Euler angles, and the last test covers how a set
 * priority refuses requests.
 */
#include "story/npc/npc_controller.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/testing/engine_fixture.h"
#include "runtime/core/event_manager.h"
#include "story/npc/npc_test_support.h"
#include "storyworld/navigation/bezier_path.h"

namespace story {
namespace {

using engine::Vector2;
using Path = std::optional<std::vector<Vector2>>;

// Signed difference b - a folded into -180 to 180.
float TurnedBy(float a, float b) { return limitDegree(b - a); }

class NpcControllerTest : public engine::testing::EngineTest {
protected:
    // The object and its animator exist before Make, because init is handed the object's
    // transform.
    void SetUp() override {
        EngineTest::SetUp();
        go = engine::GameObject::Create("Npc2");
        anim = testing::AddNpcAnimator(go);
        Make();
    }
    // The controller goes before the base fixture tears down, while the members its lambdas write
    // to still exist.
    void TearDown() override {
        if (npc) npc->Dispose();
        npc.reset();
        EngineTest::TearDown();
    }
    // The world answers a straight path to the target, or none where told.
    void Make() {
        NpcWorldServices world;
        world.findPath = [this](Vector2 from, Vector2 to, int32_t id) -> Path {
            ++searches;
            lastSearchNpc = id;
            // havePath is read at each search, so a test can flip it after the controller is
            // built.
            if (!havePath) return std::nullopt;
            return std::vector<Vector2>{from, to};
        };
        world.npcName = [](int32_t) { return std::string("NPC2"); };
        world.removeNpc = [this](int32_t id) { removed.push_back(id); };
        // Make may run again within a test. The old controller is disposed first, since the new
        // one is bound to the same game object.
        if (npc) npc->Dispose();
        npc = std::make_unique<NpcController>(NpcController::NowNpcState::Show, world);
        // The id 2 given here is the one the tests expect back from path searches and removals.
        npc->init(2, go->transform());
    }
    float Facing() const { return FacingOf(go->transform()->rotation()); }
    // The animator records trigger ids as hashes, so the name is hashed and each match adds 1; a
    // trigger fired twice gives 2.
    int Count(const char* trigger) const {
        int n = 0;
        for (int32_t id : anim->triggerIds()) n += id == engine::Animator::StringToHash(trigger);
        return n;
    }
    // With the default step, 200 frames make about 6.7 seconds, which the arrival tests rely on to
    // finish their short walks.
    void Frames(int n, float dt = 1.0f / 30) {
        for (int i = 0; i < n; ++i) npc->Update(dt);
    }
    NpcAction* Current() const { return npc->_NpcActionManager.CurrentAction(); }

    engine::GameObject* go = nullptr;
    engine::Animator* anim = nullptr;
    std::unique_ptr<NpcController> npc;
    bool havePath = true;
    int searches = 0;
    int32_t lastSearchNpc = 0;
    std::vector<int32_t> removed;
};

// The range is open at -180 and closed at 180, so -180 comes back as 180, and 540 loses one full
// turn to give 180 as well. A tiny negative input must stay near 0 and not jump by a whole turn.
TEST(NpcAngles, LimitDegreeFoldsIntoAHalfTurnEitherWay) {
    const std::pair<float, float> cases[] = {{0, 0},      {180, 180}, {181, -179}, {-90, -90}, {-180, 180},
                                             {540, 180}, {359, -1},  {720.5f, 0.5f}, {-350, 10}, {-1e-7f, 0}};
    for (auto [in, out] : cases) EXPECT_NEAR(limitDegree(in), out, 1e-3f) << in;
}

TEST(NpcAngles, TheStandingRotationAndItsFacingMatchTheEngineEulerAngles) {
    for (float facing : {0.0f, 10.0f, 45.0f, 90.0f, 179.5f, 180.0f, 270.0f, 350.0f, -30.0f, 370.0f}) {
        // Tilt times yaw is not the same as yaw times tilt, so the order of this product is part
        // of what is checked.
        const engine::Quaternion q = engine::Quaternion::Euler(-30, 0, 0) * engine::Quaternion::Euler(0, facing, 0);
        // The angle between the two is compared, not their components, because a quaternion and
        // its negative are the same rotation.
        EXPECT_LT(engine::Quaternion::Angle(StandingRotation(-30, facing), q), 0.01f) << facing;
        // The expected value is the engine's own yaw and not the facing put in, since the tilt
        // shifts the yaw that reads back.
        EXPECT_NEAR(FacingOf(q), q.eulerAngles().y, 1e-3f) << facing;
    }
    // Straight up or down the yaw folds the roll in, as the engine does.
    for (float pitch : {90.0f, -90.0f}) {
        const engine::Quaternion q = engine::Quaternion::Euler(pitch, 40, 20);
        // The difference is folded before comparing, as 359.999 and 0.001 are nearly the same
        // heading but far apart as numbers.
        EXPECT_NEAR(limitDegree(FacingOf(q) - q.eulerAngles().y), 0, 1e-2f) << pitch;
    }
}

TEST_F(NpcControllerTest, PositionsStayOnTheCharactersPlane) {
    // The z of 5 is dropped and replaced by -1, and the walk below must keep it there.
    npc->set_position({1, 2, 5});
    EXPECT_EQ(npc->position(), engine::Vector3(1, 2, -1));
    npc->moveTo({4, 6}, 1, nullptr);
    Frames(5);
    EXPECT_FLOAT_EQ(npc->position().z, -1);
    EXPECT_EQ(lastSearchNpc, 2);
}

TEST_F(NpcControllerTest, AHeadingStraightBehindTurnsThePositiveWay) {
    NpcMoveAction* move = npc->_NpcActionManager.MoveAction();
    ASSERT_EQ(Facing(), 0);
    // The window of 15 to 25 brackets a 20 degree step and leaves room for the tilt's effect on
    // the facing read back.
    move->moveProcessTurn(180, NpcMoveAction::startSpeed);
    EXPECT_GT(Facing(), 15);
    EXPECT_LT(Facing(), 25);
    // Back to a facing of 0, so the second step is measured from the same start as the first.
    go->transform()->SetRotation(engine::Quaternion::identity());
    // Seen from 0, a heading of -180 is the same half turn as 180, so this step must be positive
    // too, now about 10 degrees.
    move->moveProcessTurn(-180, NpcMoveAction::pathingSpeed);
    EXPECT_GT(Facing(), 7);
    EXPECT_LT(Facing(), 13);
}

TEST_F(NpcControllerTest, ShowAndHideAreIdempotentAndHiddenFreezesTheWalk) {
    npc->set_position({0, 0, 0});
    npc->moveTo({10, 0}, 1, nullptr);
    Frames(3);
    npc->HideNpc(0.5);
    npc->HideNpc(0.5);
    EXPECT_EQ(npc->nowNpcState, NpcController::NowNpcState::Hide);
    EXPECT_TRUE(npc->Paused());
    const engine::Vector3 frozen = npc->position();
    Frames(10);
    EXPECT_EQ(npc->position(), frozen);
    npc->ShowNpc(0.5);
    npc->ShowNpc(0.5);
    EXPECT_FALSE(npc->Paused());
    Frames(1);
    // One frame after showing, the character has moved again: hiding held the walk and did not
    // drop it.
    EXPECT_NE(npc->position(), frozen);
    // Pausing alone leaves the show state.
    npc->PauseNpc(true);
    EXPECT_EQ(npc->nowNpcState, NpcController::NowNpcState::Show);
}

TEST_F(NpcControllerTest, HiddenCharactersTalkNotButStillThink) {
    using Core::Event::EventManager;
    using Core::Event::GameEvent;
    std::vector<std::pair<uint32_t, std::vector<std::any>>> seen;
    std::vector<uint32_t> handles;
    // The observers capture the local list by reference, so they are unregistered at the end of
    // the test, before the list goes out of scope.
    for (uint32_t id : {1005u, 1006u, 1007u, 1008u})
        handles.push_back(EventManager::Instance()->RegisterObserver(id, [&](GameEvent& e) { seen.emplace_back(e.ID(), e.Data()); }));
    npc->talk("hello", 2, true, {1, 2}, false, false);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, 1005u);
    ASSERT_EQ(seen[0].second.size(), 8u);
    // any_cast throws unless the stored type matches exactly, so these lines check the type of
    // each value as well as its content.
    EXPECT_EQ(std::any_cast<std::string>(seen[0].second[0]), "BalloonText");
    EXPECT_EQ(std::any_cast<engine::Transform*>(seen[0].second[1]), go->transform());
    EXPECT_EQ(std::any_cast<int32_t>(seen[0].second[4]), 2);
    // Empty text sends no event, so the count stays at 1.
    npc->talk("", 2, true, {1, 2}, false, false);
    EXPECT_EQ(seen.size(), 1u);

    seen.clear();
    npc->HideNpc(0.2);
    npc->HideNpc(0.2);
    ASSERT_EQ(seen.size(), 1u);  // the balloons go once
    EXPECT_EQ(seen[0].first, 1006u);
    EXPECT_EQ(std::any_cast<std::string>(seen[0].second[0]), "");
    seen.clear();
    npc->talk("hello", 2, true, {1, 2}, false, false);
    // While hidden, talk sends nothing at all, yet the thought below still goes out under the same
    // event id that talk uses.
    EXPECT_TRUE(seen.empty());
    npc->think("Idea", 1.5f, false);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, 1005u);
    ASSERT_EQ(seen[0].second.size(), 6u);
    EXPECT_EQ(std::any_cast<std::string>(seen[0].second[0]), "BalloonExpression");
    EXPECT_EQ(std::any_cast<engine::Vector2>(seen[0].second[3]), engine::Vector2(60, 160));
    EXPECT_EQ(std::any_cast<std::shared_ptr<const engine::Sprite>>(seen[0].second[4])->name(), "Idea");
    EXPECT_EQ(std::any_cast<bool>(seen[0].second[5]), false);
    seen.clear();
    npc->talkEllipsis(1, true);
    npc->talkEllipsis(1, false);
    // The flag decides the size of the payload: two values for true, four for false.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].second.size(), 2u);
    EXPECT_EQ(seen[1].second.size(), 4u);
    seen.clear();
    npc->ShowNpc(0.2);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, 1008u);
    for (uint32_t h : handles) EventManager::Instance()->UnRegisterObserver(h);
}

TEST_F(NpcControllerTest, WalkingTurnsTwentyDegreesAFrameThenTen) {
    npc->set_position({0, 0, 0});
    const Vector2 target{0, 8};
    // The probe is built from the same two points the fixture's path search returns, so its start
    // heading is the one the walk will turn to.
    storyworld::BezierPath probe({{0, 0}, target});
    const float heading = probe.getStartDegree();
    // Nearly behind, so the whole first phase turns at its full rate.
    npc->setRotation(heading - 170);
    npc->moveTo(target, 1, nullptr);
    float before = Facing();
    Frames(1);
    const float first = TurnedBy(before, Facing());
    // The tilt makes the facing read back a little off the step.
    EXPECT_GT(first, 15);
    EXPECT_LT(first, 25);
    // These make twelve frames in all. At 20 degrees each they could cover 240, more than the 170
    // needed, so the facing has settled on the heading.
    Frames(11);
    EXPECT_NEAR(TurnedBy(Facing(), heading), 0, 0.5f);
    // Turned away past the twelfth frame: ten degrees a frame.
    npc->setRotation(heading + 90);
    before = Facing();
    Frames(1);
    const float later = TurnedBy(before, Facing());
    EXPECT_LT(later, -7);
    EXPECT_GT(later, -13);
}

TEST_F(NpcControllerTest, WithoutAPathTheCallbackRunsOnceAndNothingWalks) {
    havePath = false;
    int ends = 0;
    npc->moveTo({3, 3}, 1, [&] { ++ends; });
    // No frame has run yet, so the callback came from within moveTo itself.
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(log_.Contains("can't find Path!!!"));
    EXPECT_FALSE(anim->GetBool("BaseToWalk"));
    EXPECT_EQ(Count("AnyTimeToMove"), 0);
    Vector2 end;
    EXPECT_FALSE(npc->GetEndPoint(end));
    // Replacing the pathless walk does not call its callback again.
    npc->SpotTurn(90, nullptr);
    EXPECT_EQ(ends, 1);
}

TEST_F(NpcControllerTest, AWalkEndCallbackThatWalksAgainRunsOnce) {
    havePath = false;
    int outer = 0, inner = 0;
    // The inner walk is asked for while the outer moveTo is still on the stack. A callback that
    // stayed registered while it ran could be ended again by the walk replacing it.
    npc->moveTo({3, 3}, 1, [&] {
        ++outer;
        npc->moveTo({4, 4}, 1, [&] { ++inner; });
    });
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(inner, 1);

    // havePath is still false, so this walk ends within the call and the turn that follows it is
    // triggered without a single frame.
    Make();
    npc->moveToThenRotateTo({3, 3}, 90, 1);
    EXPECT_EQ(Count("BaseToTurn"), 1);
}

// A script that chains walks asks for the next one from the arrival's callback:
// the next walk runs to its own end instead of being dropped by the first's.
TEST_F(NpcControllerTest, AWalkAskedForOnArrivalWalksToItsTarget) {
    npc->set_position({0, 0, 0});
    int first = 0, second = 0;
    npc->moveTo({1, 0}, 2, [&] {
        ++first;
        npc->moveTo({1, 1}, 2, [&] { ++second; });
    });
    // Enough time for both legs of one unit each; the second starts from inside the first one's
    // arrival.
    Frames(200);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_NEAR(npc->position().x, 1, 1e-4f);
    EXPECT_NEAR(npc->position().y, 1, 1e-4f);
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Current()->_ENpcAction, NpcAction::ENpcAction::EIdle);
    EXPECT_FLOAT_EQ(anim->GetFloat("MoveState"), 0);
}

TEST_F(NpcControllerTest, StopCallsTheEndCallbackForceStopDropsIt) {
    int ends = 0;
    npc->moveTo({5, 0}, 1, [&] { ++ends; });
    Frames(2);
    // ForceStop leaves no current action and loses the callback, whereas stop below runs the
    // callback once and a second stop adds nothing.
    npc->ForceStop();
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(Current(), nullptr);
    EXPECT_FALSE(anim->GetBool("BaseToWalk"));

    npc->moveTo({5, 0}, 1, [&] { ++ends; });
    Frames(2);
    npc->stop();
    EXPECT_EQ(ends, 1);
    npc->stop();
    EXPECT_EQ(ends, 1);
    // A new walk replaces the old one, which has ended already: no second call.
    npc->moveTo({6, 0}, 1, [&] { ++ends; });
    EXPECT_EQ(ends, 1);
    // Replacing a running walk ends it first.
    npc->moveTo({7, 0}, 1, nullptr);
    EXPECT_EQ(ends, 2);
}

TEST_F(NpcControllerTest, EveryWalkThatArrivesHandsOverToIdle) {
    npc->set_position({0, 0, 0});
    // Each walk starts where the last one arrived, so the three go right, up and left: from 0,0 to
    // 1,0, then 1,1, then 0,1.
    for (Vector2 target : {Vector2{1, 0}, Vector2{1, 1}, Vector2{0, 1}}) {
        int ends = 0;
        npc->moveTo(target, 2, [&] { ++ends; });
        // MoveState holds the speed argument as soon as the walk is accepted and falls to 0 when
        // idle takes over.
        EXPECT_FLOAT_EQ(anim->GetFloat("MoveState"), 2);
        Frames(200);
        EXPECT_EQ(ends, 1);
        ASSERT_NE(Current(), nullptr);
        EXPECT_EQ(Current()->_ENpcAction, NpcAction::ENpcAction::EIdle);
        EXPECT_FLOAT_EQ(anim->GetFloat("MoveState"), 0);
        EXPECT_NEAR(npc->position().x, target.x, 1e-4f);
        EXPECT_NEAR(npc->position().y, target.y, 1e-4f);
    }
}

TEST_F(NpcControllerTest, SpotTurnsTriggerOutsideAHundredthOfADegree) {
    npc->SpotTurn(0.005f, nullptr);
    EXPECT_EQ(Count("BaseToTurn"), 0);
    // The animator is given the signed difference from the current facing, here -90 from a facing
    // of 0.
    npc->SpotTurn(-90, nullptr);
    EXPECT_EQ(Count("BaseToTurn"), 1);
    EXPECT_FLOAT_EQ(anim->GetFloat("rotation"), -90);
    // Raw numbers are compared: 360 against a facing of 0 turns by 0.
    npc->SpotTurn(360, nullptr);
    EXPECT_EQ(Count("BaseToTurn"), 2);
    EXPECT_FLOAT_EQ(anim->GetFloat("rotation"), 0);
}

TEST_F(NpcControllerTest, ACutTurnSnapsToItsTarget) {
    npc->SpotTurn(90, nullptr);
    // Puts the animator halfway through the turn, so the action triggered next cuts it short.
    anim->Play("turn", 0, 0.5f);
    npc->triggerAction(static_cast<int32_t>(ModuleActionPar::Once));
    EXPECT_NEAR(npc->_NpcActionManager.RotationAction()->rotationY, 90, 1e-4f);
    EXPECT_LT(engine::Quaternion::Angle(go->transform()->rotation(), StandingRotation(-30, 90)), 0.2f);
}

TEST_F(NpcControllerTest, SetRotationUnwrapsTowardTheCurrentFacing) {
    auto* turn = npc->_NpcActionManager.RotationAction();
    npc->setRotation(10);
    npc->setRotation(370);
    EXPECT_FLOAT_EQ(turn->rotationY, 10);
    npc->setRotation(350);
    // The facing is 350 here. 10 lies 340 below it but 370 only 20 above, so 370 is stored;
    // earlier, 370 against a facing of 10 became 10.
    npc->setRotation(10);
    EXPECT_FLOAT_EQ(turn->rotationY, 370);
    // 370 and 10 are one rotation.
    EXPECT_LT(engine::Quaternion::Angle(go->transform()->rotation(), StandingRotation(-30, 10)), 0.2f);
}

TEST_F(NpcControllerTest, MoveToThenDestroyAsksTheWorldToRemoveTheCharacter) {
    npc->set_position({0, 0, 0});
    npc->moveToThenDestroy({1, 0}, 1);
    Frames(200);
    // Comparing the whole list also proves that removal was asked for only once.
    EXPECT_EQ(removed, std::vector<int32_t>{2});
}

}  // namespace
}  // namespace story

namespace story {
namespace {

// With a priority set, a request needs at least that priority (a turn's angle
// counts as 0) and a kind at least the current one's; a refused request ends at once.
TEST_F(NpcControllerTest, ASetPriorityRefusesLowerRequestsAndEndsThemAtOnce) {
    struct Case {
        int32_t priority;
        bool walking;    // a walk is current when the request comes
        bool turn;       // the request: a spot turn, else a walk
        bool accepted;
    } cases[] = {
        {0, true, false, true},   // a walk replaces a walk
        {0, true, true, false},   // a turn ranks below a walk
        {0, false, true, true},   // nothing current
        {1, false, false, false}, // callers' priority 0 is below 1
        {1, false, true, false},
    };
    // Each case gets a fresh controller, so no action or priority carries over from the case
    // before.
    for (const Case& c : cases) {
        Make();
        if (c.walking) npc->moveTo({5, 0}, 1, nullptr);
        // Set after the first walk, so the priority governs just the request under test.
        npc->_NpcActionManager.curActionRiority = c.priority;
        NpcAction* before = Current();
        // The first walk has no callback, so this counts the tested request alone: 0 means
        // accepted and still running, 1 means refused and ended within the call.
        int ends = 0;
        if (c.turn)
            npc->_NpcActionManager.RotationTo(90, [&] { ++ends; });
        else
            npc->moveTo({-5, 0}, 1, [&] { ++ends; });
        const std::string what = "priority " + std::to_string(c.priority) + (c.turn ? " turn" : " walk");
        if (c.accepted) {
            EXPECT_NE(Current(), nullptr) << what;
            EXPECT_EQ(Current()->_ENpcAction, c.turn ? NpcAction::ENpcAction::ERotation : NpcAction::ENpcAction::EMove) << what;
            EXPECT_EQ(ends, 0) << what;
        } else {
            // A refusal must leave whatever was current in place, be it the walk or nothing new.
            EXPECT_EQ(Current(), before) << what;
            EXPECT_EQ(ends, 1) << what;
        }
    }
}

}  // namespace
}  // namespace story
