#include "runtime/motion/curve_shade_algrithm.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
namespace curve_shade_algrithm_test {

using Core::CurveInfo;
using Core::CurveShadeAlgrithm;
using engine::Vector2;

const std::vector<Vector2> kSquare = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};

TEST(CurveShadeAlgrithm, PointInPoly) {
    EXPECT_TRUE(CurveShadeAlgrithm::PointInPoly(kSquare, {2, 2}));
    EXPECT_FALSE(CurveShadeAlgrithm::PointInPoly(kSquare, {5, 2}));
    EXPECT_FALSE(CurveShadeAlgrithm::PointInPoly(kSquare, {2, -1}));
    EXPECT_FALSE(CurveShadeAlgrithm::PointInPoly({}, {0, 0}));
}

TEST(CurveShadeAlgrithm, LineCrossings) {
    auto one = CurveShadeAlgrithm::InXClamp_Line({1, 0}, {0, 0}, {2, 2});
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], Vector2(1, 1));
    EXPECT_TRUE(CurveShadeAlgrithm::InXClamp_Line({3, 0}, {0, 0}, {2, 2}).empty());
    // Vertical segments never cross: the quotient is not finite.
    EXPECT_TRUE(CurveShadeAlgrithm::InXClamp_Line({1, 0}, {1, 0}, {1, 2}).empty());
    EXPECT_TRUE(CurveShadeAlgrithm::InXClamp_Line({2, 0}, {1, 0}, {1, 2}).empty());
    EXPECT_TRUE(CurveShadeAlgrithm::InXClamp_Line({0, 0}, {0, 0}, {0.000001f, 0}).empty());
}

TEST(CurveShadeAlgrithm, CurveCrossings) {
    // A bow whose x turns back: two crossings on one vertical.
    auto two = CurveShadeAlgrithm::InXClamp_Curve({1, 0}, {0, 0}, {4, 2}, {0, 4});
    ASSERT_EQ(two.size(), 2u);
    EXPECT_NEAR(two[0].y + two[1].y, 4.0f, 1e-5f);
    // A control point midway in x makes x linear in t: still one crossing.
    auto sym = CurveShadeAlgrithm::InXClamp_Curve({1, 0}, {0, 0}, {1, 2}, {2, 0});
    ASSERT_EQ(sym.size(), 1u);
    EXPECT_EQ(sym[0], Vector2(1, 1));
    EXPECT_TRUE(CurveShadeAlgrithm::InXClamp_Curve({1, 0}, {1, 0}, {1, 2}, {1, 4}).empty());
    EXPECT_TRUE(CurveShadeAlgrithm::InXClamp_Curve({9, 0}, {0, 0}, {4, 2}, {0, 4}).empty());
}

TEST(CurveShadeAlgrithm, GraphWithBows) {
    // Right edge of the square bows outwards, bottom edge bows inwards.
    std::vector<CurveInfo> curves = {
        {{4, 0}, {4, 4}, {8, 2}, true},
        {{0, 0}, {4, 0}, {2, 3}, false},
    };
    std::vector<CurveInfo> skewed = {{{0, 0}, {4, 0}, {1, 3}, false}};
    EXPECT_FALSE(CurveShadeAlgrithm::PointInGraph({2, 0.5f}, kSquare, skewed));
    EXPECT_TRUE(CurveShadeAlgrithm::PointInGraph({2, 1.6f}, kSquare, skewed));
    EXPECT_TRUE(CurveShadeAlgrithm::PointInGraph({2, 3.5f}, kSquare, curves));   // inside, outside the bow
    EXPECT_FALSE(CurveShadeAlgrithm::PointInGraph({2, 0.5f}, kSquare, curves));  // inside the inward bow
    EXPECT_TRUE(CurveShadeAlgrithm::PointInGraph({5, 2}, kSquare, curves));      // in the outward bow
    EXPECT_FALSE(CurveShadeAlgrithm::PointInGraph({7, 0.2f}, kSquare, curves));  // beyond the bow
    EXPECT_FALSE(CurveShadeAlgrithm::PointInGraph({-1, 2}, kSquare, curves));
}

}  // namespace curve_shade_algrithm_test
}  // namespace
