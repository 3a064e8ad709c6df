/*
 * Tests points against a polygon and finds where a segment crosses its outline, treating the last
 * vertex as joined to the first.
 */
#include "story/npc/balloon_geometry.h"

namespace story {

// Counts edges to the right of the point; an odd count means inside. The one-sided y comparison
// counts a shared vertex once and rules out division by zero.
bool BalloonGeometry::Pnpoly(std::span<const engine::Vector2> poly, engine::Vector2 point) {
    bool inside = false;
    const size_t n = poly.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const engine::Vector2 a = poly[i], b = poly[j];
        if ((a.y > point.y) != (b.y > point.y) && point.x < a.x + (b.x - a.x) * (point.y - a.y) / (b.y - a.y))
            inside = !inside;
    }
    return inside;
}

bool BalloonGeometry::get_line_intersection(engine::Vector2 p0, engine::Vector2 p1, engine::Vector2 p2,
                                            engine::Vector2 p3, engine::Vector2& p) {
    p = engine::Vector2::zero();
    const engine::Vector2 s1 = p1 - p0, s2 = p3 - p2;
    const float d = s1.x * s2.y - s1.y * s2.x;
    if (d == 0) return false;
    // s runs along p2-p3 and t along p0-p1. Segments (0, 0)-(2, 2) and (0, 2)-(2, 0) give d = -8,
    // s = t = 0.5 and p = (1, 1).
    const float s = (s1.x * (p0.y - p2.y) - s1.y * (p0.x - p2.x)) / d;
    const float t = (s2.x * (p0.y - p2.y) - s2.y * (p0.x - p2.x)) / d;
    if (s < 0 || s > 1 || t < 0 || t > 1) return false;
    p = p0 + s1 * t;
    return true;
}

engine::Vector2 BalloonGeometry::GetCloserEdgePoint(engine::Vector2 start, engine::Vector2 end,
                                                    std::span<const engine::Vector2> poly) {
    engine::Vector2 best = engine::Vector2::zero();
    bool found = false;
    float bestDist = 0;
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        engine::Vector2 hit;
        if (!get_line_intersection(start, end, poly[i], poly[(i + 1) % n], hit)) continue;
        // Squared distance is enough for comparing.
        const float dist = (hit - end).sqrMagnitude();
        if (!found || dist < bestDist) {
            best = hit;
            bestDist = dist;
            found = true;
        }
    }
    return best;
}

}  // namespace story
