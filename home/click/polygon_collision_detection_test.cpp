#include "home/click/polygon_collision_detection.h"

#include <gtest/gtest.h>

#include "engine/testing/engine_fixture.h"

namespace home {
namespace {
namespace polygon_collision_detection_test {

using engine::Vector2;

class Detection : public engine::testing::EngineTest {};

TEST_F(Detection, ASquareFromTwoTrianglesIsTestedPlacedAndMirrored) {
    const std::vector<Vector2> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    auto outlines = PolygonCollisionDetection::GetMeshOuterFrame(square, {0, 1, 2, 0, 2, 3});
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_EQ(outlines[0].size(), 4u);
    const Vector2 pos{5, 0};
    EXPECT_TRUE(PolygonCollisionDetection::InOrOutPolygon(outlines, pos, {5.5f, 0.5f}));
    EXPECT_TRUE(PolygonCollisionDetection::InOrOutPolygon(outlines, pos, {6, 1}));  // a corner is inside
    EXPECT_FALSE(PolygonCollisionDetection::InOrOutPolygon(outlines, pos, {4.5f, 0.5f}));
    PolygonCollisionDetection::Flip(outlines);
    EXPECT_TRUE(PolygonCollisionDetection::InOrOutPolygon(outlines, pos, {4.5f, 0.5f}));
    EXPECT_FALSE(PolygonCollisionDetection::InOrOutPolygon(outlines, pos, {5.5f, 0.5f}));

    // The world switcher's form: a point and an offset.
    EXPECT_TRUE(PolygonCollisionDetection::Point_In_Polygon_2D(0.5f, 0.5f, Vector2{0, 0}, square));
    EXPECT_TRUE(PolygonCollisionDetection::Point_In_Polygon_2D(10.5f, 0.5f, 10, 0, square));
    EXPECT_FALSE(PolygonCollisionDetection::Point_In_Polygon_2D(1.5f, 0.5f, Vector2{0, 0}, square));
    EXPECT_FALSE(PolygonCollisionDetection::Point_In_Polygon_2D(0.5f, 0.5f, Vector2{0, 0}, {}));
}

// The range test counts every edge its ray meets, so a ray through a vertex
// counts both edges of it; the pick's test counts the vertex once.
TEST_F(Detection, TheRangeTestCountsAVertexOnTheRayForBothItsEdges) {
    const std::vector<Vector2> diamond = {{0, 1}, {1, 0}, {2, 1}, {1, 2}};
    EXPECT_FALSE(PolygonCollisionDetection::Point_In_Polygon_2D(1.5f, 1, Vector2{0, 0}, diamond));
    EXPECT_TRUE(PolygonCollisionDetection::Point_In_Polygon_2D(1.5f, 1.25f, Vector2{0, 0}, diamond));
    EXPECT_TRUE(PolygonCollisionDetection::Point_In_Polygon_2D(0, 1, Vector2{0, 0}, diamond));  // the vertex itself
    EXPECT_TRUE(PolygonCollisionDetection::InOrOutPolygon({diamond}, Vector2{0, 0}, {1.5f, 1}));
}

TEST_F(Detection, AnOpenChainKeepsTheOutlinesClosedBeforeItAndSimplifyingDropsNearPoints) {
    // Two separate squares, then a lone triangle edge chain broken by an index past the vertices.
    const std::vector<Vector2> v = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {3, 0}, {4, 0}, {4, 1}, {3, 1}};
    const auto two = PolygonCollisionDetection::GetMeshOuterFrame(v, {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7});
    EXPECT_EQ(two.size(), 2u);
    const auto broken = PolygonCollisionDetection::GetMeshOuterFrame(v, {0, 1, 2, 0, 2, 3, 4, 5, 40});
    EXPECT_LE(broken.size(), 1u);
    EXPECT_TRUE(log_.Contains("GetMeshOuterFrame Error:FindNextIndex"));
    const std::vector<PolygonCollisionDetection::Outline> dense = {{{0, 0}, {0.01f, 0}, {1, 0}, {1, 1}, {0, 1}}};
    const auto simple = PolygonCollisionDetection::OptimizationPointSet(dense, 0.1f);
    ASSERT_EQ(simple.size(), 1u);
    EXPECT_EQ(simple[0].size(), 4u);
}

}  // namespace polygon_collision_detection_test
}  // namespace
}  // namespace home
