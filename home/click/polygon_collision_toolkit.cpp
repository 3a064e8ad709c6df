/*
 * Decides whether a click falls inside a polygon outline, and builds and thins such outlines from
 * triangle meshes. InOrOutPolygon tries the outlines of an asset in turn, gives
 * Point_In_Polygon_2D the stored leftmost x for the plain or the mirrored form, and stops at the
 * first hit. GetMeshOuterFrame and OptimizationPointSet store that x with each outline they
 * produce, so code that changes points elsewhere must renew minXValue as well.
 */
#include "home/click/polygon_collision_toolkit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "runtime/logging/debug.h"

namespace home {

using engine::Vector2;

namespace {
// Below the smallest positive float: only an exact zero passes.
bool IsZero(float v) { return std::fabs(v) < std::numeric_limits<float>::denorm_min(); }
}  // namespace

bool PolygonCollisionToolkit::IsPointOnLine(Vector2 p0, Vector2 p1, Vector2 p2) {
    return (p1.x - p0.x) * (p2.x - p0.x) <= 0.0f &&
           IsZero((p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x)) &&
           (p1.y - p0.y) * (p2.y - p0.y) <= 0.0f;
}

bool PolygonCollisionToolkit::IsIntersect(Vector2 p1, Vector2 p2, Vector2 p3, Vector2 p4) {
    float dx = p2.x - p1.x;
    // A part of p1-p2 shorter than 0.000001 is replaced by +0.000001 whatever its sign, so a
    // vertical edge is worked out as a very slightly slanted one.
    if (std::fabs(dx) < 0.000001f) dx = 0.000001f;
    float dy = p2.y - p1.y;
    if (std::fabs(dy) < 0.000001f) dy = 0.000001f;
    float den = (p4.y - p3.y) * dx - (p4.x - p3.x) * dy;
    if (den == 0.0f) return false;
    float u = ((p1.y - p3.y) * dx - (p1.x - p3.x) * dy) / den;
    if (u < 0.0f) return false;
    float t = ((p1.y - p3.y) * (p4.x - p3.x) - (p1.x - p3.x) * (p4.y - p3.y)) / den;
    return t >= 0.0f && t <= 1.0f && u <= 1.0f;
}

bool PolygonCollisionToolkit::Point_In_Polygon_2D(Vector2 point, Vector2 pos, float minX, bool flip,
                                                  const PolygonClickData& data) {
    const auto& pts = data.points;
    // Left of the outline's leftmost point nothing is inside; the segment to
    // minX would then run rightwards and could count the left edge it ends on.
    if (point.x < minX) return false;
    const float s = static_cast<float>(Flip(flip));
    // minX already includes the placement, added by InOrOutPolygon, whereas the points below still
    // need pos and the mirror sign.
    const Vector2 rayEnd{minX, point.y};
    int count = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        const Vector2& a0 = pts[i];
        const Vector2& b0 = pts[(i + 1) % pts.size()];
        Vector2 a{pos.x + s * a0.x, pos.y + a0.y};
        Vector2 b{pos.x + s * b0.x, pos.y + b0.y};
        if (IsPointOnLine(point, a, b)) return true;
        if (IsZero(a.y - b.y)) continue;
        // A vertex on the ray counts only as the upper end of its edge.
        if (IsPointOnLine(a, point, rayEnd)) {
            // In the diamond (0, -1), (1, 0), (0, 1), (-1, 0) with the point (0.2, 0), the vertex
            // (-1, 0) is the upper end of one edge and the lower end of the other: it counts once
            // and the point is inside. A tip whose two edges both go up counts 0, one whose edges
            // both go down counts 2, so the parity holds.
            if (a.y > b.y) ++count;
        } else if (IsPointOnLine(b, point, rayEnd)) {
            if (b.y > a.y) ++count;
        } else if (IsIntersect(a, b, point, rayEnd)) {
            ++count;
        }
    }
    return count % 2 == 1;
}

bool PolygonCollisionToolkit::InOrOutPolygon(const CollisionClickAsset* asset, Vector2 curPos, Vector2 clickPoint,
                                             bool flip) {
    if (!asset) return false;
    for (const auto& data : asset->clickData) {
        // minXValue.y is the smallest x after mirroring, which is minus the largest x. The unit
        // square stores (0, -1), so placed at x = 5 its minX is 5 plain and 4 mirrored.
        float minX = curPos.x + (flip ? data.minXValue.y : data.minXValue.x);
        if (Point_In_Polygon_2D(clickPoint, curPos, minX, flip, data)) return true;
    }
    return false;
}

