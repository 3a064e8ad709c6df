// Story world scene: placing 200 sections from a ready pack (the record's
// sorting applied to each template's parts) against instantiating the same
// templates directly (aim: within 1.5x); a step of work behind the frame
// slicer's checkpoint against the same step in a bare loop (aim: within 1.2x).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/instantiate.h"
#include "engine/log_console.h"
#include "engine/renderer.h"
#include "storyworld/loading/task_auto_slicing.h"
#include "storyworld/sections/section_info_manager.h"
#include "tables/story_table_samples.h"

namespace {

// Both placing benchmarks make and destroy this many sections per iteration, so their items per
// second compare one for one.
constexpr int kSceneBenchSections = 200;

// Ignores the key it is asked for and hands back the one template, so a lookup adds hardly more
// than a virtual call to the placing figure. tmpl must be set before the first placement.
class SceneBenchGetter final : public storyworld::sections::ISectionAssetGetter {
public:
    engine::Object* GetAsset(const std::string&) override { return tmpl; }
    engine::GameObject* tmpl = nullptr;
};

struct SceneBenchWorld {
    SceneBenchWorld() {
        storyworld::sections::RegisterSectionComponentKinds();
        storyworld::RegisterAttachmentKinds();
        engine::ComponentRegistry::Register<engine::SpriteRenderer>("SpriteRenderer");
        // A section template: its attachment lists two parts of one renderer each.
        getter.tmpl = engine::GameObject::Create("section");
        getter.tmpl->SetActive(false);
        auto* a = getter.tmpl->AddComponent<storyworld::NormalRenderAttachment>();
        for (int i = 0; i < 2; ++i) {
            auto* part = engine::GameObject::Create("part" + std::to_string(i));
            part->transform()->SetParent(getter.tmpl->transform(), false);
            auto* atomic = part->AddComponent<storyworld::sections::AtomicPrefab>();
            atomic->renderers.push_back(part->AddComponent<engine::SpriteRenderer>());
            // The record reaches the renderers through this list: attachment, then two atomic
            // parts, then one renderer each. A section thus has 2 renderers, and an iteration of
            // 200 sections has 400.
            a->atomicPrefabs.push_back(atomic);
        }
        root = engine::GameObject::Create("root");
        storyworld::SetSectionWorldRoot(root->transform());
        record = storyworld::SectionInfoManager::CreateSectionInfoData(tables::samples::Section({0, std::nullopt}));
        // The placing loop dereferences the record unchecked, so a failed creation stops the run
        // here.
        if (!record) std::abort();
    }
    SceneBenchGetter getter;
    engine::GameObject* root = nullptr;
    std::unique_ptr<storyworld::SectionInfoData> record;
};

SceneBenchWorld& TheSceneBenchWorld() {
    // Built on the first call and shared by both placing benchmarks. Each calls this before its
    // loop, so the setup is not timed.
    static SceneBenchWorld w;
    return w;
}

void BM_PlaceSectionsFromPack(benchmark::State& state) {
    SceneBenchWorld& w = TheSceneBenchWorld();
    std::vector<engine::GameObject*> made(kSceneBenchSections);
    for (auto _ : state) {
        for (auto& go : made) go = w.record->InstantiateSectionPrefab("k", &w.getter);
        // Clones are destroyed inside the timed loop, so the scene does not grow by 200 sections
        // an iteration. The baseline pays the same cost, so destruction is part of both figures.
        for (auto* go : made) engine::Object::DestroyImmediate(go);
    }
    state.SetItemsProcessed(state.iterations() * kSceneBenchSections);
}
BENCHMARK(BM_PlaceSectionsFromPack);

void BM_InstantiateTemplatesDirectly(benchmark::State& state) {
    SceneBenchWorld& w = TheSceneBenchWorld();
    std::vector<engine::GameObject*> made(kSceneBenchSections);
    for (auto _ : state) {
        for (auto& go : made) go = engine::Instantiate(w.getter.tmpl, w.root->transform());
        for (auto* go : made) engine::Object::DestroyImmediate(go);
    }
    state.SetItemsProcessed(state.iterations() * kSceneBenchSections);
}
BENCHMARK(BM_InstantiateTemplatesDirectly);

// One step of placement-sized work.
uint64_t SceneBenchStep(uint64_t seed) {
    // Each round needs the result of the one before, so the 256 multiplications form one dependent
    // chain. Unsigned overflow wraps, so the large products are well defined.
    for (int i = 0; i < 256; ++i) seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return seed;
}

// The coroutine keeps copies of the pointers only, so the slicer and the value behind out must
// outlive the task.
Framework::Tasks::Task<void> SlicedSteps(storyworld::TaskAutoSlicing* slicer, int steps, uint64_t* out) {
    for (int i = 0; i < steps; ++i) {
        *out = SceneBenchStep(*out);
        if (slicer->Checkpoint()) {
            auto wait = slicer->YieldFrame();
            co_await wait;
        }
    }
}

void BM_SlicedSteps(benchmark::State& state) {
    storyworld::TaskAutoSlicing slicer;
    slicer.Begin(1e9f);  // a budget never spent: the checkpoint's cost alone
    uint64_t v = 1;
    for (auto _ : state) {
        auto t = SlicedSteps(&slicer, 100, &v);
        benchmark::DoNotOptimize(v);
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_SlicedSteps);

void BM_BareSteps(benchmark::State& state) {
    uint64_t v = 1;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            v = SceneBenchStep(v);
            // Makes v count as used after every step, so the bare loop cannot drop or merge steps
            // whose value is written through a pointer in the sliced version.
            benchmark::DoNotOptimize(v);
        }
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_BareSteps);

}  // namespace

BENCHMARK_MAIN();
