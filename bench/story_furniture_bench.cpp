// Story furniture transitions: one Update of 200 active groups against
// reading the completion flags of their 200 transitions through the
// interface (the floor a per-frame pass is measured against), and a pooled group's Get and Release against new and
// delete of the same object.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "content/requests/object_pool.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/log_console.h"
#include "storyworld/attachments/attachment.h"
#include "storyworld/attachments/playable_render_attachment.h"
#include "storyworld/transitions/transition_group.h"

namespace {

// Times four small loops that form two pairs: a pass over 200 groups beside a pass over 200 flags,
// and a pool round trip beside a heap one. The first pair shares BenchPlayable, whose flag stays
// false, so the transitions never finish and every round does the same work. Times are per pass in
// the first pair and per object in the second, so they compare only within a pair.
constexpr int kGroups = 200;

class BenchPlayable : public engine::Component, public storyworld::IPlayableRenderAttachment {
public:
    void Play(storyworld::ActionType) override {}
    void Play() override {}
    bool PlayComplete() const override { return complete; }
    engine::GameObject* GetObject() const override { return gameObject(); }
    const void* GetParam() const override { return nullptr; }
    void DestroySelf() override {}
    float GetDuration() const override { return 1; }
    bool complete = false;
};

void BM_UpdateActiveGroups(benchmark::State& state) {
    engine::LogConsole::SetEcho(false);
    std::vector<engine::GameObject*> made;
    // The translator's active list holds its groups side by side.
    std::vector<storyworld::TransitionGroup> groups(kGroups);
    for (int i = 0; i < kGroups; ++i) {
        auto* source = engine::GameObject::Create("old");
        auto* target = engine::GameObject::Create("new");
        auto* fade = engine::GameObject::Create("fade");
        // Three objects a group, 600 in all, kept here because the groups are not what destroys
        // them at the end.
        made.insert(made.end(), {source, target, fade});
        // Not switching: the groups stay active however often they update.
        groups[static_cast<size_t>(i)].Translate(source->AddComponent<storyworld::NormalRenderAttachment>(),
                                 target->AddComponent<storyworld::NormalRenderAttachment>(), fade->AddComponent<BenchPlayable>(),
                                 nullptr, false, storyworld::FurnitureDestroyOpp::NotDestroy, nullptr);
    }
    for (auto _ : state) {
        for (auto& g : groups) g.Update();
        benchmark::ClobberMemory();
    }
    // The groups were given pointers to components of these objects, so they go before the objects
    // do.
    groups.clear();
    for (engine::GameObject* go : made) engine::Object::DestroyImmediate(go);
}
BENCHMARK(BM_UpdateActiveGroups);

void BM_ReadCompletionFlags(benchmark::State& state) {
    std::vector<engine::GameObject*> made;
    std::vector<storyworld::IPlayableRenderAttachment*> fades;
    for (int i = 0; i < kGroups; ++i) {
        made.push_back(engine::GameObject::Create("fade"));
        // Kept as interface pointers, so the timed loop reads each flag through a virtual call, as
        // a group holding only the interface would.
        fades.push_back(made.back()->AddComponent<BenchPlayable>());
    }
    for (auto _ : state) {
        int done = 0;
        for (storyworld::IPlayableRenderAttachment* f : fades) done += f->PlayComplete() ? 1 : 0;
        // The sum stays 0, but the compiler must still produce it, which keeps the reads in the
        // loop.
        benchmark::DoNotOptimize(done);
    }
    for (engine::GameObject* go : made) engine::Object::DestroyImmediate(go);
}
BENCHMARK(BM_ReadCompletionFlags);

void BM_PoolGetRelease(benchmark::State& state) {
    IsometricWorld::ObjectPool<storyworld::TransitionGroup> pool(4);
    // One round trip before the clock starts, so making the first object is not timed. In the loop
    // each Get is paired with a Release, so at most one object is out.
    pool.Release(pool.Get());
    for (auto _ : state) {
        storyworld::TransitionGroup* g = pool.Get();
        benchmark::DoNotOptimize(g);
        pool.Release(g);
    }
}
BENCHMARK(BM_PoolGetRelease);

void BM_NewDelete(benchmark::State& state) {
    for (auto _ : state) {
        auto* g = new storyworld::TransitionGroup();
        // Lets the pointer escape; otherwise the compiler may drop a new and delete pair whose
        // object is not used.
        benchmark::DoNotOptimize(g);
        delete g;
    }
}
BENCHMARK(BM_NewDelete);

}  // namespace

BENCHMARK_MAIN();