float PolygonCollisionToolkit::GetMinX(const std::vector<Vector2>& points) {
    float m = std::numeric_limits<float>::max();
    for (const auto& p : points) m = std::fmin(m, p.x);
    return m;
}

std::vector<Vector2> PolygonCollisionToolkit::Flip(const std::vector<Vector2>& points) {
    std::vector<Vector2> out;
    out.reserve(points.size());
    for (const auto& p : points) out.push_back({-p.x, p.y});
    return out;
}

}  // namespace home

namespace home {

int32_t PolygonCollisionToolkit::FindNextIndex(std::vector<Edge>& edges, int32_t cur) {
    for (size_t i = 0; i < edges.size(); ++i) {
        // Copied, not referenced, because the erase below shifts the later edges into this place.
        const Edge e = edges[i];
        if (e.p1 != cur && e.p2 != cur) continue;
        edges.erase(edges.begin() + static_cast<std::ptrdiff_t>(i));
        return e.p1 == cur ? e.p2 : e.p1;
    }
    return -1;
}

void PolygonCollisionToolkit::GetMeshOuterFrame(const std::vector<Vector2>& vertices,
                                                const std::vector<uint16_t>& triangles, CollisionClickAsset& asset) {
    // Boundary edges in the order first met; a shared edge toggles out.
    std::vector<Edge> edges;
    // Edge sorts its two indices, so the winding of the triangles does not matter. Triangles 0,1,2
    // and 0,2,3 add 0-1, 1-2 and 0-2, then cancel 0-2 and add 2-3 and 0-3, which leaves the
    // square's four sides.
    auto toggle = [&](Edge e) {
        for (size_t i = 0; i < edges.size(); ++i)
            if (edges[i] == e) {
                edges.erase(edges.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        edges.push_back(e);
    };
    // Cleared before the index check, so a refused mesh leaves no outlines of an earlier one
    // behind.
    asset.clickData.clear();
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const int32_t i0 = triangles[t], i1 = triangles[t + 1], i2 = triangles[t + 2];
        if (static_cast<size_t>(std::max({i0, i1, i2})) >= vertices.size()) {
            Debug::LogError("GetMeshOuterFrame Error:FindNextIndex");
            return;
        }
        toggle({i1, i0});
        toggle({i2, i1});
        toggle({i0, i2});
    }
    while (!edges.empty()) {
        // From 0-1, 1-2, 2-3, 0-3 the walk starts at 0 and goes 1, 2, 3 and back to 0; the start
        // is not stored twice. Each step uses up an edge, so the walk must end.
        const int32_t start = edges.front().p1;
        PolygonClickData outline;
        outline.points.push_back(vertices[static_cast<size_t>(start)]);
        int32_t next = FindNextIndex(edges, start);
        while (next != start) {
            if (next < 0) {
                Debug::LogError("GetMeshOuterFrame Error:FindNextIndex");
                return;
            }
            outline.points.push_back(vertices[static_cast<size_t>(next)]);
            next = FindNextIndex(edges, next);
        }
        outline.minXValue = MinXValue(outline.points);
        asset.clickData.push_back(std::move(outline));
    }
}

void PolygonCollisionToolkit::OptimizationPointSet(CollisionClickAsset& asset, float radius) {
    auto dist = [](Vector2 a, Vector2 b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y)); };
    std::vector<PolygonClickData> kept;
    for (const PolygonClickData& d : asset.clickData) {
        const std::vector<Vector2>& p = d.points;
        const size_t n = p.size();
        PolygonClickData out;
        size_t index = 0;
        while (index < n) {
            if (index == n - 1 && dist(p[index], p[0]) >= radius) {
                out.points.push_back(p[index]);
                break;
            }
            out.points.push_back(p[index]);
            const Vector2 at = p[index];
            // With radius 1, (0.5, 0) is skipped after (0, 0) and the walk goes on at (2, 0).
            size_t j = index + 1;
            while (j < n && dist(p[j], at) < radius) ++j;
            if (j >= n) break;  // the skip reached past the last point
            index = j;
        }
        if (out.points.size() < 2) continue;
        out.minXValue = MinXValue(out.points);
        kept.push_back(std::move(out));
    }
    asset.clickData = std::move(kept);
}

std::optional<std::string> PolygonCollisionToolkit::ToClickAssetPath(std::string_view assetPath) {
    // Searching from the end keeps dots in folder names: "Assets/a.b/house.png" loses only ".png".
    const size_t dot = assetPath.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    return std::string(assetPath.substr(0, dot)) + PolygonAssetSuffix;
}

}  // namespace home
