/*
 * Drives the two-dice throw on live engine objects, with frames stepped by hand so that stagger,
 * landing and completion can be tied to frame counts. The throw tests build dice whose clips last
 * a chosen number of frames, start a throw, run frames, and then read positions, effects and the
 * number of completion calls. The remaining tests cover the helpers around the throw: the target
 * geometry, the coroutine roll, the go button's images, the label's font size and the no-landing
 * rectangles.
 */
#include "storyworld/home_shell/throw_dice_logic.h"

#include <gtest/gtest.h>

#include "engine/animation.h"
#include "engine/frame_driver.h"
#include "engine/random.h"
#include "engine/testing/engine_fixture.h"
#include "engine/transform.h"
#include "runtime/core/coroutine_runner.h"

namespace storyworld {
namespace {

// Clip lengths are given in steps of this size, so a test can reason in whole frames.
constexpr float kDiceFrame = 1.0f / 30.0f;

class ThrowDiceTest : public engine::testing::EngineTest {
protected:
    // A die with its roll clips (each `clipFrames` frames long) and the
    // doubles effects under "Fx/Dice"; withClips false leaves out the animation.
    DiceRollComponent* MakeDie(const std::string& name, bool withClips = true, int clipFrames = 3) {
        auto* die = engine::GameObject::Create(name);
        auto* fx = engine::GameObject::Create("Fx");
        // The folder search in the die takes a grandchild named "Dice" whatever its parent is
        // called, but EffectShown looks it up by the full path, so "Fx" matters to the tests.
        fx->transform()->SetParent(die->transform());
        auto* folder = engine::GameObject::Create("Dice");
        folder->transform()->SetParent(fx->transform());
        for (const std::string& e : DiceRollComponent::particles) {
            auto* effect = engine::GameObject::Create(e);
            effect->transform()->SetParent(folder->transform());
            // Hidden at the start, so an active effect later can only have been turned on by a
            // throw.
            effect->SetActive(false);
        }
        if (withClips) {
            auto* anim = die->AddComponent<engine::Animation>();
            // The die must stay still until StartRoll plays a clip. Each clip is cut 1 ms short of
            // its last frame boundary, so rounding in the summed frame times can't cost another
            // frame: 3 frames give 0.1 - 0.001 = 0.099 s, which has passed by the third frame.
            anim->playAutomatically = false;
            for (const std::string& c : DiceRollComponent::animationPurples)
                anim->AddClip(c, kDiceFrame * static_cast<float>(clipFrames) - 0.001f);
        }
        // Added after the animation, because Awake looks for it once; in the other order the die
        // would count as having none.
        return die->AddComponent<DiceRollComponent>();
    }
    ThrowDiceLogic* MakeThrow(int clipFrames1 = 3, int clipFrames2 = 3, bool clips2 = true) {
        auto* logic = engine::GameObject::Create("Throw")->AddComponent<ThrowDiceLogic>();
        logic->comp1 = MakeDie("Die1", true, clipFrames1);
        logic->comp2 = MakeDie("Die2", clips2, clipFrames2);
        return logic;
    }
    // A missing effect counts as not shown. activeSelf reads the effect's own flag, so the state
    // of its parents plays no part.
    static bool EffectShown(DiceRollComponent* die, const std::string& name) {
        engine::Transform* t = die->transform()->Find("Fx/Dice/" + name);
        return t != nullptr && t->gameObject()->activeSelf();
    }
};

TEST_F(ThrowDiceTest, DoublesShowTheirEffectOnBothDiceAndOthersNone) {
    struct Case {
        int num1, num2;
        // Two faces share one effect: a face n picks index (n + 1) / 2 - 1, so 3 gives 1 ("34"), 1
        // gives 0 ("12") and 6 gives 7 / 2 - 1 = 2 ("56").
        const char* effect;  // null: none on either die
    } cases[] = {{3, 3, "34"}, {1, 1, "12"}, {6, 6, "56"}, {2, 5, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.num1) + "," + std::to_string(c.num2));
        // A new pair of dice for each case, so an effect left on by the last double can't pass for
        // this one's.
        ThrowDiceLogic* logic = MakeThrow();
        logic->ThrowByPosition({1, 2, 0}, {3, 4, 0}, c.num1, c.num2, nullptr);
        // Just enough frames for the second die to start. Effects and positions are set when a
        // roll starts, so there is no need to wait for the landing.
        engine::FrameDriver::RunFrames(ThrowDiceLogic::SecondDieDelayFrames, kDiceFrame);
        for (DiceRollComponent* die : {logic->comp1, logic->comp2})
            for (const std::string& e : DiceRollComponent::particles)
                EXPECT_EQ(EffectShown(die, e), c.effect != nullptr && e == c.effect) << e;
        EXPECT_EQ(logic->comp1->transform()->localPosition().x, 1.0f);
        EXPECT_EQ(logic->comp2->transform()->localPosition().y, 4.0f);
    }
}

TEST_F(ThrowDiceTest, SecondDieStartsOnTheFifthFrameAndTheCompletionRunsOnceAfterTheLaterDie) {
    // The first die rolls much longer than the stagger, so it lands last.
    ThrowDiceLogic* logic = MakeThrow(12, 2);
    int calls = 0;
    int callFrame = -1;
    logic->ThrowByPosition({0, 0, 0}, {1, 1, 0}, 2, 4, [&] { ++calls; });
    EXPECT_TRUE(logic->comp1->IsRolling());
    for (int frame = 1; frame <= 20; ++frame) {
        engine::FrameDriver::RunFrame(kDiceFrame);
        // The second die throws a 4, so its clip is the fourth one, at index 3. The clip's time is
        // looked at as well, to catch a die that has started and already stopped.
        const bool second = logic->comp2->IsRolling() || logic->comp2->animation->states()[3].time > 0;
        if (frame < ThrowDiceLogic::SecondDieDelayFrames) {
            EXPECT_FALSE(second) << frame;
        }
        if (frame == ThrowDiceLogic::SecondDieDelayFrames) {
            EXPECT_TRUE(logic->comp2->IsRolling());
        }
        if (calls == 1 && callFrame < 0) callFrame = frame;
    }
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(logic->comp1->IsRolling());
    // The first die's clip ends at 12 / 30 - 0.001 = 0.399 s, so not before frame 12. The second
    // starts on frame 5 with a 2-frame clip and is down well before that, so an earlier call would
    // mean the throw had not waited for the first die.
    EXPECT_GE(callFrame, 12);
}

TEST_F(ThrowDiceTest, ANewThrowLeavesTheRunningOneGoingButItsRestartedDieNeverReports) {
    ThrowDiceLogic* logic = MakeThrow(6, 2);
    int first = 0, second = 0;
    logic->ThrowByPosition({0, 0, 0}, {1, 1, 0}, 1, 2, [&] { ++first; });
    engine::FrameDriver::RunFrames(2, kDiceFrame);
    // Restarting the first die overwrites its stored callback, so the first throw can get at most
    // one of the two reports it needs. Its second die is still pending and starts on frame 5; the
    // new throw's follows on frame 7, both counted from the first throw.
    logic->ThrowByPosition({2, 2, 0}, {3, 3, 0}, 4, 4, [&] { ++second; });
    engine::FrameDriver::RunFrames(30, kDiceFrame);
    // The first throw's second die still started (and reported), its first never did.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // The later start places the second die last, so the new throw's target stands.
    EXPECT_EQ(logic->comp2->transform()->localPosition().x, 3.0f);
}

TEST_F(ThrowDiceTest, ADieWithoutAnimationIsLoggedAndCountsAsLanded) {
    ThrowDiceLogic* logic = MakeThrow(3, 3, /*clips2=*/false);
    int calls = 0;
    // The second die reports inside its own StartRoll on frame 5; without that report the throw
    // would wait for good.
    logic->ThrowByPosition({0, 0, 0}, {1, 1, 0}, 1, 2, [&] { ++calls; });
    engine::FrameDriver::RunFrames(20, kDiceFrame);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log_.Contains(DiceRollComponent::NoAnimationError));
}

