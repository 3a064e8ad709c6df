// Story task table and record files from arbitrary bytes into their readers:
// the first byte picks the kind, the rest is the file. A task table is loaded
// as the open area and walked by every query; a chapter table drives the
// chapter module; the record, area-chain and mapping files are checked and
// dumped field by field.
// Seeds reach: TaskTableLoaded ChapterTableLoaded RecordsDumped

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/storage/archive_manager.h"
#include "data/storage/player_archive.h"
#include "engine/log_console.h"
#include "runtime/core/task.h"
#include "story/tasks/task_chapter_module.h"
#include "story/tasks/task_manager.h"
#include "tables/table_check.h"
#include "tables/table_registry.h"
#include "tables/table_test_support.h"

namespace {

volatile size_t g_sink;

[[gnu::noinline]] void TaskTableLoaded() { g_sink = g_sink + 1; }
[[gnu::noinline]] void ChapterTableLoaded() { g_sink = g_sink + 2; }
[[gnu::noinline]] void RecordsDumped() { g_sink = g_sink + 3; }

const char* const kRoots[] = {"TaskDataTable",    "ChapterDataTable", "TaskConfigInWorldTable", "TaskIDMappingDataTable",
                              "SplitPlotTable",   "AreaTaskFnRecord", "AreaFragment",           "NeighborsTable"};

const std::vector<uint8_t> kMain = [] {
    // A one-task area, so a chapter table has a line to count.
    std::vector<uint8_t> bytes;
    std::string error;
    tables::TableCheck::FromJson(*tables::TableRegistry::Find("TaskDataTable"),
                                 R"({"Data": [{"TaskId": 10101001, "PostTasks": [10101002]}, {"TaskId": 10101002}]})", bytes,
                                 error);
    return bytes;
}();

void Queries(story::TaskManager& m) {
    using story::TaskState;
    m.CheckClosedLoop();
    for (int32_t k = 0; k < story::kTaskStateCount; ++k) g_sink = g_sink + m.List(static_cast<TaskState>(k)).size();
    for (int32_t id : m.List(TaskState::New)) {
        g_sink = g_sink + m.NeedPlayPreCutscene(id) + m.GetTaskStar(id) + m.IsTaskCompleted(id);
        int32_t ids[10];
        g_sink = g_sink + m.GetNextTask(id, 10, ids) + m.GetLastTask(id, 10, ids);
    }
    int32_t n = 0;
    g_sink = g_sink + m.GetCurChapterStar() + m.TryGetCanCompleteTaskCount(5, n) + (m.TryGetCostLeastStarsTask() != nullptr);
    g_sink = g_sink + static_cast<size_t>(m.GetProgress() * 100) + m.GetChapterProgressText().size();
    m.BeginJumpTask(m.GetCurrentTaskId());
    m.JumpTask(false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static tables::testing::TableFolder* folder = [] {
        engine::LogConsole::SetEcho(false);
        Framework::Tasks::MainThreadContext::Instance().InstallOnThisThread();
        return &tables::testing::FuzzTableFolder();
    }();
    if (size < 1) return 0;
    const size_t kind = data[0] % (sizeof kRoots / sizeof kRoots[0]);
    std::span<const uint8_t> file(data + 1, size - 1);
    const tables::TableRoot* root = tables::TableRegistry::Find(kRoots[kind]);
    if (root == nullptr) return 0;
    std::vector<uint8_t> bytes(file.begin(), file.end());
    if (kind == 0 || kind == 1) {
        folder->Put("TaskData/Task_W1A1.bin", kind == 0 ? bytes : kMain);
        folder->Put(story::TaskChapterModule::kTablePath, kind == 1 ? bytes : std::vector<uint8_t>{});
        {
            story::TaskManager m(&folder->manager);
            auto load = m.LoadTaskAsync(folder->root() + "/archive.bin");
            if (load.IsCompleted() && load.Result()) {
                if (kind == 0) TaskTableLoaded();
                if (kind == 1 && m.ChapterModule().Loaded()) ChapterTableLoaded();
                Queries(m);
            }
        }
        storage::PlayerArchive::Dispose();
        return 0;
    }
    if (root->verify(bytes.data(), bytes.size())) {
        std::string json, error;
        if (tables::TableCheck::ToJson(*root, bytes, json, error)) {
            RecordsDumped();
            g_sink = g_sink + json.size();
        }
    }
    return 0;
}
