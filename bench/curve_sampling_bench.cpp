// Constant-speed sampling of cubic curves: arc-length reparametrisation by
// Gauss-Legendre quadrature and Newton steps, as tweens along uniform paths
// do every frame.
#include <benchmark/benchmark.h>

#include <array>

#include "runtime/motion/curve_tool.h"
#include "runtime/motion/parametric_curve.h"

namespace {

using Core::Manager::CurveTool;
using Core::Manager::ParametricCurve;
using engine::Vector3;

// Four control points shared by all the benchmarks, which time building a curve, taking one point
// by arc length, and taking a whole row of points. The plain Bezier sampling at the end shows what
// the even spacing costs.
const std::array<Vector3, 4> kPoly = {{{0, 0, 0}, {1, 2, 0.5f}, {3, -2, 1}, {4, 0, 0}}};

void BM_CreateByBezier(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ParametricCurve::CreateByBezier(kPoly));
}
BENCHMARK(BM_CreateByBezier);

void BM_PointByS(benchmark::State& state) {
    // Built once outside the loop, so only the sampling is timed.
    auto curve = ParametricCurve::CreateByBezier(kPoly);
    float s = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(curve.GetPointByS(s));
        s += 0.001f;
        // Keeps s between 0 and 1: it climbs in steps of 0.001 and starts again after about a
        // thousand passes, so the time averages over the whole curve.
        if (s > 1) s = 0;
    }
}
BENCHMARK(BM_PointByS);

void BM_PointsByS(benchmark::State& state) {
    auto curve = ParametricCurve::CreateByCatmull(kPoly);
    const int segments = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(curve.GetPointsByS(segments));
    // A row of n segments has n + 1 points, both ends included: 10 segments count as 11 items.
    state.SetItemsProcessed(state.iterations() * (segments + 1));
}
BENCHMARK(BM_PointsByS)->Arg(10)->Arg(100)->Arg(1000);

// The uneven sampling beside it, for scale.
void BM_BezierPoints(benchmark::State& state) {
    const int segments = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(CurveTool::GetBezierPoints(kPoly, segments));
    state.SetItemsProcessed(state.iterations() * (segments + 1));
}
BENCHMARK(BM_BezierPoints)->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