TEST_F(ThrowDiceTest, InitSplitsTheAreaIntoFourQuadrantsAndThrowNeverDrawsTheFirst) {
    ThrowDiceLogic* logic = MakeThrow();
    logic->Init(0, 0, 10, 20);
    // The quadrants run through y before x: index 1 is the upper left one, index 2 the lower right
    // one. Index 0, at the area's minimum corner, is the one Throw must leave out.
    const engine::Rect want[] = {{0, 0, 5, 10}, {0, 10, 5, 10}, {5, 0, 5, 10}, {5, 10, 5, 10}};
    // Checked with ASSERT, because the loop below indexes four entries.
    ASSERT_EQ(logic->rectdic.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(logic->rectdic[i].x, want[i].x);
        EXPECT_EQ(logic->rectdic[i].y, want[i].y);
        EXPECT_EQ(logic->rectdic[i].width, want[i].width);
        EXPECT_EQ(logic->rectdic[i].height, want[i].height);
    }
    EXPECT_TRUE(logic->isinitialized);
    // A fixed seed makes the 40 rounds draw the same positions on each run.
    engine::Random::InitState(7);
    for (int round = 0; round < 40; ++round) {
        int calls = 0;
        logic->Throw(0, 0, [&] { ++calls; });
        // Read before any frame has run, so Throw is expected to have placed both dice within the
        // call, unlike a positioned throw with its delayed second die.
        const engine::Vector3 p1 = logic->comp1->transform()->localPosition();
        const engine::Vector3 p2 = logic->comp2->transform()->localPosition();
        EXPECT_FALSE(ThrowDiceLogic::InRect(want[0], p1));
        EXPECT_FALSE(ThrowDiceLogic::InRect(want[0], p2));
        // Wider than InRect: this also catches a point left of or below the whole area.
        EXPECT_FALSE(p1.x < 5 && p1.y < 10) << round;
        // The round must finish here, since the callback holds a reference to this round's calls.
        engine::FrameDriver::RunFrames(6, kDiceFrame);
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(ThrowDiceTest, TargetsBesideAPieceStandOffTheNearestReferencePoint) {
    struct Case {
        std::vector<engine::Vector3> points;
        engine::Vector3 piece;
        engine::Vector3 t1, t2;
    } cases[] = {
        // On a reference point: no perpendicular, both at the midpoint.
        {{{0, 0, 0}, {4, 0, 0}}, {4, 0, 0}, {4, 0, 0}, {4, 0, 0}},
        // The nearer point wins; perpendicular to (2, 0) is (0, 1).
        {{{10, 10, 0}, {0, 0, 0}}, {2, 0, 0}, {1, 0.75f, 0}, {1, -0.75f, 0}},
        // A target in a no-landing rectangle moves the centre to the first
        // point when it is the nearest.
        {{{25.5f, 405.0f, 0}}, {27.5f, 405.0f, 0}, {25.5f, 405.75f, 0}, {25.5f, 404.25f, 0}},
    };
    for (const Case& c : cases) {
        // The centre is halfway between the piece and its nearest point, and the targets lie 0.75
        // to either side. The order matters: for the direction (2, 0) the first target is the one
        // on the +y side.
        const auto t = ThrowDiceLogic::NearTargets(c.points, c.piece);
        EXPECT_NEAR(t[0].x, c.t1.x, 1e-4f);
        EXPECT_NEAR(t[0].y, c.t1.y, 1e-4f);
        EXPECT_NEAR(t[1].x, c.t2.x, 1e-4f);
        EXPECT_NEAR(t[1].y, c.t2.y, 1e-4f);
    }
    // Not the first point: the midpoint of the first two, half a unit up.
    const auto t = ThrowDiceLogic::NearTargets({{0, 0, 0}, {25.5f, 405.0f, 0}}, {27.5f, 405.0f, 0});
    EXPECT_NEAR(t[0].x, 12.75f, 1e-3f);
    EXPECT_NEAR(t[0].y, 203.75f, 1e-3f);  // 202.5 + 0.5, then 0.75 along (0, 1)
}

TEST_F(ThrowDiceTest, ThrowByNearPositionLandsBothDiceAndCallsOnce) {
    ThrowDiceLogic* logic = MakeThrow();
    logic->posbegin = {5, 5, 0};
    const std::vector<engine::Vector3> points = {{0, 0, 0}, {4, 0, 0}};
    logic->InitByMulPoint(&points);
    // InitByMulPoint moves the throw's own object to the begin position and then sets that
    // position back to zero.
    EXPECT_EQ(logic->transform()->localPosition().x, 5.0f);
    EXPECT_EQ(logic->posbegin.x, 0.0f);
    auto* piece = engine::GameObject::Create("Piece");
    piece->transform()->SetLocalPosition({4, 2, 0});
    int calls = 0;
    logic->ThrowByNearPosition(piece, 4, 1, [&] { ++calls; });
    engine::FrameDriver::RunFrames(12, kDiceFrame);
    EXPECT_EQ(calls, 1);
    // The nearest point to (4, 2) is (4, 0), so the centre is (4, 1). The direction (0, 2) has
    // (-1, 0) as its perpendicular, which puts the first die at 4 - 0.75 = 3.25 and the second at
    // 4.75.
    EXPECT_NEAR(logic->comp1->transform()->localPosition().x, 3.25f, 1e-4f);
    EXPECT_NEAR(logic->comp2->transform()->localPosition().x, 4.75f, 1e-4f);
}

TEST_F(ThrowDiceTest, TheProceduralRollReachesItsTargetAndEndsOnItsAngles) {
    DiceRollComponent* die = MakeDie("Rolling");
    die->targetrota = {90, 180};
    int finished = 0;
    // Set by hand because StartRoll, which otherwise stores the callback, is not used here; the
    // coroutine itself has to call it.
    die->rotefinishedAction = [&] { ++finished; };
    engine::Random::InitState(3);
    Framework::Tasks::CoroutineRunner runner;
    auto roll = runner.StartCoroutine(die->RollDice({0, 0}, {2, 1}));
    // The limit turns a roll that never ends into a failed assertion instead of a hang. The frame
    // runs first, so the coroutine step sees the new frame's time.
    for (int i = 0; i < 200 && !roll->IsDone(); ++i) {
        engine::FrameDriver::RunFrame(kDiceFrame);
        runner.Update();
    }
    ASSERT_TRUE(roll->IsDone());
    EXPECT_EQ(finished, 1);
    const engine::Vector3 p = die->transform()->localPosition();
    EXPECT_NEAR(p.x, 2.0f, 0.2f);
    EXPECT_NEAR(p.y, 1.0f, 0.2f);
    const engine::Vector3 e = die->transform()->localEulerAngles();
    const engine::Quaternion want = engine::Quaternion::Euler({90, 180, 0});
    const engine::Quaternion got = engine::Quaternion::Euler(e);
    // One rotation can be written as different Euler angles, above all with x at 90 degrees, so
    // the quaternions are compared. Their dot product is 1 or -1 for equal rotations, as q and -q
    // turn the same way, hence the absolute value.
    EXPECT_NEAR(std::abs(want.x * got.x + want.y * got.y + want.z * got.z + want.w * got.w), 1.0f, 1e-4f);
}

TEST_F(ThrowDiceTest, TheGoButtonShowsItsPressedImageWhileHeld) {
    auto* button = engine::GameObject::Create("Go");
    auto* ani = engine::GameObject::Create("Ani");
    ani->transform()->SetParent(button->transform());
    for (const char* name : {"btnImg1", "btnImg2"}) engine::GameObject::Create(name)->transform()->SetParent(ani->transform());
    // The images must already be in place, because Awake finds them by path when the component is
    // added.
    auto* go = button->AddComponent<GoBtnComponent>();
    ASSERT_NE(go->btnimg1, nullptr);
    ASSERT_NE(go->btnimg2, nullptr);
    go->OnPointerDown();
    EXPECT_FALSE(go->btnimg1->activeSelf());
    EXPECT_TRUE(go->btnimg2->activeSelf());
    go->OnPointerUp();
    EXPECT_TRUE(go->btnimg1->activeSelf());
    EXPECT_FALSE(go->btnimg2->activeSelf());
}

TEST(MonopolyTextMeshSizeTest, FontSizeFitsTheBoxRoundingHalvesToEven) {
    MonopolyTextMeshSize size;
    // The results fit a box 10 wide and 10 high: four characters give 10 / 4 = 2.5, which rounds
    // to the even 2, and an empty text takes the full height. The two Chinese characters count as
    // 2 units and not as their 6 UTF-8 bytes, so 10 / 2 = 5.
    EXPECT_EQ(size.FontSizeFor("abcd"), 2);
    EXPECT_EQ(size.FontSizeFor("a"), 10);
    EXPECT_EQ(size.FontSizeFor(""), 10);
    EXPECT_EQ(size.FontSizeFor("起点"), 5);
}

TEST(ThrowDiceRects, NoLandingRectanglesFollowTheBoardPoints) {
    const auto& r = ThrowDiceLogic::cantTouchesList();
    EXPECT_NEAR(r[0].x, 20.8830f, 1e-3f);
    EXPECT_NEAR(r[0].width, 3.0798f, 1e-3f);
    EXPECT_NEAR(r[1].x, 25.0440f, 1e-3f);
    EXPECT_NEAR(r[2].y, 405.0250f, 1e-3f);
    // The left edge belongs to a rectangle and the right one does not: x = 25.0440 is inside,
    // 25.0440 + 1.5671 = 26.6111 is outside.
    EXPECT_TRUE(ThrowDiceLogic::InRect(r[1], {25.0440f, 404.1f, 0}));
    EXPECT_FALSE(ThrowDiceLogic::InRect(r[1], {25.0440f + 1.5671f, 404.2f, 0}));
}

}  // namespace
}  // namespace storyworld
