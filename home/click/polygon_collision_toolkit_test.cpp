// Click polygons: point-in-polygon with edges, vertices on the ray and
// mirroring, and the extend component's bounds.

#include "home/click/polygon_collision_toolkit.h"

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/testing/engine_fixture.h"
#include "home/click/iso_object_click_asset_extend.h"

namespace home {
namespace {
namespace polygon_collision_toolkit_test {

using engine::Vector2;

PolygonClickData Outline(std::vector<Vector2> pts) {
    PolygonClickData d;
    d.points = std::move(pts);
    d.minXValue = {PolygonCollisionToolkit::GetMinX(d.points),
                   PolygonCollisionToolkit::GetMinX(PolygonCollisionToolkit::Flip(d.points))};
    return d;
}

TEST(PolygonCollisionToolkit, UnitSquareInsideOutsideEdgesAndMirror) {
    CollisionClickAsset square;
    square.clickData.push_back(Outline({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    const Vector2 pos{5, 0};
    struct Case {
        Vector2 point;
        bool flip;
        bool inside;
    } cases[] = {
        {{5.5f, 0.5f}, false, true},  {{4.5f, 0.5f}, false, false}, {{6.5f, 0.5f}, false, false},
        {{5.5f, 1.5f}, false, false}, {{5.0f, 0.5f}, false, true},  {{6.0f, 1.0f}, false, true},  // edge, vertex
        {{5.5f, 0.0f}, false, true},  {{4.5f, 0.5f}, true, true},   {{5.5f, 0.5f}, true, false},
        {{4.0f, 0.0f}, true, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PolygonCollisionToolkit::InOrOutPolygon(&square, pos, c.point, c.flip), c.inside)
            << c.point.x << "," << c.point.y << " flip " << c.flip;
    EXPECT_FALSE(PolygonCollisionToolkit::InOrOutPolygon(nullptr, pos, {5.5f, 0.5f}, false));
}

TEST(PolygonCollisionToolkit, RayThroughVerticesCountsEachCrossingOnce) {
    // A diamond: the ray from (0, 0) leftwards passes its left vertex; a
    // concave notch puts a vertex on the ray from the inside point.
    CollisionClickAsset diamond;
    diamond.clickData.push_back(Outline({{0, -1}, {1, 0}, {0, 1}, {-1, 0}}));
    EXPECT_TRUE(PolygonCollisionToolkit::InOrOutPolygon(&diamond, {0, 0}, {0.2f, 0.0f}, false));
    EXPECT_FALSE(PolygonCollisionToolkit::InOrOutPolygon(&diamond, {0, 0}, {2.0f, 0.0f}, false));

    CollisionClickAsset notch;  // a W-shaped top: vertex (1, 1) dips to the ray at y = 1
    notch.clickData.push_back(Outline({{0, 0}, {2, 0}, {2, 2}, {1, 1}, {0, 2}}));
    EXPECT_TRUE(PolygonCollisionToolkit::InOrOutPolygon(&notch, {0, 0}, {1.5f, 1.0f}, false));
    EXPECT_FALSE(PolygonCollisionToolkit::InOrOutPolygon(&notch, {0, 0}, {1.0f, 1.5f}, false));
    EXPECT_TRUE(PolygonCollisionToolkit::InOrOutPolygon(&notch, {0, 0}, {1.0f, 1.0f}, false));
}

TEST(PolygonCollisionToolkit, PointLeftOfAVerticalLeftEdgeIsOutside) {
    // Far from the origin the clamped edge direction no longer pushes the
    // crossing past the segment's end, so the left edge would be counted.
    CollisionClickAsset square;
    square.clickData.push_back(Outline({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    for (float x : {2.5f, 50.0f, 101.9f})
        EXPECT_FALSE(PolygonCollisionToolkit::InOrOutPolygon(&square, {102, 0}, {x, 0.5f}, false)) << x;
    EXPECT_TRUE(PolygonCollisionToolkit::InOrOutPolygon(&square, {102, 0}, {102.0f, 0.5f}, false));
}

TEST(PolygonCollisionToolkit, AnyOutlineOfTheAssetCounts) {
    CollisionClickAsset two;
    two.clickData.push_back(Outline({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    two.clickData.push_back(Outline({{3, 0}, {4, 0}, {4, 1}, {3, 1}}));
    EXPECT_TRUE(PolygonCollisionToolkit::InOrOutPolygon(&two, {0, 0}, {3.5f, 0.5f}, false));
    EXPECT_FALSE(PolygonCollisionToolkit::InOrOutPolygon(&two, {0, 0}, {2.0f, 0.5f}, false));
}

class ClickAssetExtendTest : public engine::testing::EngineTest {};

TEST_F(ClickAssetExtendTest, GetClickAssetOutsideTheListIsNull) {
    auto* ext = engine::GameObject::Create("ext")->AddComponent<IsoObjectClickAssetExtend>();
    ext->AddClickAsset(std::make_shared<CollisionClickAsset>());
    EXPECT_EQ(ext->GetClickAssetCount(), 1);
    EXPECT_NE(ext->GetClickAsset(0), nullptr);
    EXPECT_EQ(ext->GetClickAsset(-1), nullptr);
    EXPECT_EQ(ext->GetClickAsset(1), nullptr);
}

TEST(PolygonCollisionToolkit, MeshOutlinesOfASquareAHoleAndAnOpenChain) {
    using V = engine::Vector2;
    engine::ScopedLogCapture cap;
    CollisionClickAsset asset;
    // Two triangles of a square: one outline of its 4 corners.
    PolygonCollisionToolkit::GetMeshOuterFrame({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0, 1, 2, 0, 2, 3}, asset);
    ASSERT_EQ(asset.clickData.size(), 1u);
    EXPECT_EQ(asset.clickData[0].points.size(), 4u);
    EXPECT_EQ(asset.clickData[0].minXValue, (V{0, -1}));
    EXPECT_TRUE(PolygonCollisionToolkit::InOrOutPolygon(&asset, {5, 0}, {5.5f, 0.5f}, false));

    // A frame of 8 triangles round a square hole: the outer and the inner outline.
    const std::vector<V> ring = {{0, 0}, {3, 0}, {3, 3}, {0, 3}, {1, 1}, {2, 1}, {2, 2}, {1, 2}};
    const std::vector<uint16_t> frame = {0, 1, 5, 0, 5, 4, 1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7};
    PolygonCollisionToolkit::GetMeshOuterFrame(ring, frame, asset);
    ASSERT_EQ(asset.clickData.size(), 2u);
    EXPECT_EQ(asset.clickData[0].points.size() + asset.clickData[1].points.size(), 8u);
    EXPECT_FALSE(cap.Contains("FindNextIndex"));

    // A closed triangle, then a chain that does not close: the first stays, the error is logged.
    PolygonCollisionToolkit::GetMeshOuterFrame({{0, 0}, {1, 0}, {0, 1}}, {0, 1, 2}, asset);
    ASSERT_EQ(asset.clickData.size(), 1u);
    std::vector<PolygonCollisionToolkit::Edge> open = {{0, 1}, {1, 2}};
    EXPECT_EQ(PolygonCollisionToolkit::FindNextIndex(open, 1), 0);
    EXPECT_EQ(PolygonCollisionToolkit::FindNextIndex(open, 0), -1);
    PolygonCollisionToolkit::GetMeshOuterFrame({{0, 0}, {1, 0}, {0, 1}, {5, 5}}, {0, 1, 2, 0, 1, 200}, asset);
    EXPECT_TRUE(cap.Contains("GetMeshOuterFrame Error:FindNextIndex"));
    EXPECT_TRUE(asset.clickData.empty());  // an index past the vertices ends it at once
}

TEST(PolygonCollisionToolkit, SimplifyingKeepsCornersAndDropsOnePointOutlines) {
    using V = engine::Vector2;
    CollisionClickAsset asset;
    asset.clickData.push_back({{{0, 0}, {0.5f, 0}, {2, 0}, {2, 2}, {0, 2}}, {}});
    asset.clickData.push_back({{{0, 0}, {0.1f, 0}, {0.2f, 0.1f}}, {}});
    PolygonCollisionToolkit::OptimizationPointSet(asset, 1);
    ASSERT_EQ(asset.clickData.size(), 1u);
    EXPECT_EQ(asset.clickData[0].points, (std::vector<V>{{0, 0}, {2, 0}, {2, 2}, {0, 2}}));
    EXPECT_EQ(asset.clickData[0].minXValue, (V{0, -2}));
    EXPECT_EQ(PolygonCollisionToolkit::ToClickAssetPath("Assets/a.b/house.png"), "Assets/a.b/house_cca.asset");
    EXPECT_EQ(PolygonCollisionToolkit::ToClickAssetPath("house"), std::nullopt);
}

}  // namespace polygon_collision_toolkit_test
}  // namespace
}  // namespace home
