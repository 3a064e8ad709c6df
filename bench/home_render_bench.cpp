// The home world's display side.
//  - an idle frame of the world renderer over 2,000 ready building objects
//    (the same versions: a version check and a readiness scan per group),
//    with its allocations per frame (aim: 0), against a bare loop reading
//    the same versions and flags (aim: within 2x);
//  - a 256-unit road mesh from the nine-piece template against copying the
//    template's vertices 256 times by hand (aim: within 3x);
//  - the idle frame with the whole generated world of 16 times the sample's
//    area in view (BM_IdleFrameLarge: 256 blocks and their 512 buildings),
//    with its allocations per frame (aim: 0) and the heap the shown world
//    holds, against the bare loop over as many versions and flags
//    (BM_BareVersionAndFlagLoopLarge; aim: within 2x). Since the blocks
//    are checked only when the world's block stamp moves, the idle frame
//    no longer walks the versions and flags: its like-for-like pair is
//    BM_BareStampCheckLarge, the stamp, box and generation checks by hand.
//
// The renderer's pass over its groups now starts with one comparison (the
// load box, the block stamp, the asset generation, one counter of the
// groups' set changes and the start-up state), the view box is worked out
// again only when its inputs move, and the late frame walks the groups'
// sub-update lists side by side. Medians of three, one run per pair, the
// binaries before and after run in turn: BM_IdleFrameLarge 50.5-50.8 ns
// against 7.45-7.47 ns (6.8x) -> 13.8-13.9 ns against 8.42-8.77 ns
// (1.57-1.65x; 1.86x against the earlier binary's bare loop, the same
// code that ran about 12 % faster there). Instructions a frame
// (callgrind, per call over the bench loop): about 450 (the pass 328, the
// late frame 97, the draw clear 25) -> about 126 (50, 51, 25); the bare
// loop 134.
// The sample-size pair is the terrain pieces' draws, whose instructions
// are the same (31.5k a late frame): 1.41-1.44x -> 1.46-1.55x.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "engine/application.h"
#include "engine/asset_package.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/graphics.h"
#include "engine/log_console.h"
#include "engine/testing/counting_new.h"
#include "engine/testing/package_writer.h"
#include "engine/transform.h"
#include "home/edit/iso_object.h"
#include "home/edit/iso_world.h"
#include "home/render/mesh9_palace_modifier.h"
#include "home/render/world_renderer.h"
#include "home/world_data/world_data.h"
#include "runtime/core/main_thread_task_manager.h"
#include "runtime/core/singleton.h"
#include "home/render/testing/sample_home_package.h"
#include "home/world_data/testing/large_home_world.h"
#include "home/world_data/testing/sample_world_setting.h"

