/*
 * Compares the curve helpers with points worked out by hand, and checks the sampled lists for
 * length, end point and refused input. Results at t = 0 or t = 1 are mostly compared exactly,
 * those in between within a small tolerance. CubeBezier is covered by the last test.
 */
#include "runtime/motion/bezier_tool.h"

#include <gtest/gtest.h>

#include "runtime/motion/cube_bezier.h"

namespace {
namespace bezier_tool_test {

using Core::BezierTool;
using engine::Vector3;

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(BezierTool, MidPosAboveTheHigherEnd) {
    // The first two cases swap start and end and expect the same point. With equal heights or
    // equal x the order does matter, as the remaining pairs show.
    struct Case {
        Vector3 start, end, expected;
    } cases[] = {
        {{0, 0, 0}, {2, 3, 0}, {0.5f, 3.7f, 0}},
        {{2, 3, 0}, {0, 0, 0}, {0.5f, 3.7f, 0}},
        {{0, 1, 5}, {4, 1, 5}, {0.5f, 1.7f, 0}},   // equal heights: start is the lower point
        {{4, 1, 0}, {0, 1, 0}, {3.5f, 1.7f, 0}},
        {{1, 0, 0}, {1, 2, 0}, {1.5f, 2.7f, 0}},   // equal x, start lower: +0.5
        {{1, 2, 0}, {1, 0, 0}, {0.5f, 2.7f, 0}},   // equal x, end lower: -0.5
    };
    for (const auto& c : cases) ExpectNear(BezierTool::getMidPos(c.start, c.end), c.expected);
}

TEST(BezierTool, ListsSkipTheStartAndEndOnTheEnd) {
    Vector3 s{0, 0, 0}, c{1, 2, 0}, e{2, 0, 0};
    auto one = BezierTool::GetBeizerList(s, c, e, 1);
    ASSERT_EQ(one.size(), 1u);
    // Exact comparison holds because the last t is n / n, exactly 1, which leaves the other points
    // a weight of zero.
    EXPECT_EQ(one[0], e);
    auto four = BezierTool::GetBeizerList(s, c, e, 4);
    ASSERT_EQ(four.size(), 4u);
    const float ts[] = {0.25f, 0.5f, 0.75f, 1.0f};
    for (int i = 0; i < 4; ++i) ExpectNear(four[i], BezierTool::CalculateCubicBezierPoint(ts[i], s, c, e));
    // At t = 0.5 the control point weighs one half and the end one quarter: x = 0.5 + 0.5 = 1, y =
    // 0.5 * 2 = 1.
    ExpectNear(four[1], {1, 1, 0});
    EXPECT_TRUE(BezierTool::GetBeizerList(s, c, e, 0).empty());
    EXPECT_THROW(BezierTool::GetBeizerList(s, c, e, -1), std::length_error);
}

TEST(BezierTool, DurationListsUseAnimationFrames) {
    struct P {
        float x, y;
    };
    // A type with just x and y selects the template overloads, and the float as last argument
    // selects the one taking a duration.
    auto byTime = BezierTool::GetBeizerList(P{0, 0}, P{1, 1}, P{2, 0}, 0.5f);
    EXPECT_EQ(byTime.size(), 30u);  // 0.5 s at 60 frames per second
    EXPECT_EQ(byTime.back(), Vector3(2, 0, 0));
    // 0.099 s times 60 is 5.94, cut down to 5 points.
    EXPECT_EQ(BezierTool::GetBeizerList(P{0, 0}, P{1, 1}, P{2, 0}, 0.099f).size(), 5u);  // truncated
}

TEST(BezierTool, QuarticKeepsItsShippedWeights) {
    Vector3 p0{1, 2, 3}, p1{4, 5, 6}, p2{7, 8, 9}, p3{-1, -2, -3};
    EXPECT_EQ(BezierTool::CalculateQuarticBezierPoint(0, p0, p1, p2, p3), p0);
    EXPECT_EQ(BezierTool::CalculateQuarticBezierPoint(1, p0, p1, p2, p3), p3);
    Vector3 u{1, 0, 0};
    // With four equal points, weights adding up to 1 would return the point itself. The result
    // 1.25 shows their sum at t = 0.5.
    ExpectNear(BezierTool::CalculateQuarticBezierPoint(0.5f, u, u, u, u), {1.25f, 0, 0});
    auto list = BezierTool::GetBeizerList(p0, p1, p2, p3, 2);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1], p3);
}

TEST(BezierTool, ThreeLevelMatchesTheCubicCurve) {
    Vector3 s{0, 0, 0}, m1{1, 2, 0}, m2{3, 2, 0}, e{4, 0, 0};
    // Cubic Bezier through the same polygon: (0.90625, 1.125) at t = 0.25, (2, 1.5) at 0.5.
    ExpectNear(BezierTool::threeLevelCalculateCubicBezierPoint(0.25f, s, e, m1, m2), {0.90625f, 1.125f, 0});
    // At t = 0.5 the weights are 1, 3, 3 and 1 eighths: x = (3 + 9 + 4) / 8 = 2, y = (6 + 6) / 8 =
    // 1.5.
    ExpectNear(BezierTool::threeLevelCalculateCubicBezierPoint(0.5f, s, e, m1, m2), {2, 1.5f, 0});
}

TEST(CubeBezier, ClampsAndPassesThroughTheEnds) {
    // The control points mirror each other about (0.5, 0.5), so the curve passes through that
    // point halfway. Inputs of -1 and 2 are held to the ends.
    Core::CubeBezier ease({0.42f, 0}, {0.58f, 1});
    EXPECT_EQ(ease.GetCurvePercent(-1), engine::Vector2(0, 0));
    EXPECT_EQ(ease.GetCurvePercent(2), engine::Vector2(1, 1));
    auto mid = ease.GetCurvePercent(0.5f);
    EXPECT_NEAR(mid.x, 0.5f, 1e-6);
    EXPECT_NEAR(mid.y, 0.5f, 1e-6);
}

}  // namespace bezier_tool_test
}  // namespace
