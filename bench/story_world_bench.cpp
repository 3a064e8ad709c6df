// The task area's level walk against a plain breadth-first walk over the
// same graph held as adjacency vectors (aim: within 2x), and an engine frame
// whose update pass drives the world behaviour over the loaded, idle sample
// world against the same frame with the behaviour left out, calling the state
// and the scene directly, and against that frame with nothing in the world's
// place (aim: within 1.3x).

#include <benchmark/benchmark.h>

#include <deque>

#include "engine/frame_driver.h"
#include "engine/graphics.h"
#include "storyworld/scene/isometric_scene.h"
#include "storyworld/scene/isometric_scene_data.h"
#include "storyworld/task_areas/task_area_state_set.h"
#include "storyworld/testing/task_area_tables.h"
#include "storyworld/testing/world_host_fixture.h"

namespace {

constexpr int32_t kStoryBenchTasks = 2000;

// Diamonds in a row: A -> B, A -> C, B -> D, C -> D, D -> the next A.
std::vector<std::pair<int32_t, std::vector<int32_t>>> StoryBenchGraph() {
    std::vector<std::pair<int32_t, std::vector<int32_t>>> tasks;
    for (int32_t i = 0; i < kStoryBenchTasks; i += 4) {
        const int32_t a = i + 1, b = i + 2, c = i + 3, d = i + 4;
        tasks.push_back({a, {b, c}});
        tasks.push_back({b, {d}});
        tasks.push_back({c, {d}});
        tasks.push_back({d, d + 1 <= kStoryBenchTasks ? std::vector<int32_t>{d + 1} : std::vector<int32_t>{}});
    }
    return tasks;
}

struct StoryBenchCounter : storyworld::ITaskTraversalProcess {
    void PreProcess() override { n = 0; }
    bool Process(int32_t, int32_t, const storyworld::TaskNodeState&) override {
        ++n;
        return true;
    }
    void PostProcess(int32_t levels) override { benchmark::DoNotOptimize(levels); }
    int64_t n = 0;
};

void BM_TaskAreaLevelWalk(benchmark::State& state) {
    storyworld::testing::GraphAreaData data(StoryBenchGraph());
    storyworld::TaskAreaStateSet set;
    set.Initialize(10201, data, 1);
    StoryBenchCounter counter;
    for (auto _ : state) {
        set.Traversal(counter);
        benchmark::DoNotOptimize(counter.n);
    }
    state.SetItemsProcessed(state.iterations() * kStoryBenchTasks);
}
BENCHMARK(BM_TaskAreaLevelWalk);

void BM_PlainBreadthFirstWalk(benchmark::State& state) {
    const auto graph = StoryBenchGraph();
    std::vector<std::vector<int32_t>> next(graph.size());
    for (size_t i = 0; i < graph.size(); ++i)
        for (int32_t p : graph[i].second) next[i].push_back(p - 1);
    for (auto _ : state) {
        std::vector<char> seen(graph.size(), 0);
        std::deque<int32_t> queue{0};
        seen[0] = 1;
        int64_t n = 0;
        while (!queue.empty()) {
            const int32_t at = queue.front();
            queue.pop_front();
            ++n;
            for (int32_t s : next[static_cast<size_t>(at)])
                if (!seen[static_cast<size_t>(s)]) {
                    seen[static_cast<size_t>(s)] = 1;
                    queue.push_back(s);
                }
        }
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * kStoryBenchTasks);
}
BENCHMARK(BM_PlainBreadthFirstWalk);

// The tests' world 2, switched in through the behaviour and loaded once for the whole run.
struct StoryBenchHost final : storyworld::testing::WorldHostTest {
    void TestBody() override {}
    void Open() {
        SetUp();
        loaded = storyworld::IsometricWorldBehavior::SwitchWorldAsync(2, false, 0);
        for (int i = 0; loaded && i < 200 && loadEnds == 0; ++i) BenchFrame();
        loaded = loaded && loadEnds == 1;
    }
    // One engine frame; its update pass drives the behaviour once, as in the game.
    // A frame's draws and captured log lines go with the frame, as the host's do.
    void BenchFrame() {
        Frame();
        engine::Graphics::ClearRecords();
        log_.Clear();
    }
    void DirectFrame() {
        World().Data()->Update();
        World().Scene()->Update();
        BenchFrame();
    }
    // While it lives, the engine's pass leaves the behaviour out.
    struct HostOff {
        explicit HostOff(StoryBenchHost& h) : h_(h) { h_.host->SetEnabled(false); }
        ~HostOff() { h_.host->SetEnabled(true); }
        StoryBenchHost& h_;
    };
    // The fixture's teardown: its scratch folders go with it.
    void Close() { TearDown(); }
    bool loaded = false;
};

StoryBenchHost* g_storyBenchHost = nullptr;

StoryBenchHost& StoryHost() {
    if (g_storyBenchHost == nullptr) {
        g_storyBenchHost = new StoryBenchHost();
        g_storyBenchHost->Open();
    }
    return *g_storyBenchHost;
}

void BM_StoryHostFrame(benchmark::State& state) {
    StoryBenchHost& h = StoryHost();
    if (!h.loaded) return state.SkipWithError("world 2 did not load");
    for (auto _ : state) h.BenchFrame();
}
BENCHMARK(BM_StoryHostFrame);

void BM_StoryDirectFrame(benchmark::State& state) {
    StoryBenchHost& h = StoryHost();
    if (!h.loaded) return state.SkipWithError("world 2 did not load");
    StoryBenchHost::HostOff off(h);
    for (auto _ : state) h.DirectFrame();
}
BENCHMARK(BM_StoryDirectFrame);

void BM_StoryEmptyFrame(benchmark::State& state) {
    StoryBenchHost& h = StoryHost();
    StoryBenchHost::HostOff off(h);
    for (auto _ : state) h.BenchFrame();
}
BENCHMARK(BM_StoryEmptyFrame);

}  // namespace

// The host is closed after the runs, before the program's statics go (its
// world must not outlive them), so its folders are removed.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_storyBenchHost != nullptr) {
        g_storyBenchHost->Close();
        delete g_storyBenchHost;
        g_storyBenchHost = nullptr;
    }
    return 0;
}
