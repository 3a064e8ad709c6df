/*
 * Pins CurveTool and ParametricCurve to tabled values and to each other. The CurveTool cases cover
 * single points, sample lists, argument checks and the Catmull-Rom conversion. The ParametricCurve
 * cases cover the mapping between the normalised arc length s and the curve parameter t.
 */
#include "runtime/motion/curve_tool.h"

#include <gtest/gtest.h>

#include <array>

#include "runtime/motion/parametric_curve.h"

namespace {
namespace curve_tool_test {

using Core::Manager::CurveTool;
using Core::Manager::ParametricCurve;
using engine::Vector3;

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Symmetric about x = 2, so on either curve the x values at t and 1 - t add up to 4.
const std::array<Vector3, 4> kPoly = {{{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}}};

// The rows at t = 0 and t = 1 show the different spans: the Bezier runs from the first point to
// the last, the Catmull-Rom segment from the second to the third.
TEST(CurveTool, BezierAndCatmullPointTable) {
    struct Row {
        float t;
        Vector3 bezier, catmull;
    } rows[] = {
        {0.0f, {0, 0, 0}, {1, 2, 0}},
        {0.25f, {0.90625f, 1.125f, 0}, {1.453125f, 2.1875f, 0}},
        {0.5f, {2, 1.5f, 0}, {2, 2.25f, 0}},
        {0.75f, {3.09375f, 1.125f, 0}, {2.546875f, 2.1875f, 0}},
        {1.0f, {4, 0, 0}, {3, 2, 0}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.t);
        ExpectNear(CurveTool::GetBezierPoint(kPoly, r.t), r.bezier);
        ExpectNear(CurveTool::GetCatmullPoint(kPoly, r.t), r.catmull);
    }
    // A negative t uses its fractional part: -0.25 behaves as 0.75.
    ExpectNear(CurveTool::GetCatmullPoint(kPoly, -0.25f), {2.546875f, 2.1875f, 0});
}

TEST(CurveTool, SampleListsIncludeBothEnds) {
    auto b = CurveTool::GetBezierPoints(kPoly, 4);
    ASSERT_EQ(b.size(), 5u);
    // At t = 0 the weights are exactly 1, 0, 0, 0, so this comparison needs no tolerance.
    EXPECT_EQ(b.front(), kPoly[0]);
    ExpectNear(b.back(), kPoly[3]);
    auto c = CurveTool::GetCatmullPoints(kPoly, 2);
    ASSERT_EQ(c.size(), 3u);
    ExpectNear(c[1], {2, 2.25f, 0});
    EXPECT_THROW(CurveTool::GetBezierPoints(kPoly, 0), std::invalid_argument);
    std::array<Vector3, 3> three{};
    EXPECT_THROW(CurveTool::GetBezierPoint(three, 0.5f), std::out_of_range);
}

// Compares points at equal t, so the conversion has to keep the parametrisation as well as the
// shape.
TEST(CurveTool, CatmullToBezierDescribesTheSameSegment) {
    auto bez = CurveTool::CatmullPointsToBezier(kPoly);
    ASSERT_EQ(bez.size(), 4u);
    for (float t : {0.0f, 0.2f, 0.5f, 0.9f, 1.0f})
        ExpectNear(CurveTool::GetBezierPoint(bez, t), CurveTool::GetCatmullPoint(kPoly, t), 1e-5f);
}

// Reference values from a double-precision evaluation of the same rule
// (10-point Gauss-Legendre, four Newton steps).
TEST(ParametricCurve, ConstantSpeedSamplingTable) {
    // s is the fraction of arc length covered, t the curve parameter expected for it and point the
    // position there.
    struct Sample {
        float s, t;
        Vector3 point;
    };
    // The arch has speed 3 - 6t(1 - t), which integrates to a length of exactly 2. On the uneven
    // line the position is simply x = 3s, so s = 0.25 gives 0.75, reached already at t = 0.139
    // because the control points are spread wider at the start.
    struct Curve {
        const char* name;
        std::array<Vector3, 4> poly;
        float arcLength;
        Sample samples[3];
    } curves[] = {
        {"arch", {{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}}, 2.0f,
         {{0.25f, 0.20196418f, {0.10589254f, 0.48352395f, 0}},
          {0.5f, 0.5f, {0.5f, 0.75f, 0}},
          {0.75f, 0.79803582f, {0.89410746f, 0.48352396f, 0}}}},
        {"uneven line", {{{0, 0, 0}, {2, 0, 0}, {2.5f, 0, 0}, {3, 0, 0}}}, 3.0f,
         {{0.25f, 0.1387759f, {0.75f, 0, 0}}, {0.5f, 0.31767219f, {1.5f, 0, 0}}, {0.75f, 0.5761462f, {2.25f, 0, 0}}}},
        {"space", {{{0, 0, 0}, {1, 2, 0}, {3, -2, 1}, {4, 0, 0}}}, 4.9117588f,
         {{0.25f, 0.263167f, {0.96081937f, 0.55109181f, 0.15309224f}},
          {0.5f, 0.50453579f, {2.02041087f, -0.01360625f, 0.3783707f}},
          {0.75f, 0.75245402f, {3.10386376f, -0.56428614f, 0.42047199f}}}},
    };
    for (const auto& c : curves) {
        SCOPED_TRACE(c.name);
        auto curve = ParametricCurve::CreateByBezier(c.poly);
        EXPECT_NEAR(curve.arcLength, c.arcLength, 2e-5f);
        EXPECT_EQ(curve.S2T(0), 0.0f);
        EXPECT_NEAR(curve.S2T(1), 1.0f, 1e-5f);
        for (const auto& s : c.samples) {
            EXPECT_NEAR(curve.S2T(s.s), s.t, 2e-5f);
            ExpectNear(curve.GetPointByS(s.s), s.point, 5e-5f);
        }
        EXPECT_NEAR(curve.T2S(curve.S2T(0.3f)), 0.3f, 1e-4f);
    }
}

TEST(ParametricCurve, PointsBySAreEvenlySpacedAndClamped) {
    auto curve = ParametricCurve::CreateByBezier(kPoly);
    auto pts = curve.GetPointsByS(20);
    ASSERT_EQ(pts.size(), 21u);
    float step = curve.arcLength / 20;
    // The distance is a chord, slightly shorter than the arc step on a bend, which the 1%
    // tolerance absorbs.
    for (size_t i = 1; i < pts.size(); ++i) EXPECT_NEAR(Vector3::Distance(pts[i - 1], pts[i]), step, step * 0.01f);
    EXPECT_EQ(curve.S2T(-3), 0.0f);
    EXPECT_NEAR(curve.S2T(7), 1.0f, 1e-5f);
    auto ts = curve.SToTs(std::array<float, 2>{0.0f, 1.0f});
    ASSERT_EQ(ts.size(), 2u);
    EXPECT_EQ(ts[0], 0.0f);
}

TEST(ParametricCurve, CatmullFormMatchesCurveTool) {
    auto curve = ParametricCurve::CreateByCatmull(kPoly);
    for (float t : {0.0f, 0.3f, 0.5f, 1.0f}) ExpectNear(curve.GetPoint(t), CurveTool::GetCatmullPoint(kPoly, t));
    // Evenly spaced collinear points make x = 3t, so speed is constant and s equals t.
    auto straight = ParametricCurve::CreateByBezier(std::array<Vector3, 4>{{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}});
    EXPECT_NEAR(straight.arcLength, 3.0f, 1e-5f);
    EXPECT_NEAR(straight.S2T(0.5f), 0.5f, 1e-6f);
}

}  // namespace curve_tool_test
}  // namespace
