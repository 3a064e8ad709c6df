// Picking in the home world: the scene world operator's iso pick over the
// sample world with 500 more houses shown (the quad tree's candidates, then
// the click polygons), against a linear walk of every iso object of the
// world with the same polygon test and depth rule (aim: at least 3x faster).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "engine/application.h"
#include "engine/asset_package.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/log_console.h"
#include "engine/testing/package_writer.h"
#include "engine/transform.h"
#include "home/click/polygon_collision_toolkit.h"
#include "home/edit/iso_object.h"
#include "home/edit/iso_world.h"
#include "home/render/instance_object.h"
#include "home/render/world_renderer.h"
#include "home/scene_world/scene_world.h"
#include "home/scene_world/scene_world_operator.h"
#include "home/render/testing/sample_home_package.h"
#include "home/world_data/testing/sample_world_setting.h"
#include "runtime/core/main_thread_task_manager.h"
#include "runtime/core/singleton.h"

namespace {

namespace fs = std::filesystem;

// Also the least number of spots Shown accepts before it lets a benchmark run.
constexpr int kObjects = 500;

uint64_t House() { return home::world_testing::SampleHouseId(); }


// The whole sample world shown with 500 more houses, and a spot on each.
struct PickWorld {
    // Synchronous loading is switched on before the scene is initialised. Houses are added only
    // after the wait on LoadAabbReady, and the spots are read last, once the scene has had frames
    // to show them.
    PickWorld() {
        home::AssetObject::SupportSyncLoadAsset = true;
        root = engine::GameObject::Create("IsoWorld");
        home::WorldSettingData setting = home::world_testing::SampleWorld1Setting();
        scene.Init(1, 0, 0, setting, root->AddComponent<home::IsoWorld>(), nullptr, home::float2{32, 32});
        scene.WorldData()->SetStreamHalfSize(2, 3);
        Global::Singleton::GetInstance<Global::MainThreadTaskManager>()->Update();
        // The wait is capped at 60 frames so that a world that never gets ready cannot hang the
        // run; Shown catches that case by the number of spots.
        for (int i = 0; i < 60 && !scene.WorldData()->LoadAabbReady(); ++i) Step();
        for (int i = 0; i < kObjects; ++i) {
            // Fills 20 rows of 25 houses, two cells apart: house 0 starts at (2, 6), house 26 at
            // (4, 8) and the last, 499, at (50, 44).
            const int32_t x = 2 + (i % 25) * 2, y = 6 + (i / 25) * 2;
            scene.WorldData()->ApplyModifyRecord(
                home::ModifyData::GenerateAddData(home::ObjectBlockType::Build, {x, y, x + 1, y + 1}, House(), 0, 0));
        }
        for (int i = 0; i < 60 && !scene.Ready(); ++i) Step();
        for (int i = 0; i < 4; ++i) Step();
        scene.Renderer()->BuildingObjectGroups()->Streaming().ForEachActivated(
            [&](uint64_t, home::InstanceObject* o) {
                // Without an iso object there is no transform to take a position from, so the
                // object gives no spot.
                if (o->IsoObject() == nullptr) return;
                const engine::Vector3 p = o->IsoObject()->transform()->position();
                // The spot lies 0.2 above the object's position, with z set to 0; the picks are
                // made at these points.
                spots.push_back({p.x, p.y + 0.2f, 0});
            });
    }
    // The scene is disposed while the loading flag is still set, and the process-wide flag is put
    // back afterwards.
    ~PickWorld() {
        scene.Dispose();
        home::AssetObject::SupportSyncLoadAsset = false;
    }
    // One whole frame at a fixed 1/30 s: the scene's update, the engine's frame, then the scene's
    // late update.
    void Step() {
        scene.Update();
        engine::FrameDriver::RunFrame(1.0f / 30.0f);
        scene.LateUpdate();
    }
    engine::GameObject* root = nullptr;
    home::SceneWorld scene;
    std::vector<engine::Vector3> spots;
};

// Both benchmarks share one world, built on the first call and outside their timed loops. The
// package is declared before the world, so it is constructed first and, as a function-local
// static, destroyed after it. On null the state already carries the error and the caller must
// return without entering its loop.
PickWorld* Shown(benchmark::State& state) {
    static home::render_testing::SampleHomePackage home("tessily_home_pick_bench", true);
    if (!home.ok) {
        state.SkipWithError("no sample home package with templates");
        return nullptr;
    }
    engine::LogConsole::SetEcho(false);
    static PickWorld world;
    // A lower bound, not an exact count, since every activated building with an iso object adds a
    // spot, not just the added houses.
    if (world.spots.size() < kObjects) {
        state.SkipWithError("the world was not shown");
        return nullptr;
    }
    return &world;
}

void BM_IsoQtSelect(benchmark::State& state) {
    PickWorld* w = Shown(state);
    if (w == nullptr) return;
    home::SceneWorldOperator& op = *w->scene.Operator();
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        op.Reset();  // every pick runs its click tests
        // Cycles through the spots from the first, as the linear walk does, so both benchmarks
        // pick at the same sequence of points.
        home::InstanceObject* o = op.IsoQtSelect(home::ObjectBlockType::Build, w->spots[i++ % w->spots.size()]);
        hits += o != nullptr;
        benchmark::DoNotOptimize(o);
    }
    state.counters["hit_rate"] = benchmark::Counter(static_cast<double>(hits) / static_cast<double>(state.iterations()));
    // The length of the list BM_LinearPolygonWalk goes through for each pick, reported to put the
    // two times in proportion.
    state.counters["iso_objects"] = benchmark::Counter(static_cast<double>(w->scene.GetIsoWorld()->isoObjects().size()));
}
BENCHMARK(BM_IsoQtSelect);

