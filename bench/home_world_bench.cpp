// The home world's block index, view streaming and edit records.
//  - BlockSAP queries on a 16 x 16-cell sub-block of 64 objects against a
//    linear scan of the same records (aim: at least as fast);
//  - a steady pan between two neighbouring blocks of the sample world, with
//    the allocations per pass (aim: 0), against rebuilding the wanted set
//    in a std::unordered_set;
//  - 100 records moving objects across a block border against plain vector
//    updates of the same records (aim: within 3x), and against the floor the
//    sub-block layout sets (BM_CrossBlockRecordFloor: each record moves its
//    object's entry in a record array and a sweep index, each behind its own
//    native id map, in two blocks found by id; aim: within 1.5x of it). The
//    plain vectors keep neither the id maps nor the sweep lists, so no code
//    over the stored layout comes near 3x of them: the floor alone is about
//    7x.
//  - the same steady pan at the sample's size and in a generated world of
//    16 times its area (BM_SteadyPanAtSize/1 and /16): the time per pass, its
//    allocations (aim: 0 at both sizes) and the heap the streamed world
//    holds, so the ratio shows how the pan grows with the world. Both pans
//    stream the same window (the stream's half sizes 1 and 2 blocks), so
//    both create 12 blocks and show the 3 x 3 blocks about the centre: 18
//    buildings in each (the large world's are two a block, at cells 98 to
//    155 of its 256); the large world's heap is the smaller because its
//    generated blocks hold four objects each, fewer than the sample's.
//
// Cross-block records: a record whose boxes each lie in one block now finds
// its one or two blocks without the id list, its search and its sort, and
// the box tests, a move's box and a block's sub-block lookup are inline.
// Callgrind over ApplyModifyRecord: 1,498 -> 1,251 instructions a record.
// Timed medians of 3: 25.97 us for the 200 against a floor of 15.05 us
// (1.73x) before; 22.93 / 23.24 us against 14.38 / 14.25 us (1.59x / 1.63x)
// in two runs after. What is left over the floor is spread thin (the block
// rectangle and id of two boxes, the two blocks' found-block cache, each
// block's ready checks and mode switch, the sweep index's size checks).
//
// Then: the world's block and area sizes are worked out once a setting
// (not once a record); a record finds a one-block box's block by its block
// position among the two it found last, without working out the id again;
// the sub-block, record array and sweep index adds and removes are inline
// (with the add's refusal lines out of line), the sweep index's removal
// drops its size checks (its lists only ever change together), and a block
// is handed the sub-block the record's check already found. Callgrind:
// 1,239 -> 1,083 instructions a record. Timed medians of 3, three runs:
// 1.62x / 1.63x / 1.64x the floor before, 1.39x / 1.42x / 1.37x after.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/application.h"
#include "engine/asset_package.h"
#include "engine/frame_driver.h"
#include "engine/log_console.h"
#include "engine/testing/counting_new.h"
#include "engine/testing/package_writer.h"
#include "data/native/native_containers.h"
#include "home/world_data/block_sap.h"
#include "home/world_data/world_data.h"
#include "runtime/core/main_thread_task_manager.h"
#include "runtime/core/singleton.h"
#include "home/render/testing/sample_home_package.h"
#include "home/world_data/testing/large_home_world.h"
#include "home/world_data/testing/sample_world_setting.h"

namespace {

namespace fs = std::filesystem;

std::vector<home::AABBObject> Objects(int32_t n) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int32_t> cell(0, 14), size(1, 3);
    std::vector<home::AABBObject> out;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t x = cell(rng), y = cell(rng);
        out.push_back({static_cast<uint64_t>(i + 1), {x, y, std::min(16, x + size(rng)), std::min(16, y + size(rng))}});
    }
    return out;
}

std::vector<home::int4> Queries() {
    std::vector<home::int4> q;
    for (int32_t y = 0; y < 16; y += 3)
        for (int32_t x = 0; x < 16; x += 3) q.push_back({x, y, x + 2, y + 2});
    return q;
}

