// The farm's frame: 100 bound fields with growing crops stepped through the
// field manager's buildings (crop timer, state refresh, selection check),
// against a bare loop stepping 100 counters the same way (aim: within 3x,
// and no allocation per frame, reported as allocs_per_frame).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/testing/counting_new.h"
#include "engine/transform.h"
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
    std::vector<home::Field*> fields;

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
        production.FieldManager()->ForEachBuild([&](home::Field& f) { fields.push_back(&f); });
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
    for (auto* f : farm.fields) f->Tick(kFrame, kFrame);  // first frame settles the state
    engine::testing::gCounting = true;
    const long before = engine::testing::gAllocations.load();
    int64_t frames = 0;
    for (auto _ : state) {
        for (auto* f : farm.fields) f->Tick(kFrame, kFrame);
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

}  // namespace

BENCHMARK_MAIN();
