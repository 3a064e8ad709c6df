// The task area's level walk against a plain breadth-first walk over the
// same graph held as adjacency vectors (aim: within 2x).

#include <benchmark/benchmark.h>

#include <deque>

#include "storyworld/tasks/task_area_state_set.h"
#include "storyworld/testing/task_area_tables.h"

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

}  // namespace

BENCHMARK_MAIN();
