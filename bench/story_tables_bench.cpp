// Story world task tables: the per-node GetFid of a whole furniture pass over
// 30 scene areas of 50 nodes each, against the same answers read from a flat
// std::vector (the floor any lookup structure is measured against).

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/log_console.h"
#include "storyworld/story/task_fid_generator.h"
#include "storyworld/testing/task_area_tables.h"
#include "tables/table_test_support.h"
#include "tables/task_id_mapping_table_generated.h"

namespace {

constexpr int32_t kAreas = 30;
constexpr int32_t kNodes = 50;

struct World {
    World() {
        engine::LogConsole::SetEcho(false);
        flatbuffers::FlatBufferBuilder b;
        std::vector<flatbuffers::Offset<TaskData::TaskIDMappingData>> rows;
        // Task a + 1 changes scene area a.
        for (int32_t a = 0; a < kAreas; ++a) rows.push_back(TaskData::CreateTaskIDMappingData(b, a + 1, 10000 + a * 100 + 1));
        b.Finish(TaskData::CreateTaskIDMappingDataTable(b, b.CreateVector(rows)));
        folder.Put(storyworld::TaskIdMappingTable::TablePath(2), std::vector<uint8_t>(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize()));
        manager = std::make_unique<storyworld::TaskTableManager>(2, 0, parts.Factory(), folder.manager);
        storyworld::testing::LoadBatch({manager.get()});
        flat.assign(static_cast<size_t>(kAreas * kNodes * 2), -1);
        std::vector<storyworld::TaskNodeState> layer;
        for (int32_t a = 0; a < kAreas; ++a) {
            std::vector<storyworld::TaskFnRecord> r;
            for (int32_t fn = 0; fn < kNodes; ++fn) {
                int64_t v = a * 1000 + fn;
                r.push_back({fn, 1, v});
                r.push_back({fn, 2, v + 500});
                flat[static_cast<size_t>((a * kNodes + fn) * 2)] = v;
                flat[static_cast<size_t>((a * kNodes + fn) * 2 + 1)] = v + 500;
            }
            parts.records->Add(a + 1, r);
            layer.push_back({a + 1, 1});
        }
        states.current = 201;
        states.layers = {layer};
    }
    tables::testing::TableFolder folder;
    storyworld::testing::TableTaskArea parts{.order = {201}};
    std::unique_ptr<storyworld::TaskTableManager> manager;
    storyworld::testing::TableStateSet states;
    std::vector<int64_t> flat;
};

World& TheWorld() {
    static World w;
    return w;
}

void BM_GetFidPass(benchmark::State& state) {
    World& w = TheWorld();
    storyworld::TaskFidGenerator g(w.states, kAreas, *w.manager);
    g.Begin();
    for (auto _ : state) {
        int64_t sum = 0;
        for (int32_t a = 0; a < kAreas; ++a)
            for (int32_t fn = 0; fn < kNodes; ++fn) sum += g.GetFid(a, fn, 1) + g.GetFid(a, fn, 2);
        benchmark::DoNotOptimize(sum);
    }
    g.End();
    state.SetItemsProcessed(state.iterations() * kAreas * kNodes * 2);
}
BENCHMARK(BM_GetFidPass);

void BM_FlatVectorPass(benchmark::State& state) {
    World& w = TheWorld();
    const std::vector<int64_t>& flat = w.flat;
    for (auto _ : state) {
        int64_t sum = 0;
        for (int32_t a = 0; a < kAreas; ++a)
            for (int32_t fn = 0; fn < kNodes; ++fn) {
                benchmark::DoNotOptimize(a);
                size_t i = static_cast<size_t>((a * kNodes + fn) * 2);
                sum += flat[i] + flat[i + 1];
            }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kAreas * kNodes * 2);
}
BENCHMARK(BM_FlatVectorPass);

}  // namespace

BENCHMARK_MAIN();
