#include "storyworld/navigation/bezier_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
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

// A walker started over on a new path (a character's next walk) walks it
// exactly as a fresh walker: the same nodes and, step by step, the same
// point, heading and end, whatever the last walk left behind (its segment,
// its kept headings, longer or shorter lists).
TEST(BezierPathTest, AWalkerStartedOverWalksAsAFreshOne) {
    const std::vector<Vector2> east{{0, 0}, {2, 0}}, north{{0, 0}, {0, 2}};
    const std::vector<Vector2> zigzag{{0, 0}, {2, 1.5f}, {4, 0}, {6, 1.5f}, {8, 0}, {8, 4}, {3, 6}};
    const std::vector<Vector2> corner{{1, 1}, {3, 1}, {3, 3}}, single{{5, 5}};
    const std::pair<std::vector<Vector2>, std::vector<Vector2>> cases[] = {
        {east, north},     // the first step lands in the segment the last walk ended in
        {zigzag, east},    // from a long path to a short one
        {east, zigzag},    // and back to corners
        {zigzag, corner},  // corners to other corners
        {corner, single},  // to a path already over
        {single, zigzag},
    };
    auto sameNodes = [](const std::vector<BezierPath::ProcessNode>& a, const std::vector<BezierPath::ProcessNode>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            const auto &x = a[i], &y = b[i];
            const bool heading = std::isnan(x.headingToNext) ? std::isnan(y.headingToNext) : x.headingToNext == y.headingToNext;
            if (!(x.pos == y.pos && x.distence == y.distence && x.distenceToStart == y.distenceToStart &&
                  x.oriDistenceToStart == y.oriDistenceToStart && x.isBezierStart == y.isBezierStart && heading))
                return false;
        }
        return true;
    };
    int n = 0;
    for (const auto& [before, after] : cases) {
        SCOPED_TRACE(++n);
        BezierPath reused(before);
        reused.getStartDegree();
        for (int k = 0; k < 25; ++k) reused.forward(1, 0.1f);
        reused.isEnd();
        reused.Reset(after);
        BezierPath fresh(after);
        EXPECT_TRUE(sameNodes(reused.listTargetNode, fresh.listTargetNode));
        EXPECT_TRUE(sameNodes(reused.listOriginalNode, fresh.listOriginalNode));
        EXPECT_TRUE(sameNodes(reused.listBexierNode, fresh.listBexierNode));
        EXPECT_EQ(reused.path1, fresh.path1);
        EXPECT_EQ(reused.listOriginalPoint, fresh.listOriginalPoint);
        EXPECT_EQ(reused.listBezierPoint, fresh.listBezierPoint);
        EXPECT_EQ(reused.IsStart(), fresh.IsStart());
        EXPECT_EQ(reused.targetPoint, fresh.targetPoint);
        EXPECT_EQ(reused.getStartDegree(), fresh.getStartDegree());
        for (int k = 0; k < 120; ++k) {
            const bool endA = reused.isEnd(), endB = fresh.isEnd();
            ASSERT_EQ(endA, endB) << k;
            ASSERT_EQ(reused.targetPoint, fresh.targetPoint) << k;
            if (endA) break;
            reused.forward(1, 0.1f);
            fresh.forward(1, 0.1f);
            ASSERT_EQ(reused.targetPoint, fresh.targetPoint) << k;
            ASSERT_EQ(reused.targetDegrees, fresh.targetDegrees) << k;
            ASSERT_EQ(reused.currentDistence, fresh.currentDistence) << k;
        }
    }
}

}  // namespace
}  // namespace storyworld
