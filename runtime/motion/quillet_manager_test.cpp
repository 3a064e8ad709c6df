/*
 * The tests start a tween, run a fixed number of frames and compare the object or the captured
 * value with a result worked out by hand. Steps of 0.25 s and 1/64 s are exact in binary, so the
 * elapsed time adds up without rounding. Linear easing is set where a value in mid-flight is
 * checked, since another ease would give a different midpoint. The tween list is shared by the
 * whole process, which is why the fixture empties it around each test.
 */
#include "runtime/motion/quillet_manager.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/testing/engine_fixture.h"
#include "engine/transform.h"
#include "engine/ui_graphics.h"
#include "runtime/motion/curve_tool.h"
#include "runtime/motion/parametric_curve.h"

namespace {
namespace quillet_manager_test {

using Core::Manager::QuilletManager;
using engine::Ease;
using engine::Vector3;

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class QuilletManagerTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A tween left over from elsewhere would be counted by ActiveCount() and keep running
        // during this test.
        engine::Tweening::KillAll();
        obj = engine::GameObject::Create("Flyer");
    }
    void TearDown() override {
        engine::Tweening::KillAll();
        EngineTest::TearDown();
    }
    void Run(int frames, float dt) { engine::FrameDriver::RunFrames(frames, dt); }
    engine::GameObject* obj = nullptr;
};

TEST_F(QuilletManagerTest, PathByIndexSpendsEqualTimePerLeg) {
    QuilletManager::CommonPath(obj, {{0, 0, 0}, {1, 0, 0}, {1, 10, 0}}, 2.0f, Ease::Linear, 0);
    Run(4, 0.25f);
    // One second of the two has passed, so the index stands at 1.
    ExpectNear(obj->transform()->position(), {1, 0, 0});  // the second leg is ten times longer
    Run(2, 0.25f);
    // Index 1.5, halfway along the second leg.
    ExpectNear(obj->transform()->position(), {1, 5, 0});
    Run(2, 0.25f);
    ExpectNear(obj->transform()->position(), {1, 10, 0});
    // A missing object gets nothing.
    QuilletManager::CommonPath(nullptr, {{0, 0, 0}}, 1.0f, Ease::Linear, 0);
    // Zero proves two things: the finished path has left the list, and the call with the null
    // object added nothing.
    EXPECT_EQ(engine::Tweening::ActiveCount(), 0u);
}

TEST_F(QuilletManagerTest, InterPosTable) {
    const std::array<Vector3, 3> pts{{{0, 0, 0}, {4, 0, 0}, {4, 8, 0}}};
    EXPECT_TRUE(QuilletManager::GetInterPos(pts, 1.0f).Equals(pts[1]));
    EXPECT_TRUE(QuilletManager::GetInterPos(pts, 2.0f).Equals(pts[2]));
    ExpectNear(QuilletManager::GetInterPos(pts, 1.25f), pts[1] * 0.75f + pts[2] * 0.25f);
    ExpectNear(QuilletManager::GetInterPos(pts, 0.5f), {2, 0, 0});
    ExpectNear(QuilletManager::GetInterPos(pts, 2.5f), pts[2]);  // clamped
    // 0.25 * (0, 0) + 0.5 * (1, 2) + 0.25 * (2, 0) = (1, 1).
    ExpectNear(QuilletManager::GetBezierPos({0, 0, 0}, {1, 2, 0}, {2, 0, 0}, 0.5f), {1, 1, 0});
}

TEST_F(QuilletManagerTest, RotateDelayAboveOneHundredthOnly) {
    auto* other = engine::GameObject::Create("Other");
    // Exactly 0.01 is not above the threshold, so this delay is dropped, while the 0.02 below is
    // kept.
    QuilletManager::CommonRotate(obj, {0, 0, 90}, 1.0f, Ease::Linear, 0.01f, engine::RotateMode::FastBeyond360);
    QuilletManager::CommonRotate(other, {0, 0, 90}, 1.0f, Ease::Linear, 0.02f, engine::RotateMode::FastBeyond360);
    Run(1, 0.015625f);
    EXPECT_NEAR(obj->transform()->eulerAngles().z, 90 * 0.015625f, 1e-3f);  // started at once
    EXPECT_NEAR(other->transform()->eulerAngles().z, 0, 1e-4f);             // still waiting
    Run(1, 0.015625f);
    // After two frames 0.03125 s have passed, of which 0.02 s were delay; the remaining 0.01125 s
    // turn it by about 1.01 degrees.
    EXPECT_NEAR(other->transform()->eulerAngles().z, 90 * (0.03125f - 0.02f), 1e-3f);
}

TEST_F(QuilletManagerTest, ToStartsFromItsStartValueAndMayHaveNoCallback) {
    double x = 100;
    auto t = QuilletManager::To(1.0f, 3.0f, 1.0f, [&](double v) { x = v; });
    // If the tween took its start from x instead of the given 1, the midpoint below would not be
    // 2.
    x = 50;  // what the callback drives moved meanwhile
    Run(2, 0.25f);
    EXPECT_DOUBLE_EQ(x, 2.0);
    Run(2, 0.25f);
    EXPECT_DOUBLE_EQ(x, 3.0);
    EXPECT_TRUE(t->IsComplete());

    uint32_t n = 0;
    bool done = false;
    QuilletManager::ToInt(0, 10, 1.0f, [&](uint32_t v) { n = v; }, [&] { done = true; });
    engine::Vector2 v2;
    QuilletManager::To(engine::Vector2(0, 0), engine::Vector2(4, 8), 1.0f, [&](engine::Vector2 v) { v2 = v; });
    Run(2, 0.25f);
    EXPECT_EQ(n, 5u);
    EXPECT_TRUE(v2.Equals({2, 4}));
    Run(2, 0.25f);
    EXPECT_EQ(n, 10u);
    EXPECT_TRUE(done);
}

