/*
 * Checks what Lua scripts can do with the task manager, the timeline slot and the task tables,
 * mostly by running script text and testing the returned values in C++. The archive path rule is
 * tested first, as a plain function without Lua. The other tests share a fixture that resets
 * process-wide singletons, serves tables from its own folder and installs the bindings into its
 * own Lua environment. Within a test the DoString calls share that environment, so a global set by
 * one script is there for the next while a local is not. Long scripts gather mismatches in a
 * global list, which a second call reads back.
 */
#include "story/tasks/task_manager_lua.h"
#include "story/tasks/task_timeline_module.h"

#include <gtest/gtest.h>

#include "data/storage/testing/archive_fixture.h"
#include "services/files/account_manager.h"
#include "services/files/file_manager.h"
#include "data/tables/flatbuffer_obj_manager.h"
#include "engine/log_console.h"
#include "runtime/core/singleton.h"
#include "runtime/core/task.h"
#include "services/files/user_data_path_manager.h"
#include "services/lua/binding/lua_binding.h"
#include "story/tasks/task_manager.h"
#include "storyworld/testing/config_tables.h"
#include "engine/application.h"
#include "engine/atomic_file_writer.h"
#include "tables/table_check.h"
#include "tables/table_registry.h"
#include "tables/table_test_support.h"

