// The slot-store hash maps against std::unordered_map: filling and looking up
// int32 and string keys.

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "data/native/managed_hash_map.h"
#include "data/native/native_containers.h"

namespace {

using engine::Allocator;

// Runs each container over the same generated keys, so a pair of benchmarks differs only in the
// map. The insert benchmarks create and destroy a map in every iteration, the int lookups fill one
// map before timing starts, and the string benchmarks time filling and looking up together. Items
// are counted as iterations times keys, which gives a rate per key. Keys() starts from a fixed
// seed, so every call with the same n returns the same sequence.
std::vector<int32_t> Keys(int64_t n) {
    std::vector<int32_t> k(static_cast<size_t>(n));
    uint32_t x = 12345;
    for (auto& v : k) {
        // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. With an odd
        // increment and a multiplier that leaves 1 when divided by 4, the low 31 bits run through
        // all their values before repeating, so the keys are distinct: every insert adds an entry
        // and every lookup hits. The first key is 87,628,868.
        x = x * 1664525u + 1013904223u;
        // Clearing the top bit keeps the key in 0 to 2^31 - 1, so the cast never gives a negative
        // number.
        v = static_cast<int32_t>(x & 0x7FFFFFFF);
    }
    return k;
}

// All keys share their first ten characters and differ only in the digits after them, such as
// furniture_87628868 for the first.
std::vector<std::string> StringKeys(int64_t n) {
    std::vector<std::string> k;
    for (int32_t v : Keys(n)) k.push_back("furniture_" + std::to_string(v));
    return k;
}

void BM_IntKeyMap_Insert(benchmark::State& state) {
    auto keys = Keys(state.range(0));
    for (auto _ : state) {
        // Created inside the loop, so setting up, growing and disposing of the map are all timed.
        NativeUtility::IntKeyManagedValueHashMap<int32_t> m(0, Allocator::Persistent);
        for (int32_t k : keys) m.TryAdd(k, k);
        benchmark::DoNotOptimize(m.Length());
        m.Dispose();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_IntKeyMap_Insert)->Arg(1000)->Arg(100000);

void BM_StdUnorderedMapInt_Insert(benchmark::State& state) {
    auto keys = Keys(state.range(0));
    for (auto _ : state) {
        // No reserve, so rehashing while it fills is timed, as is the destructor at the end of
        // each iteration.
        std::unordered_map<int32_t, int32_t> m;
        for (int32_t k : keys) m.emplace(k, k);
        benchmark::DoNotOptimize(m.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StdUnorderedMapInt_Insert)->Arg(1000)->Arg(100000);

void BM_NativeHashMapInt_Insert(benchmark::State& state) {
    auto keys = Keys(state.range(0));
    for (auto _ : state) {
        NativeUtility::NativeHashMap<int32_t, int32_t> m(16, Allocator::Persistent);
        for (int32_t k : keys) m.TryAdd(k, k);
        benchmark::DoNotOptimize(m.Count());
        m.Dispose();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NativeHashMapInt_Insert)->Arg(1000)->Arg(100000);

void BM_IntKeyMap_Lookup(benchmark::State& state) {
    auto keys = Keys(state.range(0));
    NativeUtility::IntKeyManagedValueHashMap<int32_t> m(0, Allocator::Persistent);
    for (int32_t k : keys) m.TryAdd(k, k);
    for (auto _ : state) {
        // 64 bits are needed: 100,000 keys of up to 2^31 - 1 can add up to about 2.1e14.
        int64_t sum = 0;
        for (int32_t k : keys) {
            // Left uninitialised on purpose of speed alone; it is read only when TryGetValue
            // returns true.
            int32_t v;
            if (m.TryGetValue(k, v)) sum += v;
        }
        // Keeps the sum, and with it the lookups, from being optimised away.
        benchmark::DoNotOptimize(sum);
    }
    m.Dispose();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_IntKeyMap_Lookup)->Arg(1000)->Arg(100000);

void BM_StdUnorderedMapInt_Lookup(benchmark::State& state) {
    auto keys = Keys(state.range(0));
    std::unordered_map<int32_t, int32_t> m;
    for (int32_t k : keys) m.emplace(k, k);
    for (auto _ : state) {
        int64_t sum = 0;
        for (int32_t k : keys) {
            auto it = m.find(k);
            if (it != m.end()) sum += it->second;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StdUnorderedMapInt_Lookup)->Arg(1000)->Arg(100000);

// The values are the key indices, so 1,000 keys sum to 499,500 and 100,000 keys to 4,999,950,000,
// which no longer fits in 32 bits. An item here stands for one insert plus one lookup.
void BM_ManagedHashMapString_InsertLookup(benchmark::State& state) {
    auto keys = StringKeys(state.range(0));
    for (auto _ : state) {
        NativeUtility::ManagedHashMap<std::string, int32_t> m(16, Allocator::Persistent);
        for (size_t i = 0; i < keys.size(); ++i) m.TryAdd(keys[i], static_cast<int32_t>(i));
        int64_t sum = 0;
        for (auto& k : keys) {
            int32_t v;
            if (m.TryGetValue(k, v)) sum += v;
        }
        benchmark::DoNotOptimize(sum);
        m.Dispose();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ManagedHashMapString_InsertLookup)->Arg(1000)->Arg(100000);

void BM_StdUnorderedMapString_InsertLookup(benchmark::State& state) {
    auto keys = StringKeys(state.range(0));
    for (auto _ : state) {
        std::unordered_map<std::string, int32_t> m;
        // The key is copied into the map, so keys stays intact for the lookups and for the next
        // iteration.
        for (size_t i = 0; i < keys.size(); ++i) m.emplace(keys[i], static_cast<int32_t>(i));
        int64_t sum = 0;
        for (auto& k : keys) {
            auto it = m.find(k);
            if (it != m.end()) sum += it->second;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StdUnorderedMapString_InsertLookup)->Arg(1000)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
