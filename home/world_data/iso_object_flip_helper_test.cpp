/*
 * Pins down how a placed object's box turns between facings, which facing comes next, and when a
 * size swaps its sides. The expected boxes have an exclusive max corner, so a 2 x 3 object at (10,
 * 10) reads {10, 10, 12, 13}.
 */
#include "home/world_data/iso_object_flip_helper.h"

#include <gtest/gtest.h>

namespace home {
namespace {
namespace iso_object_flip_helper_test {

using D = ObjectFlipDirection;

// With the anchor in use, its cell stays put and the box swings round it; without it, the min
// corner stays put. For anchor (1, 2) that cell is (11, 12), so a half turn takes columns 10-11 to
// 11-12 and rows 10-12 to 12-14: {11, 12, 13, 15}.
TEST(IsoObjectFlipHelper, TurnsAroundTheAnchorOrTheMinCorner) {
    struct Case {
        const char* what;
        bool useAnchor;
        int2 anchor;
        D from, to;
        int4 want;
    };
    // A 2 x 3 object (Right-facing size) at (10, 10).
    const Case cases[] = {
        {"anchor: to Up keeps the anchor cell", true, {0, 0}, D::Right, D::Up, {10, 10, 13, 12}},
        {"anchor: to Left ends on the far corner", true, {0, 0}, D::Right, D::Left, {9, 8, 11, 11}},
        {"anchor: to Down", true, {0, 0}, D::Right, D::Down, {8, 9, 11, 11}},
        {"anchor: to Right is no move", true, {0, 0}, D::Right, D::Right, {10, 10, 12, 13}},
        {"anchor (1, 2): to Left", true, {1, 2}, D::Right, D::Left, {11, 12, 13, 15}},
        {"no anchor: to Up only swaps", false, {1, 2}, D::Right, D::Up, {10, 10, 13, 12}},
        {"no anchor: to Left keeps the box", false, {1, 2}, D::Right, D::Left, {10, 10, 12, 13}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsoObjectFlipHelper::FlipObject({10, 10}, {2, 3}, c.useAnchor, c.anchor, c.from, c.to), c.want)
            << c.what;
    // Turning back lands where it started.
    const int4 up = IsoObjectFlipHelper::FlipObject({10, 10}, {2, 3}, true, {1, 1}, D::Right, D::Up);
    // The way back takes the turned box's own corner and size, but the same anchor as the way out.
    EXPECT_EQ(IsoObjectFlipHelper::FlipObject({up.x, up.y}, {up.z - up.x, up.w - up.y}, true, {1, 1}, D::Up, D::Right),
              (int4{10, 10, 12, 13}));
}

TEST(IsoObjectFlipHelper, NextDirectionAndSizes) {
    struct Case {
        ObjectFlipType type;
        D from, want;
    };
    // DoubleDirection goes back and forth between Right and Up, and Down enters that pair at
    // Right.
    const Case cases[] = {
        {ObjectFlipType::DoubleDirection, D::Down, D::Right}, {ObjectFlipType::DoubleDirection, D::Right, D::Up},
        {ObjectFlipType::DoubleDirection, D::Up, D::Right},   {ObjectFlipType::FourDirection, D::Right, D::Down},
        {ObjectFlipType::FourDirection, D::Up, D::Right},     {ObjectFlipType::None, D::Left, D::Right},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsoObjectFlipHelper::GetNextDirection(c.type, c.from), c.want) << static_cast<int>(c.type);
    int2 s{2, 3};
    IsoObjectFlipHelper::ConvertSize(D::Up, D::Down, s);
    EXPECT_EQ(s, (int2{2, 3}));
    // ConvertSize edits its argument in place, so this call starts from the 2 x 3 that the half
    // turn left.
    IsoObjectFlipHelper::ConvertSize(D::Up, D::Left, s);
    EXPECT_EQ(s, (int2{3, 2}));
}

}  // namespace iso_object_flip_helper_test
}  // namespace
}  // namespace home
