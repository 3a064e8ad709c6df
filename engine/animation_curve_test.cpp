#include "engine/animation_curve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {
namespace animation_curve_test {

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

// The segment a time falls in, found by a plain search: what every evaluation must match.
float Reference(const std::vector<engine::Keyframe>& k, float t) {
    if (t <= k.front().time) return k.front().value;
    if (t >= k.back().time) return k.back().value;
    auto hi = std::upper_bound(k.begin(), k.end(), t, [](float x, const engine::Keyframe& key) { return x < key.time; });
    const engine::Keyframe &b = *hi, &a = *(hi - 1);
    const float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    const float s = (t - a.time) / dt, s2 = s * s, s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * dt * a.outTangent + (-2 * s3 + 3 * s2) * b.value +
           (s3 - s2) * dt * b.inTangent;
}

TEST(AnimationCurve, AnyOrderOfTimesGivesTheSameValues) {
    // Uneven steps, a repeated time (a zero-length segment) and tangents.
    std::vector<engine::Keyframe> keys;
    float t = 0;
    for (int i = 0; i < 40; ++i) {
        keys.emplace_back(t, i * 0.8f, 0.1f * (i % 3), -0.2f * (i % 2));
        if (i != 17) t += 0.01f + 0.003f * static_cast<float>(i % 5);
    }
    engine::AnimationCurve c(keys);
    std::vector<float> times;
    for (int i = 0; i <= 300; ++i) times.push_back(-0.1f + 0.0025f * static_cast<float>(i));  // forwards, past both ends
    for (int i = 300; i >= 0; i -= 7) times.push_back(0.0025f * static_cast<float>(i));     // backwards
    for (int i = 0; i < 200; ++i) times.push_back(static_cast<float>((i * 37) % 101) * 0.0075f);  // jumps
    for (int i : {5, 17, 18, 39}) times.push_back(keys[static_cast<std::size_t>(i)].time);  // exactly on keys
    for (float x : times) ASSERT_EQ(c.Evaluate(x), Reference(keys, x)) << "at " << x;
    // A copy and a curve that gained a key answer alike.
    engine::AnimationCurve copy = c;
    for (float x : times) ASSERT_EQ(copy.Evaluate(x), Reference(keys, x)) << "copy at " << x;
    // Moved on (by assignment, then by construction), the values go along;
    // the curves moved from answer as curves without keys, whatever they were asked before.
    engine::AnimationCurve assigned;
    assigned = std::move(copy);
    engine::AnimationCurve built(std::move(assigned));
    for (float x : times) {
        ASSERT_EQ(built.Evaluate(x), Reference(keys, x)) << "moved at " << x;
        ASSERT_EQ(copy.Evaluate(x), 0) << "moved from at " << x;      // NOLINT(bugprone-use-after-move)
        ASSERT_EQ(assigned.Evaluate(x), 0) << "moved from at " << x;  // NOLINT(bugprone-use-after-move)
    }
    c.AddKey({0.05f, 9.0f});
    keys = c.keys();
    for (float x : times) ASSERT_EQ(c.Evaluate(x), Reference(keys, x)) << "after a key at " << x;
}

}  // namespace animation_curve_test
}  // namespace
