/*
 * Evaluates cubic segments from the first four points of a span and samples them at evenly spaced
 * t. Point and segment counts are checked before any indexing or division, and points past the
 * fourth are ignored.
 */
#include "runtime/motion/curve_tool.h"

#include <cmath>
#include <stdexcept>

namespace Core::Manager {

using engine::Vector3;

namespace {
void NeedFour(std::span<const Vector3> points) {
    if (points.size() < 4) throw std::out_of_range("curve needs four control points");
}
void NeedSegments(int segment) {
    if (segment < 1) throw std::invalid_argument("curve sampling needs at least one segment");
}
}  // namespace

Vector3 CurveTool::GetBezierPoint(std::span<const Vector3> p, float t) {
    NeedFour(p);
    float u = 1 - t;
    return u * u * u * p[0] + 3 * u * u * t * p[1] + 3 * u * t * t * p[2] + t * t * t * p[3];
}

std::vector<Vector3> CurveTool::GetBezierPoints(std::span<const Vector3> points, int segment) {
    NeedFour(points);
    NeedSegments(segment);
    std::vector<Vector3> out;
    out.reserve(static_cast<size_t>(segment) + 1);
    for (int i = 0; i <= segment; ++i)
        out.push_back(GetBezierPoint(points, static_cast<float>(i) / static_cast<float>(segment)));
    return out;
}

Vector3 CurveTool::GetCatmullPoint(std::span<const Vector3> p, float t) {
    NeedFour(p);
    // Only negative t is wrapped: -0.25 has floor -1 and becomes 0.75, while 1.5 stays 1.5 and
    // extrapolates.
    float u = t - std::min(std::floor(t), 0.0f);
    float u2 = u * u;
    float u3 = u2 * u;
    Vector3 r = 2 * p[1] + (p[2] - p[0]) * u + (2 * p[0] - 5 * p[1] + 4 * p[2] - p[3]) * u2 +
                (-p[0] + 3 * p[1] - 3 * p[2] + p[3]) * u3;
    return 0.5f * r;
}

std::vector<Vector3> CurveTool::GetCatmullPoints(std::span<const Vector3> points, int segment) {
    NeedFour(points);
    NeedSegments(segment);
    std::vector<Vector3> out;
    out.reserve(static_cast<size_t>(segment) + 1);
    for (int i = 0; i <= segment; ++i)
        out.push_back(GetCatmullPoint(points, static_cast<float>(i) / static_cast<float>(segment)));
    return out;
}

std::vector<Vector3> CurveTool::CatmullPointsToBezier(std::span<const Vector3> c) {
    NeedFour(c);
    // The Catmull-Rom tangent at c[1] is (c[2] - c[0]) / 2, and a cubic Bezier's starting
    // derivative is three times its first control offset, hence the division by 6. The end at c[2]
    // mirrors this.
    return {c[1], c[1] + (c[2] - c[0]) / 6.0f, c[2] + (c[1] - c[3]) / 6.0f, c[2]};
}

}  // namespace Core::Manager