namespace story {
namespace {

// The main path is absolute, yet it is accepted because it equals the mainPath argument;
// "/etc/passwd" is just as absolute and is refused. "Branch/../../x.bin" shows that a harmless
// first folder does not help: one ".." returns to /u and the second goes above it.
TEST(ScriptArchivePath, StaysInsideTheUserDataFolder) {
    struct Case {
        std::string path;
        std::optional<std::string> resolved;
        // Part of the error expected for a refused path. It stays empty for accepted paths, where
        // the loop does not look at the log.
        const char* told;
    } cases[] = {
        {"/u/TaskData/TaskArchive.bin", "/u/TaskData/TaskArchive.bin", ""},
        {"Branch/Room_2.bin", "/u/Branch/Room_2.bin", ""},
        {"", std::nullopt, "it is empty"},
        {"../other/TaskArchive.bin", std::nullopt, "it leaves the user data folder"},
        {"Branch/../../x.bin", std::nullopt, "it leaves the user data folder"},
        {"/etc/passwd", std::nullopt, "not relative"},
        {std::string("a\0b.bin", 7), std::nullopt, "it holds a NUL"},
    };
    // The capture is created anew for each case, so a message logged for one path cannot satisfy
    // the check for the next.
    for (const Case& c : cases) {
        engine::ScopedLogCapture log;
        EXPECT_EQ(ResolveScriptArchivePath(c.path, "/u/TaskData/TaskArchive.bin", "/u"), c.resolved) << c.path;
        if (!c.resolved) {
            EXPECT_TRUE(log.Contains(c.told)) << c.path;
        }
    }
}

// Gives each test an archive setup, a table folder and a Lua environment with the bindings
// installed. Members are destroyed in reverse order and after TearDown, so the Lua environment
// still exists while the singletons are removed, and it goes before the table folder does.
class TaskManagerLuaTest : public storage::testing::ArchiveTest {
protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        // The data and account folders are chosen once per process; each test has its own.
        FileManager::ResetForTests();
        AccountManager::ResetForTests();
        Framework::Tasks::MainThreadContext::Instance().InstallOnThisThread();
        // Reads archives straight from disk, ignoring the flag and the byte check it is handed. A
        // failed read gives nullopt, which stays distinct from a vector with no bytes.
        storage::ArchiveManager::Instance().AddByteContentHandler(
            [](const std::string& p, bool, const storage::ByteCheckFunc*) -> std::optional<std::vector<uint8_t>> {
                std::vector<uint8_t> out;
                if (engine::FileReader::ReadAll(p, out)) return out;
                return std::nullopt;
            });
        // The default table holds two linked rows: 10101002 follows 10101001. Tests rely on this
        // link, for instance to see 10101002 come up once 10101001 is submitted.
        storyworld::testing::PutTable(folder, "TaskDataTable", "TaskData/Task_W1A1.bin",
                                      R"({"TaskId": 10101001, "PostTasks": [10101002]}, {"TaskId": 10101002})");
        // The loader reads from the same folder that PutTable writes to, so a test can replace or
        // add a table later in its body and have a following load find it.
        config::FlatbufferObjManager::Instance().SetAssetLoader(
            std::make_shared<config::FolderTableAssetLoader>(std::filesystem::path(folder.root())));
        InstallTaskManagerBindings(lua);
    }
    // Undoes the setup from the outside in: the task manager first, then the remaining singletons,
    // and the base fixture last because it was set up first.
    void TearDown() override {
        Global::Singleton::RemoveInstance<TaskManager>();
        // Without a frame the scripts' manager is still pending, which RemoveInstance leaves alone.
        Global::Singleton::ResetForTests();
        ArchiveTest::TearDown();
    }
    tables::testing::TableFolder folder;
    Lua::Env lua;
};

TEST_F(TaskManagerLuaTest, ScriptsLoadSubmitAndReadTheArchive) {
    // The refused load comes first and must not disturb the valid one after it. The callback sets
    // a local that is read in the return statement, so the load has to finish inside the script,
    // with no frame run in between. Submitting 10101001 then leaves 10101002 as entry 0 of list 1
    // and as the remaining task, while entry 5 is nil.
    auto r = lua.DoString(R"(
        local TM = CS.TaskManager
        local refused = TM.LoadDataAsync("../elsewhere.bin", 0, nil, true)
        local done = false
        TM.LoadDataAsync("Branch/Room.bin", 0, function() done = true end, true)
        TM.ConfirmTask(true)
        TM.DoTask(10101001, false)
        TM.SubmitTask(10101001)
        local bytes = TM.GetBytes()
        local row = TM.GetTaskData(10101001)
        local done1 = TM.GetAllCompletedTask(0)
        return refused, done, TM.GetTask(1, 0), TM.GetTask(1, 5), TM.GetPath(), #bytes > 0, TM.ChangeCount,
               row.PostTasks(row, 0), TM.GetTaskData(10109999) == nil, TM.GetAllRemainingTask(0).TaskId, done1.TaskId == 10101001
    )");
    // ASSERT ends the test here if the count is wrong, so the indexing below stays in range.
    // Results count from 0 in the order of the script's return list: r[7] is the eighth value,
    // row.PostTasks(row, 0).
    ASSERT_EQ(r.size(), 11u);
    EXPECT_EQ(r[7].AsInteger(), 10101002);
    EXPECT_TRUE(r[8].AsBool());
    EXPECT_EQ(r[9].AsInteger(), 10101002);
    EXPECT_TRUE(r[10].AsBool());
    EXPECT_FALSE(r[0].AsBool());
    EXPECT_TRUE(r[1].AsBool());
    EXPECT_EQ(r[2].AsInteger(), 10101002);
    EXPECT_TRUE(r[3].IsNil());
    // The script gave only "Branch/Room.bin"; the manager reports the full path under the user
    // data folder.
    EXPECT_EQ(r[4].AsString(), UserDataPathManager::_dataPath() + "/Branch/Room.bin");
    EXPECT_TRUE(r[5].AsBool());
    EXPECT_GT(r[6].AsInteger(), 0);
}

// A row a script keeps is its own: the area's table reloaded with other
// contents (into memory the old table gave back) leaves it as it was read.
TEST_F(TaskManagerLuaTest, ARowAScriptKeepsOutlivesATableReload) {
    // Both tables have the same shape and equally long names, so the second can fit exactly where
    // the first lay. A kept row that still pointed into the old memory could then read "New1" and
    // 10101003 instead of its own values.
    const char* first = R"({"TaskId": 10101001, "TaskName": "Old1", "PostTasks": [10101002]}, {"TaskId": 10101002})";
    const char* second = R"({"TaskId": 10101001, "TaskName": "New1", "PostTasks": [10101003]}, {"TaskId": 10101003})";
    storyworld::testing::PutTable(folder, "TaskDataTable", "TaskData/Task_W1A1.bin", first);
    // "held" is deliberately a global: a local would end with this script, and the second one
    // could not read the row after the reload.
    auto r = lua.DoString(R"(
        local TM = CS.TaskManager
        TM.LoadDataAsync("Branch/Room.bin", 0, nil, true)
        held = TM.GetTaskData(10101001)
        return held.TaskName
    )");
    ASSERT_EQ(r.size(), 1u);
    ASSERT_EQ(r[0].AsString(), "Old1");
    // The order matters: the manager is reset and the table replaced before the second script
    // loads again. The fresh row's "New1" proves that the reload really happened, without which
    // the checks on the held row would show nothing.
    Global::Singleton::GetInstance<TaskManager>()->Reset();
    storyworld::testing::PutTable(folder, "TaskDataTable", "TaskData/Task_W1A1.bin", second);
    r = lua.DoString(R"(
        local TM = CS.TaskManager
        TM.LoadDataAsync("Branch/Room.bin", 0, nil, true)
        local fresh = TM.GetTaskData(10101001)
        return held.TaskName, held.PostTasks(held, 0), held.PostTasksLength, fresh.TaskName, fresh.PostTasks(fresh, 0)
    )");
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].AsString(), "Old1");
    EXPECT_EQ(r[1].AsInteger(), 10101002);
    EXPECT_EQ(r[2].AsInteger(), 1);
    EXPECT_EQ(r[3].AsString(), "New1");
    EXPECT_EQ(r[4].AsInteger(), 10101003);
}

