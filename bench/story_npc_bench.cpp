// Story characters: one frame of 40 walking characters (action queue,
// animator driver and path walker, turning toward the heading) against
// stepping the same 40 path walkers alone over the same paths in the same
// run (aim: within 3x). A character that arrives is sent off again, as is a
// bare walker.
//
// Figures per character per frame (callgrind --cache-sim=yes over
// NpcBenchFrame and BezierBenchFrame, a 1 s run; timed medians of
// --benchmark_repetitions=3 pinned to one core, four runs, machine shared):
//   before:  characters 340 instructions, 15.2 D1 read misses (+0.9 write);
//            walkers 129 instructions, 0.27 misses; timed 1,743-1,955 ns
//            against 459-480 ns for the 40, 3.7-4.1x (3.3x in one run
//            where both were slow).
//   after:   characters 323 instructions, 3.7 D1 read misses (+0.06 write);
//            walkers 131 instructions, 0.04 misses; timed 1,424-1,496 ns
//            against 454-517 ns, 2.9-3.2x (about 3.1x typical).
// What changed: the queue holds its four actions in place instead of behind
// an ordered map of pointers, the walk's per-frame fields follow the base
// action's, the controller is cache-line aligned with its root, pause, slot
// triggers and queue at its front, a path's step fields share one line, a
// transform keeps its parent beside its local values, an animator whose
// layers are all entered only advances their times, the walk is called
// directly and the root's position and rotation are inline.
//   then:    characters 307 instructions, 2.1 D1 read misses (+0.06 write);
//            walkers 130 instructions, 0.03 misses; timed 1,407-1,667 ns
//            against 454-512 ns, 2.95-3.34x, median of nine runs 3.10x (the
//            earlier build alternating with it: 3.06-3.54x, median 3.19x).
// What changed then: a path step reads its end distance and its heading
// cache from its own first line (no read of the last node), an animator is
// cache-line aligned with its speed and layers on that line and walks its
// layers by pointer, and a facing read skips an fmod by 360 that cannot
// change an angle atan2 keeps within 180 degrees.
// The floor: halving the misses (3.9 to 2.1) left the time where it was, so
// the frame is bound by its instructions and their latency, 2.4x a bare step
// by count: a turn step on about one frame in twelve (atan2f behind its
// errno wrapper, sincosf, the rotation's normalising square root: about 400
// instructions in one dependent chain, 33 a frame on average), the
// animator's frame (about 30) and the controller, queue and walk bookkeeping
// with the transform's reads and writes (about 120). The turn step's facing
// cannot come from the heading the walk last wrote: the facing read back
// from the normalised rotation differs from it in the last bits (for all
// but 3 of 36,000 facings 0.01 degrees apart), and the printed facings come
// from the read. So the timed ratio stays at about 3x.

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
