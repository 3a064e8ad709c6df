/*
 * Runs tweens with hand-fed time steps and checks the values their setters write, the order of
 * callbacks and which tweens remain active. Tests on plain variables use TweenTest; those that
 * animate game objects use TweenTargetTest, which builds on the engine's own fixture. Tweens
 * register in state shared between tests, so both fixtures kill what is left on teardown.
 */
#include "engine/tween.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/log_console.h"
#include "engine/renderer.h"
#include "engine/testing/engine_fixture.h"
#include "engine/transform.h"
#include "engine/tween_path.h"
#include "engine/tween_shortcuts.h"

namespace {
namespace tween_test {

using namespace engine;

// Setters here capture test locals by reference, so a tween left registered would write to dead
// variables in a later test.
class TweenTest : public ::testing::Test {
protected:
    void TearDown() override {
        Tweening::KillAll();
        Tweening::Update(0);
    }
};

TEST_F(TweenTest, LinearFloatTimingTable) {
    float v = 10;
    auto t = Tweening::To<float>([&] { return v; }, [&](float x) { v = x; }, 20.0f, 1.0f);
    t->SetEase(Ease::Linear);
    v = 12;  // the start value is read when the tween starts, not when made
    // The span is 12 to 20 over one second, so a quarter second adds 2. Had the start been read at
    // creation, the first row would be 12.5.
    struct Row {
        float dt, value;
    } rows[] = {{0.25f, 14}, {0.25f, 16}, {0.25f, 18}, {0.25f, 20}};
    for (const auto& r : rows) {
        Tweening::Update(r.dt);
        EXPECT_FLOAT_EQ(v, r.value);
    }
    EXPECT_TRUE(t->IsComplete());
    EXPECT_FALSE(t->IsActive());
    EXPECT_EQ(Tweening::ActiveCount(), 0u);
}

// A duration that whole frames add up to ends on its last frame, though the
// frame times summed in float fall a rounding error short of it.
TEST_F(TweenTest, AWholeNumberOfFramesEndsOnItsLastFrame) {
    struct Case {
        float seconds, dt;
        int frames;
    } cases[] = {{0.8f, 1.0f / 60, 48}, {1.0f, 1.0f / 60, 60}, {1.5f, 0.05f, 30}, {0.8f, 0.016f, 50}, {0.5f, 0.016f, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.seconds << " s at " << c.dt);
        float v = 0;
        auto t = Tweening::To<float>([&] { return v; }, [&](float x) { v = x; }, 1.0f, c.seconds);
        t->SetEase(Ease::Linear);
        int frames = 0;
        // The cap ends the loop if a tween does not complete, so the test fails instead of
        // hanging.
        while (!t->IsComplete() && frames < 1000) {
            Tweening::Update(c.dt);
            ++frames;
        }
        EXPECT_EQ(frames, c.frames);
        // Compared exactly, because the last frame has to write the end value itself and not a
        // blend close to it.
        EXPECT_EQ(v, 1.0f);
    }
}

TEST_F(TweenTest, EasesKeepTheirEndsAndShapes) {
    // Walks the enum by number, which relies on its values being contiguous from Unset and
    // InOutBounce being last.
    for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
        EXPECT_FLOAT_EQ(EvaluateEase(static_cast<Ease>(e), 0), 0) << e;
        EXPECT_FLOAT_EQ(EvaluateEase(static_cast<Ease>(e), 1), 1) << e;
    }
    EXPECT_FLOAT_EQ(EvaluateEase(Ease::InQuad, 0.5f), 0.25f);
    EXPECT_FLOAT_EQ(EvaluateEase(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(EvaluateEase(Ease::Unset, 0.5f), EvaluateEase(kDefaultEase, 0.5f));
    EXPECT_LT(EvaluateEase(Ease::InBack, 0.2f), 0);
    EXPECT_GT(EvaluateEase(Ease::OutBack, 0.8f), 1);
}

TEST_F(TweenTest, DelayAndCompletionOrder) {
    std::vector<std::string> log;
    float v = 0;
    auto t = Tweening::To<float>([&](float x) { v = x; }, 0.0f, 1.0f, 0.5f);
    t->SetEase(Ease::Linear).SetDelay(0.5f);
    t->OnComplete([&] { log.push_back("first"); });
    t->OnComplete([&] { log.push_back("second"); });
    t->OnKill([&] { log.push_back("kill"); });
    Tweening::Update(0.25f);
    EXPECT_FALSE(t->IsStarted());
    Tweening::Update(0.5f);  // 0.25 s of delay left, 0.25 s of play
    EXPECT_FLOAT_EQ(v, 0.5f);
    EXPECT_TRUE(log.empty());
    // Play time goes from 0.25 to 0.75 s, past the 0.5 s duration; the value stops at the end.
    Tweening::Update(0.5f);
    EXPECT_FLOAT_EQ(v, 1.0f);
    // Completion callbacks run in the order they were added, and the kill callback follows them
    // even when the tween ends by itself.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "kill"}));
}

TEST_F(TweenTest, KillStopsWithoutCompletingAndCompleteJumps) {
    float a = 0, b = 0;
    bool aDone = false, bDone = false;
    auto ta = Tweening::To<float>([&](float x) { a = x; }, 0.0f, 4.0f, 1.0f);
    ta->SetEase(Ease::Linear).OnComplete([&] { aDone = true; });
    auto tb = Tweening::To<float>([&](float x) { b = x; }, 0.0f, 4.0f, 1.0f);
    tb->OnComplete([&] { bDone = true; });
    Tweening::Update(0.25f);
    // a stands at 4 * 0.25 = 1 here and must stay there through the next update, while b jumps to
    // its end.
    ta->Kill();
    tb->Complete();
    Tweening::Update(0.25f);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FALSE(aDone);
    EXPECT_FLOAT_EQ(b, 4.0f);
    EXPECT_TRUE(bDone);
    // Kill(true) completes a tween that has not started yet.
    float c = 0;
    bool cDone = false;
    auto tc = Tweening::To<float>([&] { return c; }, [&](float x) { c = x; }, 9.0f, 1.0f);
    tc->OnComplete([&] { cDone = true; });
    // No update runs between creation and kill, so the end value and callback checked below come
    // from this call itself.
    tc->Kill(true);
    EXPECT_FLOAT_EQ(c, 9.0f);
    EXPECT_TRUE(cDone);
}

TEST_F(TweenTest, SequencePlaysChildrenInTurnCarryingLeftoverTime) {
    float a = 0, b = 0;
    std::vector<std::string> log;
    auto seq = Tweening::NewSequence();
    auto ta = Tweening::To<float>([&](float x) { a = x; }, 0.0f, 1.0f, 0.5f);
    ta->SetEase(Ease::Linear).OnComplete([&] { log.push_back("a"); });
    auto tb = Tweening::To<float>([&](float x) { b = x; }, 0.0f, 1.0f, 1.0f);
    tb->SetEase(Ease::Linear).OnComplete([&] { log.push_back("b"); });
    seq->Append(ta).AppendInterval(0.25f).AppendCallback([&] { log.push_back("cb"); }).Append(tb);
    seq->OnComplete([&] { log.push_back("seq"); });
    EXPECT_FLOAT_EQ(seq->Duration(), 1.75f);
    // Appended tweens are run by their sequence and no longer count on their own.
    EXPECT_EQ(Tweening::ActiveCount(), 1u);
    Tweening::Update(0.25f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_FLOAT_EQ(b, 0.0f);
    Tweening::Update(0.75f);  // a ends at 0.5, interval to 0.75, b gets 0.25
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "cb"}));
    // Reaches 2.0 s against a length of 0.5 + 0.25 + 1.0 = 1.75, so b and then the sequence
    // complete in the same update.
    Tweening::Update(1.0f);
    EXPECT_FLOAT_EQ(b, 1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "cb", "b", "seq"}));
    EXPECT_FALSE(seq->IsActive());
}

