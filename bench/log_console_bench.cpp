/*
 * Times LogConsole::Write while a ScopedLogCapture is alive, clearing the captured lines past 4096
 * to bound memory.
 */
#include "engine/log_console.h"

#include <benchmark/benchmark.h>

static void BM_ConsoleWriteWithSink(benchmark::State& state) {
    engine::ScopedLogCapture cap;
    for (auto _ : state) {
        engine::LogConsole::Write(engine::LogType::Log, "a line of log text");
        if (cap.Lines().size() > 4096) cap.Clear();
    }
}
BENCHMARK(BM_ConsoleWriteWithSink);

BENCHMARK_MAIN();
