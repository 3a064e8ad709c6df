#include "home/click/polygon_collision_toolkit.h"

#include <cmath>
#include <limits>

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
