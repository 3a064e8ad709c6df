// Story characters: one frame of 40 walking characters (action queue,
// animator driver and path walker, turning toward the heading) against
// stepping the same 40 path walkers alone over the same paths in the same
// run (aim: within 3x). A character that arrives is sent off again, as is a
// bare walker.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/animator.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/log_console.h"
#include "story/npc/npc_controller.h"
#include "storyworld/navigation/bezier_path.h"

namespace {

using engine::Vector2;

constexpr int kNpcBenchCount = 40;
constexpr float kNpcBenchFrame = 1.0f / 30.0f;

// A zigzag of eight legs, shifted per character.
std::vector<Vector2> NpcBenchPath(int k) {
    std::vector<Vector2> p;
    const float y0 = static_cast<float>(k) * 3.0f;
    for (int i = 0; i <= 8; ++i) p.emplace_back(static_cast<float>(i) * 4.0f, y0 + (i % 2 == 0 ? 0.0f : 2.5f));
    return p;
}

// One frame of every character; out of line so a profiler counts frames.
[[gnu::noinline]] void NpcBenchFrame(std::vector<std::unique_ptr<story::NpcController>>& npcs,
                                     const std::vector<engine::Animator*>& animators,
                                     const std::vector<std::vector<Vector2>>& paths) {
    for (int k = 0; k < kNpcBenchCount; ++k) {
        story::NpcController& npc = *npcs[static_cast<size_t>(k)];
        npc.Update(kNpcBenchFrame);
        animators[static_cast<size_t>(k)]->Update(kNpcBenchFrame);
        if (npc._NpcActionManager.CurrentAction()->_ENpcAction != story::NpcAction::ENpcAction::EMove) {
            const Vector2 start = paths[static_cast<size_t>(k)].front();
            npc.set_position({start.x, start.y, 0});
            npc.moveTo(paths[static_cast<size_t>(k)].back(), 1, nullptr);
        }
    }
}

// One frame of every bare walker.
[[gnu::noinline]] void BezierBenchFrame(std::vector<std::unique_ptr<storyworld::BezierPath>>& walkers,
                                        const std::vector<std::vector<Vector2>>& paths) {
    for (int k = 0; k < kNpcBenchCount; ++k) {
        auto& w = walkers[static_cast<size_t>(k)];
        if (w->isEnd()) {
            w = std::make_unique<storyworld::BezierPath>(paths[static_cast<size_t>(k)]);
            w->getStartDegree();
        }
        w->forward(1.0f, kNpcBenchFrame);
        benchmark::DoNotOptimize(w->targetPoint);
        benchmark::DoNotOptimize(w->targetDegrees);
    }
}

void BM_NpcWalkingFrame(benchmark::State& state) {
    engine::FrameDriver::Reset();
    engine::LogConsole::SetEcho(false);
    std::vector<std::vector<Vector2>> paths;
    for (int k = 0; k < kNpcBenchCount; ++k) paths.push_back(NpcBenchPath(k));
    story::NpcWorldServices world;
    world.findPath = [&paths](Vector2, Vector2, int32_t id) {
        return std::optional<std::vector<Vector2>>(paths[static_cast<size_t>(id - 1)]);
    };
    world.npcName = [](int32_t) { return std::string("NPC"); };
    std::vector<std::unique_ptr<story::NpcController>> npcs;
    std::vector<engine::Animator*> animators;
    for (int k = 0; k < kNpcBenchCount; ++k) {
        auto* go = engine::GameObject::Create("Npc");
        auto* a = go->AddComponent<engine::Animator>();
        a->AddState("Idle", 1.0f, 0, true);
        a->AddState("turn", 1.0f, 0);
        animators.push_back(a);
        auto npc = std::make_unique<story::NpcController>(story::NpcController::NowNpcState::Show, world);
        npc->init(k + 1, go->transform());
        npc->set_position({paths[static_cast<size_t>(k)].front().x, paths[static_cast<size_t>(k)].front().y, 0});
        npc->moveTo(paths[static_cast<size_t>(k)].back(), 1, nullptr);
        npcs.push_back(std::move(npc));
    }
    for (auto _ : state) {
        NpcBenchFrame(npcs, animators, paths);
        benchmark::DoNotOptimize(npcs.front()->position());
    }
    for (auto& npc : npcs) npc->Dispose();
    npcs.clear();
    engine::FrameDriver::Reset();
    state.SetItemsProcessed(state.iterations() * kNpcBenchCount);
}

void BM_BezierWalkersFrame(benchmark::State& state) {
    std::vector<std::vector<Vector2>> paths;
    std::vector<std::unique_ptr<storyworld::BezierPath>> walkers;
    for (int k = 0; k < kNpcBenchCount; ++k) {
        paths.push_back(NpcBenchPath(k));
        walkers.push_back(std::make_unique<storyworld::BezierPath>(paths.back()));
    }
    for (auto _ : state) BezierBenchFrame(walkers, paths);
    state.SetItemsProcessed(state.iterations() * kNpcBenchCount);
}

BENCHMARK(BM_NpcWalkingFrame);
BENCHMARK(BM_BezierWalkersFrame);

}  // namespace

BENCHMARK_MAIN();
