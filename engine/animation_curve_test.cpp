#include "engine/animation_curve.h"

#include <gtest/gtest.h>

namespace {

TEST(AnimationCurve, HermiteSegmentsAndClampedEnds) {
    auto line = engine::AnimationCurve::Linear(0, 1, 1, 3);
    EXPECT_FLOAT_EQ(line.Evaluate(0.25f), 1.5f);
    EXPECT_FLOAT_EQ(line.Evaluate(-1), 1);
    EXPECT_FLOAT_EQ(line.Evaluate(2), 3);
    engine::AnimationCurve flat({{0, 0}, {1, 1}});  // zero tangents: smooth step
    EXPECT_FLOAT_EQ(flat.Evaluate(0.5f), 0.5f);
    EXPECT_LT(flat.Evaluate(0.25f), 0.25f);
    engine::AnimationCurve empty;
    EXPECT_EQ(empty.Evaluate(0.3f), 0);
    engine::AnimationCurve c;
    c.AddKey({1, 5});
    c.AddKey({0, 2});
    EXPECT_EQ(c.keys().front().value, 2);
    EXPECT_EQ(c.length(), 2);
}

}  // namespace
