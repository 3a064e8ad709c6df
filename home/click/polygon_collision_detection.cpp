#include "home/click/polygon_collision_detection.h"

#include "home/click/polygon_collision_toolkit.h"

namespace home {

namespace {

CollisionClickAsset AssetOf(const std::vector<PolygonCollisionDetection::Outline>& outlines) {
    CollisionClickAsset asset;
    for (const auto& o : outlines) asset.clickData.push_back({o, PolygonCollisionToolkit::MinXValue(o)});
    return asset;
}

std::vector<PolygonCollisionDetection::Outline> OutlinesOf(const CollisionClickAsset& asset) {
    std::vector<PolygonCollisionDetection::Outline> out;
    out.reserve(asset.clickData.size());
    for (const auto& d : asset.clickData) out.push_back(d.points);
    return out;
}

}  // namespace

std::vector<PolygonCollisionDetection::Outline> PolygonCollisionDetection::GetMeshOuterFrame(
    const std::vector<engine::Vector2>& vertices, const std::vector<uint16_t>& triangles) {
    CollisionClickAsset asset;
    PolygonCollisionToolkit::GetMeshOuterFrame(vertices, triangles, asset);
    return OutlinesOf(asset);
}

std::vector<PolygonCollisionDetection::Outline> PolygonCollisionDetection::OptimizationPointSet(
    const std::vector<Outline>& outlines, float optimizeRadius) {
    CollisionClickAsset asset = AssetOf(outlines);
    PolygonCollisionToolkit::OptimizationPointSet(asset, optimizeRadius);
    return OutlinesOf(asset);
}

void PolygonCollisionDetection::Flip(std::vector<Outline>& outlines) {
    for (Outline& o : outlines) o = PolygonCollisionToolkit::Flip(o);
}

bool PolygonCollisionDetection::InOrOutPolygon(const std::vector<Outline>& outlines, engine::Vector2 pos,
                                               engine::Vector2 target) {
    const CollisionClickAsset asset = AssetOf(outlines);
    return PolygonCollisionToolkit::InOrOutPolygon(&asset, pos, target, false);
}

bool PolygonCollisionDetection::Point_In_Polygon_2D(float x, float y, engine::Vector2 pos, const Outline& points) {
    if (points.empty()) return false;
    const PolygonClickData data{points, PolygonCollisionToolkit::MinXValue(points)};
    // The ray runs to 10 beyond the outline's leftmost point.
    return PolygonCollisionToolkit::Point_In_Polygon_2D({x, y}, pos, pos.x + data.minXValue.x - 10, false, data);
}

}  // namespace home