TEST_F(TaskManagerLuaTest, TheTimelineSlotReachesWhatFillsIt) {
    int32_t completed = 0;
    // The slot is static and the lambda holds a reference to a local variable, so the slot must be
    // cleared before this test returns.
    TaskTimelineModule::ScriptsCutsceneEnded = [&](int32_t id) { completed = id; };
    lua.DoString("CS.TaskTimelineModule.OnTimelineComplete(10101001)");
    EXPECT_EQ(completed, 10101001);
    TaskTimelineModule::ScriptsCutsceneEnded = nullptr;
    // With the slot empty the script call must do nothing: the variable keeps 10101001 and does
    // not become 10101002.
    lua.DoString("CS.TaskTimelineModule.OnTimelineComplete(10101002)");
    EXPECT_EQ(completed, 10101001);
}

TEST_F(TaskManagerLuaTest, ScriptsFillATaskTopTip) {
    // The title is read before anything is assigned, so 1415 is the value a new tip starts with.
    // The lists are indexed the Lua way, from 1: taskIds[2] is the second id, 10101003.
    auto r = lua.DoString(R"(
        local tip = CS.TaskTopTipsData.New()
        local title = tip.titleId
        tip.position = 2
        tip.taskIds = {10101002, 10101003}
        tip.icons = {"a", "b"}
        return title, tip.position, tip.taskIds[2], tip.icons[1]
    )");
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].AsInteger(), 1415);
    EXPECT_EQ(r[1].AsInteger(), 2);
    EXPECT_EQ(r[2].AsInteger(), 10101003);
    EXPECT_EQ(r[3].AsString(), "a");
}

// Wraps the rows in a "Data" array and converts the JSON to table bytes. The root must name a
// registered table, since the result of Find is dereferenced directly. The check is an EXPECT
// because gtest's ASSERT macros cannot be used in a function that returns a value.
std::vector<uint8_t> TaskLuaTestTable(const std::string& root, const std::string& rows) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(tables::TableCheck::FromJson(*tables::TableRegistry::Find(root), "{\"Data\":[" + rows + "]}", bytes, error)) << error;
    return bytes;
}

