// Story world task tables: the per-node GetFid of a whole furniture pass over
// 30 scene areas of 50 nodes each, against the same answers read from a flat
// std::vector (the floor any lookup structure is measured against); and the
// character state and name lookups against std::unordered_map.

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/log_console.h"
#include "storyworld/world/table_batch_npc_data.h"
#include "storyworld/task_areas/task_fid_generator.h"
#include "storyworld/testing/task_area_tables.h"
#include "tables/table_test_support.h"
#include "tables/task_id_mapping_table_generated.h"

namespace {

// Areas are numbered from 0 here while their tasks run from 1 to 30, hence the a + 1 wherever a
// task is named.
constexpr int32_t kAreas = 30;
constexpr int32_t kNodes = 50;

// Holds the same answers twice: as task records behind the table manager, and in a flat array.
// Both are filled in one loop, so the two passes add up equal values.
struct World {
    World() {
        engine::LogConsole::SetEcho(false);
        flatbuffers::FlatBufferBuilder b;
        std::vector<flatbuffers::Offset<TaskData::TaskIDMappingData>> rows;
        // Task a + 1 changes scene area a.
        for (int32_t a = 0; a < kAreas; ++a) rows.push_back(TaskData::CreateTaskIDMappingData(b, 0, a + 1, 10000 + a * 100 + 1));
        b.Finish(TaskData::CreateTaskIDMappingDataTable(b, b.CreateVector(rows)));
        folder.Put(storyworld::TaskIdMappingTable::TablePath(2), std::vector<uint8_t>(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize()));
        manager = std::make_unique<storyworld::TaskTableManager>(2, 0, parts.Factory(), folder.manager);
        storyworld::testing::LoadBatch({manager.get()});
        // Two values per node, 30 * 50 * 2 = 3,000 in all. The loop below overwrites every -1.
        flat.assign(static_cast<size_t>(kAreas * kNodes * 2), -1);
        std::vector<storyworld::TaskNodeState> layer;
        for (int32_t a = 0; a < kAreas; ++a) {
            std::vector<storyworld::TaskFnRecord> r;
            for (int32_t fn = 0; fn < kNodes; ++fn) {
                // Values stay distinct because fn is below 50 and the second value of a node lies
                // 500 higher. Area 3, node 7 gets 3007 and 3507, stored at flat indexes (3 * 50 +
                // 7) * 2 = 314 and 315.
                int64_t v = a * 1000 + fn;
                r.push_back({fn, 1, v});
                r.push_back({fn, 2, v + 500});
                flat[static_cast<size_t>((a * kNodes + fn) * 2)] = v;
                flat[static_cast<size_t>((a * kNodes + fn) * 2 + 1)] = v + 500;
            }
            parts.records->Add(a + 1, r);
            // All 30 tasks go into a single layer, so one state set covers every area of the pass.
            layer.push_back({a + 1, 1});
        }
        states.current = 201;
        states.layers = {layer};
    }
    tables::testing::TableFolder folder;
    // Declared before the manager, which is built from its factory. Members are destroyed in
    // reverse order, so the manager goes before these parts and the folder.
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
    // Begin and End stand outside the timed loop, so their cost is left out and the figure is that
    // of the GetFid calls.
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
                // Makes the compiler treat a as possibly changed at each node, so the index is
                // worked out afresh every time and the pass cannot shrink to one straight sum over
                // the array.
                benchmark::DoNotOptimize(a);
                size_t i = static_cast<size_t>((a * kNodes + fn) * 2);
                sum += flat[i] + flat[i + 1];
            }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kAreas * kNodes * 2);
}
BENCHMARK(BM_FlatVectorPass);

constexpr int32_t kNpcs = 100;
constexpr int32_t kStates = 10;

