// The engine frame's delivery of finished web requests when none has
// finished, as in almost every frame (aim: no heap allocation), against an
// empty call; the allocs counter reports heap allocations per delivery.
//
// Figures (release, loaded 15-core machine): a deque made and swapped in per
// call, 2 allocations and 42 ns a delivery; the queue looked at first and
// copied out only when it holds something, 0 allocations and 10 ns.
#include <benchmark/benchmark.h>

#include "bench/allocation_count.h"
#include "engine/web_request.h"

namespace {

void BM_WebRequestIdleDelivery(benchmark::State& state) {
    const size_t before = BenchAllocations();
    for (auto _ : state) engine::WebRequest::DeliverCompleted();
    state.counters["allocs"] =
        static_cast<double>(BenchAllocations() - before) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_WebRequestIdleDelivery);

void BM_EmptyCall(benchmark::State& state) {
    for (auto _ : state) benchmark::ClobberMemory();
}
BENCHMARK(BM_EmptyCall);

}  // namespace

BENCHMARK_MAIN();
