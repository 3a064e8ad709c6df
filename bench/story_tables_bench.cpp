// Story-world tables: building the fid map of 50,000 pairs (the set and pair
// files through the loader) and answering per-fid queries, against a bare
// std::unordered_map<int64_t, int32_t> filled and queried with the same keys;
// opening a section out of its pack against copying its bytes and running the
// generated verifier alone.

#include <benchmark/benchmark.h>

#include <unordered_map>

#include "engine/log_console.h"
#include "tables/fid_tables.h"
#include "tables/section_packs.h"
#include "tables/story_table_samples.h"
#include "tables/table_registry.h"
#include "tables/table_test_support.h"

namespace {

constexpr int32_t kFids = 50000;

int64_t FidAt(int32_t i) { return tables::fid::Compose(1, 2, 1, i / 50, i % 50, 0); }

struct FidFiles {
    tables::testing::TableFolder folder;
    std::vector<std::pair<int64_t, int32_t>> pairs;
    FidFiles() {
        engine::LogConsole::SetEcho(false);
        std::vector<tables::samples::FidSample> samples;
        for (int32_t i = 0; i < kFids; ++i) {
            samples.push_back({FidAt(i), "Home/A02/F", 1});
            pairs.push_back({FidAt(i), i});
        }
        folder.Put("Set_c", tables::samples::FidSet(samples, 1000));
        folder.Put("Set_p", tables::samples::FidPairs(pairs));
    }
};

FidFiles& Files() {
    static FidFiles files;
    return files;
}

void BM_FidMapBuild(benchmark::State& state) {
    FidFiles& f = Files();
    // A reference that keeps the set cached, so the build measures the map.
    tables::RuntimeFidTable keep;
    keep.Load(f.folder.manager, "Set_c", "Set_p");
    for (auto _ : state) {
        tables::RuntimeFidTable t;
        bool ok = t.Load(f.folder.manager, "Set_c", "Set_p");
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_FidMapBuild)->Unit(benchmark::kMicrosecond);

void BM_BareFidMapBuild(benchmark::State& state) {
    FidFiles& f = Files();
    for (auto _ : state) {
        std::unordered_map<int64_t, int32_t> map;
        map.reserve(f.pairs.size());
        for (const auto& [fid, index] : f.pairs) map.emplace(fid, index);
        benchmark::DoNotOptimize(map.size());
    }
}
BENCHMARK(BM_BareFidMapBuild)->Unit(benchmark::kMicrosecond);

void BM_FidQuery(benchmark::State& state) {
    FidFiles& f = Files();
    tables::RuntimeFidTable t;
    t.Load(f.folder.manager, "Set_c", "Set_p");
    int32_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(t.GetClickType(FidAt(i)));
        i = (i + 7919) % kFids;
    }
}
BENCHMARK(BM_FidQuery);

// The map lookup alone, without reading the row it points at.
void BM_FidIndex(benchmark::State& state) {
    FidFiles& f = Files();
    tables::RuntimeFidTable t;
    t.Load(f.folder.manager, "Set_c", "Set_p");
    int32_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(t.GetIndex(FidAt(i)));
        i = (i + 7919) % kFids;
    }
}
BENCHMARK(BM_FidIndex);

void BM_BareFidQuery(benchmark::State& state) {
    std::unordered_map<int64_t, int32_t> map;
    for (const auto& [fid, index] : Files().pairs) map.emplace(fid, index);
    int32_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.find(FidAt(i)));
        i = (i + 7919) % kFids;
    }
}
BENCHMARK(BM_BareFidQuery);

const tables::samples::StoryBytes& SectionBytes() {
    static const tables::samples::StoryBytes bytes = tables::samples::Section(
        {6, tables::samples::SpineRecord(1, 1), std::vector<std::string>(40, "Chair"), std::vector<int32_t>(40, 0)});
    return bytes;
}

void BM_SectionOpen(benchmark::State& state) {
    engine::LogConsole::SetEcho(false);
    constexpr int kSections = 1000;
    std::vector<std::string> keys;
    std::vector<std::pair<std::string, tables::samples::StoryBytes>> sections;
    for (int i = 0; i < kSections; ++i) {
        keys.push_back("1010210" + std::to_string(1000000 + i) + "_section.bytes");
        sections.push_back({keys.back(), SectionBytes()});
    }
    auto loader = std::make_shared<tables::testing::KeyedTableLoader>();
    loader->Put(std::string(tables::SectionPacks::kPackFolder) + "AreaSection_01_02_S.bytes", tables::samples::Pack(sections));
    tables::SectionPacks packs(loader);
    const std::string unknown = "10102199999999_section.bytes";
    packs.GetSection(unknown);  // opens the pack without copying a section
    int next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(packs.GetSection(keys[static_cast<size_t>(next)]));
        if (++next == kSections) {
            state.PauseTiming();
            packs.ReleasePack("01_02_S");
            packs.GetSection(unknown);
            next = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_SectionOpen);

void BM_SectionCopyAndVerify(benchmark::State& state) {
    const auto& src = SectionBytes();
    for (auto _ : state) {
        std::vector<uint8_t> copy(src);
        bool ok = tables::VerifyTableRoot<SectionCfg::SectionInfo>(copy.data(), copy.size());
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_SectionCopyAndVerify);

}  // namespace

BENCHMARK_MAIN();
