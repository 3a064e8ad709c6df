#pragma once
// An easing curve: the cubic Bezier from (0, 0) to (1, 1) through p1 and p2.

#include "engine/vector.h"

namespace Core {

class CubeBezier {
public:
    using Vector2 = engine::Vector2;
    CubeBezier(Vector2 p1_, Vector2 p2_) : p1(p1_), p2(p2_) {}
    // t clamped to [0, 1]; the 2D point of the curve at t.
    Vector2 GetCurvePercent(float t) const;

    Vector2 p0{0, 0};
    Vector2 p1;
    Vector2 p2;
    Vector2 p3{1, 1};
};

}  // namespace Core
