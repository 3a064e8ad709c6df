#pragma once
// Cubic Bezier and uniform Catmull-Rom segments over a four-point control
// polygon, and the conversion from a Catmull-Rom segment to Bezier points.

#include <span>
#include <vector>

#include "engine/vector.h"

namespace Core::Manager {

class CurveTool {
public:
    using Vector3 = engine::Vector3;

    // points must hold at least four points; fewer throws std::out_of_range.
    static Vector3 GetBezierPoint(std::span<const Vector3> points, float t);
    // segment + 1 points at t = i / segment, both ends included.
    static std::vector<Vector3> GetBezierPoints(std::span<const Vector3> points, int segment);
    // The segment between p1 and p2; negative t uses its fractional part.
    static Vector3 GetCatmullPoint(std::span<const Vector3> points, float t);
    static std::vector<Vector3> GetCatmullPoints(std::span<const Vector3> points, int segment);
    static std::vector<Vector3> CatmullPointsToBezier(std::span<const Vector3> catmull);
};

}  // namespace Core::Manager
