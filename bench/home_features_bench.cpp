// The farm's frame: 100 bound fields with growing crops stepped by the
// field manager over its array of the fields' frame states (crop timer,
// state refresh, selection check), against a bare loop stepping 100 counters
// the same way (aim: within 3x, and no allocation per frame, reported as
// allocs_per_frame). Medians of 3, paired in one run each, on the shared
// machine: stepping each field object 239-338 ns against 69-78 ns (3.4-4.6x);
// the manager's array, its common case tested in one branch, 153-156 ns
// against 52-54 ns (2.9-3.0x). BM_FieldFramesFloor is the bare loop over
// the fields' frame states with the tests every frame makes of them.
// The free-plot search for a new field on the sample's 64 x 64 world, its
// middle built up with houses, against a plain breadth-first search over a
// flag grid of the same answers (aim: within 2x); the search reads the
// answers the scene world kept from the last one, and the cold variant
// starts each search with nothing kept.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/log_console.h"
#include "home/render/testing/sample_home_package.h"
#include "home/scene_world/placement_utility.h"
#include "home/scene_world/scene_world.h"
#include "home/tables/fm_build_restriction_attributes_manager.h"
#include "home/edit/iso_world.h"
#include "home/terrain/terrain_block.h"
#include "home/world_data/modify_data.h"
#include "home/world_data/testing/sample_world_setting.h"
#include "home/world_data/world_data.h"
#include "runtime/core/main_thread_task_manager.h"
#include "runtime/core/singleton.h"

#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/testing/counting_new.h"
#include "engine/transform.h"
#include "home/features/farming_utils.h"
#include "home/features/field.h"
#include "home/features/func_data_adapter_base.h"
#include "home/features/testing/recording_feature_host.h"

namespace {

constexpr int kFields = 100;
constexpr float kFrame = 1.0f / 60;

struct Farm {
    home::testing::RecordingFeatureHost host;
    home::ProductionManagerFuncDataAdapter production;
    std::vector<std::unique_ptr<home::testing::TestInstanceObject>> plots;
    std::vector<engine::GameObject*> objects;