// 100 characters of 10 states each, loaded through one batch.
struct Characters {
    Characters() {
        engine::LogConsole::SetEcho(false);
        {
            flatbuffers::FlatBufferBuilder b;
            std::vector<flatbuffers::Offset<NPCData::NpcConfig>> rows;
            for (int32_t n = 1; n <= kNpcs; ++n) {
                // The string is copied into the builder within the same round, so a later
                // push_back that moves the names does no harm.
                names.push_back("Npc" + std::to_string(n));
                rows.push_back(NPCData::CreateNpcConfigDirect(b, n, ("NPC" + std::to_string(n)).c_str(), names.back().c_str()));
            }
            b.Finish(NPCData::CreateNpcConfigTable(b, b.CreateVector(rows)));
            folder.Put(storyworld::TableBatchNpcData::NpcConfigLocation,
                       std::vector<uint8_t>(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize()));
        }
        flatbuffers::FlatBufferBuilder b;
        std::vector<flatbuffers::Offset<NPCTaskState::NpcState>> rows;
        // Rows are written character by character with states ascending, giving 100 * 10 = 1,000
        // rows. The last value differs between rows, such as 21 for state 3 of character 7.
        for (int32_t n = 1; n <= kNpcs; ++n)
            for (int32_t s = 1; s <= kStates; ++s) rows.push_back(NPCTaskState::CreateNpcState(b, s, n, s * n));
        b.Finish(NPCTaskState::CreateNpcStateTable(b, b.CreateVector(rows)));
        folder.Put(storyworld::TableBatchNpcData::NpcStateLocation,
                   std::vector<uint8_t>(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize()));
        // The table is created and loaded after both files are in the folder, as the batch reads
        // them from there.
        table = std::make_unique<storyworld::TableBatchNpcData>(folder.manager);
        table->SetTaskNpcWorldId(2, false);
        storyworld::testing::LoadBatch({table.get()});
        for (int32_t n = 1; n <= kNpcs; ++n) {
            nameMap.emplace(names[static_cast<size_t>(n - 1)], n);
            // The key is unique because character ids stay below 1000: state 10 of character 100
            // gives 10100. The map keeps the table's own row pointers, so both benchmarks read the
            // same rows, and the pointers are good only while the table keeps them loaded.
            for (int32_t s = 1; s <= kStates; ++s) stateMap.emplace(s * 1000 + n, table->GetNpcState(s, n));
        }
    }
    tables::testing::TableFolder folder;
    std::unique_ptr<storyworld::TableBatchNpcData> table;
    std::vector<std::string> names;
    std::unordered_map<int32_t, const NPCTaskState::NpcState*> stateMap;
    std::unordered_map<std::string, int32_t> nameMap;
};

Characters& TheCharacters() {
    static Characters c;
    return c;
}

void BM_NpcStateLookup(benchmark::State& state) {
    Characters& c = TheCharacters();
    for (auto _ : state) {
        int64_t sum = 0;
        // Characters outside and states inside, the order in which the rows were written. The map
        // benchmark uses the same order, so neither gains from a different access pattern.
        for (int32_t n = 1; n <= kNpcs; ++n)
            for (int32_t s = 1; s <= kStates; ++s) sum += c.table->GetNpcState(s, n)->Animation();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kNpcs * kStates);
}
BENCHMARK(BM_NpcStateLookup);

void BM_UnorderedMapStateLookup(benchmark::State& state) {
    Characters& c = TheCharacters();
    for (auto _ : state) {
        int64_t sum = 0;
        // The result of find is used without a check against end, which holds because the
        // constructor entered each of these 1,000 keys.
        for (int32_t n = 1; n <= kNpcs; ++n)
            for (int32_t s = 1; s <= kStates; ++s) sum += c.stateMap.find(s * 1000 + n)->second->Animation();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kNpcs * kStates);
}
BENCHMARK(BM_UnorderedMapStateLookup);

void BM_NpcIdByName(benchmark::State& state) {
    Characters& c = TheCharacters();
    for (auto _ : state) {
        int64_t sum = 0;
        // Both name benchmarks look up these same stored strings, so no string is built inside the
        // timed loop.
        for (const std::string& name : c.names) sum += c.table->GetNpcIdByName(name);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kNpcs);
}
BENCHMARK(BM_NpcIdByName);

void BM_UnorderedMapIdByName(benchmark::State& state) {
    Characters& c = TheCharacters();
    for (auto _ : state) {
        int64_t sum = 0;
        // Every name was entered with its id, so find cannot miss, and the sum of ids 1 to 100 is
        // 5,050 on each iteration.
        for (const std::string& name : c.names) sum += c.nameMap.find(name)->second;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kNpcs);
}
BENCHMARK(BM_UnorderedMapIdByName);

}  // namespace

BENCHMARK_MAIN();