TEST_F(TaskManagerLuaTest, ScriptsReadChapterAndAreaChainRowsFromTheirBytes) {
    // The second reward, 4294967296, is one more than 32 bits can hold, so it comes back intact
    // only if rewards stay 64-bit all the way into Lua. The second row, with just an id, makes the
    // length 2 and Data(2) the first index past the end.
    lua.Global().Set("chapters", TaskLuaTestTable("ChapterDataTable",
                                                  R"({"ChapterId": 10101001, "Index": 1, "FirstTask": 10101001, "LastTask": 10101002,
                                                      "Rewards": [70001, 4294967296], "Photo": "p1"}, {"ChapterId": 10102001})"));
    lua.Global().Set("chain", TaskLuaTestTable("TaskConfigInWorldTable",
                                               R"({"TaskAreaId": 10101, "PostTaskAreaId": 10102, "TaskHeadId": 10101001, "TaskEndId": 10101008})"));
    lua.Global().Set("broken", std::vector<uint8_t>{0x10, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f, 1, 2, 3});
    engine::ScopedLogCapture log;
    // Two index bases meet here: the accessor counts from 0, so first:Rewards(1) is 4294967296,
    // while GetRewardsArray returns a Lua table, so rewards[1] is 70001. Reading past the end
    // gives nil for a row but 0 for a number, as Rewards(5) shows.
    auto r = lua.DoString(R"(
        local root = CS.ChapterDataTable.GetRootAsChapterDataTable(chapters)
        local first = root:Data(0)
        local n, outside = root.DataLength, root:Data(2)
        root = nil
        collectgarbage()  -- a row keeps its table's bytes
        local rewards = first:GetRewardsArray()
        local link = CS.TaskConfigInWorldTable.GetRootAsTaskConfigInWorldTable(chain):Data(0)
        return n, outside == nil, first.ChapterId, first.LastTask, first.RewardsLength, first:Rewards(1), rewards[1],
               first.Photo, first:Rewards(5), link.PostTaskAreaId, link.TaskEndId,
               CS.TaskConfigInWorldTable.GetRootAsTaskConfigInWorldTable(broken) == nil
    )");
    ASSERT_EQ(r.size(), 12u);
    EXPECT_EQ(r[0].AsInteger(), 2);
    EXPECT_TRUE(r[1].AsBool());
    EXPECT_EQ(r[2].AsInteger(), 10101001);
    EXPECT_EQ(r[3].AsInteger(), 10101002);
    EXPECT_EQ(r[4].AsInteger(), 2);
    EXPECT_EQ(r[5].AsInteger(), 4294967296);
    EXPECT_EQ(r[6].AsInteger(), 70001);
    EXPECT_EQ(r[7].AsString(), "p1");
    EXPECT_EQ(r[8].AsInteger(), 0);
    EXPECT_EQ(r[9].AsInteger(), 10102);
    EXPECT_EQ(r[10].AsInteger(), 10101008);
    EXPECT_TRUE(r[11].AsBool());
    EXPECT_TRUE(log.Contains("11 bytes are not a TaskConfigInWorldTable"));
}

TEST_F(TaskManagerLuaTest, ScriptsGetTheConvertTableAndDriveTheEditorsArchive) {
    // "pending" tells a callback that never ran from one that received nil. Only nil takes the
    // early return of 0, 0; a leftover string has no Data method, so the last line would raise an
    // error.
    const char* convert = R"(
        got = "pending"
        CS.TaskManager.LoadArchiveConvertDataAsync(function(t) got = t end)
        if got == nil then return 0, 0 end
        return got.DataLength, got:Data(0).TaskID
    )";
    // No mapping table has been put in the folder yet, so the callback gets nil. The same script
    // runs again after the table is added, which also shows that the earlier miss is not
    // remembered.
    auto none = lua.DoString(convert);
    EXPECT_EQ(none[0].AsInteger(), 0);
    storyworld::testing::PutTable(folder, "TaskIDMappingDataTable", TaskManager::kConvertTablePath,
                                  R"({"TaskName": "t", "TaskID": 10101002, "TaskFurnitureArea": 10101})");
    auto shipped = lua.DoString(convert);
    EXPECT_EQ(shipped[0].AsInteger(), 1);
    EXPECT_EQ(shipped[1].AsInteger(), 10101002);

    // The editor: its own archive and the local copy of an area's table.
    const std::string saved = engine::Application::dataPath();
    engine::Application::SetDataPath(Path("app"));
    std::vector<uint8_t> rows = TaskLuaTestTable("TaskDataTable", R"({"TaskId": 10101001, "PostTasks": [10101002]}, {"TaskId": 10101002})");
    const std::string local = Path("app") + "/ConfigAssetsData/Data/" + TaskManager::TaskTablePath("W1A1");
    std::filesystem::create_directories(std::filesystem::path(local).parent_path());
    // The view is given an explicit size because table bytes may contain zeros, at which a C
    // string would end.
    ASSERT_TRUE(engine::AtomicFileWriter::WriteFile(local, std::string_view(reinterpret_cast<const char*>(rows.data()), rows.size())));
    // The path and list are read while the temporary archive exists, before it is destroyed. The
    // area id is read afterwards and must still be 10101.
    auto r = lua.DoString(R"(
        local TM = CS.TaskManager
        TM.CreateTempArchive()
        TM.LoadTaskInEditor(10101)
        local path, fresh = TM.GetPath(), TM.GetList(1)
        TM.DestroyTempArchive()
        return path, fresh[1], TM.TaskWorldAreaId
    )");
    // The data path is shared by the whole process, so it is restored before the ASSERT below,
    // which could leave the function early.
    engine::Application::SetDataPath(saved);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].AsString(), Path("app") + "/../Temp/TaskArchive.bin");
    EXPECT_EQ(r[1].AsInteger(), 10101001);
    EXPECT_EQ(r[2].AsInteger(), 10101);
}

