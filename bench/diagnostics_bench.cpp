// Stage lines: a Begin/End pair against building the same two texts with
// std::string alone (the goal: within 1.5x). A stopwatch moment recorded
// after warm-up (the goal: no allocation; "allocs" counts them per moment).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/log_console.h"
#include "runtime/core/interval_monitor.h"
#include "services/stopwatch/process_stream_watch_manager.h"

#include "engine/testing/counting_new.h"

namespace {

// Measures a stopwatch moment and a stage Begin/End pair, each after a set-up that brings it to a
// steady state. The stopwatch runs on a table and a clock supplied here, and its allocations are
// counted with the global counter of counting_new.h. The stage monitor is static, so OpenHome
// prepares it before the loop and the benchmark resets it afterwards.
void BM_StopwatchMoment(benchmark::State& state) {
    engine::LogConsole::SetEcho(false);
    ProcessStreamWatchManager m;
    std::string table = ProcessStreamWatchManager::BuildTable({{1, "Start", 0}, {1001, "Splash", 0}, {1002, "Hidden", 0}});
    m.SetTableSource([table] { return std::optional<std::string>(table); });
    int64_t now = 0;
    // Reads now through a reference, so the increment in the loop moves the clock on by one for
    // each moment.
    m.SetClock([&now] { return now; });
    m.BeginStreamWatch(1);
    m.Watch(1, 1001);
    for (int i = 0; i < 20; ++i) {  // warm-up: the moment list and the log line reach their size
        m.Watch(1, 1002);
        m.ClearData(1, 1002);
    }
    engine::testing::gCounting = true;
    // The counter is global and may already hold a count, so only the growth from here on is
    // reported.
    long before = engine::testing::gAllocations.load();
    for (auto _ : state) {
        ++now;
        m.Watch(1, 1002);
        m.ClearData(1, 1002);
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(engine::testing::gAllocations.load() - before) /
                                                  static_cast<double>(state.iterations()));
}
BENCHMARK(BM_StopwatchMoment);

// Opens the home section after the reset and with the sink in place, so the stages timed later run
// inside an open section. The sink only keeps the text from being optimised away.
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
    // The sink and the open section would otherwise carry over into whatever uses the monitor
    // next.
    IntervalMonitor::SetMsgSink(nullptr);
    IntervalMonitor::Reset();
}
BENCHMARK(BM_StageBeginEnd);

void BM_StageTextsWithStringOnly(benchmark::State& state) {
    const std::string home = IntervalMonitor::HomeSection, tag = IntervalMonitor::GameState, extend = "SwapState";
    // Lives outside the loop, so once it has grown, assigning to it reuses its storage and only
    // the two fresh strings can allocate.
    std::string last;
    for (auto _ : state) {
        // Joins the pieces in the order start word, tag, detail, @, section: tag T in section H
        // gives Start:TSwapState@H.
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
