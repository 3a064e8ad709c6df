/*
 * Weights the four control points with the cubic Bernstein polynomials, which sum to 1.
 */
#include "runtime/motion/cube_bezier.h"

#include <algorithm>

namespace Core {

engine::Vector2 CubeBezier::GetCurvePercent(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    float u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

}  // namespace Core