TEST_F(TweenTest, KilledSequenceKillsItsChildren) {
    float a = 0;
    auto seq = Tweening::NewSequence();
    auto ta = Tweening::To<float>([&](float x) { a = x; }, 0.0f, 1.0f, 1.0f);
    ta->SetEase(Ease::Linear);
    seq->Append(ta);
    Tweening::Update(0.5f);
    seq->Kill();
    Tweening::Update(0.5f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_FALSE(ta->IsActive());
}

TEST_F(TweenTest, UnsignedVectorAndRelativeTweens) {
    uint32_t n = 0;
    // Counts down in an unsigned type, where end minus start would wrap if taken in uint32_t.
    auto tn = Tweening::To<uint32_t>([&](uint32_t x) { n = x; }, 10u, 0u, 1.0f);
    tn->SetEase(Ease::Linear);
    Vector2 p;
    auto tp = Tweening::To<Vector2>([&](Vector2 x) { p = x; }, Vector2(0, 0), Vector2(2, 4), 1.0f);
    tp->SetEase(Ease::Linear);
    float angle = 30;
    auto ta = Tweening::To<float>([&] { return angle; }, [&](float x) { angle = x; }, 90.0f, 1.0f);
    // Relative makes 90 an offset from the start of 30, so the end is 120 and a quarter of the way
    // is 30 + 22.5 = 52.5.
    ta->SetRelative();
    ta->SetEase(Ease::Linear);
    Tweening::Update(0.25f);
    EXPECT_EQ(n, 8u);  // 7.5 rounds to 8
    EXPECT_EQ(p, Vector2(0.5f, 1.0f));
    EXPECT_FLOAT_EQ(angle, 52.5f);
    Tweening::Update(1.0f);
    EXPECT_EQ(n, 0u);
    EXPECT_FLOAT_EQ(angle, 120.0f);
}

TEST_F(TweenTest, IgnoreTimeScaleUsesUnscaledTime) {
    float a = 0, b = 0;
    Tweening::To<float>([&](float x) { a = x; }, 0.0f, 1.0f, 1.0f)->SetEase(Ease::Linear);
    Tweening::To<float>([&](float x) { b = x; }, 0.0f, 1.0f, 1.0f)->SetEase(Ease::Linear).SetUpdate(true);
    // The first argument is scaled time and the second unscaled; the tween set to ignore the scale
    // moves by the second.
    Tweening::Update(0.0f, 0.5f);  // paused game time
    EXPECT_FLOAT_EQ(a, 0.0f);
    EXPECT_FLOAT_EQ(b, 0.5f);
}

TEST_F(TweenTest, ThrowingSetterIsLoggedAndOthersGoOn) {
    ScopedLogCapture capture;
    float ok = 0;
    auto bad = Tweening::To<float>([](float) { throw std::runtime_error("boom"); }, 0.0f, 1.0f, 1.0f);
    Tweening::To<float>([&](float x) { ok = x; }, 0.0f, 1.0f, 1.0f)->SetEase(Ease::Linear);
    Tweening::Update(0.5f);
    // The exception must not end the update for other tweens: ok still gets its half second.
    EXPECT_FLOAT_EQ(ok, 0.5f);
    EXPECT_FALSE(bad->IsActive());
    EXPECT_TRUE(capture.Contains("boom"));
}

TEST_F(TweenTest, TweenCreatedInACallbackStartsNextUpdate) {
    float b = 0;
    std::shared_ptr<Tweener<float>> second;
    Tweening::To<float>([](float) {}, 0.0f, 1.0f, 0.25f)->OnComplete([&] {
        second = Tweening::To<float>([&](float x) { b = x; }, 0.0f, 1.0f, 0.5f);
        second->SetEase(Ease::Linear);
    });
    Tweening::Update(0.25f);
    ASSERT_TRUE(second);
    // Created while an update was running, the tween must not take part in that same update; its
    // time begins with the next one.
    EXPECT_FALSE(second->IsStarted());
    Tweening::Update(0.25f);
    EXPECT_FLOAT_EQ(b, 0.5f);
}

TEST_F(TweenTest, PathTweenMovesAtConstantSpeedFromTheCurrentPosition) {
    Vector3 pos{0, 0, 0};
    auto t = TweenPathTo([&] { return pos; }, [&](Vector3 p) { pos = p; }, {{1, 0, 0}, {3, 0, 0}}, 1.0f);
    t->SetEase(Ease::Linear);
    Tweening::Update(0.25f);
    // The getter's 0 is put before the waypoints, for a length of 3. A quarter of that is 0.75,
    // still on the first leg; half is 1.5, on the second, at the same speed though that leg is
    // twice as long.
    EXPECT_NEAR(pos.x, 0.75f, 1e-5f);
    Tweening::Update(0.25f);
    EXPECT_NEAR(pos.x, 1.5f, 1e-5f);
    Tweening::Update(0.5f);
    EXPECT_EQ(pos, Vector3(3, 0, 0));

    TweenPath curve({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, PathType::CatmullRom, 10);
    EXPECT_EQ(curve.PointAt(0), Vector3(0, 0, 0));
    // The waypoints are symmetric about x = 1, so half the length falls on the middle one.
    EXPECT_NEAR(curve.PointAt(0.5f).x, 1.0f, 1e-3f);
    EXPECT_NEAR(curve.PointAt(0.5f).y, 1.0f, 1e-3f);
    EXPECT_EQ(curve.PointAt(1), Vector3(2, 0, 0));
    // The curve passes through the waypoints, so it cannot be shorter than the two straight legs
    // of sqrt(2); the 0.01 allows for rounding.
    EXPECT_GT(curve.Length(), 2.0f * std::sqrt(2.0f) - 0.01f);
}

class TweenTargetTest : public engine::testing::EngineTest {
protected:
    void TearDown() override {
        Tweening::KillAll();
        Tweening::Update(0);
        engine::testing::EngineTest::TearDown();
    }
};

// Killing by target stops the shortcuts of that object only, where they
// stand, without completion; a tween inside a sequence goes with its sequence.
TEST_F(TweenTargetTest, KillByTargetStopsOnlyThatObjectsTweens) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    int completed = 0;
    DOScale(a->transform(), {3, 3, 3}, 1.0f)->SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    DOMove(a->transform(), {4, 0, 0}, 1.0f)->SetEase(Ease::Linear);
    DOScale(b->transform(), {3, 3, 3}, 1.0f)->SetEase(Ease::Linear);
    auto seq = Tweening::NewSequence();
    // The move registers itself when made, and appending hands it to the sequence, so the Kill by
    // target below neither counts nor stops it.
    seq->Append(DOMove(b->transform(), {8, 0, 0}, 1.0f));
    Tweening::Update(0.5f);
    EXPECT_EQ(Tweening::Kill(a->transform()), 2u);
    EXPECT_EQ(Tweening::Kill(b->transform()), 1u);  // the sequence's child stays
    Tweening::Update(0.5f);
    // Half a second of linear motion was done before the kill: scale 1 to 3 stands at 2, position
    // 0 to 4 also at 2.
    EXPECT_FLOAT_EQ(a->transform()->localScale().x, 2.0f);
    EXPECT_FLOAT_EQ(a->transform()->position().x, 2.0f);
    EXPECT_FLOAT_EQ(b->transform()->localScale().x, 2.0f);
    EXPECT_FLOAT_EQ(b->transform()->position().x, 8.0f);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(Tweening::Kill(nullptr), 0u);
}

// Every target on an object and below it, inactive objects only when asked.
TEST_F(TweenTargetTest, KillTargetsOfAnObjectReachesItsChildrenAndComponents) {
    GameObject* root = GameObject::Create("root");
    GameObject* child = GameObject::Create("child");
    GameObject* hidden = GameObject::Create("hidden");
    GameObject* other = GameObject::Create("other");
    child->transform()->SetParent(root->transform(), false);
    hidden->transform()->SetParent(child->transform(), false);
    hidden->SetActive(false);
    auto* sprite = child->AddComponent<SpriteRenderer>();
    DOScale(root->transform(), {2, 2, 2}, 1.0f);
    DOColor(sprite, Color{1, 0, 0, 1}, 1.0f);
    auto onHidden = DOScale(hidden->transform(), {2, 2, 2}, 1.0f);
    auto onOther = DOScale(other->transform(), {2, 2, 2}, 1.0f);
    // Counts root's scale and the child's sprite colour. The latter has a component, not a
    // transform, as its target.
    EXPECT_EQ(Tweening::KillTargetsOf(root), 2u);  // pending tweens count too
    EXPECT_TRUE(onHidden->IsActive());
    // With inactive objects included, what remains is the tween on hidden, as the first call
    // already removed the other two.
    EXPECT_EQ(Tweening::KillTargetsOf(root, true), 1u);
    EXPECT_FALSE(onHidden->IsActive());
    EXPECT_TRUE(onOther->IsActive());
    EXPECT_EQ(Tweening::KillTargetsOf(nullptr), 0u);
}

TEST_F(TweenTest, ManualTweensMoveOnlyWithManualUpdateAndChangedEndsRestartFromNow) {
    float a = 0, m = 0;
    Tweening::To<float>([&] { return a; }, [&](float v) { a = v; }, 10.0f, 1.0f)->SetEase(Ease::Linear);
    auto manual = Tweening::To<float>([&] { return m; }, [&](float v) { m = v; }, 10.0f, 1.0f);
    manual->SetEase(Ease::Linear).SetManualUpdate(true);
    // Moves a but not the manual tween; ManualUpdate below does the reverse.
    Tweening::Update(0.5f);
    EXPECT_FLOAT_EQ(a, 5);
    EXPECT_EQ(m, 0);
    Tweening::ManualUpdate(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(a, 5);
    EXPECT_FLOAT_EQ(m, 2.5f);
    manual->ChangeEndValue(20.0f, true);  // from 2.5 to 20 over a whole second again
    Tweening::ManualUpdate(0.5f, 0.5f);
    // Half of the way from 2.5 to 20 is 2.5 + 8.75 = 11.25, which shows that the quarter second
    // already played was discarded.
    EXPECT_FLOAT_EQ(m, 11.25f);
    Tweening::ManualUpdate(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(m, 20);
    EXPECT_FALSE(manual->IsActive());
}

}  // namespace tween_test
}  // namespace
