/*
 * Decides whether a point lies in an outline of polygon and curved bows by looking along lines
 * through that point. The graph test combines an even-odd polygon test with a test per bow, which
 * cuts the vertical through the point with the curve and with its chord, then compares y values.
 * The two intersection helpers fill separate thread-local lists, so one result of each can be held
 * at the same time.
 */
#include "runtime/motion/curve_shade_algrithm.h"

#include <cmath>

namespace Core {

using engine::Vector2;

std::vector<Vector2>& CurveShadeAlgrithm::kInXClampCurveCache() {
    thread_local std::vector<Vector2> cache = [] {
        std::vector<Vector2> v;
        v.reserve(8);
        return v;
    }();
    return cache;
}

std::vector<Vector2>& CurveShadeAlgrithm::kInXClampLineCache() {
    thread_local std::vector<Vector2> cache = [] {
        std::vector<Vector2> v;
        v.reserve(8);
        return v;
    }();
    return cache;
}

bool CurveShadeAlgrithm::PointInPoly(std::span<const Vector2> poly, Vector2 p) {
    bool inside = false;
    if (poly.empty()) return false;
    size_t j = poly.size() - 1;
    for (size_t i = 0; i < poly.size(); j = i++) {
        const Vector2& a = poly[i];
        const Vector2& b = poly[j];
        // Only edges that straddle p.y reach the division, so b.y - a.y is never zero there.
        if ((a.y > p.y) != (b.y > p.y) && p.x - a.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y)) inside = !inside;
    }
    return inside;
}

const std::vector<Vector2>& CurveShadeAlgrithm::InXClamp_Line(Vector2 pos, Vector2 p0, Vector2 p1) {
    auto& out = kInXClampLineCache();
    out.clear();
    constexpr float kMin = 0.00001f;
    if ((p1 - p0).sqrMagnitude() < kMin * kMin) return out;
    // A vertical segment divides by zero here; the infinite or NaN quotient fails the range check
    // below, so no crossing is reported.
    float s = (pos.x - p0.x) / (p1.x - p0.x);
    if (s >= 0 && s <= 1) out.emplace_back(pos.x, p0.y + (p1.y - p0.y) * s);
    return out;
}

const std::vector<Vector2>& CurveShadeAlgrithm::InXClamp_Curve(Vector2 pos, Vector2 p0, Vector2 p1, Vector2 p2) {
    auto& out = kInXClampCurveCache();
    out.clear();
    float a = p0.x - 2 * p1.x + p2.x;
    float b = 2 * p1.x - 2 * p0.x;
    float c = p0.x - pos.x;
    auto take = [&](float t) {
        if (t >= 0 && t <= 1) {
            float u = 1 - t;
            out.emplace_back(pos.x, u * u * p0.y + 2 * t * u * p1.y + t * t * p2.y);
        }
    };
    if (a == 0) {
        // x is linear in t (a control point midway in x, the usual symmetric
        // bow): one root, which the quadratic formula would lose to 0/0.
        if (b != 0) take(-c / b);
        return out;
    }
    // For x = 1 on (0, 0), (4, 2), (0, 4): a = -8, b = 8, c = -1 and d = 32, giving t of about
    // 0.146 and 0.854. When d is 0, the same root is offered twice.
    float d = b * b - 4 * a * c;
    if (d < 0) return out;
    float sq = std::sqrt(d);
    take((sq - b) / (2 * a));
    take((-b - sq) / (2 * a));
    return out;
}

namespace {
bool Between(float v, float a, float b) { return (v >= a && v <= b) || (v >= b && v <= a); }
}  // namespace

bool CurveShadeAlgrithm::PointInCurve(Vector2 pos, Vector2 p0, Vector2 p1, Vector2 p2) {
    const auto& curve = InXClamp_Curve(pos, p0, p1, p2);
    const auto& line = InXClamp_Line(pos, p0, p2);
    if (curve.size() == 1 && line.size() == 1) return Between(pos.y, curve[0].y, line[0].y);
    if (curve.size() == 2) {
        // Where the curve turns back in x, the span between its two crossings is inside whatever
        // the chord does.
        if (Between(pos.y, curve[0].y, curve[1].y)) return true;
        if (line.size() == 1)
            return Between(pos.y, curve[0].y, line[0].y) || Between(pos.y, curve[1].y, line[0].y);
        return false;
    }
    return false;
}

bool CurveShadeAlgrithm::PointInGraph(Vector2 pos, std::span<const Vector2> points,
                                      std::span<const CurveInfo> curveList) {
    if (!PointInPoly(points, pos)) {
        bool inRaised = false;
        for (const auto& c : curveList) {
            if (c.raised && PointInCurve(pos, c.startPos, c.pos, c.endPos)) {
                inRaised = true;
                break;
            }
        }
        if (!inRaised) return false;
    }
    // Inward bows are tested last and for points from either route above, so they also cut into
    // area that an outward bow added.
    for (const auto& c : curveList) {
        if (!c.raised && PointInCurve(pos, c.startPos, c.pos, c.endPos)) return false;
    }
    return true;
}

}  // namespace Core