TEST_F(QuilletManagerTest, FadesKeepTheColourReadAtTheCall) {
    auto* img = obj->AddComponent<engine::Image>();
    img->color = {0.2f, 0.4f, 0.6f, 1};
    QuilletManager::DoFadeImg(img, 1.0f, 0.0f);
    // Changed after the call on purpose: the fade writes back the colour it read at the start, so
    // this red is overwritten.
    img->color = {1, 0, 0, 1};
    Run(4, 0.25f);
    EXPECT_EQ(img->color, engine::Color(0.2f, 0.4f, 0.6f, 0));
    auto* group = obj->AddComponent<engine::CanvasGroup>();
    QuilletManager::DoFadeCanvasGroup(group, 1.0f, 0.5f)->SetEase(Ease::Linear);
    auto* skel = engine::GameObject::Create("Skel")->AddComponent<engine::SkeletonGraphic>();
    skel->color = {0, 0, 0, 1};
    QuilletManager::DoFadeSkeletonGraphic(skel, 1.0f);
    Run(2, 0.25f);
    // Halfway from alpha 1 to 0.5.
    EXPECT_FLOAT_EQ(group->alpha, 0.75f);
    Run(2, 0.25f);
    // It started as opaque black, so the colour channels were tweened as well.
    EXPECT_EQ(skel->color, engine::Color(1, 1, 1, 0));
    // A removed target stops the fade without harm.
    auto* text = engine::GameObject::Create("Label")->AddComponent<engine::Text>();
    QuilletManager::DoFadeText(text, 1.0f, 0.0f);
    // Destroyed while its fade is pending; the frames that follow must pass over the missing
    // target.
    engine::Object::DestroyImmediate(text->gameObject());
    Run(4, 0.25f);
}

TEST_F(QuilletManagerTest, ReversalScaleGoesThereAndBack) {
    QuilletManager::CommonReversalScale(obj, {2, 2, 2}, 0.5f, Ease::Linear, {1, 1, 1}, 0.5f, Ease::Linear);
    Run(1, 0.25f);
    // Halfway from 1 to 2 in the first step of 0.5 s. The value returns to 1.5 on the way back, so
    // the check at 2 in between is what shows the turn.
    ExpectNear(obj->transform()->localScale(), {1.5f, 1.5f, 1.5f});
    Run(1, 0.25f);
    ExpectNear(obj->transform()->localScale(), {2, 2, 2});
    Run(1, 0.25f);
    ExpectNear(obj->transform()->localScale(), {1.5f, 1.5f, 1.5f});
    Run(1, 0.25f);
    ExpectNear(obj->transform()->localScale(), {1, 1, 1});
    QuilletManager::CommonReversalRotate(obj, {0, 0, 90}, 0.5f, Ease::Linear, {0, 0, 0}, 0.5f, Ease::Linear,
                                         engine::RotateMode::Fast);
    Run(2, 0.25f);
    EXPECT_NEAR(obj->transform()->eulerAngles().z, 90, 1e-3f);
    Run(2, 0.25f);
    // An angle of zero may be read as slightly below 360. The shift folds it to a value around 0:
    // 359.9999 + 180 = 539.9999, modulo 360 is 179.9999, and minus 180 leaves -0.0001.
    EXPECT_NEAR(std::fmod(obj->transform()->eulerAngles().z + 180.0f, 360.0f) - 180.0f, 0, 1e-3f);
}

TEST_F(QuilletManagerTest, UniformPathsMoveAtConstantSpeed) {
    // Both control points sit near the far end, so the plain parameter covers the distance
    // unevenly: at 0.5 the uneven object is already at x = 3.275.
    Vector3 p1{0, 0, 0}, p2{4, 0, 0}, c1{3.5f, 2, 0}, c2{3.9f, 1, 0};
    auto* uneven = engine::GameObject::Create("Uneven");
    QuilletManager::DOUniformBezierPath(obj, p1, p2, c1, c2, 1.0f)->SetEase(Ease::Linear);
    QuilletManager::DOUnevenBezierPath(uneven, p1, p2, c1, c2, 1.0f)->SetEase(Ease::Linear);
    Run(2, 0.25f);
    std::array<Vector3, 4> poly{p1, c1, c2, p2};
    auto curve = Core::Manager::ParametricCurve::CreateByBezier(poly);
    // The wider tolerance allows for the numeric inversion from distance to parameter.
    ExpectNear(obj->transform()->position(), curve.GetPointByS(0.5f), 1e-3f);
    ExpectNear(uneven->transform()->position(), Core::Manager::CurveTool::GetBezierPoint(poly, 0.5f));
    Run(2, 0.25f);
    ExpectNear(obj->transform()->position(), p2, 1e-3f);

    auto* cat = engine::GameObject::Create("Cat");
    // The four points -4, 0, 4 and 8 are evenly spaced on a line, so the cubic and square terms
    // vanish and the curve is 4t. The uneven and uniform paths must then agree, at x = 2 for the
    // midpoint.
    QuilletManager::DOUnevenCatmullPath(cat, p1, p2, {-4, 0, 0}, {8, 0, 0}, 1.0f)->SetEase(Ease::Linear);
    QuilletManager::DOUniformCatmullPath(obj, p1, p2, {-4, 0, 0}, {8, 0, 0}, 1.0f)->SetEase(Ease::Linear);
    Run(2, 0.25f);
    ExpectNear(cat->transform()->position(), {2, 0, 0});
    ExpectNear(obj->transform()->position(), {2, 0, 0}, 1e-3f);
}

}  // namespace quillet_manager_test
}  // namespace
