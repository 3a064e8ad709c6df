/*
 * Four control points are turned into the coefficients of a cubic, and the total length is stored
 * with them. A distance fraction s is then converted to the parameter t by Newton's method on the
 * integrated length, and the point is evaluated at that t. The factories set the coefficients
 * before measuring, because the length integral reads them.
 */
#include "runtime/motion/parametric_curve.h"

#include <algorithm>
#include <stdexcept>

namespace Core::Manager {

using engine::Vector3;

namespace {
void NeedFourPoints(std::span<const Vector3> points) {
    if (points.size() < 4) throw std::out_of_range("curve needs four control points");
}
}  // namespace

ParametricCurve ParametricCurve::CreateByBezier(std::span<const Vector3> p) {
    NeedFourPoints(p);
    ParametricCurve c;
    std::copy_n(p.begin(), 4, c.points.begin());
    c.A = -p[0] + 3 * p[1] - 3 * p[2] + p[3];
    c.B = 3 * p[0] - 6 * p[1] + 3 * p[2];
    c.C = 3 * p[1] - 3 * p[0];
    c.D = p[0];
    c.arcLength = c.GetArcLength(1);
    return c;
}

// The curve runs from p[1] to p[2]; the outer points just shape the tangents. At t = 1 the
// coefficients add up to p[2].
ParametricCurve ParametricCurve::CreateByCatmull(std::span<const Vector3> p) {
    NeedFourPoints(p);
    ParametricCurve c;
    std::copy_n(p.begin(), 4, c.points.begin());
    c.A = 0.5f * (-p[0] + 3 * p[1] - 3 * p[2] + p[3]);
    c.B = 0.5f * (2 * p[0] - 5 * p[1] + 4 * p[2] - p[3]);
    c.C = 0.5f * (p[2] - p[0]);
    c.D = p[1];
    c.arcLength = c.GetArcLength(1);
    return c;
}

Vector3 ParametricCurve::GetPoint(float t) const { return A * (t * t * t) + B * (t * t) + C * t + D; }

Vector3 ParametricCurve::GetPointDer(float t) const { return 3 * A * (t * t) + 2 * B * t + C; }

float ParametricCurve::GetArcLength(float t) const {
    float h = t / 2;
    float sum = 0;
    // Maps the nodes from [-1, 1] to [0, t]; the factor h outside the sum scales the weights to
    // match.
    for (const auto& [w, x] : gaussWX) sum += w * GetPointDer(h + h * x).magnitude();
    return h * sum;
}

float ParametricCurve::T2S(float t) const { return GetArcLength(t) / arcLength; }

float ParametricCurve::T2SDer(float t) const { return GetPointDer(t).magnitude() / arcLength; }

float ParametricCurve::S2T(float s) const {
    s = std::clamp(s, 0.0f, 1.0f);
    // At constant speed s equals t, so this guess is already exact there and close on gentle
    // curves.
    float t = s;
    for (int i = 0; i < 4; ++i) t = t - (GetArcLength(t) / arcLength - s) / T2SDer(t);
    return t;
}

std::vector<float> ParametricCurve::SToTs(std::span<const float> s) const {
    std::vector<float> out;
    out.reserve(s.size());
    for (float v : s) out.push_back(S2T(v));
    return out;
}

Vector3 ParametricCurve::GetPointByS(float s) const { return GetPoint(S2T(s)); }

std::vector<Vector3> ParametricCurve::GetPointsByS(int segment) const {
    if (segment < 1) throw std::invalid_argument("curve sampling needs at least one segment");
    std::vector<Vector3> out;
    out.reserve(static_cast<size_t>(segment) + 1);
    for (int i = 0; i <= segment; ++i) out.push_back(GetPointByS(static_cast<float>(i) / static_cast<float>(segment)));
    return out;
}

}  // namespace Core::Manager
