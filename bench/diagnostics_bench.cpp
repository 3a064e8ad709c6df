// Stage lines: a Begin/End pair against building the same two texts with
// std::string alone (the goal: within 1.5x).
#include <benchmark/benchmark.h>

#include <string>

#include "runtime/core/interval_monitor.h"

namespace {

void OpenHome() {
    IntervalMonitor::Reset();
    IntervalMonitor::SetMsgSink([](const std::string& m) { benchmark::DoNotOptimize(m.data()); });
    IntervalMonitor::Begin(IntervalMonitor::HomeSection);
}

void BM_StageBeginEnd(benchmark::State& state) {
    OpenHome();
    for (auto _ : state) {
        IntervalMonitor::Begin(IntervalMonitor::GameState, "SwapState");
        IntervalMonitor::End(IntervalMonitor::GameState, "SwapState");
    }
    IntervalMonitor::SetMsgSink(nullptr);
    IntervalMonitor::Reset();
}
BENCHMARK(BM_StageBeginEnd);

void BM_StageTextsWithStringOnly(benchmark::State& state) {
    const std::string home = IntervalMonitor::HomeSection, tag = IntervalMonitor::GameState, extend = "SwapState";
    std::string last;
    for (auto _ : state) {
        std::string start = "Start:";
        start += tag;
        start += extend;
        start += '@';
        start += home;
        last = start;
        benchmark::DoNotOptimize(last.data());
        std::string end = "End:";
        end += tag;
        end += extend;
        end += '@';
        end += home;
        last = end;
        benchmark::DoNotOptimize(last.data());
    }
}
BENCHMARK(BM_StageTextsWithStringOnly);

}  // namespace
BENCHMARK_MAIN();
