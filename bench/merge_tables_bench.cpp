// The merge board's lookups: building them from 2,000 items and 2,000 upgrade
// rows (200 series of 10 levels, levels shuffled) against filling a bare
// std::unordered_map with the same ids and sorting the same series with
// std::sort on plain structs; the next-item query against a bare map find.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <unordered_map>

#include "engine/log_console.h"
#include "tables/merge_tables.h"
#include "tables/table_test_support.h"

namespace {

using namespace ActivityMergeEvent;

// Ids run from 0 to 1999. Both sides of the comparison derive their data from this count.
constexpr int32_t kItems = 2000;
constexpr int32_t kLevels = 10;

// One upgrade row. The id fixes the other two: the series is id / 10 and the level id % 10, so id
// 57 is level 7 of series 5.
struct Step {
    int32_t series, level, id;
};

const std::vector<Step>& Steps() {
    static const std::vector<Step> steps = [] {
        std::vector<Step> v;
        for (int32_t id = 0; id < kItems; ++id) v.push_back({id / kLevels, id % kLevels, id});
        // The fixed seed gives the same shuffled order throughout a run, and the list is made only
        // once, so the table build and the plain sort start from the same disorder.
        std::mt19937 rng(7);
        std::shuffle(v.begin(), v.end(), rng);
        return v;
    }();
    return steps;
}

// Call it only after fbb.Finish: the buffer pointer is not valid before that. The bytes are copied
// because the builder owns the buffer.
std::vector<uint8_t> Finish(flatbuffers::FlatBufferBuilder& fbb) {
    return {fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize()};
}

// Rows differ only in their id and share the same contents for the two lists; the items come in id
// order, unlike the upgrade rows.
std::vector<uint8_t> ItemBytes() {
    flatbuffers::FlatBufferBuilder fbb;
    std::vector<flatbuffers::Offset<MergeItemData>> rows;
    std::vector<int32_t> ids = {1, 2}, weights = {3, 4};
    for (int32_t id = 0; id < kItems; ++id)
        rows.push_back(CreateMergeItemDataDirect(fbb, 2, id, 0, 0, "Merge/Item", nullptr, 0, nullptr, &ids, &weights));
    fbb.Finish(CreateMergeItemDataTableDirect(fbb, &rows));
    return Finish(fbb);
}

// Rows keep the shuffled order of Steps(), so their position says nothing about their level.
std::vector<uint8_t> UpgradeBytes() {
    flatbuffers::FlatBufferBuilder fbb;
    std::vector<flatbuffers::Offset<MergeUpgradeData>> rows;
    for (const Step& s : Steps()) rows.push_back(CreateMergeUpgradeData(fbb, s.series, s.level, s.id));
    fbb.Finish(CreateMergeUpgradeDataTableDirect(fbb, &rows));
    return Finish(fbb);
}

struct Fixture {
    // Declared first and so destroyed last, after the two kept tables opened from it.
    config::FlatbufferObjManager manager;
    // References that keep the tables cached, so each build measures the lookups alone.
    tables::KeptTable<MergeItemDataTable> items;
    tables::KeptTable<MergeUpgradeDataTable> upgrades;
    Fixture() {
        engine::LogConsole::SetEcho(false);
        auto loader = std::make_shared<tables::testing::KeyedTableLoader>();
        loader->Put(config::FlatbufferObjManager::transKey(tables::MergeTables::ItemTableName(1)), ItemBytes());
        loader->Put(config::FlatbufferObjManager::transKey(tables::MergeTables::UpgradeTableName(1)), UpgradeBytes());
        // The loader must be in place before the two opens below, which need it to find the bytes.
        manager.SetAssetLoader(loader);
        items = tables::KeptTable<MergeItemDataTable>::Open(manager, tables::MergeTables::ItemTableName(1));
        upgrades = tables::KeptTable<MergeUpgradeDataTable>::Open(manager, tables::MergeTables::UpgradeTableName(1));
    }
    // Opens a new handle on each call, because Build takes one per iteration; the handle held in
    // items stays with the fixture.
    tables::KeptTable<MergeItemDataTable> Items() {
        return tables::KeptTable<MergeItemDataTable>::Open(manager, tables::MergeTables::ItemTableName(1));
    }
    tables::KeptTable<MergeUpgradeDataTable> Upgrades() {
        return tables::KeptTable<MergeUpgradeDataTable>::Open(manager, tables::MergeTables::UpgradeTableName(1));
    }
};

// The fixture is made before the loop, so generating and first loading the tables is not timed.
// The same MergeTables object is built again on every iteration.
void BM_MergeTablesBuild(benchmark::State& state) {
    Fixture f;
    tables::MergeTables merge;
    for (auto _ : state) {
        bool ok = merge.Build(f.Items(), f.Upgrades());
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_MergeTablesBuild);

void BM_BareMapAndSort(benchmark::State& state) {
    struct Plain {
        int32_t level, id;
    };
    const std::vector<Step>& steps = Steps();
    for (auto _ : state) {
        // All three maps live inside the iteration, so allocating and freeing them is part of the
        // time.
        std::unordered_map<int32_t, int32_t> items;
        items.reserve(kItems);
        for (int32_t id = 0; id < kItems; ++id) items.emplace(id, id);
        std::unordered_map<int32_t, int32_t> nodes;
        nodes.reserve(steps.size());
        std::unordered_map<int32_t, std::vector<Plain>> series;
        for (const Step& s : steps) {
            nodes.emplace(s.id, s.level);
            // The first row of a series creates its list; in the end there are 200 lists of 10
            // entries.
            series[s.series].push_back({s.level, s.id});
        }
        for (auto& [_, list] : series)
            std::sort(list.begin(), list.end(), [](const Plain& a, const Plain& b) { return a.level < b.level; });
        benchmark::DoNotOptimize(series.size());
    }
}
BENCHMARK(BM_BareMapAndSort);

void BM_GetNextMergeItemData(benchmark::State& state) {
    Fixture f;
    tables::MergeTables merge;
    // Built once, before the loop, so only the query is timed.
    merge.Build(f.Items(), f.Upgrades());
    int32_t id = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(merge.GetNextMergeItemData(id));
        // 7 and 2000 share no factor, so the walk visits all 2,000 ids before it repeats; after
        // 1995 comes 2. One id in ten is the last level of its series, so the case with no next
        // level is measured too.
        id = (id + 7) % kItems;
    }
}
BENCHMARK(BM_GetNextMergeItemData);

void BM_BareMapFind(benchmark::State& state) {
    std::unordered_map<int32_t, int32_t> next;
    // Holds every id the loop asks for, so each find is a hit. The loop steps through the ids
    // exactly as the query above does, which keeps the access pattern equal.
    for (int32_t id = 0; id < kItems; ++id) next.emplace(id, id + 1);
    int32_t id = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(next.find(id));
        id = (id + 7) % kItems;
    }
}
BENCHMARK(BM_BareMapFind);

}  // namespace

BENCHMARK_MAIN();