void BM_BlockSapQuery(benchmark::State& state) {
    home::BlockSAP sap;
    sap.Init({0, 0, 16, 16});
    for (const auto& o : Objects(64)) sap.Add(o);
    const auto queries = Queries();
    std::vector<home::AABBObject> out;
    out.reserve(64);
    for (auto _ : state)
        for (const auto& q : queries) {
            out.clear();
            sap.QueryAreaEx(q, out);
            benchmark::DoNotOptimize(out.data());
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(queries.size()));
}
BENCHMARK(BM_BlockSapQuery);

void BM_LinearScanQuery(benchmark::State& state) {
    const auto objects = Objects(64);
    const auto queries = Queries();
    std::vector<home::AABBObject> out;
    out.reserve(64);
    for (auto _ : state)
        for (const auto& q : queries) {
            out.clear();
            for (const auto& o : objects)
                if (home::Utility::IntersectAABB(o.aabb, q)) out.push_back(o);
            benchmark::DoNotOptimize(out.data());
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(queries.size()));
}
BENCHMARK(BM_LinearScanQuery);


// A world streamed to its steady state between two centres one block apart
// (by default the sample's world 1 between blocks (1, 1) and (2, 1)).
struct PanWorld {
    explicit PanWorld(int32_t worldId = 1, const home::WorldSettingData& setting = home::world_testing::SampleWorld1Setting(),
                      home::float2 a = {24, 24}, home::float2 b = {40, 24})
        : a(a), b(b) {
        world.SetStreamHalfSize(1, 2);
        world.Init(worldId, 0, 0, setting, home::float2{a.x - 16, a.y - 16});
        Global::Singleton::GetInstance<Global::MainThreadTaskManager>()->Update();
        for (int i = 0; i < 4; ++i) Step(i);
    }
    ~PanWorld() { world.Dispose(); }
    // Only the world's pass is counted; the frame driver's own work is not the world's.
    void Step(int i, bool count = false) {
        world.SetCenterPoint(i % 2 == 0 ? a : b, 6);
        engine::testing::gCounting = count;
        world.Update();
        engine::testing::gCounting = false;
        engine::FrameDriver::RunFrame(1.0f / 30.0f);
    }
    home::float2 a, b;
    home::WorldData world;
};

void BM_SteadyPan(benchmark::State& state) {
    static home::render_testing::SampleHomePackage home("tessily_home_world_bench", false);
    if (!home.ok) return state.SkipWithError("no sample home package");
    engine::LogConsole::SetEcho(false);
    PanWorld pan;
    int i = 0;
    const long before = engine::testing::gAllocations.load();
    const int64_t passes = pan.world.Passes();
    for (auto _ : state) pan.Step(i++, true);
    const double n = static_cast<double>(pan.world.Passes() - passes);
    state.counters["allocs_per_pass"] =
        benchmark::Counter(n > 0 ? static_cast<double>(engine::testing::gAllocations.load() - before) / n : 0);
    state.counters["blocks_created"] = benchmark::Counter(static_cast<double>(pan.world.CreatedBlocks()));
}
BENCHMARK(BM_SteadyPan);

size_t HeapInUse() { return mallinfo2().uordblks; }

