/*
 * Answers outline questions by wrapping plain point lists in a temporary CollisionClickAsset,
 * letting PolygonCollisionToolkit work on it and copying the points back out. The range test skips
 * that detour: it casts its own horizontal ray and takes only the edge check and the leftmost x
 * from the toolkit. Flip replaces the caller's lists, while the other methods leave their input
 * alone.
 */
#include "home/click/polygon_collision_detection.h"

#include "home/click/polygon_collision_toolkit.h"

namespace home {

namespace {

CollisionClickAsset AssetOf(const std::vector<PolygonCollisionDetection::Outline>& outlines) {
    CollisionClickAsset asset;
    // Both minimums have to be filled in here, because the toolkit's point test ends its ray at
    // the stored value and does not look for it in the points.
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
    const engine::Vector2 point{x, y};
    // The ray runs to 10 beyond the outline's leftmost point.
    const engine::Vector2 rayEnd{pos.x + PolygonCollisionToolkit::GetMinX(points) - 10, y};
    // With the unit square at pos (0, 0) and the point (0.5, 0.5) the ray ends at x = -10; it
    // crosses the left edge but not the right one, so count is 1 and the point is inside.
    int count = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const engine::Vector2 a{pos.x + points[i].x, pos.y + points[i].y};
        const engine::Vector2 b{pos.x + points[(i + 1) % points.size()].x, pos.y + points[(i + 1) % points.size()].y};
        if (PolygonCollisionToolkit::IsPointOnLine(point, a, b)) return true;
        // A horizontal edge runs along the ray and has no single crossing; a point lying on it was
        // answered one line above.
        if (a.y == b.y) continue;
        if (IsIntersect(a, b, point, rayEnd)) ++count;
    }
    return count % 2 == 1;
}

// Solves for the common point: u is its fraction along p3-p4, t its fraction along p1-p2, and both
// must lie in 0 to 1, ends included. Parallel segments give den 0 and count as not meeting.
bool PolygonCollisionDetection::IsIntersect(engine::Vector2 p1, engine::Vector2 p2, engine::Vector2 p3, engine::Vector2 p4) {
    const float dx = p2.x - p1.x, dy = p2.y - p1.y;
    const float den = (p4.y - p3.y) * dx - (p4.x - p3.x) * dy;
    if (den == 0.0f) return false;
    const float u = ((p1.y - p3.y) * dx - (p1.x - p3.x) * dy) / den;
    if (u < 0.0f) return false;
    const float t = ((p1.y - p3.y) * (p4.x - p3.x) - (p1.x - p3.x) * (p4.y - p3.y)) / den;
    return t >= 0.0f && t <= 1.0f && u <= 1.0f;
}

}  // namespace home
