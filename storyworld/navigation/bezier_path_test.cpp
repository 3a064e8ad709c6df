#include "storyworld/navigation/bezier_path.h"

#include <gtest/gtest.h>

#include <vector>

namespace storyworld {
namespace {

using engine::Vector2;

TEST(BezierPathTest, TwoPointsWalkInGridAxesFacingAlongTheLine) {
    BezierPath walk({{0, 0}, {2, 0}});
    ASSERT_EQ(walk.listTargetNode.size(), 2u);
    EXPECT_NEAR(walk.listTargetNode[1].oriDistenceToStart, 1.5811f, 1e-3);
    EXPECT_FALSE(walk.isEnd());
    EXPECT_NEAR(walk.getStartDegree(), 90.0f, 1e-3);
    walk.forward(1, 1.0f);
    EXPECT_NEAR(walk.targetPoint.x, 1.0f, 1e-3);
    EXPECT_NEAR(walk.targetDegrees, 90.0f, 1e-3);
    EXPECT_FALSE(walk.isEnd());
    walk.forward(1, 1.0001f);
    EXPECT_TRUE(walk.isEnd());
    EXPECT_EQ(walk.targetPoint, Vector2(2, 0));

    BezierPath back({{0, 0}, {0, -1}});
    EXPECT_NEAR(back.getStartDegree(), 180.0f, 1e-3);
    BezierPath up({{0, 0}, {0, 1}});
    EXPECT_NEAR(up.getStartDegree(), 0.0f, 1e-3);
    // A negative accumulated time stands at the first node.
    up.forward(1, -3);
    EXPECT_EQ(up.targetPoint, Vector2(0, 0));
    EXPECT_FALSE(up.isEnd());
}

// A segment's heading is kept once found: walking the path again, forward
// from the start, jumping over segments and back to earlier ones, faces
// exactly as a fresh walk at each distance does.
TEST(BezierPathTest, AWalkThatComesBackFacesAsAFreshWalk) {
    const std::vector<Vector2> zigzag{{0, 0}, {2, 1.5f}, {4, 0}, {6, 1.5f}, {8, 0}, {8, 4}, {3, 6}};
    BezierPath walked(zigzag);
    for (float t : {0.5f, 1.3f, 2.2f, 4.0f, 7.5f, 1.0f, 0.1f, 9.0f, 3.3f, 0.0f, 5.0f}) {
        walked.totaltime = 0;
        walked.forward(1, t);
        BezierPath fresh(zigzag);
        fresh.forward(1, t);
        EXPECT_EQ(walked.targetDegrees, fresh.targetDegrees) << t;
        EXPECT_EQ(walked.targetPoint, fresh.targetPoint) << t;
    }
}

TEST(BezierPathTest, CornersBecomeNinePointCurves) {
    struct Case {
        std::vector<Vector2> points;
        size_t nodes;
    };
    const Case cases[] = {
        {{{0, 0}, {2, 0}, {2, 2}}, 12},
        {{{0, 0}, {2, 0}, {2, 0.8f}, {4, 0.8f}}, 21},  // the curves meet at the short segment's midpoint
        {{{0, 0}, {0.4f, 0}, {0.4f, 2}}, 11},           // the first curve starts at the first waypoint
    };
    for (const Case& c : cases) {
        BezierPath walk(c.points);
        EXPECT_EQ(walk.listTargetNode.size(), c.nodes) << c.points.size();
        EXPECT_EQ(walk.listTargetNode.back().pos, c.points.back());
    }
    BezierPath corner({{0, 0}, {2, 0}, {2, 2}});
    EXPECT_EQ(corner.listTargetNode[1].pos, Vector2(1.5f, 0));
    EXPECT_EQ(corner.listTargetNode[10].pos, Vector2(2, 0.5f));
    // Walking the whole way ends at the last waypoint.
    for (int k = 0; k < 100 && !corner.isEnd(); ++k) corner.forward(1, 0.1f);
    EXPECT_TRUE(corner.isEnd());
    EXPECT_EQ(corner.targetPoint, Vector2(2, 2));
}

}  // namespace
}  // namespace storyworld