// The steady pan at the sample's size (1) or in the generated world of 16
// times its area (16), in its middle; the heap counts the streamed world.
void BM_SteadyPanAtSize(benchmark::State& state) {
    const bool large = state.range(0) > 1;
    static home::render_testing::SampleHomePackage sample("tessily_home_world_bench", false);
    static home::render_testing::SampleHomePackage big("tessily_home_world_bench_large", false,
                                                       home::world_testing::LargeWorldFiles());
    home::render_testing::SampleHomePackage& home = large ? big : sample;
    if (!home.ok) return state.SkipWithError("no home package");
    // The package is opened again for this size (the two share the bundle's name).
    engine::AssetPackage::Initialize((home.root / "packaged").string(), (home.root / "download").string());
    engine::LogConsole::SetEcho(false);
    auto make = [large] {
        return large ? std::make_unique<PanWorld>(home::world_testing::kLargeWorldId,
                                                  home::world_testing::LargeWorldSetting(), home::float2{120, 120},
                                                  home::float2{136, 120})
                     : std::make_unique<PanWorld>();
    };
    make();  // the pools and caches a first world fills are not this world's
    const size_t heapBefore = HeapInUse();
    auto pan = make();
    const size_t heapWorld = HeapInUse() - heapBefore;
    std::unordered_map<uint64_t, int64_t> versions;
    const auto shown = pan->world.FindViewInstanceObjects({0, 0, 256, 256}, home::ObjectBlockType::Build, versions);
    if (shown.empty()) return state.SkipWithError("the streamed blocks hold no buildings");
    int i = 0;
    const long before = engine::testing::gAllocations.load();
    const int64_t passes = pan->world.Passes();
    for (auto _ : state) pan->Step(i++, true);
    const double n = static_cast<double>(pan->world.Passes() - passes);
    state.counters["allocs_per_pass"] =
        benchmark::Counter(n > 0 ? static_cast<double>(engine::testing::gAllocations.load() - before) / n : 0);
    state.counters["blocks_created"] = benchmark::Counter(static_cast<double>(pan->world.CreatedBlocks()));
    state.counters["world_heap_bytes"] = benchmark::Counter(static_cast<double>(heapWorld));
    state.counters["buildings_streamed"] = benchmark::Counter(static_cast<double>(shown.size()));
    const home::int2 range = pan->world.Setting().WorldRange();
    state.counters["world_cells"] = benchmark::Counter(static_cast<double>(range.x) * range.y);
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    state.counters["peak_rss_kb"] = benchmark::Counter(static_cast<double>(u.ru_maxrss));
}
BENCHMARK(BM_SteadyPanAtSize)->Arg(1)->Arg(16);

