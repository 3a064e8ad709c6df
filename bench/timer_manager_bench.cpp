// Timer service: one frame's update with 10k registered items.
#include <benchmark/benchmark.h>

#include "runtime/core/frame_clock.h"
#include "runtime/core/time_manager.h"

using Core::Manager::TimeManager;

namespace {

// Items that survive every frame: 10k timers with long delays.
void BM_UpdateTenThousandTimers(benchmark::State& state) {
    Global::ManualFrameClock clock;
    Global::ScopedFrameClock scope(clock);
    TimeManager tm;
    int fired = 0;
    for (int i = 0; i < 10000; ++i) tm.timer(1e9f, [&fired] { ++fired; });
    for (auto _ : state) {
        clock.Advance(1.0f / 60);
        tm.Update();
    }
    benchmark::DoNotOptimize(fired);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_UpdateTenThousandTimers);

// 10k items of the four kinds, a share of them calling back every frame.
void BM_UpdateTenThousandMixed(benchmark::State& state) {
    Global::ManualFrameClock clock;
    Global::ScopedFrameClock scope(clock);
    TimeManager tm;
    int calls = 0;
    for (int i = 0; i < 2500; ++i) {
        tm.timer(1e9f, [&calls] { ++calls; });
        tm.repeater(i % 10 == 0 ? 0.0f : 1e9f, [&calls] { ++calls; });
        tm.updater([&calls] { ++calls; });
        tm.polling(1e9f, [&calls] { return ++calls < 0; });
    }
    for (auto _ : state) {
        clock.Advance(1.0f / 60);
        tm.Update();
    }
    benchmark::DoNotOptimize(calls);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_UpdateTenThousandMixed);

// Registering and firing: 10k one-frame timers per iteration.
void BM_RegisterAndFireTenThousand(benchmark::State& state) {
    Global::ManualFrameClock clock;
    Global::ScopedFrameClock scope(clock);
    TimeManager tm;
    int fired = 0;
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) tm.timer(0, [&fired] { ++fired; });
        clock.Advance(1.0f / 60);
        tm.Update();
    }
    benchmark::DoNotOptimize(fired);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_RegisterAndFireTenThousand);

}  // namespace

BENCHMARK_MAIN();
