#pragma once
// Point-in-polygon tests of click assets: even-odd rule along a horizontal
// segment from the point leftwards; a point on an edge is inside. Main
// thread; no state.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/vector.h"
#include "home/click/collision_click_asset.h"

namespace home {

class PolygonCollisionToolkit {
public:
    // p0 on the segment p1-p2, ends included (the cross product must be exactly 0).
    static bool IsPointOnLine(engine::Vector2 p0, engine::Vector2 p1, engine::Vector2 p2);
    // Segment p1-p2 meets segment p3-p4.
    static bool IsIntersect(engine::Vector2 p1, engine::Vector2 p2, engine::Vector2 p3, engine::Vector2 p4);
    static bool Point_In_Polygon_2D(engine::Vector2 point, engine::Vector2 pos, float minX, bool flip,
                                    const PolygonClickData& data);
    // The point lies in one outline of the asset placed at curPos (mirrored
    // with flip); false for a null asset.
    static bool InOrOutPolygon(const CollisionClickAsset* asset, engine::Vector2 curPos, engine::Vector2 clickPoint,
                               bool flip);

    // The largest float for an empty list.
    static float GetMinX(const std::vector<engine::Vector2>& points);
    static std::vector<engine::Vector2> Flip(const std::vector<engine::Vector2>& points);
    static int Flip(bool flip) { return flip ? -1 : 1; }

    static constexpr const char* PolygonAssetSuffix = "_cca.asset";
    static constexpr float DefaultOptimizeRadius = 1.0f;

    // An unordered mesh edge, p1 the smaller index.
    struct Edge {
        int32_t p1 = 0, p2 = 0;
        Edge() = default;
        Edge(int32_t a, int32_t b) : p1(a < b ? a : b), p2(a < b ? b : a) {}
        friend bool operator==(const Edge&, const Edge&) = default;
    };

    // The outlines of a triangle mesh: edges shared by two triangles cancel,
    // the rest are chained into closed outlines. A chain that does not close
    // logs "GetMeshOuterFrame Error:FindNextIndex" and ends the extraction;
    // the outlines closed before it stay. Indices past the vertices are
    // refused the same way.
    static void GetMeshOuterFrame(const std::vector<engine::Vector2>& vertices, const std::vector<uint16_t>& triangles,
                                  CollisionClickAsset& asset);
    // Removes the first edge with cur as an end and gives its other end; -1 for none.
    static int32_t FindNextIndex(std::vector<Edge>& edges, int32_t cur);
    // Each outline without the points closer than radius to the last one kept;
    // outlines left with fewer than 2 points are dropped.
    static void OptimizationPointSet(CollisionClickAsset& asset, float optimizeRadius);
    // The click asset path beside an asset: "a/house.png" gives "a/house_cca.asset"; none without a ".".
    static std::optional<std::string> ToClickAssetPath(std::string_view assetPath);
    static engine::Vector2 MinXValue(const std::vector<engine::Vector2>& points) {
        return {GetMinX(points), GetMinX(Flip(points))};
    }
};

}  // namespace home