// Every iso object of the world, the same skips, polygon test and depth rule.
void BM_LinearPolygonWalk(benchmark::State& state) {
    PickWorld* w = Shown(state);
    if (w == nullptr) return;
    const std::vector<home::IsoObject*>& all = w->scene.GetIsoWorld()->isoObjects();
    home::InstanceObjectGroup* group = w->scene.Renderer()->BuildingObjectGroups();
    // Reused for every object: clear() keeps the capacity, so the walk stops allocating for it
    // once it has grown to the largest set.
    std::vector<home::CollisionClickAsset*> assets;
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        const engine::Vector3 at = w->spots[i++ % w->spots.size()];
        home::IsoObject* best = nullptr;
        float bestDepth = 0;
        for (home::IsoObject* o : all) {
            // These cheap tests come first so that click assets are collected only for objects
            // that may be picked.
            if (o->ignoreClick || o->ObjectBlockType() != home::ObjectBlockType::Build ||
                !home::Utility::IsValidBuilding(o->ObjectId()))
                continue;
            assets.clear();
            o->CollectClickAssets(assets);
            // An object with no click assets counts as hit at any spot and competes on depth
            // alone; otherwise one matching polygon is enough.
            bool hit = assets.empty();
            for (const home::CollisionClickAsset* a : assets) {
                const engine::Vector3 p = a->GetPosition();
                if (home::PolygonCollisionToolkit::InOrOutPolygon(a, {p.x, p.y}, {at.x, at.y}, o->FlipX() != 1)) {
                    hit = true;
                    break;
                }
            }
            if (!hit) continue;
            const float depth = o->transform()->position().z;
            // The smallest z wins, and on a tie the later object in the list: depths 3, 1, 1 pick
            // the third. The null test is needed because bestDepth starts at 0, so a first hit at
            // depth 5 would otherwise be refused.
            if (best == nullptr || depth <= bestDepth) {
                best = o;
                bestDepth = depth;
            }
        }
        // Turns the iso object into the instance object that IsoQtSelect also returns, so a hit is
        // counted on the same kind of result in both benchmarks.
        home::InstanceObject* picked = best != nullptr ? group->GetInstanceObject(best->InstanceId()) : nullptr;
        hits += picked != nullptr;
        benchmark::DoNotOptimize(picked);
    }
    state.counters["hit_rate"] = benchmark::Counter(static_cast<double>(hits) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_LinearPolygonWalk);

}  // namespace

BENCHMARK_MAIN();
