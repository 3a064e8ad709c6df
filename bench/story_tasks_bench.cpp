// Story tasks: the graph build with the classification of a 1,000-task area
// against a plain breadth-first pass over the same edges in std::vectors (aim:
// within 2x), and the all-area walk of 30 areas against opening the same
// tables and reading their rows bare (aim: within 1.5x).
// A task line played through, each task started, submitted and confirmed, at
// the sample area's 8 tasks and at 200 (BM_TaskLinePlay/8 and /200): the time
// per task and the heap the loaded line holds, so the ratio shows how a long
// line grows.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>

#include <string>
#include <unordered_map>
#include <vector>

#include "data/storage/archive_manager.h"
#include "data/storage/player_archive.h"
#include "engine/log_console.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/task.h"
#include "story/tasks/task_manager.h"
#include "tables/table_test_support.h"
#include "tables/task_data_table_generated.h"

namespace {

// Area a's tasks: a chain of pairs that branch and join (or a plain chain);
// the last leads into area a + 1.
std::vector<uint8_t> AreaTable(int32_t area, int32_t tasks, bool branches = true) {
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<StoryTask::TaskData>> rows;
    auto id = [&](int32_t i) { return area * 1000 + 1 + i; };
    for (int32_t i = 0; i < tasks; ++i) {
        std::vector<int32_t> post;
        if (i + 1 < tasks) post.push_back(id(i + 1));
        if (branches && i % 2 == 0 && i + 2 < tasks) post.push_back(id(i + 2));
        if (i + 1 == tasks) post.push_back((area + 1) * 1000 + 1);
        rows.push_back(StoryTask::CreateTaskData(b, id(i), b.CreateVector(post), 0, 0, 0, 1));
    }
    b.Finish(StoryTask::CreateTaskDataTable(b, b.CreateVector(rows)));
    return std::vector<uint8_t>(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize());
}

struct Line {
    Line(int32_t areas, int32_t tasks, bool branches = true) {
        engine::LogConsole::SetEcho(false);
        Framework::Tasks::MainThreadContext::Instance().InstallOnThisThread();
        for (int32_t a = 0; a < areas; ++a) {
            std::string name;
            story::TaskManager::TryGetAreaName(10101 + a, name);
            folder.Put(story::TaskManager::TaskTablePath(name), AreaTable(10101 + a, tasks, branches));
            names.push_back(story::TaskManager::TaskTablePath(name));
        }
        manager = std::make_unique<story::TaskManager>(&folder.manager);
        manager->Init();
        auto load = manager->LoadTaskAsync(folder.root() + "/TaskArchive.bin");
        ok = load.IsCompleted() && load.Result();
    }
    ~Line() {
        manager.reset();
        storage::PlayerArchive::Dispose();
        // A frame's bus update drops the observers the manager unregistered;
        // without it every line played before would stay on the task start's
        // list and each later DoTask would step over all of them.
        if (auto* bus = Core::Event::EventManager::Instance()) bus->update();
    }
    tables::testing::TableFolder folder;
    std::vector<std::string> names;
    std::unique_ptr<story::TaskManager> manager;
    bool ok = false;
};

void BM_CreateTaskGraph(benchmark::State& state) {
    Line line(1, 1000);
    if (!line.ok) state.SkipWithError("the area did not load");
    for (auto _ : state) line.manager->CreateTaskGraph(false);
}
BENCHMARK(BM_CreateTaskGraph);

void BM_PlainBfsOverTheSameEdges(benchmark::State& state) {
    const std::vector<uint8_t> bytes = AreaTable(10101, 1000);
    const auto* root = flatbuffers::GetRoot<StoryTask::TaskDataTable>(bytes.data());
    for (auto _ : state) {
        // Number the ids, lay out both directions, then walk back from the ends.
        std::vector<int32_t> ids;
        std::unordered_map<int32_t, int32_t> num;
        auto number = [&](int32_t id) {
            auto [it, fresh] = num.emplace(id, static_cast<int32_t>(ids.size()));
            if (fresh) ids.push_back(id);
            return it->second;
        };
        std::vector<std::pair<int32_t, int32_t>> edges;
        for (const auto* row : *root->Data())
            for (int32_t p : *row->PostTasks()) edges.emplace_back(number(row->TaskId()), number(p));
        std::vector<std::vector<int32_t>> next(ids.size()), prev(ids.size());
        for (auto [a, b] : edges) {
            next[static_cast<size_t>(a)].push_back(b);
            prev[static_cast<size_t>(b)].push_back(a);
        }
        std::vector<int32_t> queue;
        std::vector<uint8_t> seen(ids.size(), 0);
        for (size_t v = 0; v < ids.size(); ++v)
            if (next[v].empty() && !prev[v].empty()) queue.push_back(static_cast<int32_t>(v));
        std::vector<int32_t> open;
        for (size_t h = 0; h < queue.size(); ++h) {
            size_t v = static_cast<size_t>(queue[h]);
            if (seen[v]) continue;
            seen[v] = 1;
            if (prev[v].empty()) open.push_back(ids[v]);
            for (int32_t p : prev[v]) queue.push_back(p);
        }
        benchmark::DoNotOptimize(open.data());
    }
}
BENCHMARK(BM_PlainBfsOverTheSameEdges);

void BM_AllAreaWalk(benchmark::State& state) {
    Line line(30, 40);
    if (!line.ok) state.SkipWithError("the line did not load");
    for (auto _ : state) {
        auto walk = line.manager->LoadAllTaskDataAsync();
        benchmark::DoNotOptimize(walk.IsCompleted());
    }
}
BENCHMARK(BM_AllAreaWalk);

void BM_ReadTheSameRowsBare(benchmark::State& state) {
    Line line(30, 40);
    for (auto _ : state) {
        std::vector<story::TaskRuntimeData> rows;
        for (const std::string& name : line.names) {
            auto t = tables::KeptTable<StoryTask::TaskDataTable>::Open(line.folder.manager, name);
            if (!t) continue;
            for (const auto* row : *t->table->Data()) rows.push_back({row->TaskId(), row->Star(), row->AddStars()});
        }
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_ReadTheSameRowsBare);

void BM_TaskLinePlay(benchmark::State& state) {
    const auto tasks = static_cast<int32_t>(state.range(0));
    double ns = 0, heap = 0;
    int64_t done = 0;
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        Line line(1, tasks, false);
        if (!line.ok) return state.SkipWithError("the line did not load");
        heap += static_cast<double>(mallinfo2().uordblks - before);
        story::TaskManager& m = *line.manager;
        const auto t0 = std::chrono::steady_clock::now();
        for (int32_t i = 0; i < tasks; ++i) {
            const int32_t id = 10101 * 1000 + 1 + i;
            m.DoTask(id, false);
            m.SubmitTask(id);
            m.ConfirmTask(true);
        }
        ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        done += static_cast<int64_t>(m.List(story::TaskState::CompletedAndConfirm).size());
    }
    const double n = static_cast<double>(state.iterations());
    if (done != static_cast<int64_t>(n) * tasks) return state.SkipWithError("the line stopped short");
    state.counters["us_per_task"] = benchmark::Counter(ns / n / tasks / 1000.0);
    state.counters["line_heap_bytes"] = benchmark::Counter(heap / n);
}
BENCHMARK(BM_TaskLinePlay)->Arg(8)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
