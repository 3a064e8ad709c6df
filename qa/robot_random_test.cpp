// The robot's generator gives fixed draws for a seed, whatever the build.

#include <gtest/gtest.h>

#include <vector>

#include "qa/robot_random.h"

namespace Core::QA {
namespace {
namespace robot_random_test {

TEST(RobotRandom, DrawsAreFixedForASeed) {
    // std::mt19937 is fixed by the standard: its 10000th output for the default seed.
    RobotRandom r;
    for (int i = 0; i < 9999; ++i) r.Next();
    EXPECT_EQ(r.Next(), 4123659995u);

    RobotRandom a(7), b(7);
    std::vector<int32_t> da, db;
    for (int i = 0; i < 64; ++i) {
        da.push_back(a.Range(-3, 9));
        db.push_back(b.Range(-3, 9));
    }
    EXPECT_EQ(da, db);
    // Known answers: the mapping is ours, so these hold on every compiler.
    RobotRandom k(1);
    EXPECT_EQ(k.Range(0, 9), static_cast<int32_t>(1791095845u % 10));
    EXPECT_EQ(k.Below(1000), static_cast<int32_t>(4282876139u % 1000));
    EXPECT_FLOAT_EQ(k.Unit(), static_cast<float>(3093770124u >> 8) / 16777216.0f);
    EXPECT_EQ(RobotRandom::Mix(7, 1), RobotRandom::Mix(7, 1));
    EXPECT_NE(RobotRandom::Mix(7, 1), RobotRandom::Mix(7, 2));
}

TEST(RobotRandom, RangesStayInsideAndCoverTheirBounds) {
    RobotRandom r(3);
    std::vector<int> seen(5, 0);
    for (int i = 0; i < 2000; ++i) {
        const int32_t v = r.Range(1, 5);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 5);
        ++seen[static_cast<size_t>(v - 1)];
        const float u = r.Unit();
        ASSERT_GE(u, 0.0f);
        ASSERT_LT(u, 1.0f);
    }
    for (int n : seen) EXPECT_GT(n, 300);
    EXPECT_EQ(r.Range(4, 4), 4);
    EXPECT_EQ(r.Range(4, 2), 4);
    EXPECT_EQ(r.Below(0), 0);
}

}  // namespace robot_random_test
}  // namespace
}  // namespace Core::QA
