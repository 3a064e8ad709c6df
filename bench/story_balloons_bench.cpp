// Keeping a balloon's body in its allowed area: the even-odd test alone, and
// the test plus the exit point for the points outside, beside a bare even-odd
// loop over the same points (aim: the test within 1.5x of the bare loop).

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "story/npc/balloon_geometry.h"

namespace {

using engine::Vector2;

// An allowed area as a balloon template gives it: eight points, widened.
const std::vector<Vector2> kBalloonArea{{60, 40},    {60, 900},   {-200, 900}, {-200, 1040},
                                        {2120, 1040}, {2120, 900}, {1860, 900}, {1860, 40}};

const std::vector<Vector2>& BalloonPoints() {
    static const std::vector<Vector2> points = [] {
        std::vector<Vector2> v(4096);
        std::mt19937 rng(3);
        std::uniform_real_distribution<float> x(-400, 2300), y(-100, 1200);
        for (auto& p : v) p = {x(rng), y(rng)};
        return v;
    }();
    return points;
}

bool BareEvenOdd(const std::vector<Vector2>& poly, Vector2 p) {
    bool c = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
        if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
            p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
            c = !c;
    return c;
}

void BM_BareEvenOdd(benchmark::State& state) {
    const auto& points = BalloonPoints();
    for (auto _ : state)
        for (Vector2 p : points) benchmark::DoNotOptimize(BareEvenOdd(kBalloonArea, p));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(points.size()));
}
BENCHMARK(BM_BareEvenOdd);

void BM_Pnpoly(benchmark::State& state) {
    const auto& points = BalloonPoints();
    for (auto _ : state)
        for (Vector2 p : points) benchmark::DoNotOptimize(story::BalloonGeometry::Pnpoly(kBalloonArea, p));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(points.size()));
}
BENCHMARK(BM_Pnpoly);

// What a balloon does each frame: the point when inside, else the exit point.
void BM_PnpolyThenCloserEdgePoint(benchmark::State& state) {
    const auto& points = BalloonPoints();
    const Vector2 center{960, 540};
    for (auto _ : state)
        for (Vector2 p : points)
            benchmark::DoNotOptimize(story::BalloonGeometry::Pnpoly(kBalloonArea, p)
                                         ? p
                                         : story::BalloonGeometry::GetCloserEdgePoint(center, p, kBalloonArea));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(points.size()));
}
BENCHMARK(BM_PnpolyThenCloserEdgePoint);

}  // namespace

BENCHMARK_MAIN();
