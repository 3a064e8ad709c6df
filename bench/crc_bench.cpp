// Checksums of a 4 MiB buffer: the start-up code's CRC-32 and CRC-64 beside
// zlib's crc32 of the same bytes.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>
#include <vector>

#include "startup/boot/crc.h"
#include "startup/config/crc_helper.h"

namespace {

// Runs three checksums over one shared buffer and reports each as bytes per second, so the rates
// compare directly. The buffer is filled on first use from a generator with a fixed seed, so every
// run and every checksum sees the same bytes. Each benchmark takes its reference before its loop,
// which keeps the filling out of the times.
const std::vector<uint8_t>& Buffer() {
    static const std::vector<uint8_t> b = [] {
        std::vector<uint8_t> v(4 << 20);
        std::mt19937 rng(1);
        for (auto& x : v) x = static_cast<uint8_t>(rng());
        return v;
    }();
    return b;
}

void BM_ZlibCrc32(benchmark::State& state) {
    const auto& b = Buffer();
    // Zero is zlib's starting value for a new checksum, and 4 MiB fits easily in its 32-bit
    // length.
    for (auto _ : state) benchmark::DoNotOptimize(crc32(0, b.data(), static_cast<uInt>(b.size())));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(b.size()));
}
BENCHMARK(BM_ZlibCrc32);

void BM_Crc32(benchmark::State& state) {
    const auto& b = Buffer();
    for (auto _ : state) benchmark::DoNotOptimize(CRC32::Compute(std::span<const uint8_t>(b)));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(b.size()));
}
BENCHMARK(BM_Crc32);

void BM_Crc64(benchmark::State& state) {
    const auto& b = Buffer();
    for (auto _ : state) benchmark::DoNotOptimize(CRC64::Compute(std::span<const uint8_t>(b)));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(b.size()));
}
BENCHMARK(BM_Crc64);

}  // namespace

BENCHMARK_MAIN();
