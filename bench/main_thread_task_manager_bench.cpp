// Main-thread queue: enqueue from several threads at once, with the main
// thread (thread 0) draining between bursts.
#include <benchmark/benchmark.h>

#include "runtime/core/main_thread_task_manager.h"

namespace {

Global::MainThreadTaskManager g_queue;

void BM_EnqueueUnderContention(benchmark::State& state) {
    int64_t n = 0;
    for (auto _ : state) {
        g_queue.RunOnMainThread([] {});
        if (state.thread_index() == 0 && (++n & 1023) == 0) g_queue.Update();
    }
    if (state.thread_index() == 0) g_queue.Update();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EnqueueUnderContention)->Threads(1)->Threads(2)->Threads(4)->Threads(8)->UseRealTime();

// The drain alone: 10k queued actions run in one frame.
void BM_DrainTenThousand(benchmark::State& state) {
    Global::MainThreadTaskManager q;
    int ran = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 10000; ++i) q.RunOnMainThread([&ran] { ++ran; });
        state.ResumeTiming();
        q.Update();
    }
    benchmark::DoNotOptimize(ran);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_DrainTenThousand);

}  // namespace

BENCHMARK_MAIN();
