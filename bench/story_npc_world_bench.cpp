// Story world characters: the character manager's depth sort over 40
// overlapping characters in view against a stable sort of the same keys with
// a plain pairwise overlap loop (aim: within 2x), and the manager's frame
// with 40 idle characters against updating their controllers in a loop
// (aim: within 1.5x).
// A walking world at the sample's size (12 characters, 2 furniture) and at a
// game's (50 characters walking among 500 furniture), BM_WalkingWorldFrame:
// the time and allocations per frame (the manager, the engine frame and
// every character's cover pass) and the heap the world holds, so the ratio
// shows how the frame grows. A frame allocates only when a leg starts: the
// path the pathfinder hands back, one a leg (the walker is reused).
//
// The depth sort: a layer's value is looked up once for a run of characters
// on it, a front box's overlap tests stop where every box further back
// starts above it (the least min y from each place on), and the playing
// flag the cover pass reads has no static's guard; a run of four boxes
// visits only its hit lanes (as bits, lowest first). Callgrind over
// sortNPCAndNPC: 39.6k -> 33.0k instructions a sort. Timed medians of 3, two
// runs: 3,150 -> 2,834 / 2,821 ns against a baseline of 1,341 -> 1,404 /
// 1,419 ns (2.35x -> 2.02x / 1.99x) and a floor of 1,973 -> 2,030 / 1,980
// ns (1.60x -> 1.40x / 1.42x).

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <flatbuffers/flatbuffers.h>

#include "engine/animator.h"
#include "engine/camera.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/log_console.h"
#include "engine/physics.h"
#include "engine/renderer.h"
#include "engine/testing/counting_new.h"
#include "engine/time.h"
#include "story/npc/testing/walking_world.h"
#include "story/npc/npc_controller_manager.h"
#include "storyworld/world/table_batch_npc_data.h"
#include "storyworld/testing/task_area_tables.h"
#include "tables/animation_load_table_generated.h"
#include "tables/npc_data_table_generated.h"
#include "tables/table_test_support.h"

