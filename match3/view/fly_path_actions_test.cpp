// The flight paths of flying pieces on the view: where each ends, how it
// turns, and flights too short to divide.

#include <gtest/gtest.h>

#include <cmath>

#include "match3/core/game_status.h"
#include "match3/view/fly_path_actions.h"
#include "match3/view/testing/view_fixture.h"

namespace Core {
namespace {
namespace fly_path_actions_test {

using view_testing::ViewTest;

class FlyPaths : public ViewTest {
protected:
    AnimRunner* runner() { return viewLogic->animRunner.get(); }
    template <class A>
    A* Run(std::shared_ptr<A> a, std::function<void()> end = {}) {
        A* raw = a.get();
        runner()->addAction(std::move(a), std::move(end), nullptr);
        return raw;
    }
};

float FacingCosine(const View& v, float tx, float ty) {
    const float fx = std::cos((v.rotation() + 90.0f) * 0.017453292f);
    const float fy = std::sin((v.rotation() + 90.0f) * 0.017453292f);
    const float dx = tx - v.x(), dy = ty - v.y(), len = std::sqrt(dx * dx + dy * dy);
    return len < 1e-5f ? 1.0f : (dx * fx + dy * fy) / len;
}

TEST_F(FlyPaths, AButterflyFacingItsTargetTurnsAwayLoopsAndFliesStraightOntoIt) {
    auto v = Bound();
    v->setPosition(0.0f, 0.0f);
    v->setRotation(0.0f);
    // Straight ahead (up): it must first turn away.
    const float tx = 0.0f, ty = 3.2f;
    auto* a = Run(ButterFlyAction::GetAction(4.0f, runner(), v.get(), 0.0f, 0.0f, tx, ty));
    EXPECT_TRUE(a->isTop);
    Step();
    EXPECT_FALSE(a->isTop);
    EXPECT_TRUE(a->flyCricle);
    int steps = 1;
    while (a->flyCricle && steps < 32) {
        Step();
        ++steps;
    }
    ASSERT_LT(steps, 32);
    // It leaves the circle facing the target and keeps that heading.
    EXPECT_GE(FacingCosine(*v, tx, ty), 0.95f);
    const float heading = v->rotation();
    Step(40 - steps);
    EXPECT_NEAR(v->x(), tx, 1e-4f);
    EXPECT_NEAR(v->y(), ty, 1e-4f);
    EXPECT_FLOAT_EQ(v->rotation(), heading);
    v->remove();
}

TEST_F(FlyPaths, AFireworkRocketBendsAwayFromTheSideItFliesToAndEndsOnItsTarget) {
    for (bool toRight : {true, false}) {
        auto v = Bound();
        v->setRotation(0.0f);
        FireworkRocketFlyAction::Data data;
        data.start = engine::Vector3(0, 0, 0);
        data.end = engine::Vector3(toRight ? 4.0f : -4.0f, 1.0f, 0);
        data.rangeMin = 1.0f;
        data.rangeMax = 2.0f;
        auto* a = Run(FireworkRocketFlyAction::GetAction(nullptr, 1.0f, runner(), v.get(), data));
        // The first control point lies ahead; the second turns counter-clockwise for a flight to the right.
        EXPECT_NEAR(a->controlPoint_1.x, 0.0f, 1e-5f);
        EXPECT_GE(a->controlPoint_1.y, 1.0f);
        EXPECT_EQ(a->controlPoint_2.x < 0.0f, toRight);
        ASSERT_EQ(a->beizerList.size(), 60u);
        Step(9);
        EXPECT_NEAR(v->x(), data.end.x, 1e-4f);
        EXPECT_NEAR(v->y(), data.end.y, 1e-4f);
        v->remove();
    }
}

// Flights too short to divide: no step length, a duration of no time, a plane of fewer than four steps.
TEST_F(FlyPaths, DegenerateFlightsStayFiniteAndEnd) {
    auto v = Bound();
    GameStatus::deltaTime.store(0.0f);
    auto butterfly = ButterFlyAction::GetAction(0.0f, runner(), v.get(), 0.0f, 0.0f, 1.6f, 0.0f);
    EXPECT_TRUE(std::isfinite(butterfly->_rad_speed));
    butterfly->stop();
    GameStatus::deltaTime.store(kStep);
    Run(ButterFlyAction::GetAction(0.0001f, runner(), v.get(), 0.0f, 0.0f, 1.6f, 0.0f));
    Step(2);
    EXPECT_TRUE(std::isfinite(v->x()) && std::isfinite(v->y()));
    for (int32_t duration : {0, 3, 4}) {
        auto plane = FourPlaneFlyAction::GetAction(duration, runner(), v.get(), 0.0f, 0.0f, 2.4f, 2.4f);
        EXPECT_TRUE(std::isfinite(plane->_speed));
        plane->stepLogic();
        EXPECT_EQ(plane->_speedUp, 0.0f) << duration;
        for (int i = 0; i < 10; ++i) plane->stepLogic();
        EXPECT_TRUE(std::isfinite(v->x()) && std::isfinite(v->y())) << duration;
        plane->stop();
    }
    auto slow = FourPlaneFlyAction::GetAction(40, runner(), v.get(), 0.0f, 0.0f, 2.4f, 2.4f);
    slow->stepLogic();
    EXPECT_LT(slow->_speedUp, 0.0f);
    slow->stop();
    v->remove();
}

}  // namespace fly_path_actions_test
}  // namespace
}  // namespace Core
