#pragma once
// One cubic curve P(t) = A t^3 + B t^2 + C t + D with arc-length
// reparametrisation, for tweens that move at constant speed along a curve.
// The Gauss-Legendre table keeps its shipped single-precision values.

#include <array>
#include <span>
#include <utility>
#include <vector>

#include "engine/vector.h"

namespace Core::Manager {

class ParametricCurve {
public:
    using Vector3 = engine::Vector3;

    static ParametricCurve CreateByBezier(std::span<const Vector3> points);
    static ParametricCurve CreateByCatmull(std::span<const Vector3> points);

    Vector3 GetPoint(float t) const;
    Vector3 GetPointDer(float t) const;
    // Length from 0 to t by the 10-point Gauss-Legendre rule.
    float GetArcLength(float t) const;
    float T2S(float t) const;
    float T2SDer(float t) const;
    // s clamped to [0, 1], then four Newton steps from t = s (not clamped).
    float S2T(float s) const;
    std::vector<float> SToTs(std::span<const float> s) const;
    Vector3 GetPointByS(float s) const;
    // segment + 1 points at s = i / segment: (nearly) equal spacing along the curve.
    std::vector<Vector3> GetPointsByS(int segment) const;

    std::array<Vector3, 4> points{};
    Vector3 A, B, C, D;
    float arcLength = 0;

    // (weight, node) pairs.
    static constexpr std::array<std::pair<float, float>, 10> gaussWX = {{
        {0.29552424f, -0.14887434f},
        {0.29552424f, 0.14887434f},
        {0.26926672f, -0.4333954f},
        {0.26926672f, 0.4333954f},
        {0.21908636f, -0.67940956f},
        {0.21908636f, 0.67940956f},
        {0.14945135f, -0.86506337f},
        {0.14945135f, 0.86506337f},
        {0.06667134f, -0.9739065f},
        {0.06667134f, 0.9739065f},
    }};
};

}  // namespace Core::Manager