namespace {

namespace fs = std::filesystem;

constexpr int kObjects = 2000;

uint64_t House() { return home::world_testing::SampleHouseId(); }


// The whole sample world in view with 2,000 more houses, shown.
struct ShownWorld {
    ShownWorld() {
        home::AssetObject::SupportSyncLoadAsset = true;
        root = engine::GameObject::Create("IsoWorld");
        world.SetStreamHalfSize(2, 3);
        world.Init(1, 0, 0, home::world_testing::SampleWorld1Setting(), home::float2{32, 32});
        Global::Singleton::GetInstance<Global::MainThreadTaskManager>()->Update();
        renderer.Init(&world, root->AddComponent<home::IsoWorld>(), nullptr, root->transform());
        for (int i = 0; i < 60 && !world.LoadAabbReady(); ++i) Step();
        for (int i = 0; i < kObjects; ++i) {
            const int32_t x = i % 64, y = 32 + i / 64;
            world.ApplyModifyRecord(home::ModifyData::GenerateAddData(home::ObjectBlockType::Build, {x, y, x + 1, y + 1},
                                                                      House(), 0, 0));
        }
        for (int i = 0; i < 60 && renderer.StartUpState() != home::StartUpState::InsObjectReady; ++i) Step();
        for (int i = 0; i < 4; ++i) Step();
    }
    ~ShownWorld() {
        renderer.Dispose();
        world.Dispose();
        home::AssetObject::SupportSyncLoadAsset = false;
    }
    void Step() {
        world.Update();
        renderer.Update();
        renderer.LateUpdate();
        engine::FrameDriver::RunFrame(1.0f / 30.0f);
    }
    engine::GameObject* root = nullptr;
    home::WorldData world;
    home::WorldRenderer renderer;
};

void BM_IdleFrame(benchmark::State& state) {
    static home::render_testing::SampleHomePackage home("tessily_home_render_bench", true);
    if (!home.ok) return state.SkipWithError("no sample home package with templates");
    engine::LogConsole::SetEcho(false);
    ShownWorld shown;
    const auto& build = shown.renderer.BuildingObjectGroups()->Streaming();
    if (shown.renderer.StartUpState() != home::StartUpState::InsObjectReady || build.ActivatedCount() < kObjects)
        return state.SkipWithError("the world was not shown");
    const long before = engine::testing::gAllocations.load();
    engine::testing::gCounting = true;
    for (auto _ : state) {
        shown.renderer.Update();
        shown.renderer.LateUpdate();
        engine::Graphics::ClearRecords();  // a frame's draws end with the frame
    }
    engine::testing::gCounting = false;
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(engine::testing::gAllocations.load() - before) / static_cast<double>(state.iterations()));
    state.counters["objects"] = benchmark::Counter(static_cast<double>(build.ActivatedCount()));
    state.counters["loads"] = benchmark::Counter(static_cast<double>(shown.renderer.LastFrameLoadPasses()));
}
BENCHMARK(BM_IdleFrame);

// The same reads by hand: 16 block versions per group and a state per object.
void BM_BareVersionAndFlagLoop(benchmark::State& state) {
    struct Block {
        uint64_t id;
        int64_t version;
    };
    std::vector<Block> blocks(16 * 3);
    for (size_t i = 0; i < blocks.size(); ++i) blocks[i] = {i, static_cast<int64_t>(i)};
    std::vector<int64_t> seen(blocks.size());
    for (size_t i = 0; i < blocks.size(); ++i) seen[i] = blocks[i].version;
    struct Obj {
        int32_t state;
        bool supportUpdate;
    };
    std::vector<Obj> objects(kObjects + 48, {2, false});
    for (auto _ : state) {
        bool same = true;
        for (size_t i = 0; i < blocks.size(); ++i) same &= blocks[i].version == seen[i];
        bool ready = true;
        for (const Obj& o : objects) ready &= o.state == 2;
        int updates = 0;
        for (const Obj& o : objects) updates += o.supportUpdate;
        benchmark::DoNotOptimize(same);
        benchmark::DoNotOptimize(ready);
        benchmark::DoNotOptimize(updates);
    }
}
BENCHMARK(BM_BareVersionAndFlagLoop);

// The generated world shown whole, its blocks and objects as the area files hold them.
struct ShownLargeWorld {
    ShownLargeWorld() {
        home::AssetObject::SupportSyncLoadAsset = true;
        root = engine::GameObject::Create("IsoWorld");
        const int32_t half = home::world_testing::kLargeAreaSide;  // blocks: the whole world either side
        world.SetStreamHalfSize(half, half + 1);
        world.Init(home::world_testing::kLargeWorldId, 0, 0, home::world_testing::LargeWorldSetting(),
                   home::float2{128, 128});
        Global::Singleton::GetInstance<Global::MainThreadTaskManager>()->Update();
        renderer.Init(&world, root->AddComponent<home::IsoWorld>(), nullptr, root->transform());
        for (int i = 0; i < 120 && !world.LoadAabbReady(); ++i) Step();
        for (int i = 0; i < 120 && renderer.StartUpState() != home::StartUpState::InsObjectReady; ++i) Step();
        for (int i = 0; i < 4; ++i) Step();
    }
    ~ShownLargeWorld() {
        renderer.Dispose();
        world.Dispose();
        home::AssetObject::SupportSyncLoadAsset = false;
    }
    void Step() {
        world.Update();
        renderer.Update();
        renderer.LateUpdate();
        engine::FrameDriver::RunFrame(1.0f / 30.0f);
        engine::Graphics::ClearRecords();
    }
    engine::GameObject* root = nullptr;
    home::WorldData world;
    home::WorldRenderer renderer;
};

