// Building and saving a versioned native data file of 100k int32 elements,
// against a plain memcpy of the same number of bytes.

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <span>
#include <vector>
#include <unistd.h>

#include "data/storage/int_array2_data_handle.h"
#include "engine/log_console.h"

namespace {

using NativeUtility::BlobAssetReference;
using NativeUtility::BlobBuilder;
using storage::IntArray2Data;

// Times a blob's way from builder to versioned bytes or a file, and from bytes back to a blob.
// Build() makes the same content each time, and its callers dispose of the result. Throughput is
// based on the serialized size, taken from FileBytes() or from the bytes themselves, so the
// figures stand on the same scale as the memcpy. The version given to GetBytes is also the one
// TryRead is asked for.
constexpr int32_t kElements = 100000;
constexpr int32_t kVersion = 100100001;

// The builder is disposed of before the blob is returned, so the result has to stand without it.
// It is created with the Persistent allocator, while the builder itself works with Temp.
BlobAssetReference<IntArray2Data> Build() {
    BlobBuilder b(engine::Allocator::Temp, 65536);
    IntArray2Data& root = b.ConstructRoot<IntArray2Data>();
    auto des = b.Allocate(root.Des, 16, 16);
    for (int32_t i = 0; i < 16; ++i) des[i] = i;
    auto data = b.Allocate(root.Data, kElements, kElements);
    // The largest value is 99,999 * 3 = 299,997, well within int32.
    for (int32_t i = 0; i < kElements; ++i) data[i] = i * 3;
    auto blob = b.CreateBlobAssetReference<IntArray2Data>(engine::Allocator::Persistent);
    b.Dispose();
    return blob;
}

// Builds a blob of its own just to measure it; the benchmarks call this outside their timed loops,
// so it doesn't count.
size_t FileBytes() {
    auto blob = Build();
    size_t n = blob.GetBytes(kVersion).size();
    blob.Dispose();
    return n;
}

void BM_BuildAndGetBytes(benchmark::State& state) {
    for (auto _ : state) {
        auto blob = Build();
        auto bytes = blob.GetBytes(kVersion);
        benchmark::DoNotOptimize(bytes.data());
        blob.Dispose();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(FileBytes()));
}
BENCHMARK(BM_BuildAndGetBytes);

// Building stays outside the loop, so the gap to BM_BuildAndGetBytes is the cost of building and
// disposing.
void BM_GetBytesOfABuiltBlob(benchmark::State& state) {
    auto blob = Build();
    for (auto _ : state) {
        auto bytes = blob.GetBytes(kVersion);
        benchmark::DoNotOptimize(bytes.data());
    }
    blob.Dispose();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(FileBytes()));
}
BENCHMARK(BM_GetBytesOfABuiltBlob);

void BM_BuildAndSaveFile(benchmark::State& state) {
    // Every iteration writes to this one path, and the file is removed once after the loop; the
    // process id keeps parallel runs apart.
    std::string path = (std::filesystem::temp_directory_path() / ("tessily_bench_data_file_" + std::to_string(::getpid()) + ".bin")).string();
    for (auto _ : state) {
        auto blob = Build();
        blob.Write(path, kVersion);
        blob.Dispose();
    }
    std::filesystem::remove(path);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(FileBytes()));
}
BENCHMARK(BM_BuildAndSaveFile);

void BM_ReadBackVerified(benchmark::State& state) {
    auto blob = Build();
    auto bytes = blob.GetBytes(kVersion);
    // The blob is gone before the loop starts, so the reads below rest on bytes alone.
    blob.Dispose();
    for (auto _ : state) {
        // A new, empty reference per iteration, so each one TryRead fills is disposed of before
        // the next read.
        BlobAssetReference<IntArray2Data> r;
        bool ok = BlobAssetReference<IntArray2Data>::TryRead(std::span<const uint8_t>(bytes), kVersion, r);
        benchmark::DoNotOptimize(ok);
        r.Dispose();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ReadBackVerified);

// The same number of bytes copied into a fresh array: the floor for GetBytes.
void BM_MemcpySameBytes(benchmark::State& state) {
    size_t n = FileBytes();
    std::vector<uint8_t> src(n, 0x5A);
    for (auto _ : state) {
        // Allocating and zero-filling dst is timed along with the copy.
        std::vector<uint8_t> dst(n);
        std::memcpy(dst.data(), src.data(), n);
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}
BENCHMARK(BM_MemcpySameBytes);

}  // namespace

// Written out instead of BENCHMARK_MAIN so that the log echo is off before the first benchmark
// runs.
int main(int argc, char** argv) {
    engine::LogConsole::SetEcho(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
