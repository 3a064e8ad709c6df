// Progress archive bytes into a load of the sample task line, then every
// query and operation: whatever the stored bytes, the load either succeeds
// with lists the graph accepts or fails without handing out bytes.
// Seeds reach: ArchiveLoaded

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/storage/archive_manager.h"
#include "data/storage/player_archive.h"
#include "engine/atomic_file_writer.h"
#include "engine/file_reader.h"
#include "engine/log_console.h"
#include "runtime/core/task.h"
#include "story/tasks/task_chapter_module.h"
#include "story/tasks/task_manager.h"
#include "tables/table_check.h"
#include "tables/table_registry.h"
#include "tables/table_test_support.h"

namespace {

// Volatile, so the writes cannot be optimised away and the query results added to it stay in use.
volatile size_t g_sink;

// Kept out of line with a visible side effect, so that reaching a successful load remains a
// separate function in coverage.
[[gnu::noinline]] void ArchiveLoaded() { g_sink = g_sink + 1; }

// Encodes JSON rows as a binary table. The root must name a registered table, because the result
// of Find is dereferenced at once.
std::vector<uint8_t> Table(const char* root, const char* json) {
    std::vector<uint8_t> bytes;
    std::string error;
    tables::TableCheck::FromJson(*tables::TableRegistry::Find(root), json, bytes, error);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The static initialiser runs once per process: the tables and the handler are shared by all
    // inputs, and only the archive file changes.
    static tables::testing::TableFolder* folder = [] {
        engine::LogConsole::SetEcho(false);
        Framework::Tasks::MainThreadContext::Instance().InstallOnThisThread();
        tables::testing::TableFolder* f = &tables::testing::FuzzTableFolder();
        // The tasks form a diamond, 10101001 to 10101002 and 10101003, both joining at 10101004,
        // which then leads to 10102001 in the second table. Loads therefore meet a branch, a join
        // and a link across files.
        f->Put("TaskData/Task_W1A1.bin", Table("TaskDataTable", R"({"Data": [
            {"TaskId": 10101001, "PostTasks": [10101002, 10101003], "Star": 1},
            {"TaskId": 10101002, "PostTasks": [10101004], "PreCutscene": 1},
            {"TaskId": 10101003, "PostTasks": [10101004], "Tag": 1},
            {"TaskId": 10101004, "PostTasks": [10102001]}]})"));
        f->Put("TaskData/Task_W1A2.bin", Table("TaskDataTable", R"({"Data": [{"TaskId": 10102001}]})"));
        f->Put(story::TaskChapterModule::kTablePath, Table("ChapterDataTable", R"({"Data": [
            {"ChapterId": 10101001, "FirstTask": 10101001, "LastTask": 10101004},
            {"ChapterId": 10102001, "FirstTask": 10102001, "LastTask": 10102001}]})"));
        // Returns the raw file content and ignores the check function it is given, so the fuzzed
        // bytes reach the loader unfiltered. An unreadable file gives no value.
        storage::ArchiveManager::Instance().AddByteContentHandler(
            [](const std::string& p, bool, const storage::ByteCheckFunc*) -> std::optional<std::vector<uint8_t>> {
                std::vector<uint8_t> out;
                if (engine::FileReader::ReadAll(p, out)) return out;
                return std::nullopt;
            });
        return f;
    }();
    const std::string path = folder->root() + "/TaskArchive.bin";
    engine::AtomicFileWriter::WriteFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
    {
        // The inner scope destroys the manager before the player archive is disposed of below.
        story::TaskManager m(&folder->manager);
        auto load = m.LoadTaskAsync(path);
        // The result is read only once the task has completed; a load still pending counts as
        // failed.
        bool ok = load.IsCompleted() && load.Result();
        // Refused progress never comes back as bytes to store.
        if (!ok && m.GetBytes().has_value() && m.Archive() && m.Archive()->LoadFailed()) __builtin_trap();
        if (ok) {
            ArchiveLoaded();
            using story::TaskState;
            for (int32_t k = 0; k < story::kTaskStateCount; ++k) {
                auto s = static_cast<TaskState>(k);
                g_sink = g_sink + m.GetTaskLength(s) + m.HasTag(s, 1) + m.PrintTask(s).size();
                // Stops at eight entries per state, so a long stored list does not slow each run.
                for (int32_t i = 0; i < m.GetTaskLength(s) && i < 8; ++i) g_sink = g_sink + m.HasTaskData(s, i);
            }
            int32_t target = 0, n = 0;
            g_sink = g_sink + m.NeedReloadTask(target) + m.GetCurrentAreaCompletedTaskCount() + m.GetCurChapterStar() +
                     m.TryGetCanCompleteTaskCount(3, n) + m.NeedPlayPreCutscene(10101001) + m.GetCurrentTaskId() +
                     m.GetLastTaskId();
            // Read once, so the submit names the same task as the do, even if the current task has
            // moved on in between.
            int32_t id = m.GetCurrentTaskId();
            m.DoTask(id, false);
            m.SubmitTask(id);
            m.ConfirmTask(true);
            m.CancelTask();
            auto reload = m.ReloadTaskIfNeedAsync(nullptr, false);
            g_sink = g_sink + reload.IsCompleted();
            // The jump aims at one side of the diamond, so its target has a sibling branch.
            m.BeginJumpTask(10101003);
            m.JumpTask(false);
            // Asked for after the operations, so it covers the state they changed and not just the
            // loaded one.
            auto bytes = m.GetBytes();
            g_sink = g_sink + (bytes ? bytes->size() : 0);
        }
    }
    // The archive is shared by the process, so it is dropped after each input to keep one run's
    // state out of the next.
    storage::PlayerArchive::Dispose();
    return 0;
}
