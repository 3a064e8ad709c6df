// Story-world covers: isCovered over 500 covers of one area (a 50 x 10 grid of
// furniture rectangles with their polygons) against testing every cover's
// rectangle and polygons in a plain loop over the same records (aim: at most
// 0.3x), with no allocation per query; and the periodic HomeNPCCover pass over
// 50 characters (40 standing uncovered, 10 walking among the covers) against
// the same pass with the skip rules off (every character evaluated; aim: at
// most 0.5x). The allocs counter is allocations per query once warm.

#include <benchmark/benchmark.h>

#include <vector>

#include "data/blob/home_data_blob.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/log_console.h"
#include "engine/renderer.h"
#include "engine/testing/counting_new.h"
#include "engine/transform.h"
#include "storyworld/camera/home_click_mgr.h"
#include "storyworld/cover/home_npc_cover.h"
#include "storyworld/cover/unsafe_new_cover_manager.h"
#include "storyworld/testing/cover_tables.h"

namespace {

using storyworld::testing::BoxCover;

// 500 covers of 3 x 2 on a 4-unit grid across a 200 x 40 strip, one fid each.
struct CoverWorld {
    CoverWorld() {
        engine::LogConsole::SetEcho(false);
        engine::SortingLayer::SetLayers({"Default", "Furniture", "TopLayer"});
        const int32_t layer = engine::SortingLayer::NameToID("Furniture");
        std::vector<storyworld::testing::CoverSpec> covers;
        std::vector<storyworld::testing::FidCovers> fids;
        for (int i = 0; i < 500; ++i) {
            const float x = -98 + 4.0f * static_cast<float>(i % 50), y = -18 + 4.0f * static_cast<float>(i / 50);
            covers.push_back(BoxCover(i + 1, x, y, 3, 2, i, layer));
            fids.push_back({1000 + i, {i + 1}});
        }
        scene.LoadCoverBytes(0, storyworld::testing::CoverListBytes(covers));
        scene.LoadFidToCoverBytes(0, storyworld::testing::FidToCoverBytes(fids));
        auto* go = engine::GameObject::Create("area");
        info = go->AddComponent<storyworld::CoverInfo>();
        info->minMax[0] = -100;
        info->minMax[1] = 0;
        info->minMax[2] = 100;
        info->minMax[3] = 3;
        storyworld::CoverTapRouter router;
        router.GetClickArea = [](engine::Vector3) { return 0; };
        router.GetAreaCoverInfo = [this](int32_t) -> const storyworld::CoverInfo* { return info; };
        manager.SetTapRouter(router);
        manager.Init(&scene);
        for (int i = 0; i < 500; ++i) manager.OnSettingFnAttchment(0, 1000 + i, i);
        for (int i = 0; i < 256; ++i)
            points.emplace_back(-100 + 200.0f * static_cast<float>(i) / 256.0f, -20 + 40.0f * static_cast<float>((i * 37) % 256) / 256.0f);
    }
    storyworld::testing::CoverScene scene;
    storyworld::UnsafeNewCoverManager manager;
    storyworld::CoverInfo* info = nullptr;
    std::vector<engine::Vector2> points;
};

CoverWorld& World() {
    static CoverWorld w;
    return w;
}

void BM_IsCovered(benchmark::State& state) {
    CoverWorld& w = World();
    int32_t order = 0, layer = 0;
    size_t k = 0, hits = 0;
    for (engine::Vector2 p : w.points) hits += w.manager.isCovered(p.x, p.y, order, layer);
    engine::testing::gAllocations = 0;
    engine::testing::gCounting = true;
    for (auto _ : state) {
        const engine::Vector2 p = w.points[k++ & 255];
        benchmark::DoNotOptimize(w.manager.isCovered(p.x, p.y, order, layer));
    }
    engine::testing::gCounting = false;
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(engine::testing::gAllocations.load()), benchmark::Counter::kAvgIterations);
    state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_IsCovered);

// Every record's rectangle, then its polygons, with the same best-record rule.
void BM_IsCoveredPlainLoop(benchmark::State& state) {
    CoverWorld& w = World();
    const auto* list = w.scene.Item(0)->CoverList()->CoverList();
    size_t k = 0;
    for (auto _ : state) {
        const engine::Vector2 p = w.points[k++ & 255];
        int32_t order = 32767, best = 100;
        bool covered = false;
        for (const auto* c : *list) {
            const float hx = c->Size()->X() / 2, hy = c->Size()->Y() / 2;
            if (p.x <= c->Position()->X() - hx || p.x >= c->Position()->X() + hx || p.y <= c->Position()->Y() - hy ||
                p.y >= c->Position()->Y() + hy)
                continue;
            if (!HomeDataBlob::PolyArrayContains(c->PolyArray(), p.x, p.y)) continue;
            covered = true;
            const int32_t v = engine::SortingLayer::GetLayerValueFromID(c->SortingLayerID());
            if (storyworld::UnsafeNewCoverManager::CompareSortingOrder(best, order, v, c->SortingOrder())) {
                order = c->SortingOrder();
                best = v;
            }
        }
        benchmark::DoNotOptimize(covered);
        benchmark::DoNotOptimize(order);
    }
}
BENCHMARK(BM_IsCoveredPlainLoop);

// 50 characters: 40 stand outside every cover, 10 walk a step per pass.
struct Crowd {
    Crowd() {
        CoverWorld& w = World();
        host.coverManager = &w.manager;
        storyworld::CoverWorldHost::SetRoot(&host);
        for (int i = 0; i < 50; ++i) {
            auto* go = engine::GameObject::Create("npc");
            go->transform()->SetPosition({i < 40 ? 45.0f + static_cast<float>(i % 5) : -98.0f, i < 40 ? 30.0f : -18.0f, 0});
            go->AddComponent<engine::SortingGroup>();
            npcs.push_back(go->AddComponent<storyworld::HomeNPCCover>());
        }
        engine::FrameDriver::RunFrame(0.02f);
    }
    void Pass(bool force) {
        ++step;
        for (int i = 40; i < 50; ++i)
            npcs[static_cast<size_t>(i)]->transform()->SetPosition(
                {-98.0f + 0.37f * static_cast<float>((step + i) % 500), -18.0f + 4.0f * static_cast<float>(i - 40), 0});
        for (storyworld::HomeNPCCover* c : npcs) c->UpdateSortingOrder(force);
    }
    storyworld::CoverWorldHost host;
    std::vector<storyworld::HomeNPCCover*> npcs;
    int step = 0;
};

Crowd& Characters() {
    static Crowd c;
    return c;
}

void BM_NpcCoverPass(benchmark::State& state) {
    Crowd& c = Characters();
    for (auto _ : state) c.Pass(false);
}
BENCHMARK(BM_NpcCoverPass);

void BM_NpcCoverPassNoSkip(benchmark::State& state) {
    Crowd& c = Characters();
    for (auto _ : state) c.Pass(true);
}
BENCHMARK(BM_NpcCoverPassNoSkip);

}  // namespace

BENCHMARK_MAIN();
