// The even-odd point test, segment crossings and the area's exit point.

#include "story/npc/balloon_geometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace story {
namespace {
namespace balloon_geometry_test {

using engine::Vector2;
const std::vector<Vector2> kSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}};

TEST(BalloonGeometry, PnpolyCountsEdgePointsByTheCrossingRuleOnly) {
    struct Case {
        Vector2 p;
        bool inside;
    } cases[] = {
        {{5, 5}, true},   {{-1, 5}, false}, {{11, 5}, false},
        {{0, 5}, true},   // on the left edge: the right edge still counts
        {{10, 5}, false},  // on the right edge: no edge lies to its right
        {{5, 0}, true},   // on the bottom edge: both side edges reach above it
        {{5, 10}, false},  // on the top edge: nothing above
    };
    for (const Case& c : cases) EXPECT_EQ(BalloonGeometry::Pnpoly(kSquare, c.p), c.inside) << c.p.x << "," << c.p.y;
    EXPECT_FALSE(BalloonGeometry::Pnpoly({}, {0, 0}));
    // A concave outline: the notch is outside.
    const std::vector<Vector2> u{{0, 0}, {9, 0}, {9, 9}, {6, 9}, {6, 3}, {3, 3}, {3, 9}, {0, 9}};
    EXPECT_FALSE(BalloonGeometry::Pnpoly(u, {4.5f, 6}));
    EXPECT_TRUE(BalloonGeometry::Pnpoly(u, {1.5f, 6}));
}

TEST(BalloonGeometry, SegmentsMeetWithTheirEndsIncludedAndParallelOnesNever) {
    struct Case {
        Vector2 p0, p1, p2, p3;
        bool meet;
        Vector2 at;
    } cases[] = {
        {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true, {1, 1}},
        {{0, 0}, {1, 0}, {1, -1}, {1, 1}, true, {1, 0}},   // the first ends on the second
        {{0, 0}, {2, 0}, {1, 0}, {1, 5}, true, {1, 0}},    // the second starts on the first
        {{0, 0}, {1, 0}, {0, 1}, {1, 1}, false, {0, 0}},   // parallel
        {{0, 0}, {2, 0}, {1, 0}, {3, 0}, false, {0, 0}},   // collinear and overlapping: still parallel
        {{0, 0}, {1, 1}, {3, 0}, {2, 5}, false, {0, 0}},   // would meet past the ends
    };
    for (const Case& c : cases) {
        Vector2 p{9, 9};
        EXPECT_EQ(BalloonGeometry::get_line_intersection(c.p0, c.p1, c.p2, c.p3, p), c.meet);
        EXPECT_FLOAT_EQ(p.x, c.at.x);
        EXPECT_FLOAT_EQ(p.y, c.at.y);
    }
}

TEST(BalloonGeometry, CloserEdgePointIsTheCrossingNearestTheEnd) {
    struct Case {
        Vector2 start, end, expected;
    } cases[] = {
        {{5, 5}, {15, 5}, {10, 5}},
        {{-5, 5}, {15, 5}, {10, 5}},    // crosses both sides: the one nearer the end
        {{15, 5}, {-5, 5}, {0, 5}},
        {{5, 5}, {15, 15}, {10, 10}},   // through a corner both edges share
        {{5, 5}, {6, 6}, {0, 0}},       // never leaves
        {{20, 20}, {30, 20}, {0, 0}},   // never enters
        {{5, -5}, {5, 5}, {5, 0}},      // the closing edge is tested too
        {{-5, 5}, {5, 5}, {0, 5}},      // closing edge (last to first vertex)
    };
    for (const Case& c : cases) {
        const Vector2 p = BalloonGeometry::GetCloserEdgePoint(c.start, c.end, kSquare);
        EXPECT_FLOAT_EQ(p.x, c.expected.x) << c.end.x << "," << c.end.y;
        EXPECT_FLOAT_EQ(p.y, c.expected.y) << c.end.x << "," << c.end.y;
    }
    EXPECT_FLOAT_EQ(BalloonGeometry::GetCloserEdgePoint({0, 0}, {1, 1}, {}).x, 0);
}

}  // namespace balloon_geometry_test
}  // namespace
}  // namespace story
