#pragma once
// The floor the protocol benchmarks compare against: copying the same bytes
// out and back in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

inline void CopySameBytes(benchmark::State& state, const std::string& source) {
    std::vector<char> out(source.size());
    for (auto _ : state) {
        std::string there(source.size(), '\0');
        std::memcpy(there.data(), source.data(), source.size());
        std::memcpy(out.data(), there.data(), there.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(source.size()));
}
