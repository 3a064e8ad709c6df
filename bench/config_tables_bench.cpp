// Configuration tables: opening a 10,000-row building table (fetch, native
// copy, verification, index) against copying its bytes and running the bare
// generated verifier (and a plain copy for scale); lookups of the sound map
// and of key -> row -> field against a bare std::unordered_map of the same keys.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <unordered_map>

#include "engine/log_console.h"
#include "home/tables/fm_build_manager.h"
#include "tables/sound_tables.h"
#include "tables/table_registry.h"
#include "tables/table_samples.h"
#include "tables/table_test_support.h"

namespace {

// Also the key range: the maps below are filled with keys 1 to kRows, and LookupKeys stays within
// it.
constexpr int32_t kRows = 10000;

using MemoryLoader = tables::testing::MemoryTableLoader;

// Made on the first call and kept until the program ends, so the loaders can hold its address. The
// benchmarks call it before their loops, which keeps the generation out of the timings.
const std::vector<uint8_t>& Buildings() {
    static const std::vector<uint8_t> bytes = tables::samples::ManyFMBuilds(kRows);
    return bytes;
}

void BM_CopyBytes(benchmark::State& state) {
    const auto& src = Buildings();
    for (auto _ : state) {
        // The vector is new each round, so its allocation and release count as part of the copy.
        std::vector<uint8_t> copy(src);
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(src.size()));
}
BENCHMARK(BM_CopyBytes);

void BM_CopyAndVerifyBuffer(benchmark::State& state) {
    const auto& src = Buildings();
    for (auto _ : state) {
        std::vector<uint8_t> copy(src);
        flatbuffers::Verifier verifier(copy.data(), copy.size(), tables::TableVerifierOptions());
        // A null identifier means the verifier does not check for a file identifier; it still
        // checks the table's structure.
        bool ok = verifier.VerifyBuffer<Farm::FMBuildTable>(nullptr);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_CopyAndVerifyBuffer);

// The loader is shared by all rounds, but the manager and index are new each time, so every round
// opens the table through a fresh manager. The loader has to be set before Init, and the index,
// declared after the manager it refers to, is destroyed first.
void BM_OpenFMBuildManager(benchmark::State& state) {
    engine::LogConsole::SetEcho(false);
    const auto loader = std::make_shared<MemoryLoader>(&Buildings());
    for (auto _ : state) {
        config::FlatbufferObjManager manager;
        manager.SetAssetLoader(loader);
        home::FMBuildManager index(manager);
        index.Init();
        benchmark::DoNotOptimize(index.GetAttributes(1));
    }
}
BENCHMARK(BM_OpenFMBuildManager);

// Pseudo-random keys from a fixed start, so every lookup benchmark asks for the same keys in the
// same order. The unsigned arithmetic wraps at 32 bits: the first step gives x = 87628868, whose
// remainder by 10000 is 8868, so the first key is 8869. Adding 1 moves the range from 0..9999 to
// 1..10000.
std::vector<int32_t> LookupKeys() {
    std::vector<int32_t> keys;
    uint32_t x = 12345;
    for (int i = 0; i < 4096; ++i) {
        x = x * 1664525u + 1013904223u;
        keys.push_back(static_cast<int32_t>(x % kRows) + 1);
    }
    return keys;
}

void BM_BareMapLookup(benchmark::State& state) {
    std::unordered_map<int32_t, int32_t> map;
    for (int32_t i = 1; i <= kRows; ++i) map.emplace(i, i * 3);
    const auto keys = LookupKeys();
    size_t k = 0;
    for (auto _ : state) {
        // The mask works as a cheap modulo because there are 4096 keys, a power of two: k = 4095
        // reads the last key and k = 4096 the first again.
        auto it = map.find(keys[k++ & 4095]);
        benchmark::DoNotOptimize(it == map.end() ? 0 : it->second);
    }
}
BENCHMARK(BM_BareMapLookup);

void BM_SoundEffectLookup(benchmark::State& state) {
    engine::LogConsole::SetEcho(false);
    std::vector<std::pair<std::optional<int32_t>, int32_t>> rows;
    for (int32_t i = 1; i <= kRows; ++i) rows.push_back({i, i * 3});
    // The loader is given a pointer to these bytes, so they are declared before the manager and
    // outlive it.
    const std::vector<uint8_t> bytes = tables::samples::SoundEffects(rows);
    config::FlatbufferObjManager manager;
    manager.SetAssetLoader(std::make_shared<MemoryLoader>(&bytes));
    tables::SoundEffectMap map(manager);
    // Parsed before the loop, so only getAudioId is timed, over the same i to i * 3 pairs as the
    // bare map.
    map.ParseAudioConfig();
    const auto keys = LookupKeys();
    size_t k = 0;
    for (auto _ : state) benchmark::DoNotOptimize(map.getAudioId(keys[k++ & 4095]));
}
BENCHMARK(BM_SoundEffectLookup);

void BM_BareMapKeyToField(benchmark::State& state) {
    // Unsigned keys, to match the type GetAttributes is called with.
    std::unordered_map<uint32_t, int32_t> map;
    for (int32_t i = 1; i <= kRows; ++i) map.emplace(static_cast<uint32_t>(i), i % 7);
    const auto keys = LookupKeys();
    size_t k = 0;
    for (auto _ : state) {
        auto it = map.find(static_cast<uint32_t>(keys[k++ & 4095]));
        benchmark::DoNotOptimize(it == map.end() ? 0 : it->second);
    }
}
BENCHMARK(BM_BareMapKeyToField);

void BM_FMBuildKeyToRowToField(benchmark::State& state) {
    engine::LogConsole::SetEcho(false);
    config::FlatbufferObjManager manager;
    manager.SetAssetLoader(std::make_shared<MemoryLoader>(&Buildings()));
    home::FMBuildManager index(manager);
    index.Init();
    const auto keys = LookupKeys();
    size_t k = 0;
    for (auto _ : state) {
        const Farm::FMBuild* row = index.GetAttributes(static_cast<uint32_t>(keys[k++ & 4095]));
        // The row is dereferenced directly, which relies on the table holding a row for each key
        // from 1 to kRows. Reading a field makes the timing include access to the row's own
        // memory, beyond finding its pointer.
        benchmark::DoNotOptimize(row->MaxCount());
    }
}
BENCHMARK(BM_FMBuildKeyToRowToField);

}  // namespace

BENCHMARK_MAIN();