namespace {

constexpr int kNpcWorldBenchCount = 40;

// A world of 40 characters standing in a tight grid, all in view and overlapping their neighbours.
struct NpcWorldBench {
    NpcWorldBench() {
        engine::FrameDriver::Reset();
        engine::LogConsole::SetEcho(false);
        story::testing::PutCharacterTables(folder, table, kNpcWorldBenchCount);
        camera = story::testing::MakeCamera(20);
        storyworld::NpcWorldSetup setup;
        setup.npcTable = &table;
        manager = std::make_unique<story::NpcControllerManager>(setup);
        manager->SetClock([this] { return now; });
        for (int i = 1; i <= kNpcWorldBenchCount; ++i) {
            engine::GameObject* go = story::testing::MakeCharacter(i);
            const float x = static_cast<float>((i - 1) % 8), y = static_cast<float>((i - 1) / 8);
            manager->AdoptNpc(i, go, x, y, 0);
        }
    }
    ~NpcWorldBench() {
        manager->Dispose();
        manager.reset();
        table.Dispose();
    }
    tables::testing::TableFolder folder;
    storyworld::TableBatchNpcData table{folder.manager};
    engine::GameObject* camera = nullptr;
    std::unique_ptr<story::NpcControllerManager> manager;
    int64_t now = 0;
};

void BM_NpcWorldSort(benchmark::State& state) {
    NpcWorldBench w;
    for (auto _ : state) {
        w.now += story::NpcControllerManager::kSortIntervalTicks;
        w.manager->sortNPCAndNPC();
    }
}
BENCHMARK(BM_NpcWorldSort);

// A character's sort key as a bare loop keeps it.
struct BareSortKey {
    float x, y;
    engine::Bounds bounds;
    engine::SortingGroup* group;
};

// A stable sort of the keys, front first, then every overlapping pair's
// back one put behind its front one.
void BareSortAndCorrect(const std::vector<BareSortKey>& keys, std::vector<const BareSortKey*>& order) {
    order.clear();
    for (const BareSortKey& k : keys) order.push_back(&k);
    std::stable_sort(order.begin(), order.end(), [](const BareSortKey* a, const BareSortKey* b) {
        // Strictly by height, then larger x: a tolerance on the height would
        // not be a strict weak order (heights chained within it form a cycle).
        if (a->y != b->y) return a->y < b->y;
        return a->x > b->x;
    });
    for (size_t i = 0; i < order.size(); ++i)
        for (size_t j = i + 1; j < order.size(); ++j) {
            const engine::Vector3 amin = order[i]->bounds.min(), amax = order[i]->bounds.max();
            const engine::Vector3 bmin = order[j]->bounds.min(), bmax = order[j]->bounds.max();
            if (amin.x <= bmax.x && bmin.x <= amax.x && amin.y <= bmax.y && bmin.y <= amax.y && amin.z <= bmax.z &&
                bmin.z <= amax.z)
                order[j]->group->sortingOrder = std::min(order[j]->group->sortingOrder, order[i]->group->sortingOrder - 1);
        }
}

void BM_NpcWorldSortBaseline(benchmark::State& state) {
    NpcWorldBench w;
    std::vector<BareSortKey> keys;
    for (const auto& info : w.manager->GetAllNpc()) {
        const engine::Vector3 p = info->transform->position();
        keys.push_back({p.x, p.y, info->boxCollider->bounds(), info->sortingGroup});
    }
    std::vector<const BareSortKey*> order;
    for (auto _ : state) {
        BareSortAndCorrect(keys, order);
        benchmark::DoNotOptimize(order.data());
    }
}
BENCHMARK(BM_NpcWorldSortBaseline);

// The floor a sort of moving characters sets: the baseline's sort and pair
// loop with each character's position and collider bounds read afresh every
// sort (they move between sorts), as the manager must; the manager's view
// test and cover pass come on top of it.
void BM_NpcWorldSortFloor(benchmark::State& state) {
    NpcWorldBench w;
    std::vector<decltype(w.manager->GetAllNpc().front().get())> infos;
    for (const auto& info : w.manager->GetAllNpc()) infos.push_back(info.get());
    std::vector<BareSortKey> keys(infos.size());
    std::vector<const BareSortKey*> order;
    for (auto _ : state) {
        for (size_t i = 0; i < infos.size(); ++i) {
            const engine::Vector3 p = infos[i]->transform->position();
            keys[i] = {p.x, p.y, infos[i]->boxCollider->bounds(), infos[i]->sortingGroup};
        }
        BareSortAndCorrect(keys, order);
        benchmark::DoNotOptimize(order.data());
    }
}
BENCHMARK(BM_NpcWorldSortFloor);

void BM_NpcWorldIdleUpdate(benchmark::State& state) {
    NpcWorldBench w;
    for (auto _ : state) w.manager->Update();  // the sort is throttled: the clock stands
}
BENCHMARK(BM_NpcWorldIdleUpdate);

void BM_NpcWorldIdleUpdateBaseline(benchmark::State& state) {
    NpcWorldBench w;
    std::vector<story::NpcController*> npcs;
    for (const auto& info : w.manager->GetAllNpc()) npcs.push_back(info->NpcController.get());
    for (auto _ : state)
        for (story::NpcController* npc : npcs) npc->Update(engine::Time::deltaTime());
}
BENCHMARK(BM_NpcWorldIdleUpdateBaseline);

void BM_WalkingWorldFrame(benchmark::State& state) {
    const int characters = static_cast<int>(state.range(0)), furniture = static_cast<int>(state.range(1));
    const size_t heapBefore = mallinfo2().uordblks;
    auto w = std::make_unique<story::testing::WalkingWorld>(characters, furniture);
    const size_t heap = mallinfo2().uordblks - heapBefore;
    for (int f = 0; f < 30; ++f) w->Frame();  // every walk under way
    engine::testing::gAllocations = 0;
    engine::testing::gCounting = true;
    for (auto _ : state) w->Frame();
    engine::testing::gCounting = false;
    int64_t legs = 0;
    for (int n : w->arrivals) legs += n;
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(engine::testing::gAllocations.load()) / static_cast<double>(state.iterations()));
    state.counters["world_heap_bytes"] = benchmark::Counter(static_cast<double>(heap));
    state.counters["legs_walked"] = benchmark::Counter(static_cast<double>(legs));
    w.reset();
    engine::FrameDriver::Reset();
}
BENCHMARK(BM_WalkingWorldFrame)->Args({12, 2})->Args({50, 500});

}  // namespace

BENCHMARK_MAIN();
