#pragma once
// Point-in-shape tests for outlines whose edges may bow outwards (adding
// area) or inwards (removing it), each bow a three-point curve.
//
// The InXClamp results are per-thread scratch lists, refilled by each call;
// read them before the next call on the same thread.

#include <span>
#include <vector>

#include "engine/vector.h"

namespace Core {

struct CurveInfo {
    engine::Vector2 startPos;
    engine::Vector2 endPos;
    engine::Vector2 pos;  // control point
    bool raised = false;  // true: bows outwards
};

class CurveShadeAlgrithm {
public:
    using Vector2 = engine::Vector2;

    // Even-odd crossing test; an empty polygon answers false.
    static bool PointInPoly(std::span<const Vector2> polyPoints, Vector2 point);
    // Crossing of the vertical line x = pos.x with the segment p0-p1.
    static const std::vector<Vector2>& InXClamp_Line(Vector2 pos, Vector2 p0, Vector2 p1);
    // Crossings of x = pos.x with the curve p0, p1, p2 (root t1 first).
    static const std::vector<Vector2>& InXClamp_Curve(Vector2 pos, Vector2 p0, Vector2 p1, Vector2 p2);
    // Whether pos lies between the curve and its chord p0-p2 on its vertical.
    static bool PointInCurve(Vector2 pos, Vector2 p0, Vector2 p1, Vector2 p2);
    // Polygon plus outward bows minus inward bows.
    static bool PointInGraph(Vector2 pos, std::span<const Vector2> points, std::span<const CurveInfo> curveList);

    static std::vector<Vector2>& kInXClampCurveCache();
    static std::vector<Vector2>& kInXClampLineCache();
};

}  // namespace Core
