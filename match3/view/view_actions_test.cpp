/*
 * Plays tweens, key-frame lists, falls and effect actions on bound views and compares what the
 * views hold after a known number of steps. Actions go to the fixture's runner, and Step() moves
 * them on by GameStatus::deltaTime, an eighth of a second unless a test stores its own. Positions,
 * scales and opacities are then read back from the View, often next to a second view driven
 * another way. Several tests also count the pools, since actions, eases and frames are recycled
 * and one kept or returned twice would spoil a later play. An ended or cancelled action may stay
 * in the runner's list until a further step, so emptiness is checked after one more Step().
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <tuple>

#include "engine/animation.h"
#include "engine/transform.h"
#include "match3/bridge/game_logic_bridge.h"
#include "match3/config/key_frame_data_config.h"
#include "match3/view/effect_view_action.h"
#include "match3/view/fall_view_action.h"
#include "match3/view/key_frame_action.h"
#include "match3/view/testing/view_fixture.h"
#include "match3/view/view_tweens.h"

namespace Core {
namespace {
namespace view_actions_test {

using view_testing::ViewTest;

// Adds two helpers to the view fixture: one hands an action to the runner and keeps a way to look
// at it, the other turns a frame list into separate tweens that serve as the yardstick for the
// key-frame player.
class ViewActions : public ViewTest {
protected:
    AnimRunner* runner() { return viewLogic->animRunner.get(); }
    template <class A>
    A* Add(std::shared_ptr<A> a, std::function<void()> end = {}, View* tie = nullptr) {
        // Taken before the move, which leaves the shared pointer empty. The returned pointer owns
        // nothing, so it is good only for looking at an action the runner or its pool still keeps.
        A* raw = a.get();
        runner()->addAction(std::move(a), std::move(end), tie);
        return raw;
    }
    // The list's frames, in the order a key-frame action plays them, as tweens of their own.
    void AddTweensOf(const OneKeyFrameDataList& list, View* v) {
        for (const auto& f : list.frames()) {
            auto tween = KeyFrameAction::ActionConstructor(f->type)(f->dur, runner(), v, f->v);
            // A cubic ease needs four control values; a frame with fewer keeps no ease and runs
            // linearly.
            if (f->ease.size() >= 4) {
                auto bezier = CubeBezier::GetItem();
                bezier->SetCurve(f->ease[0], f->ease[1], f->ease[2], f->ease[3]);
                tween->ease = std::move(bezier);
            }
            Add(std::move(tween));
        }
    }
};

// With 0.125 s steps, three steps are 0.375 of 0.5 s, so x is 1 + 0.8 * 0.75 = 1.6 and the end
// callback has not run. The fourth step reaches the full length: x is 1.8 and the callback runs
// once.
TEST_F(ViewActions, AMoveOverHalfASecondAtEighthSecondStepsTakesFourSteps) {
    auto v = Bound();
    v->setX(1.0f);
    int ends = 0;
    Add(MoveByX::GetAction(0.5f, runner(), v.get(), 0.8f), [&] { ++ends; });
    Step(3);
    EXPECT_EQ(ends, 0);
    EXPECT_NEAR(v->x(), 1.6f, 1e-5f);
    Step();
    EXPECT_EQ(ends, 1);
    EXPECT_NEAR(v->x(), 1.8f, 1e-5f);
    Step();
    EXPECT_TRUE(runner()->actions().empty());
    v->remove();
}

// A length as small as 0.00005 s counts as zero: the value is on the view as soon as the tween is
// built, before the runner has seen it. The runner then still has to call the end callback,
// without starting the tween or applying its value a second time.
TEST_F(ViewActions, ZeroLengthTweensApplyAtOnceAndAreNeverStepped) {
    auto v = Bound();
    struct Case {
        KeyFrameType type;
        float value;
        std::function<float(const View&)> read;
        float expected;
    };
    const Case cases[] = {
        {KeyFrameType::MoveByX, 0.8f, [](const View& w) { return w.x(); }, 0.8f},
        {KeyFrameType::MoveToY, -1.6f, [](const View& w) { return w.y(); }, -1.6f},
        {KeyFrameType::OpacityBy, -0.25f, [](const View& w) { return w.opacity(); }, 0.75f},
        {KeyFrameType::RotationTo, 45, [](const View& w) { return w.rotation(); }, 45},
        {KeyFrameType::ScaleTo, 2, [](const View& w) { return w.scaleY(); }, 2},
    };
    for (const Case& c : cases) {
        // Binding the same object again puts the view back to the origin, unit scale, no rotation
        // and full opacity, so each expected value is counted from there; OpacityBy -0.25 gives 1
        // - 0.25 = 0.75 whatever case ran before.
        v->setSceneObject(v->getSceneObject(), EngineViewId::Color);
        auto tween = KeyFrameAction::ActionConstructor(c.type)(0.00005f, runner(), v.get(), c.value);
        EXPECT_EQ(c.read(*v), c.expected);  // at init
        // Begins as true so that the false expected below also proves that the callback ran.
        bool started = true;
        ViewAction* raw = tween.get();
        runner()->addAction(std::move(tween), [&] { started = raw->isStart; });
        Step();
        EXPECT_FALSE(started);
        EXPECT_EQ(c.read(*v), c.expected);
    }
    v->remove();
}

TEST_F(ViewActions, RelativeTweensAddUpAndAnAbsoluteOneEndsAtItsTarget) {
    auto a = Bound();
    auto b = Bound();
    for (View* v : {a.get(), b.get()}) {
        v->setY(2.0f);
        Add(MoveByY::GetAction(0.5f, runner(), v, -0.4f));
        Add(MoveByY::GetAction(0.5f, runner(), v, -0.4f));
    }
    // Added last, so on each step it writes after the two relative moves and its final write of
    // 5.0 covers theirs. View a has no such move and keeps both changes: 2.0 - 0.4 - 0.4 = 1.2.
    Add(MoveToY::GetAction(0.5f, runner(), b.get(), 5.0f));
    Step(4);
    EXPECT_NEAR(a->y(), 1.2f, 1e-5f);
    EXPECT_FLOAT_EQ(b->y(), 5.0f);
    a->remove();
    b->remove();
}

TEST_F(ViewActions, AnEasedMoveLagsTheLinearOneAndBothEndTogether) {
    auto eased = Bound();
    auto linear = Bound();
    auto move = MoveByX::GetAction(0.5f, runner(), eased.get(), 0.8f);
    move->ease = CubeBezier::GetItem();
    // The action holds its ease through a more general type; the cast is valid because a
    // CubeBezier was stored there just before.
    static_cast<CubeBezier&>(*move->ease).SetCurve(0.42f, 0, 1, 1);
    Add(std::move(move));
    Add(MoveByX::GetAction(0.5f, runner(), linear.get(), 0.8f));
    Step(2);
    EXPECT_FLOAT_EQ(linear->x(), 0.4f);
    // At half time this ease-in curve has covered a little under a third of the way, about 0.25 of
    // the 0.8, while the linear move stands at 0.4.
    EXPECT_LT(eased->x(), 0.3f);
    Step(2);
    EXPECT_NEAR(eased->x(), 0.8f, 1e-5f);
    EXPECT_NEAR(linear->x(), 0.8f, 1e-5f);
    // A scale with ease control points scales linearly: its parts run without easing.
    auto scale = ScaleTo::GetAction(0.5f, runner(), eased.get(), 2.0f);
    scale->ease = CubeBezier::GetItem();
    static_cast<CubeBezier&>(*scale->ease).SetCurve(0.42f, 0, 1, 1);
    Add(std::move(scale));
    // Two steps are half of the 0.5 s, so a linear scale from 1 to 2 stands at exactly 1.5 on both
    // axes. Had the curve been applied, it would be near 1.32.
    Step(2);
    EXPECT_FLOAT_EQ(eased->scaleX(), 1.5f);
    EXPECT_FLOAT_EQ(eased->scaleY(), 1.5f);
    eased->remove();
    linear->remove();
}

TEST_F(ViewActions, BezierEasesRunFromZeroToOneAndClamp) {
    auto curve = CubeBezier::GetItem();
    curve->SetCurve(0, 0, 1, 1);
    // With both control points on the diagonal the curve is the straight line y = x; the tolerance
    // leaves room for a value found by approximation.
    for (float p = 0; p <= 1.0f; p += 0.05f) EXPECT_NEAR(curve->value(p), p, 0.02f) << p;
    const float controls[][4] = {{0.42f, 0, 0.58f, 1}, {0.25f, 0.1f, 0.25f, 1}, {0.9f, 0.05f, 0.1f, 0.95f}};
    for (const auto& c : controls) {
        curve->SetCurve(c[0], c[1], c[2], c[3]);
        EXPECT_FLOAT_EQ(curve->value(0), 0.0f);
        EXPECT_FLOAT_EQ(curve->value(1), 1.0f);
        EXPECT_FLOAT_EQ(curve->value(-0.5f), 0.0f);
        EXPECT_FLOAT_EQ(curve->value(1.5f), 1.0f);
        // Starting from 0 also rules out values below zero. The rising check suits these three
        // curves because their control heights stay in order between 0 and 1; a curve that
        // overshoots would not pass it.
        float last = 0;
        for (float p = 0.05f; p < 1.0f; p += 0.05f) {
            EXPECT_GE(curve->value(p), last) << p;
            last = curve->value(p);
        }
    }
    // No action took this ease over, so the test itself has to give it back to the pool.
    CubeBezier::Rcycle(curve);
}

TEST_F(ViewActions, AKeyFrameListStartsEachTweenAtItsTimeAndLastsToItsLastEnd) {
    GameStatus::deltaTime.store(0.05f);
    auto v = Bound();
    const int32_t idleFrames = OneKeyFrameData::ObjectPool().Count();
    auto list = OneKeyFrameDataList::GetItem();
    list->pushData(KeyFrameType::MoveByX, 0.0f, 0.2f, 0.8f).pushData(KeyFrameType::OpacityTo, 0.1f, 0.1f, 0.0f);
    int ends = 0;
    KeyFrameAction* k = Add(KeyFrameAction::GetAction(runner(), v.get(), list), [&] { ++ends; });
    // The list lasts until its latest end, max(0.0 + 0.2, 0.1 + 0.1) = 0.2 s, not the sum of its
    // frame lengths.
    EXPECT_FLOAT_EQ(k->durationTime, 0.2f);
    // The fade starts on the step whose clock reaches 0.1 s and gets that whole step at once.
    // After 0.05 s opacity is still 1, after 0.10 s it is 0.5, and after 0.15 s it is already 0,
    // one step before the list ends.
    const float opacities[] = {1.0f, 0.5f, 0.0f, 0.0f};
    for (float o : opacities) {
        Step();
        EXPECT_FLOAT_EQ(v->opacity(), o);
    }
    EXPECT_EQ(ends, 1);
    EXPECT_NEAR(v->x(), 0.8f, 1e-5f);
    EXPECT_GE(OneKeyFrameData::ObjectPool().Count(), idleFrames);  // the frames went back
    EXPECT_EQ(list->frames().size(), 0u);
    v->remove();
}

// Frames starting later than frames listed after them still step in list
// order: an absolute move reads the place the earlier frames left, before
// the later ones add theirs. A clock turned back pauses the frames it is
// now before again.
TEST_F(ViewActions, LateStartingKeyFramesStepInListOrder) {
    for (bool turnBack : {false, true}) {
        SCOPED_TRACE(turnBack);
        GameStatus::deltaTime.store(0.125f);
        auto v = Bound();
        auto list = OneKeyFrameDataList::GetItem();
        // All end at 0.5 s, so the list keeps this order.
        list->pushData(KeyFrameType::MoveByX, 0.375f, 0.125f, 0.1f)
            .pushData(KeyFrameType::MoveToX, 0.25f, 0.25f, 1.0f)
            .pushData(KeyFrameType::MoveByX, 0.0f, 0.5f, 0.8f);
        KeyFrameAction* k = Add(KeyFrameAction::GetAction(runner(), v.get(), list));
        // The first step takes only the long move, to 0.2. On the second the absolute move starts
        // at 0.2 and writes halfway to 1.0, which is 0.6, then the long move adds 0.2, giving 0.8.
        // Stepping the long move first would give 0.7 instead.
        Step(2);
        EXPECT_NEAR(v->x(), 0.8f, 1e-5f);  // the absolute move began from 0.2
        // The third frame is counted although its start at 0.375 s has not come yet: frames that
        // wait are held in the same list as those that run.
        EXPECT_EQ(k->actions.size(), 3u);
        if (turnBack) {
            // The clock falls from 0.25 s to 0.125 s, before the start of the absolute move. That
            // one pauses and keeps its hands off x, while the long move takes back its 0.2, from
            // 0.8 to 0.6.
            GameStatus::deltaTime.store(-0.125f);
            Step();
            EXPECT_NEAR(v->x(), 0.6f, 1e-5f);  // only the first-started frame stepped, back
        } else {
            // On the third step the late move adds 0.1, the absolute move then writes its target
            // 1.0 over that, and the long move adds 0.2: 1.2. On the fourth just the long move is
            // left and adds its last 0.2.
            const float xs[] = {1.2f, 1.4f};
            for (float x : xs) {
                Step();
                EXPECT_NEAR(v->x(), x, 1e-5f);
            }
            EXPECT_TRUE(k->actions.empty());
        }
        // The clock must run forwards again before the view is removed and the runner stepped, or
        // the turned-back round would carry its negative step into the cleanup.
        GameStatus::deltaTime.store(0.125f);
        v->remove();
        Step();
    }
}

TEST_F(ViewActions, KeyFramesWriteExactlyWhatTheirTweensWrite) {
    GameStatus::deltaTime.store(1.0f / 60.0f);
    const std::vector<float> easeIn{0.42f, 0.0f, 1.0f, 1.0f}, overshoot{0.3f, 1.6f, 0.6f, -0.4f};
    struct Frame {
        KeyFrameType type;
        int32_t length;  // frames
        float value;
        std::vector<float> ease;
    };
    // Overlapping frames on each property, odd lengths, eases (one ignored by the
    // scale), zero lengths (applied at once, the drawing order at its step) and
    // negative lengths (complete at their first step).
    const std::vector<Frame> frames{
        {KeyFrameType::MoveByX, 17, 0.731f, {}},     {KeyFrameType::MoveToX, 11, -0.29f, easeIn},
        {KeyFrameType::MoveByY, 23, -1.37f, overshoot}, {KeyFrameType::MoveToY, 0, 2.5f, {}},
        {KeyFrameType::MoveByY, 7, 0.113f, {}},      {KeyFrameType::OpacityTo, 19, 0.13f, overshoot},
        {KeyFrameType::OpacityBy, 13, -0.21f, {}},   {KeyFrameType::RotationBy, 29, 97.3f, easeIn},
        {KeyFrameType::RotationTo, 5, -12.1f, {}},   {KeyFrameType::ScaleTo, 21, 1.37f, easeIn},
        {KeyFrameType::ScaleToX, 9, 0.61f, {}},      {KeyFrameType::ScaleToY, 0, 0.83f, {}},
        {KeyFrameType::ScaleTo, 0, 1.11f, {}},       {KeyFrameType::ZOrderTo, 0, 7.0f, {}},
        {KeyFrameType::ZOrderTo, 15, 3.0f, {}},      {KeyFrameType::OpacityBy, -4, 0.3f, {}},
        {KeyFrameType::RotationBy, -2, 8.5f, overshoot},
    };
    auto played = Bound();
    auto tweened = Bound();
    // Both views start from the same uneven values, so relative and absolute frames have different
    // work to do and a wrongly read starting value shows up as a difference.
    for (View* v : {played.get(), tweened.get()}) {
        v->setX(0.3f);
        v->setY(-1.1f);
        v->setOpacity(0.7f);
        v->setRotation(10.0f);
        v->setScaleX(0.9f);
        v->setScaleY(1.2f);
    }
    auto list = OneKeyFrameDataList::GetItem();
    for (const auto& f : frames) {
        if (f.ease.empty())
            list->pushData(f.type, 0, f.length, f.value);
        else
            list->pushData(f.type, 0, f.length, f.value, f.ease);
    }
    auto action = KeyFrameAction::GetAction(runner(), played.get(), list);
    // Has to come before the list is played to its end, because an ended list gives its frames
    // back and is left empty.
    AddTweensOf(*list, tweened.get());
    int ends = 0;
    Add(std::move(action), [&] { ++ends; });
    // Comparing before stepping makes step 0 check what the zero-length frames wrote at
    // construction. The longest frame lasts 29 frames, so 31 steps cover its end, any rounding of
    // the sixtieths and the step that clears the runner. The comparisons are exact, with no
    // tolerance: both ways must do the same float arithmetic in the same order.
    for (int step = 0; step <= 30; ++step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(played->x(), tweened->x());
        EXPECT_EQ(played->y(), tweened->y());
        EXPECT_EQ(played->opacity(), tweened->opacity());
        EXPECT_EQ(played->rotation(), tweened->rotation());
        EXPECT_EQ(played->scaleX(), tweened->scaleX());
        EXPECT_EQ(played->scaleY(), tweened->scaleY());
        EXPECT_EQ(played->zOrder(), tweened->zOrder());
        Step();
    }
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(runner()->actions().empty());
    played->remove();
    tweened->remove();
}

// An eased frame hands its ease back as it ends, and no other frame's: every
// ease is either held by a frame still running or idle in the pool.
TEST_F(ViewActions, KeyFrameEasesGoBackAsTheirOwnFramesEnd) {
    GameStatus::deltaTime.store(1.0f / 60.0f);
    const std::vector<float> easeIn{0.42f, 0.0f, 1.0f, 1.0f};
    CubeBezier::ObjectPool().reserve(8);
    // The baseline is read after the reserve, so filling the pool does not count as a change. From
    // here on the count should fall by one for each ease in use; the list has three eased frames,
    // well within the stock.
    const int32_t idle = CubeBezier::ObjectPool().Count();
    auto v = Bound();
    auto list = OneKeyFrameDataList::GetItem();
    // Played by end time: the fade, the plain move, the late move, the turn.
    list->pushData(KeyFrameType::RotationBy, 0, 9, 30.0f, easeIn)
        .pushData(KeyFrameType::MoveByX, 0, 4, 0.5f)
        .pushData(KeyFrameType::OpacityTo, 0, 3, 0.2f, easeIn)
        .pushData(KeyFrameType::MoveByY, 2, 4, 0.3f, easeIn);
    KeyFrameAction* k = Add(KeyFrameAction::GetAction(runner(), v.get(), list));
    for (int step = 0; !runner()->actions().empty(); ++step) {
        SCOPED_TRACE(step);
        // Stops the test if the action never ends, since the loop itself waits for an empty
        // runner.
        ASSERT_LT(step, 20);
        int32_t held = 0;
        for (const KeyFrameAction::TimedTween& t : k->actions) {
            if (t.isEnd || t.ease == nullptr) continue;
            ++held;
            // An ease marked as queued while a frame still reads it could be handed to another
            // action, which would then set a new curve under the running frame.
            EXPECT_FALSE(t.ease->IsQueuedInPool());
        }
        // Checked on each step, not just at the end: with two eased frames still running the count
        // must be idle - 2. An ease returned late, or the ease of the wrong frame returned, breaks
        // the balance at once.
        EXPECT_EQ(CubeBezier::ObjectPool().Count(), idle - held);
        Step();
    }
    EXPECT_EQ(CubeBezier::ObjectPool().Count(), idle);
    v->remove();
}

// Scale frames of one timing play as one scale, led by a move or fade of
// that timing; what they write, the transform's other axes included, stays
// what their tweens write in either order, also once a part goes infinite.
TEST_F(ViewActions, PairedScaleFramesWriteWhatTheirTweensWrite) {
    GameStatus::deltaTime.store(1.0f / 60.0f);
    const float inf = std::numeric_limits<float>::infinity();
    struct Frame {
        KeyFrameType type;
        int32_t length;  // frames; the list is played by end time
        float value;
        bool eased;
    };
    // Pairs appear in both orders because a one-axis write replaces non-finite values on the other
    // axes with 1. Setting y to infinity and then x to 0.8 leaves the transform at (0.8, 1, z); x
    // first and then y leaves (0.8, infinity, z). The 7-frame pair has an ease on one side only,
    // and the 4- and 6-frame scales have no partner of their timing.
    const std::vector<Frame> frames{
        {KeyFrameType::MoveByY, 12, 0.3f, false},  {KeyFrameType::ScaleToY, 12, 0.7f, false},
        {KeyFrameType::ScaleToX, 12, 1.3f, false}, {KeyFrameType::MoveToX, 9, -0.6f, false},
        {KeyFrameType::ScaleToX, 9, 1.4f, false},  {KeyFrameType::ScaleToY, 9, 0.95f, false},
        {KeyFrameType::OpacityTo, 5, 0.2f, false}, {KeyFrameType::ScaleToY, 5, inf, false},
        {KeyFrameType::ScaleToX, 5, 0.8f, false},  {KeyFrameType::RotationBy, 3, 30.0f, false},
        {KeyFrameType::ScaleTo, 3, 1.25f, false},
        {KeyFrameType::ScaleToX, 7, 1.2f, true},   {KeyFrameType::ScaleToY, 7, 0.9f, false},
        {KeyFrameType::ScaleToY, 4, 1.1f, false},  {KeyFrameType::ScaleToX, 6, 1.05f, false},
    };
    auto played = Bound();
    auto tweened = Bound();
    auto list = OneKeyFrameDataList::GetItem();
    for (const auto& f : frames) {
        if (f.eased)
            list->pushData(f.type, 0, f.length, f.value, std::vector<float>{0.42f, 0.0f, 0.58f, 1.0f});
        else
            list->pushData(f.type, 0, f.length, f.value);
    }
    auto action = KeyFrameAction::GetAction(runner(), played.get(), list);
    AddTweensOf(*list, tweened.get());
    Add(std::move(action));
    // Bits: an infinite start turns later parts into NaN.
    auto bits = [](float x) { return std::bit_cast<uint32_t>(x); };
    for (int step = 0; step <= 14; ++step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(bits(played->scaleX()), bits(tweened->scaleX()));
        EXPECT_EQ(bits(played->scaleY()), bits(tweened->scaleY()));
        EXPECT_EQ(bits(played->x()), bits(tweened->x()));
        EXPECT_EQ(bits(played->y()), bits(tweened->y()));
        EXPECT_EQ(bits(played->opacity()), bits(tweened->opacity()));
        EXPECT_EQ(bits(played->rotation()), bits(tweened->rotation()));
        // The transform is compared as well as the view, since the two can differ: the view keeps
        // an infinite scale it was given, while a later write to another axis turns that axis of
        // the transform back to 1.
        const engine::Vector3 a = played->transform()->localScale(), b = tweened->transform()->localScale();
        EXPECT_EQ(bits(a.x), bits(b.x));
        EXPECT_EQ(bits(a.y), bits(b.y));
        EXPECT_EQ(bits(a.z), bits(b.z));
        Step();
    }
    EXPECT_TRUE(runner()->actions().empty());
    played->remove();
    tweened->remove();
}

TEST_F(ViewActions, ASharedLandingSquashPlaysLikeFreshFramesEveryTime) {
    GameStatus::deltaTime.store(1.0f / 60.0f);
    // The frames the squash was once built from for each player, in their order.
    auto fresh = [] {
        auto a = std::make_shared<KeyFrameArray>();
        const struct { KeyFrameType type; int32_t start, length; float value; } rows[] = {
            {KeyFrameType::ScaleToX, 0, 6, 1.1f},   {KeyFrameType::ScaleToY, 0, 6, 0.9f},
            {KeyFrameType::ScaleToX, 6, 16, 0.95f}, {KeyFrameType::ScaleToY, 6, 16, 1.05f},
            {KeyFrameType::ScaleToX, 16, 24, 0.8f}, {KeyFrameType::ScaleToY, 16, 24, 1.2f},
            {KeyFrameType::MoveByY, 8, 16, 0.03f},  {KeyFrameType::MoveByY, 16, 24, -0.03f}};
        for (const auto& r : rows) {
            auto f = OneKeyFrameData::GetItem();
            f->SetFrameData(r.start, r.length, r.type, r.value, true);
            a->push_back(std::move(f));
        }
        return a;
    };
    auto shared = KeyFrameDataConfig::GetNewGameItemShakeAnim(0.8f, 1.2f);
    // The second round matters most: a player that altered or recycled the shared frames in the
    // first would now drift from view a, which gets newly filled frames each time.
    for (int round = 0; round < 2; ++round) {
        auto a = Bound();
        auto b = Bound();
        int ends = 0;
        Add(KeyFrameAction::GetAction(runner(), a.get(), fresh()), [&] { ++ends; });
        Add(KeyFrameAction::GetAction(runner(), b.get(), KeyFrameDataConfig::GetNewGameItemShakeAnim(0.8f, 1.2f)),
            [&] { ++ends; });
        for (int i = 0; i < 45; ++i) {
            Step();
            ASSERT_EQ(a->scaleX(), b->scaleX()) << "round " << round << ", step " << i;
            ASSERT_EQ(a->scaleY(), b->scaleY()) << "round " << round << ", step " << i;
            ASSERT_EQ(a->y(), b->y()) << "round " << round << ", step " << i;
        }
        EXPECT_EQ(ends, 2);
        EXPECT_FLOAT_EQ(b->scaleX(), 0.8f);
        a->remove();
        b->remove();
    }
    // The player left the shared frames whole.
    EXPECT_EQ(KeyFrameDataConfig::GetNewGameItemShakeAnim(0.8f, 1.2f), shared);
    // Unlike a OneKeyFrameDataList, which is emptied when its play ends, a shared array must keep
    // its eight frames, and none of them may lie in the pool while the array still refers to them.
    ASSERT_EQ(shared->size(), 8u);
    for (const auto& f : *shared) EXPECT_FALSE(f->IsQueuedInPool());
}

// A list kept and played again is played as it is now: a frame changed in
// place between two plays moves the second view by its new value.
TEST_F(ViewActions, AKeptFrameListChangedInPlacePlaysItsNewValues) {
    GameStatus::deltaTime.store(1.0f / 60.0f);
    auto table = [](float move) {
        auto a = std::make_shared<KeyFrameArray>();
        for (auto [type, start, value] : {std::tuple{KeyFrameType::MoveByX, 0, move},
                                          std::tuple{KeyFrameType::ScaleToX, 2, 1.5f},
                                          std::tuple{KeyFrameType::ScaleToY, 2, 0.5f}}) {
            auto f = std::make_shared<OneKeyFrameData>();
            f->SetFrameData(start, 6, type, value, false);
            a->push_back(std::move(f));
        }
        return a;
    };
    auto kept = table(0.5f);
    for (float move : {0.5f, -0.25f}) {
        SCOPED_TRACE(move);
        (*kept)[0]->v = move;
        auto played = Bound();
        auto fresh = Bound();
        Add(KeyFrameAction::GetAction(runner(), played.get(), kept));
        Add(KeyFrameAction::GetAction(runner(), fresh.get(), table(move)));
        for (int i = 0; i < 10; ++i) {
            Step();
            ASSERT_EQ(played->x(), fresh->x()) << "step " << i;
            ASSERT_EQ(played->scaleX(), fresh->scaleX()) << "step " << i;
            ASSERT_EQ(played->scaleY(), fresh->scaleY()) << "step " << i;
        }
        // Agreement with the fresh table would not reveal an error common to both, so the end is
        // also checked against the value itself; the view began at 0.
        EXPECT_NEAR(played->x(), move, 1e-5f);
        played->remove();
        fresh->remove();
    }
}

TEST_F(ViewActions, AnUnknownKeyFrameTypeIsAnError) {
    auto v = Bound();
    auto frames = std::make_shared<KeyFrameArray>();
    auto f = std::make_shared<OneKeyFrameData>();
    f->SetDurationData(0, 0.1f, static_cast<KeyFrameType>(40), 1, false);
    frames->push_back(f);
    // The type is looked up while the action is being built, so the error surfaces here and
    // nothing reaches the runner.
    EXPECT_THROW(KeyFrameAction::GetAction(runner(), v.get(), frames), std::out_of_range);
    v->remove();
}

TEST_F(ViewActions, FallSegmentsFollowTheCurveOnlyForOneCellDropsAndRightSlides) {
    GameLogicBridge::Callbacks curve;
    curve.getAnimationCurveDelta1 = [](float t) { return 2.0f * t * t; };
    GameLogicBridge::Install(curve);
    struct Case {
        float dx, dy;
        float movedX, movedY;
    };
    // With the curve 2t², this is 0.605 - 0.18 = 0.425. A segment that follows the curve moves by
    // this difference and not by its 0.8 distance, which is how the cases tell curve from straight
    // line: in the diagonal case y follows the curve while x goes the full -0.8, and a left slide
    // or a two-cell drop is straight.
    const float d = 2.0f * 0.55f * 0.55f - 2.0f * 0.3f * 0.3f;  // 0.25 s fallen from 0.3 s on
    const Case cases[] = {
        {0, -0.8f, 0, -d},
        {-0.8f, -0.8f, -0.8f, -d},
        {0.8f, 0, d, 0},
        {-0.8f, 0, -0.8f, 0},
        {0, -1.6f, 0, -1.6f},
    };
    int32_t hash = 100;
    for (const Case& c : cases) {
        auto v = Bound();
        NewViewManager::AddItemView(++hash, v);
        v->setPosition(0.8f, -0.8f);
        ASSERT_NE(GenericFallViewAction::Run(0.3f, 0.25f, hash, 0.8f, 0.8f + c.dx, -0.8f, -0.8f + c.dy, false), nullptr);
        Step(2);
        EXPECT_NEAR(v->x() - 0.8f, c.movedX, 1e-5f) << c.dx << "," << c.dy;
        EXPECT_NEAR(v->y() + 0.8f, c.movedY, 1e-5f) << c.dx << "," << c.dy;
        EXPECT_EQ(v->rowCol(), logic->getRowCol(0.8f + c.dx, -0.8f + c.dy));  // filed at the end point
        NewViewManager::RemoveItemViewByHashCode(hash, true);
    }
    EXPECT_EQ(GenericFallViewAction::Run(0.3f, 0.25f, 9999, 0, 0, 0, 0, false), nullptr);  // no view: nothing
    // A pooled fall starting where the last one ended reads the curve now
    // installed, not the value its earlier use kept.
    curve.getAnimationCurveDelta1 = [](float t) { return 3.0f * t * t; };
    GameLogicBridge::Install(curve);
    auto v = Bound();
    NewViewManager::AddItemView(++hash, v);
    v->setPosition(0.8f, -0.8f);
    // Starts at 0.55 = 0.3 + 0.25, the curve time at which the falls above ended. The new curve
    // gives 1.92 - 0.9075 = 1.0125; a start value left over from the old curve, 0.605, would give
    // 1.315.
    ASSERT_NE(GenericFallViewAction::Run(0.55f, 0.25f, hash, 0.8f, 0.8f, -0.8f, -1.6f, false), nullptr);
    Step(2);
    EXPECT_NEAR(v->y() + 0.8f, -(3.0f * 0.8f * 0.8f - 3.0f * 0.55f * 0.55f), 1e-5f);
    NewViewManager::RemoveItemViewByHashCode(hash, true);
    // The callbacks are installed through a static call and not on this fixture, so they are taken
    // out again before other tests run.
    GameLogicBridge::Reset();
}

// A piece handed two drops in one frame and put on the middle cell between
// them (as two rises on one move hand it) ends on the second drop's cell; a
// slide running beside the moves still adds its own change. (Two-cell drops:
// a fall's one-cell drop follows the curve.)
TEST_F(ViewActions, PuttingAViewOnACellEndsItsEarlierMovesButNotItsOtherActions) {
    for (bool fall : {false, true}) {
        auto v = Bound();
        NewViewManager::AddItemView(42, v);
        auto move = [&](float fromY, float toY) {
            return fall ? GenericFallViewAction::Run(0.0f, 0.25f, 42, 0.8f, 0.8f, fromY, toY, false)
                        : GenericRefreshViewAction::Run(0.25f, 42, 0.8f, 0.8f, fromY, toY);
        };
        FallViewAction::PlaceView(v.get(), 0.8f, -0.8f);
        ASSERT_NE(move(-0.8f, -2.4f), nullptr);
        // Added between the two placements, so the second PlaceView finds it already running and
        // has to leave it alone. It takes x from 0.8 to 1.2 over four steps, longer than the
        // drops.
        Add(MoveByX::GetAction(0.5f, runner(), v.get(), 0.4f));
        FallViewAction::PlaceView(v.get(), 0.8f, -2.4f);
        ASSERT_NE(move(-2.4f, -4.0f), nullptr);
        Step(2);
        // The second drop alone covers -2.4 to -4.0. If the first were still adding its own 1.6,
        // the view would end beyond that cell.
        EXPECT_NEAR(v->y(), -4.0f, 1e-5f) << fall;
        EXPECT_EQ(v->rowCol(), logic->getRowCol(0.8f, -4.0f)) << fall;
        Step(4);
        EXPECT_TRUE(runner()->actions().empty()) << fall;
        EXPECT_NEAR(v->x(), 1.2f, 1e-5f) << fall;
        EXPECT_NEAR(v->y(), -4.0f, 1e-5f) << fall;
        NewViewManager::RemoveItemViewByHashCode(42, true);
    }
}

// A running move keeps its view's placement count as it was when it began;
// many other views first put on cells meanwhile must not make it lose track.
TEST_F(ViewActions, AMoveSeesItsViewPlacedAfterManyOtherViewsWerePlaced) {
    auto v = Bound();
    NewViewManager::AddItemView(43, v);
    v->setPosition(0.8f, -0.8f);
    ASSERT_NE(GenericRefreshViewAction::Run(0.5f, 43, 0.8f, 0.8f, -0.8f, -2.4f), nullptr);
    Step();
    std::vector<std::shared_ptr<View>> others;
    for (int i = 0; i < 300; ++i) {
        others.push_back(Bound());
        FallViewAction::PlaceView(others.back().get(), 0, 0);
    }
    FallViewAction::PlaceView(v.get(), 0.8f, -0.8f);
    // The move lasts four steps and has taken one. Were it to go on, the remaining three would
    // pull the view below the -0.8 it was just put on.
    Step(4);
    EXPECT_NEAR(v->y(), -0.8f, 1e-5f);  // the rest of the move did not run
    for (auto& o : others) o->remove();
    NewViewManager::RemoveItemViewByHashCode(43, true);
}

TEST_F(ViewActions, RemovingAViewDuringItsFallDropsTheFallAndItsRemoval) {
    auto v = Bound();
    NewViewManager::AddItemView(7, v);
    GenericFallViewAction::Run(0.0f, 1.0f, 7, 0, 0, 0, -0.8f, true);
    Step();
    NewViewManager::RemoveItemViewByHashCode(7, true);
    EXPECT_EQ(factory.recycles, 1);
    // Ten steps are 1.25 s, past the fall's length of 1 s. If the fall still ran to its end and
    // removed the view, the object would be recycled a second time by now.
    Step(10);
    EXPECT_EQ(factory.recycles, 1);
    EXPECT_TRUE(runner()->actions().empty());
}

TEST_F(ViewActions, AnEffectWaitsForItsAnimationsThenRemovesItself) {
    factory.templates[600] = [](engine::GameObject* go) { go->AddComponent<engine::Animation>()->AddClip("fx", 0.2f); };
    // View 601 has no template with an animation, so its effect has nothing to wait for. View 600
    // carries a 0.2 s clip. Both use id 900, which works only if the first effect is no longer
    // filed when the second is created.
    for (int32_t viewId : {601, 600}) {
        int32_t lod = 0;
        auto effect = NewViewManager::CreateEffectViewByEngineViewId(static_cast<EngineViewId>(viewId), 0, 0, 900, lod);
        ASSERT_NE(effect, nullptr);
        if (auto* a = effect->getSceneObject()->GetComponent<engine::Animation>()) a->Play("fx");
        Add(EffectViewAction::GetAction(runner(), effect.get(), false));
        Step();
        if (viewId == 600) {
            EXPECT_FALSE(effect->isRemoved);
            // Clip time advances with the engine frame, while Step() moves the actions. After 0.1
            // s the 0.2 s clip still plays and the effect must stay; a further 0.15 s takes it
            // past its end, and the action notices on its next steps.
            engine::FrameDriver::RunFrame(0.1f);
            Step();
            EXPECT_FALSE(effect->isRemoved);
            engine::FrameDriver::RunFrame(0.15f);
            Step();
        }
        Step();
        EXPECT_TRUE(effect->isRemoved) << viewId;
        EXPECT_EQ(NewViewManager::FindEffectView(900), nullptr);
    }
}

TEST_F(ViewActions, DrawingOrderChangesAtTheEndAndLoopsRestartInPlace) {
    auto v = Bound();
    Add(ZOrderTo::GetAction(0.25f, runner(), v.get(), 42));
    // The first step is halfway through the 0.25 s. A drawing order is not blended on the way, so
    // the view must not show 42 yet.
    Step();
    EXPECT_NE(v->zOrder(), 42);
    Step();
    EXPECT_EQ(v->zOrder(), 42);
    int loops = 0;
    auto move = MoveByX::GetAction(0.25f, runner(), v.get(), 0.8f);
    move->enableLoop();
    move->loopHandler.add([&] { ++loops; });
    // A looping action never ends by itself. Tying it to the view is what lets remove() below stop
    // it.
    Add(std::move(move), {}, v.get());
    // Four steps are two rounds of 0.25 s. Each round moves on from where the last one ended, so x
    // is 2 * 0.8 = 1.6 and does not jump back to 0.
    Step(4);
    EXPECT_EQ(loops, 2);
    EXPECT_NEAR(v->x(), 1.6f, 1e-5f);
    v->remove();
    Step();
    EXPECT_TRUE(runner()->actions().empty());
}

TEST_F(ViewActions, ALoopingKeyFrameListReplaysItsFramesWithFreshTweensEachRound) {
    auto v = Bound();
    auto list = OneKeyFrameDataList::GetItem();
    // Eighth-second steps: a round is two steps; the fade starts and ends on the first.
    list->pushData(KeyFrameType::MoveByX, 0.0f, 0.25f, 0.8f).pushData(KeyFrameType::OpacityTo, 0.125f, 0.125f, 0.0f);
    auto action = KeyFrameAction::GetAction(runner(), v.get(), list);
    action->enableLoop();
    int loops = 0, ends = 0;
    action->loopHandler.add([&] { ++loops; });
    KeyFrameAction* k = Add(std::move(action), [&] { ++ends; }, v.get());
    int32_t idleMoves = -1;
    for (int round = 1; round <= 3; ++round) {
        // The fade is absolute and ends at 0, so without this reset the later rounds would read 0
        // even if the fade were not played again.
        v->setOpacity(1.0f);
        Step();
        // Sampled once, while the first round's move is out of the pool. Later rounds must find
        // the same number at the same point: a tween not returned, or returned twice, would shift
        // it.
        if (idleMoves < 0) idleMoves = MoveByX::ObjectPool().Count();
        EXPECT_FLOAT_EQ(v->opacity(), 0.0f);
        EXPECT_NEAR(v->x(), 0.8f * static_cast<float>(round) - 0.4f, 1e-5f);
        EXPECT_EQ(k->actions.size(), 1u);
        Step();
        EXPECT_EQ(loops, round);
        EXPECT_NEAR(v->x(), 0.8f * static_cast<float>(round), 1e-5f);
        // The ended tweens went back and the next round's were taken.
        EXPECT_EQ(k->actions.size(), 2u);
        EXPECT_EQ(MoveByX::ObjectPool().Count(), idleMoves);
    }
    EXPECT_EQ(ends, 0);
    v->remove();
    Step();
    EXPECT_TRUE(runner()->actions().empty());
    // Neither a finished round nor a cancelled loop calls the end callback; rounds are reported
    // through loopHandler alone.
    EXPECT_EQ(ends, 0);
}

TEST_F(ViewActions, CancelledActionsHandTheirEasesTweensAndFramesBack) {
    auto v = Bound();
    // Warm the pools so that counts compare like with like.
    for (int round = 0; round < 2; ++round) {
        const int32_t eases = CubeBezier::ObjectPool().Count();
        const int32_t moves = MoveByX::ObjectPool().Count();
        const int32_t lists = OneKeyFrameDataList::ObjectPool().Count();
        const int32_t frames = OneKeyFrameData::ObjectPool().Count();
        const int32_t keys = KeyFrameAction::ObjectPool().Count();
        // The ease is held in two ways here, by a tween directly and by a frame of a list, and
        // cancelling has to return both.
        auto move = MoveByX::GetAction(1.0f, runner(), v.get(), 1);
        move->ease = CubeBezier::GetItem();
        Add(std::move(move), {}, v.get());
        auto list = OneKeyFrameDataList::GetItem();
        list->pushData(KeyFrameType::MoveByX, 0, 30, 0.5f, std::vector<float>{0.4f, 0, 0.6f, 1})
            .pushData(KeyFrameType::OpacityTo, 10, 30, 0.0f);
        Add(KeyFrameAction::GetAction(runner(), v.get(), list), {}, v.get());
        Step();
        // Cancels by the view's guid, the key under which the actions were tied to it, while the
        // view itself stays on the board. The Step() after it lets the runner drop them.
        ActionMainThreadManager::UnlinkRelationObjByKey(v->guid);
        Step();
        EXPECT_TRUE(runner()->actions().empty());
        // The first round may have to create objects that then stay in the pools, which raises the
        // counts; in the second each take has to be matched by one return.
        if (round == 1) {
            EXPECT_EQ(CubeBezier::ObjectPool().Count(), eases);
            EXPECT_EQ(MoveByX::ObjectPool().Count(), moves);
            EXPECT_EQ(OneKeyFrameDataList::ObjectPool().Count(), lists);
            EXPECT_EQ(OneKeyFrameData::ObjectPool().Count(), frames);
            EXPECT_EQ(KeyFrameAction::ObjectPool().Count(), keys);
        }
    }
    v->remove();
}

}  // namespace view_actions_test
}  // namespace
}  // namespace Core