// The wanted block set of the same two centres, rebuilt in a hash set each pass.
void BM_WantedSetRebuild(benchmark::State& state) {
    home::WorldSetting setting;
    setting.Init(home::world_testing::SampleWorld1Setting());
    std::unordered_set<uint64_t> live;
    int i = 0;
    const long before = engine::testing::gAllocations.load();
    engine::testing::gCounting = true;
    for (auto _ : state) {
        const home::int2 b = setting.LogicPosToLogicBlockPos(i++ % 2 == 0 ? home::float2{24, 24} : home::float2{40, 24});
        std::unordered_set<uint64_t> wanted;
        for (int32_t x = std::max(0, b.x - 1); x <= std::min(3, b.x + 1); ++x)
            for (int32_t y = std::max(0, b.y - 1); y <= std::min(3, b.y + 1); ++y)
                wanted.insert(setting.LogicBlockPosToBlockId({x, y}));
        for (uint64_t id : wanted) live.insert(id);
        benchmark::DoNotOptimize(live.size());
    }
    engine::testing::gCounting = false;
    state.counters["allocs_per_pass"] = benchmark::Counter(
        static_cast<double>(engine::testing::gAllocations.load() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_WantedSetRebuild);

uint64_t ObjectIdOf(uint32_t objectType) {
    home::ObjectUnpackData d;
    d.typeId = 1;
    d.objectTypeId = objectType;
    d.objectAssetId = 1;
    return home::Utility::PackObjectId(d);
}

// 100 one-cell objects along the border of blocks (0, 0) and (1, 0), moved
// across it and back by records applied through the world.
void BM_CrossBlockRecords(benchmark::State& state) {
    static home::render_testing::SampleHomePackage home("tessily_home_world_bench", false);
    if (!home.ok) return state.SkipWithError("no sample home package");
    engine::LogConsole::SetEcho(false);
    home::WorldData world;
    world.SetStreamHalfSize(1, 2);
    world.Init(1, 0, 0, home::world_testing::SampleWorld1Setting(), home::float2{16, 8});
    Global::Singleton::GetInstance<Global::MainThreadTaskManager>()->Update();
    world.Update();
    for (int f = 0; f < 3; ++f) engine::FrameDriver::RunFrame(1.0f / 30.0f);
    std::vector<home::ModifyData> there, back;
    for (int32_t k = 0; k < 100; ++k) {
        const int32_t x = 6 + k % 10, y = k / 10;
        const home::int4 box{x, y, x + 1, y + 1};
        const uint64_t object = ObjectIdOf(5000 + static_cast<uint32_t>(k));
        world.ApplyModifyRecord(home::ModifyData::GenerateAddData(home::ObjectBlockType::Wall, box, object, 0, 0));
        const uint64_t id = home::Utility::GetInstanceCRC64ID(object, box);
        there.push_back(home::ModifyData::GenerateModifyPosition(home::ObjectBlockType::Wall, id, box, {x + 10, y}, object, 0));
        back.push_back(home::ModifyData::GenerateModifyPosition(home::ObjectBlockType::Wall, id, {x + 10, y, x + 11, y + 1},
                                                                {x, y}, object, 0));
    }
    int64_t failed = 0;
    for (auto _ : state) {
        for (const auto& m : there) failed += world.ApplyModifyRecord(m) == home::ObjectBlock::ModifyResult::Failed;
        for (const auto& m : back) failed += world.ApplyModifyRecord(m) == home::ObjectBlock::ModifyResult::Failed;
    }
    if (failed != 0) state.SkipWithError("a record failed");
    state.SetItemsProcessed(state.iterations() * 200);
    world.Dispose();
}
BENCHMARK(BM_CrossBlockRecords);

void BM_PlainVectorRecords(benchmark::State& state) {
    // The same 100 objects in two per-block vectors; each record finds its
    // object by instance id, takes it out and puts it into the other block.
    std::vector<home::InstanceObjData> left, right;
    for (int32_t k = 0; k < 100; ++k) {
        home::InstanceObjData o;
        o.instanceId = static_cast<uint64_t>(k + 1) * 7919;
        o.data.aabb = {6 + k % 10, k / 10, 7 + k % 10, k / 10 + 1};
        left.push_back(o);
    }
    std::vector<uint64_t> ids;
    for (const auto& o : left) ids.push_back(o.instanceId);
    for (auto _ : state) {
        for (int pass = 0; pass < 2; ++pass) {
            auto& from = pass == 0 ? left : right;
            auto& to = pass == 0 ? right : left;
            for (uint64_t id : ids) {
                auto it = std::find_if(from.begin(), from.end(), [id](const home::InstanceObjData& o) { return o.instanceId == id; });
                if (it == from.end()) continue;
                home::InstanceObjData o = *it;
                *it = from.back();
                from.pop_back();
                const int32_t dx = pass == 0 ? 10 : -10;
                o.data.aabb = {o.data.aabb.x + dx, o.data.aabb.y, o.data.aabb.z + dx, o.data.aabb.w};
                to.push_back(o);
            }
        }
        benchmark::DoNotOptimize(left.data());
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_PlainVectorRecords);

// The floor the stored sub-block form sets for the same 200 records: per
// record the two blocks found by id in a hash map as the world keeps them,
// and in each the object's record and its sweep-and-prune entry moved in the
// very layouts a sub-block holds (a swap-back record array and a sweep
// index of four axis lists with their slots, each behind a native id map of
// its own). No checks, versions or dispatch: the least any code can do
// while it keeps those layouts.
struct FloorBlock {
    NativeUtility::NativeHashMap<uint64_t, int32_t> recordAt{64, engine::Allocator::Persistent};
    std::vector<home::InstanceObjData> records;
    NativeUtility::NativeHashMap<uint64_t, int32_t> entryAt{64, engine::Allocator::Persistent};
    std::vector<home::AABBObject> entries;
    std::vector<int32_t> axes[4], slots[4];
    ~FloorBlock() {
        recordAt.Dispose();
        entryAt.Dispose();
    }
    void Remove(uint64_t id) {
        int32_t r = 0;
        if (!recordAt.TryGetValue(id, r)) return;
        const size_t last = records.size() - 1;
        const uint64_t moved = records[last].instanceId;
        records[static_cast<size_t>(r)] = records[last];
        records.pop_back();
        recordAt.Remove(id);
        if (static_cast<size_t>(r) != last) recordAt.Set(moved, r);
        if (!entryAt.TryGetValue(id, r)) return;
        const auto end = static_cast<int32_t>(entries.size()) - 1;
        for (int k = 0; k < 4; ++k) {
            const auto a = static_cast<size_t>(slots[k][static_cast<size_t>(r)]);
            const auto b = static_cast<size_t>(slots[k][static_cast<size_t>(end)]);
            axes[k][b] = r;
            slots[k][static_cast<size_t>(r)] = static_cast<int32_t>(b);
            const int32_t back = axes[k].back();
            if (a != axes[k].size() - 1) {
                axes[k][a] = back;
                slots[k][static_cast<size_t>(back)] = static_cast<int32_t>(a);
            }
            axes[k].pop_back();
            slots[k].pop_back();
        }
        const uint64_t movedEntry = entries[static_cast<size_t>(end)].instanceId;
        entries[static_cast<size_t>(r)] = entries[static_cast<size_t>(end)];
        entries.pop_back();
        entryAt.Remove(id);
        if (r != end) entryAt.Set(movedEntry, r);
    }
    void Add(const home::InstanceObjData& o) {
        if (!recordAt.TryAdd(o.instanceId, static_cast<int32_t>(records.size()))) return;
        records.push_back(o);
        const auto n = static_cast<int32_t>(entries.size());
        entryAt.TryAdd(o.instanceId, n);
        entries.push_back({o.instanceId, o.data.aabb});
        for (int k = 0; k < 4; ++k) {
            slots[k].push_back(static_cast<int32_t>(axes[k].size()));
            axes[k].push_back(n);
        }
    }
};

void BM_CrossBlockRecordFloor(benchmark::State& state) {
    FloorBlock blocks[2];
    std::unordered_map<uint64_t, FloorBlock*> byId{{1, &blocks[0]}, {2, &blocks[1]}};
    struct Move {
        uint64_t id;
        home::int4 from, to;
    };
    std::vector<Move> there, back;
    for (int32_t k = 0; k < 100; ++k) {
        // The ids the world's records carry, so the maps' chains are as long.
        home::InstanceObjData o;
        o.data.objectId = ObjectIdOf(5000 + static_cast<uint32_t>(k));
        o.data.aabb = {6 + k % 10, k / 10, 7 + k % 10, k / 10 + 1};
        o.instanceId = home::Utility::GetInstanceCRC64ID(o.data.objectId, o.data.aabb);
        blocks[0].Add(o);
        const home::int4 moved{o.data.aabb.x + 10, o.data.aabb.y, o.data.aabb.z + 10, o.data.aabb.w};
        there.push_back({o.instanceId, o.data.aabb, moved});
        back.push_back({o.instanceId, moved, o.data.aabb});
    }
    auto apply = [&](const Move& m) {
        FloorBlock* from = byId.find(1 + static_cast<uint64_t>(m.from.x >> 4))->second;
        FloorBlock* to = byId.find(1 + static_cast<uint64_t>(m.to.x >> 4))->second;
        int32_t at = 0;
        if (!from->recordAt.TryGetValue(m.id, at)) return;
        home::InstanceObjData o = from->records[static_cast<size_t>(at)];
        o.data.aabb = m.to;
        from->Remove(m.id);
        to->Add(o);
    };
    for (auto _ : state) {
        for (const Move& m : there) apply(m);
        for (const Move& m : back) apply(m);
        benchmark::DoNotOptimize(blocks[0].records.data());
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_CrossBlockRecordFloor);

}  // namespace

BENCHMARK_MAIN();