// The task manager's face beyond loading and submitting: each member called
// once from a script, with what it must give.
TEST_F(TaskManagerLuaTest, ScriptsReachEveryMemberOfTheTaskManager) {
    // The check function records a mismatch and carries on, so one run reports them all. Load
    // callbacks set globals that the next line reads, so those loads must complete before
    // returning. Adding 10101002 twice may raise ChangeCount only once. Release, Reset and
    // Initialize come last because the earlier checks need loaded data.
    lua.DoString(R"(
        Fails = {}
        function check(what, got, want)
            if got ~= want then Fails[#Fails + 1] = what .. ": " .. tostring(got) .. " not " .. tostring(want) end
        end
        local TM = CS.TaskManager
        check("LoadTaskAsync refuses a path outside", TM.LoadTaskAsync("../x.bin", nil), false)
        Loaded = nil
        check("LoadTaskAsync by path", TM.LoadTaskAsync("Branch/Room.bin", function(ok) Loaded = ok end), true)
        check("loaded by path", Loaded, true)
        Loaded = nil
        TM.LoadTaskAsync(10101, function(ok) Loaded = ok end)
        check("LoadTaskAsync by area", Loaded, true)
        DataLoaded = nil
        TM.LoadTaskDataAsync(10101, function(ok) DataLoaded = ok end)
        check("LoadTaskDataAsync", DataLoaded, true)
        AllLoaded = false
        TM.LoadAllTaskDataAsync(function() AllLoaded = true end)
        check("LoadAllTaskDataAsync", AllLoaded, true)
        TM.CreateTaskGraph(false)
        check("HasTaskData by state and index", TM.HasTaskData(1, 0), true)
        check("GetTaskData by state and index", TM.GetTaskData(1, 0).TaskId, TM.GetTask(1, 0))
        check("HasTaskData past the list", TM.HasTaskData(1, 9), false)
        local before = TM.ChangeCount
        TM.AddInProgress(10101002)
        TM.AddInProgress(10101002)
        check("AddInProgress counts once", TM.ChangeCount, before + 1)
        check("AddInProgress", TM.HasTask(5, 10101002), true)
        check("IsTaskPlaying", TM.IsTaskPlaying, false)
        check("IsCreatedCompletedTask", TM.IsCreatedCompletedTask, true)
        check("GetIsBranchRoom", TM.GetIsBranchRoom, false)
        check("AreaDataSet", TM.AreaDataSet:GetTaskStateLength(), 2)
        check("AreaDataSet row", TM.AreaDataSet:GetTaskStateData(0), 10101001)
        check("CurrentAreaTaskTable", #TM.CurrentAreaTaskTable, 2)
        check("ChapterModule", TM.ChapterModule ~= nil, true)
        check("TimelineModule", TM.TimelineModule ~= nil, true)
        check("ReloadWorldEvent", TM.ReloadWorldEvent, nil)
        TM.JumpTaskEvent = nil
        check("JumpTaskEvent", TM.JumpTaskEvent, nil)
        Jumped = 0
        TM.OnJumpTask = function(id, oneClick) Jumped = id end
        check("OnJumpTask", TM.OnJumpTask ~= nil, true)
        TM.RefreshMainTaskPath()
        TM.RefreshMainTaskId()
        check("GetCurrentTaskId", TM.GetCurrentTaskId(), TM.GetCurrentTaskId(nil))
        check("GetLastTaskId", TM.GetLastTaskId(), TM.GetLastTaskId(nil))
        Traced = 0
        TM.LogFunc(function() Traced = Traced + 1 return "traced" end)
        check("LogFunc with the trace off", Traced, 0)
        check("LoadArchive refuses a path outside", TM.LoadArchive("../x.bin"), false)
        check("LoadArchive", TM.LoadArchive("Branch/Room.bin"), true)
        -- The editor's data folder holds no task table here.
        check("LoadTaskDataInEditor", TM.LoadTaskDataInEditor(10101), false)
        TM.ReleaseAllTaskData(false)
        TM.Release()
        check("Release", TM.GetPath(), "")
        TM.Reset()
        TM.Initialize()
    )", "members");
    // An empty string means that no check failed; otherwise the message lists each mismatch with
    // the value found and the value wanted.
    EXPECT_EQ(lua.DoString("return table.concat(Fails, '; ')", "fails")[0].AsString(), "");
}

// Scripts build task tables as the generated builder functions do and read
// them back, the texts and vectors also as the bytes the table holds.
TEST_F(TaskManagerLuaTest, ScriptsBuildTaskTablesAndReadTheirBytes) {
    // FlatBuffers does not allow a string or vector to be created while a table is open, so these
    // are made before each Start call and added by offset. The byte lengths follow from the
    // element sizes: two post tasks of 4 bytes give 8, one 64-bit reward also gives 8, and "Sweep"
    // gives 5. Sound was never added, so its bytes are empty rather than nil.
    lua.DoString(R"(
        Fails = {}
        function check(what, got, want)
            if got ~= want then Fails[#Fails + 1] = what .. ": " .. tostring(got) .. " not " .. tostring(want) end
        end
        local TD, TT = CS.TaskData, CS.TaskDataTable
        local b = CS.FlatBufferBuilder.New()
        local name = b:CreateString("Sweep")
        local posts = TD.CreatePostTasksVector(b, {10101002, 10101003})
        TD.StartTaskData(b)
        TD.AddTaskId(b, 10101001)
        TD.AddPostTasks(b, posts)
        TD.AddTaskName(b, name)
        TD.AddStar(b, 2)
        local row = TD.EndTaskData(b)
        local rows = TT.CreateDataVector(b, {row})
        TT.StartTaskDataTable(b)
        TT.AddData(b, rows)
        TT.FinishTaskDataTableBuffer(b, TT.EndTaskDataTable(b))
        local t = TT.GetRootAsTaskDataTable(b:SizedByteArray())
        check("DataLength", t.DataLength, 1)
        local r = t:Data(0)
        check("TaskId", r.TaskId, 10101001)
        check("TaskName", r.TaskName, "Sweep")
        check("Star", r.Star, 2)
        check("PostTasks", r:PostTasks(1), 10101003)
        check("GetTaskNameBytes", #r:GetTaskNameBytes(), 5)
        check("GetTaskNameArray", #r:GetTaskNameArray(), 5)
        check("GetPostTasksBytes", #r:GetPostTasksBytes(), 8)
        check("GetSoundBytes of none", #r:GetSoundBytes(), 0)
        local CD, CT = CS.ChapterData, CS.ChapterDataTable
        local c = CS.FlatBufferBuilder.New()
        local photo = c:CreateString("porch")
        local rewards = CD.CreateRewardsVector(c, {7})
        CD.StartChapterData(c)
        CD.AddChapterId(c, 10101001)
        CD.AddLastTask(c, 10101008)
        CD.AddRewards(c, rewards)
        CD.AddPhoto(c, photo)
        local ch = CD.EndChapterData(c)
        local chs = CT.CreateDataVector(c, {ch})
        CT.StartChapterDataTable(c)
        CT.AddData(c, chs)
        CT.FinishChapterDataTableBuffer(c, CT.EndChapterDataTable(c))
        local cr = CT.GetRootAsChapterDataTable(c:SizedByteArray()):Data(0)
        check("LastTask", cr.LastTask, 10101008)
        check("GetPhotoBytes", #cr:GetPhotoBytes(), 5)
        check("GetRewardsBytes", #cr:GetRewardsBytes(), 8)
        local LD, LT = CS.TaskConfigInWorld, CS.TaskConfigInWorldTable
        local l = CS.FlatBufferBuilder.New()
        LD.StartTaskConfigInWorld(l)
        LD.AddTaskAreaId(l, 10101)
        LD.AddTaskEndId(l, 10101008)
        local lr = LD.EndTaskConfigInWorld(l)
        local lrs = LT.CreateDataVector(l, {lr})
        LT.StartTaskConfigInWorldTable(l)
        LT.AddData(l, lrs)
        LT.FinishTaskConfigInWorldTableBuffer(l, LT.EndTaskConfigInWorldTable(l))
        local link = LT.GetRootAsTaskConfigInWorldTable(l:SizedByteArray()):Data(0)
        check("TaskEndId", link.TaskEndId, 10101008)
    )", "build");
    EXPECT_EQ(lua.DoString("return table.concat(Fails, '; ')", "fails")[0].AsString(), "");
}

}  // namespace
}  // namespace story