    Farm() {
        engine::FrameDriver::Reset();
        host.config.plantingTime = 1000000;  // growing for the whole run
        for (int i = 1; i <= kFields; ++i) {
            host.fields.fields[i] = {11, static_cast<int32_t>(host.now), static_cast<int32_t>(host.now + 1000000)};
            plots.push_back(std::make_unique<home::testing::TestInstanceObject>(home::FuncUnpackData{4, 1, i}));
            engine::GameObject* go = engine::GameObject::Create("Field");
            engine::GameObject* plant = engine::GameObject::Create("FarmPlant");
            plant->transform()->SetParent(go->transform());
            plant->AddComponent<engine::SpriteRenderer>();
            go->AddComponent<engine::MeshRenderer>();
            objects.push_back(go);
            plots.back()->StreamIn(production);
            plots.back()->Load(go);
        }
    }
    ~Farm() {
        production.Destroy();
        for (auto& p : plots) p->Unload();
        for (auto* go : objects) engine::Object::DestroyImmediate(go);
        engine::FrameDriver::Reset();
    }
};

void BM_FieldsFrame(benchmark::State& state) {
    Farm farm;
    home::FieldManager& fields = *farm.production.FieldManager();
    fields.Tick(kFrame, kFrame);  // first frame settles the state
    engine::testing::gCounting = true;
    const long before = engine::testing::gAllocations.load();
    int64_t frames = 0;
    for (auto _ : state) {
        fields.Tick(kFrame, kFrame);
        ++frames;
    }
    const long allocations = engine::testing::gAllocations.load() - before;
    engine::testing::gCounting = false;
    state.counters["allocs_per_frame"] = frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_FieldsFrame);

// The same counting on plain counters.
void BM_BareCounters(benchmark::State& state) {
    struct Counter {
        float timer = 0;
        int32_t remaining = 1000000;
        int32_t state = 0;
    };
    std::vector<Counter> counters(kFields);
    for (auto _ : state) {
        for (auto& c : counters) {
            c.timer += kFrame;
            if (c.timer >= 1) {
                c.timer -= 1;
                --c.remaining;
                c.state = c.remaining > 500000 ? 1 : (c.remaining < 1 ? 3 : 2);
            }
        }
        benchmark::DoNotOptimize(counters.data());
    }
}
BENCHMARK(BM_BareCounters);

// The frame's floor: the bare counting over copies of the fields' own frame
// states, each tested as every frame must (loaded, crop shown and counting,
// not ripe, no selection or blink), the least a frame over them does.
void BM_FieldFramesFloor(benchmark::State& state) {
    Farm farm;
    home::FieldManager& fields = *farm.production.FieldManager();
    fields.Tick(kFrame, kFrame);
    std::vector<home::FieldFrame> frames;
    for (const home::Field* f : fields.GetAllCanAccelerateField()) frames.push_back(f->Frame());
    for (int i = 0; i < 120 && frames.size() < static_cast<size_t>(kFields); ++i) {
        fields.Tick(kFrame, kFrame);
        frames.clear();
        for (const home::Field* f : fields.GetAllCanAccelerateField()) frames.push_back(f->Frame());
    }
    state.counters["fields"] = static_cast<double>(frames.size());
    for (auto _ : state) {
        for (auto& f : frames) {
            if (!f.OnlyCounts()) continue;
            f.crop.timer += kFrame;
            if (f.crop.timer >= 1) f.crop.timer -= 1;
        }
        benchmark::DoNotOptimize(frames.data());
    }
}
BENCHMARK(BM_FieldFramesFloor);

constexpr int32_t kWorld = 64;
constexpr home::int2 kSearchStart{26, 26};
constexpr int32_t kSearchRadius = 32;

// The sample world 1 shown whole, houses on every other cell of its middle.
struct PlotWorld {
    PlotWorld() {
        home::AssetObject::SupportSyncLoadAsset = true;
        root = engine::GameObject::Create("IsoWorld");
        home::WorldSettingData setting = home::world_testing::SampleWorld1Setting();
        scene.Init(1, 0, 0, setting, root->AddComponent<home::IsoWorld>(), nullptr, home::float2{32, 32});
        scene.WorldData()->SetStreamHalfSize(2, 3);
        Global::Singleton::GetInstance<Global::MainThreadTaskManager>()->Update();
        for (int i = 0; i < 60 && !scene.WorldData()->LoadAabbReady(); ++i) Step();
        // Every zone open, so that the houses alone decide.
        for (int32_t bx = 0; bx < kWorld; bx += 16)
            for (int32_t by = 0; by < kWorld; by += 16) {
                const uint64_t id = scene.WorldData()->Setting().LogicGridLocationToBlockId({bx, by});
                home::BlockData* b = scene.WorldData()->GetActivatedBlockData(id);
                auto* t = b != nullptr ? dynamic_cast<home::TerrainBlock*>(b->GetBlock(home::ObjectBlockType::Terrain)) : nullptr;
                if (t == nullptr) continue;
                std::vector<home::ForbiddenZone> zones;
                for (int32_t i = 0; i < 16; i += 8)
                    for (int32_t j = 0; j < 16; j += 8)
                        zones.push_back({bx + i, by + j, static_cast<int32_t>(home::ForbiddenZoneState::Unlock)});
                t->SetupForbiddenZoneData(1, zones);
            }
        for (int32_t x = 14; x < 40; x += 2)
            for (int32_t y = 14; y < 40; y += 2)
                scene.WorldData()->ApplyModifyRecord(home::ModifyData::GenerateAddData(
                    home::ObjectBlockType::Build, {x, y, x + 1, y + 1}, home::world_testing::SampleHouseId(), 0, 0));
        for (int i = 0; i < 60 && !scene.Ready(); ++i) Step();
        for (int i = 0; i < 4; ++i) Step();
        // The answer of every cell, for the plain search.
        flags.assign(kWorld * kWorld, 0);
        for (int32_t y = 0; y < kWorld; ++y)
            for (int32_t x = 0; x < kWorld; ++x)
                flags[y * kWorld + x] = home::PlacementUtility::CheckGridPosCanPutBuilding(
                    scene, {x, y}, {2, 2}, home::SupportSurfaceType::Any, true);
    }
    ~PlotWorld() {
        scene.Dispose();
        home::AssetObject::SupportSyncLoadAsset = false;
    }
    void Step() {
        scene.Update();
        engine::FrameDriver::RunFrame(1.0f / 30.0f);
        scene.LateUpdate();
    }
    engine::GameObject* root = nullptr;
    home::SceneWorld scene;
    home::FmBuildRestrictionAttributesManager restrictions;
    std::vector<uint8_t> flags;
};

PlotWorld* Plots(benchmark::State& state) {
    static home::render_testing::SampleHomePackage home("tessily_home_features_bench", true);
    if (!home.ok) {
        state.SkipWithError("no sample home package with templates");
        return nullptr;
    }
    engine::LogConsole::SetEcho(false);
    static PlotWorld world;
    return &world;
}

void BM_FreePlotSearch(benchmark::State& state) {
    PlotWorld* w = Plots(state);
    if (w == nullptr) return;
    home::PutBuildingSearchResult found;
    for (auto _ : state) {
        found = home::PlacementUtility::SearchOnePosCanPutBuilding(
            w->scene, w->restrictions, kSearchStart.x, kSearchStart.y,
            home::Utility::PackConfigObjectIdToObjectId(home::FarmingUtils::farmFieldConfigObjectId), {2, 2}, kSearchRadius);
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = found.found;
    state.counters["distance"] = std::abs(found.cell.x - kSearchStart.x) + std::abs(found.cell.y - kSearchStart.y);
}
BENCHMARK(BM_FreePlotSearch);

void BM_FreePlotSearchCold(benchmark::State& state) {
    PlotWorld* w = Plots(state);
    if (w == nullptr) return;
    home::PutBuildingSearchResult found;
    for (auto _ : state) {
        w->scene.PlacementGrid().Clear();
        found = home::PlacementUtility::SearchOnePosCanPutBuilding(
            w->scene, w->restrictions, kSearchStart.x, kSearchStart.y,
            home::Utility::PackConfigObjectIdToObjectId(home::FarmingUtils::farmFieldConfigObjectId), {2, 2}, kSearchRadius);
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = found.found;
}
BENCHMARK(BM_FreePlotSearchCold);

// The same order of cells over the flags: a ring queue and a visited grid.
void BM_PlainFlagBfs(benchmark::State& state) {
    PlotWorld* w = Plots(state);
    if (w == nullptr) return;
    const int32_t side = 2 * kSearchRadius;
    std::vector<home::int2> queue(static_cast<size_t>(side * side));
    std::vector<uint8_t> visited(static_cast<size_t>(side * side));
    home::int2 found{-1, -1};
    for (auto _ : state) {
        std::fill(visited.begin(), visited.end(), 0);
        size_t head = 0, tail = 0;
        auto index = [&](home::int2 c) {
            return static_cast<size_t>((c.y - kSearchStart.y + kSearchRadius) * side + (c.x - kSearchStart.x + kSearchRadius));
        };
        queue[tail++] = kSearchStart;
        visited[index(kSearchStart)] = 1;
        found = {-1, -1};
        constexpr home::int2 kSteps[] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
        while (head < tail) {
            const home::int2 c = queue[head++];
            if (c.x >= 0 && c.y >= 0 && c.x < kWorld && c.y < kWorld && w->flags[c.y * kWorld + c.x]) {
                found = c;
                break;
            }
            for (const home::int2 s : kSteps) {
                const home::int2 n{c.x + s.x, c.y + s.y};
                if (n.x < kSearchStart.x - kSearchRadius || n.x >= kSearchStart.x + kSearchRadius ||
                    n.y < kSearchStart.y - kSearchRadius || n.y >= kSearchStart.y + kSearchRadius)
                    continue;
                if (!visited[index(n)]) {
                    visited[index(n)] = 1;
                    queue[tail++] = n;
                }
            }
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["distance"] = std::abs(found.x - kSearchStart.x) + std::abs(found.y - kSearchStart.y);
    state.counters["free_cells"] = static_cast<double>(std::count(w->flags.begin(), w->flags.end(), 1));
}
BENCHMARK(BM_PlainFlagBfs);

}  // namespace

BENCHMARK_MAIN();