constexpr int kLargeBlocks = 256, kLargeBuildings = 2 * kLargeBlocks;

void BM_IdleFrameLarge(benchmark::State& state) {
    static home::render_testing::SampleHomePackage home("tessily_home_render_bench_large", true,
                                                        home::world_testing::LargeWorldFiles());
    if (!home.ok) return state.SkipWithError("no generated home package with templates");
    engine::AssetPackage::Initialize((home.root / "packaged").string(), (home.root / "download").string());
    engine::LogConsole::SetEcho(false);
    const size_t heapBefore = mallinfo2().uordblks;
    ShownLargeWorld shown;
    const size_t heap = mallinfo2().uordblks - heapBefore;
    const auto& build = shown.renderer.BuildingObjectGroups()->Streaming();
    if (shown.renderer.StartUpState() != home::StartUpState::InsObjectReady || build.ActivatedCount() < kLargeBuildings)
        return state.SkipWithError("the world was not shown");
    const long before = engine::testing::gAllocations.load();
    engine::testing::gCounting = true;
    for (auto _ : state) {
        shown.renderer.Update();
        shown.renderer.LateUpdate();
        engine::Graphics::ClearRecords();
    }
    engine::testing::gCounting = false;
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(engine::testing::gAllocations.load() - before) / static_cast<double>(state.iterations()));
    state.counters["objects"] = benchmark::Counter(static_cast<double>(build.ActivatedCount()));
    state.counters["world_heap_bytes"] = benchmark::Counter(static_cast<double>(heap));
}
BENCHMARK(BM_IdleFrameLarge);

void BM_BareVersionAndFlagLoopLarge(benchmark::State& state) {
    std::vector<int64_t> versions(kLargeBlocks * 3), seen(kLargeBlocks * 3);
    for (size_t i = 0; i < versions.size(); ++i) versions[i] = seen[i] = static_cast<int64_t>(i);
    struct Obj {
        int32_t state;
        bool supportUpdate;
    };
    std::vector<Obj> objects(kLargeBuildings + kLargeBlocks * 2, {2, false});
    for (auto _ : state) {
        bool same = true;
        for (size_t i = 0; i < versions.size(); ++i) same &= versions[i] == seen[i];
        bool ready = true;
        for (const Obj& o : objects) ready &= o.state == 2;
        int updates = 0;
        for (const Obj& o : objects) updates += o.supportUpdate;
        benchmark::DoNotOptimize(same);
        benchmark::DoNotOptimize(ready);
        benchmark::DoNotOptimize(updates);
    }
}
BENCHMARK(BM_BareVersionAndFlagLoopLarge);

// What an idle frame must still do once the blocks are checked only on a
// change, by hand: per object group, the view box worked out from the
// centre, the world's block stamp and the box against the last check, the
// group's set version and the objects' state generation against the last
// scan, then a walk over the objects that take updates (none here). The
// size of the world does not enter it, so this is the pair to compare
// BM_IdleFrameLarge with; the walk over every version and flag above is
// what the frame did before.
void BM_BareStampCheckLarge(benchmark::State& state) {
    struct Group {
        home::int4 view{};
        uint64_t stamp = 0, setVersion = 0, generation = 0;
        bool same = true, ready = true;
        std::vector<void*> updaters;
    };
    std::vector<Group> groups(home::WorldRenderer::InstanceObjectGroupCount);
    uint64_t stamp = 1, setVersion = 1, generation = 1;
    benchmark::DoNotOptimize(stamp);
    benchmark::DoNotOptimize(setVersion);
    benchmark::DoNotOptimize(generation);
    home::float2 centre{128, 128}, half{40, 30};
    auto viewOf = [&] {
        return home::int4{static_cast<int32_t>(centre.x - half.x), static_cast<int32_t>(centre.y - half.y),
                          static_cast<int32_t>(centre.x + half.x), static_cast<int32_t>(centre.y + half.y)};
    };
    for (Group& g : groups) g = {viewOf(), stamp, setVersion, generation, true, true, {}};
    for (auto _ : state) {
        benchmark::DoNotOptimize(centre);
        const home::int4 view = viewOf();
        bool ready = true;
        for (Group& g : groups) {
            const bool same = g.stamp == stamp && g.view.x == view.x && g.view.y == view.y && g.view.z == view.z &&
                              g.view.w == view.w && g.same;
            ready &= same && g.setVersion == setVersion && g.generation == generation && g.ready;
            for (void* u : g.updaters) benchmark::DoNotOptimize(u);
        }
        benchmark::DoNotOptimize(ready);
    }
}
BENCHMARK(BM_BareStampCheckLarge);

