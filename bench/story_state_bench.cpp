// Story world state: evaluating a 40x40-cell view of the render grid (every
// cell bound to one loaded furniture) against a bare loop over the same
// rectangle of a flat array; applying a batch of 500 patches against writing
// 500 values into flat arrays (aims: within 3x and 4x). The allocs counter
// is heap allocations per iteration once warm (aim: 0). BM_PatchFloor is the
// least a queued batch over the stored node layout does: append 500 patch
// records, then write each into its 48-byte node past the range and lock
// checks; the batch is also read against it.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/log_console.h"
#include "engine/testing/counting_new.h"
#include "storyworld/render_grid/isometric_render_grid_manager.h"
#include "storyworld/scene/isometric_scene_data.h"
#include "storyworld/testing/task_area_tables.h"
#include "tables/table_check.h"
#include "tables/table_registry.h"
#include "tables/table_test_support.h"

namespace {

using storyworld::IsometricSceneUtility;
constexpr int32_t kSide = 40;
constexpr int32_t kNodes = kSide * kSide;

constexpr int32_t kPerArea = kNodes / 2;  // an area holds at most 1000 nodes

int64_t Style(int32_t n, int32_t s = 1) { return IsometricSceneUtility::CreateFid(2, 1 + n / kPerArea, 1, n % kPerArea, s, 0); }

void Put(tables::testing::TableFolder& folder, const char* root, const std::string& name, const std::string& json) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!tables::TableCheck::FromJson(*tables::TableRegistry::Find(root), json, bytes, error)) std::abort();
    folder.Put(name, bytes);
}

// Areas 1 and 2 of world 2: cell n of the 40x40 square, (n mod 40, n / 40),
// holds node n mod 800 of area 1 + n / 800; step 1.
struct World {
    World() {
        engine::LogConsole::SetEcho(false);
        Put(folder, "AreaConfigTable", "Area/W2.bin",
            R"({"Data":[{"AreaID":10201,"FurnitureLocation":"Fur/A1","FurnitureRG":"RG/A1"},
                        {"AreaID":10202,"FurnitureLocation":"Fur/A2","FurnitureRG":"RG/A2"}]})");
        Put(folder, "RunTimeFIDSet", "FurnitureID_W02_c.bin", "{\"FnCount\":0}");
        Put(folder, "RuntimeFidPair", "FurnitureID_W02_p.bin", "{}");
        for (int32_t area = 1; area <= 2; ++area) {
            std::string set, bytes, clicks, cams, pairs, infos, coords;
            for (int32_t k = 0; k < kPerArea; ++k) {
                const int32_t n = (area - 1) * kPerArea + k;
                for (int32_t s = 1; s <= 2; ++s) {
                    const std::string f = std::to_string(Style(n, s));
                    const std::string sp = k || s > 1 ? "," : "";
                    set += sp + "{\"FNodeId\":" + std::to_string(k) + "}";
                    bytes += sp + "{\"PathBase\":\"p\"}";
                    clicks += sp + "{\"Fid\":" + f + "}";
                    cams += sp + "{\"Fid\":" + f + "}";
                    pairs += sp + "{\"Fid\":" + f + ",\"FidIndex\":" + std::to_string(k * 2 + s - 1) + "}";
                    infos += sp + "{\"Fid\":" + f + ",\"MinMax\":{\"X\":" + std::to_string(n % kSide) + ",\"Y\":" +
                             std::to_string(n / kSide) + ",\"Z\":" + std::to_string(n % kSide) + ",\"W\":" + std::to_string(n / kSide) +
                             "},\"GridCoords\":[" + std::to_string(k) + "]}";
                }
                coords += std::string(k ? "," : "") + "{\"X\":" + std::to_string(n % kSide) + ",\"Y\":" + std::to_string(n / kSide) + "}";
            }
            const std::string a = std::to_string(area);
            Put(folder, "RunTimeFIDSet", "Fur/A" + a + "_c.bin",
                "{\"FidBase\":" + std::to_string(IsometricSceneUtility::CreateFid(2, area, 0, 0, 0, 0)) + ",\"FnCount\":" +
                    std::to_string(kPerArea) + ",\"FidSet\":[" + set + "],\"FidBytes\":[" + bytes + "],\"FidClickTypes\":[" + clicks +
                    "],\"FidCameraPoses\":[" + cams + "]}");
            Put(folder, "RuntimeFidPair", "Fur/A" + a + "_p.bin", "{\"FIdPairs\":[" + pairs + "]}");
            Put(folder, "AreaRenderGrid", "RG/A" + a + ".bin", "{\"GridStep\":1.0,\"GridInfos\":[" + infos + "],\"Coords\":[" + coords + "]}");
        }
        table = std::make_unique<storyworld::IsometricSceneTable>(2, 0, false, nullptr, folder.manager, std::string("Area/W2"));
        storyworld::testing::LoadBatch({table.get()});
        data = std::make_unique<storyworld::IsometricSceneData>(*table, nullptr, nullptr);
        grid = data->OwnRenderGridManager();
        data->InitSceneFnState();
        if (data->TotalFnStateCount() != kNodes) std::abort();
        for (int32_t n = 0; n < kNodes; ++n) grid->UpdateFurnitureRenderState(Style(n), storyworld::FurnitureRenderState::Ready);
        flat.assign(static_cast<size_t>(kNodes), 1);
    }
    tables::testing::TableFolder folder;
    std::unique_ptr<storyworld::IsometricSceneTable> table;
    std::unique_ptr<storyworld::IsometricSceneData> data;
    storyworld::IsometricRenderGridManager* grid = nullptr;
    std::vector<int64_t> flat;
};

World& TheWorld() {
    static World w;
    return w;
}

void Count() {
    engine::testing::gAllocations = 0;
    engine::testing::gCounting = true;
}
void Report(benchmark::State& state) {
    engine::testing::gCounting = false;
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(engine::testing::gAllocations.load()), benchmark::Counter::kAvgIterations);
}

void BM_ViewEvaluation(benchmark::State& state) {
    World& w = TheWorld();
    w.grid->UpdateViewFrustumGrid({0, 0}, {kSide - 1, kSide - 1});  // warm: every cell remembered
    Count();
    for (auto _ : state) benchmark::DoNotOptimize(w.grid->UpdateViewFrustumGrid({0, 0}, {kSide - 1, kSide - 1}));
    Report(state);
}
BENCHMARK(BM_ViewEvaluation);

void BM_ViewBareLoop(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        int64_t sum = 0;
        for (int32_t x = 0; x < kSide; ++x)
            for (int32_t y = 0; y < kSide; ++y) sum += w.flat[static_cast<size_t>(y * kSide + x)];
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ViewBareLoop);

void BM_ApplyPatches(benchmark::State& state) {
    World& w = TheWorld();
    w.data->RenderGridManager = nullptr;  // the state alone
    int32_t flip = 0;
    auto batch = [&] {
        flip ^= 1;
        for (int32_t i = 0; i < 500; ++i) w.data->ChangeFnProperty({1, i, storyworld::FnPropertyType::Animation, flip + i, 0}, false, false);
        w.data->Update();
    };
    batch();
    Count();
    for (auto _ : state) batch();
    Report(state);
    w.data->RenderGridManager = w.grid;
}
BENCHMARK(BM_ApplyPatches);

void BM_FlatWrites(benchmark::State& state) {
    World& w = TheWorld();
    int64_t flip = 0;
    for (auto _ : state) {
        flip ^= 1;
        for (int32_t i = 0; i < 500; ++i) w.flat[static_cast<size_t>(i)] = flip + i;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FlatWrites);

// The same patches queued into a reserved vector and written into a copy of
// the node array: no versions, listeners or logging.
void BM_PatchFloor(benchmark::State& state) {
    using storyworld::FnPropertyType;
    std::vector<storyworld::FnState> nodes(static_cast<size_t>(kNodes));
    std::vector<storyworld::FnStatePatch> queue;
    queue.reserve(1024);
    const storyworld::Int2Range ranges[3] = {{0, 0}, {0, kPerArea}, {kPerArea, kPerArea}};
    int32_t flip = 0;
    for (auto _ : state) {
        flip ^= 1;
        queue.clear();
        for (int32_t i = 0; i < 500; ++i) queue.push_back({1, i, FnPropertyType::Animation, flip + i, 0});
        benchmark::ClobberMemory();
        for (const storyworld::FnStatePatch& p : queue) {
            const size_t a = static_cast<size_t>(static_cast<uint32_t>(p.Area));
            if (a >= 3 || p.FnIndex < 0 || p.FnIndex >= ranges[a].y) continue;
            storyworld::FnState& n = nodes[static_cast<size_t>(ranges[a].x + p.FnIndex)];
            if (n.Permission == 1) continue;
            switch (p.Type) {
                case FnPropertyType::State: n.State = p.NewValue; break;
                case FnPropertyType::Style: n.Style = p.NewValue; break;
                case FnPropertyType::Animation: n.Animation = p.NewValue; break;
                default: break;
            }
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PatchFloor);

}  // namespace

BENCHMARK_MAIN();