std::shared_ptr<engine::Mesh> Quad() {
    auto m = std::make_shared<engine::Mesh>();
    m->vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    m->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    m->triangles = {0, 1, 2, 0, 2, 3};
    m->RecalculateBounds();
    return m;
}

constexpr int kRoadUnits = 256;

struct Road {
    Road() {
        for (auto* m : {&info.leftBottom, &info.bottom, &info.rightBottom, &info.left, &info.center, &info.right,
                        &info.leftTop, &info.top, &info.rightTop})
            *m = Quad();
        for (int i = 0; i < kRoadUnits; ++i) {
            units.push_back({{static_cast<float>(i % 16), static_cast<float>(i / 16), 0}, {0.5f, 0.5f, 0.5f}, {1, 1, 1, 1}});
            for (int q = 0; q < 18; ++q) uvs.push_back({q * 0.01f, q * 0.02f});
        }
    }
    home::PalaceMeshInfo info;
    std::vector<home::Mesh9PalaceModifier::UnitInfo> units;
    std::vector<engine::Vector2> uvs;
};

void BM_RoadMesh256(benchmark::State& state) {
    Road road;
    home::Mesh9PalaceModifier modifier;
    engine::Mesh mesh;
    for (auto _ : state) {
        modifier.GenerateAndModifyMesh(road.units, road.uvs, mesh, road.info, false);
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * kRoadUnits);
}
BENCHMARK(BM_RoadMesh256);

// The template's 36 vertices, uvs and 54 indices copied per unit into plain vectors.
void BM_RoadTemplateCopies256(benchmark::State& state) {
    Road road;
    std::vector<engine::Vector3> verts;
    std::vector<engine::Vector2> uv;
    std::vector<uint32_t> idx;
    const auto quad = Quad();
    for (auto _ : state) {
        verts.clear();
        uv.clear();
        idx.clear();
        for (int k = 0; k < kRoadUnits; ++k) {
            const auto& u = road.units[static_cast<size_t>(k)];
            for (int q = 0; q < 9; ++q) {
                const size_t r = static_cast<size_t>(k * 18 + q * 2);
                for (int v = 0; v < 4; ++v) {
                    const engine::Vector3 t = quad->vertices[static_cast<size_t>(v)];
                    verts.push_back({u.position.x + (t.x + q % 3) * u.scale.x, u.position.y + (t.y + q / 3) * u.scale.y,
                                     u.position.z});
                    const engine::Vector2 s = quad->uv[static_cast<size_t>(v)];
                    uv.push_back({s.x < 0.01f ? road.uvs[r].x : road.uvs[r + 1].x,
                                  s.y < 0.01f ? road.uvs[r].y : road.uvs[r + 1].y});
                }
                for (int t : quad->triangles) idx.push_back(static_cast<uint32_t>(k * 36 + q * 4 + t));
            }
        }
        benchmark::DoNotOptimize(verts.data());
        benchmark::DoNotOptimize(uv.data());
        benchmark::DoNotOptimize(idx.data());
    }
    state.SetItemsProcessed(state.iterations() * kRoadUnits);
}
BENCHMARK(BM_RoadTemplateCopies256);

}  // namespace

BENCHMARK_MAIN();
