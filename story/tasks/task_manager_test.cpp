/*
 * Plays task progress end to end: a typical case writes area and chapter tables into a table
 * folder, stores an archive, loads a manager from both and compares the lists the graph build
 * leaves. Rows travel as JSON text through RowsJson into the table files, and stored progress as
 * serialized archive bytes into the file the manager opens. Asynchronous loads advance only when
 * the posted main-thread work is run, so their results are read after Finish or a loop of
 * RunPosted. Open archives sit in a process-wide registry, which is why Restart comes between two
 * loads that are to see different file contents.
 */
#include "story/tasks/task_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/storage/testing/archive_fixture.h"
#include "runtime/core/event_manager.h"
#include "services/files/account_manager.h"
#include "services/files/file_manager.h"
#include "engine/application.h"
#include "engine/log_console.h"
#include "runtime/core/task.h"
#include "runtime/platform/testing/no_ab_test_logic.h"
#include "runtime/platform/ab_test_logic.h"
#include "runtime/core/singleton.h"
#include "runtime/platform/game_utility.h"
#include "story/tasks/task_chapter_module.h"
#include "runtime/logging/zb_debug.h"
#include "services/files/user_data_path_manager.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "storyworld/camera/base_camera_controller.h"
#include "storyworld/testing/config_tables.h"
#include "storyworld/testing/task_area_tables.h"
#include "storyworld/world/virtual_world.h"
#include "tables/table_check.h"
#include "tables/table_registry.h"
#include "tables/table_test_support.h"

namespace story {
namespace {

using Ids = std::vector<int32_t>;
using Framework::Tasks::MainThreadContext;
using Framework::Tasks::Task;

// A task area's rows: {id, post tasks...}.
struct R {
    int32_t id;
    Ids post;
    // The defaults let a plain row be written as {id, {posts}}. The trailing fields are
    // positional, so a row with a pre-cutscene still spells out star and tag, as in {s1, {}, 3, 0,
    // 1}.
    int32_t star = 0;
    int32_t tag = 0;
    int32_t pre = 0;
};

// Joins the rows with commas and adds no enclosing array, so a caller that needs a whole document
// wraps the text itself. {10101006, {}} becomes
// {"TaskId":10101006,"Star":0,"Tag":0,"PreCutscene":0,"PostTasks":[]}, and an empty vector becomes
// an empty string.
std::string RowsJson(const std::vector<R>& rows) {
    std::string s;
    for (const R& r : rows) {
        if (!s.empty()) s += ",";
        s += "{\"TaskId\":" + std::to_string(r.id) + ",\"Star\":" + std::to_string(r.star) +
             ",\"Tag\":" + std::to_string(r.tag) + ",\"PreCutscene\":" + std::to_string(r.pre) + ",\"PostTasks\":[";
        for (size_t i = 0; i < r.post.size(); ++i) s += (i ? "," : "") + std::to_string(r.post[i]);
        s += "]}";
    }
    return s;
}

// Runs the posted main-thread work until the task completes and hands back its result. It takes
// the task by reference, so callers keep it in a named variable first.
template <class T>
T Finish(Task<T>& task) {
    // The limit of 1000 rounds turns a load that never completes into a failed expectation instead
    // of a hang.
    for (int i = 0; i < 1000 && !task.IsCompleted(); ++i) MainThreadContext::Instance().RunPosted();
    EXPECT_TRUE(task.IsCompleted());
    // A void task has no result to return, and the compile-time branch leaves the return out for
    // it.
    if constexpr (!std::is_void_v<T>) return task.Result();
}

// Against a plain vector: the entries keep their insertion order and lookups
// stay right whichever side a removal moves, across the front's give-back and
// with entries added while the front has stepped on.
TEST(TaskRuntimeList, RemovalsAnywhereKeepTheOrderAndTheLookups) {
    constexpr int32_t kCount = 60;
    std::vector<int32_t> frontFirst(kCount), backFirst(kCount), middleOut, shuffled(kCount);
    // One pass fills both orders: i = 0 goes to frontFirst[0] and backFirst[59], so the second
    // vector counts down from 59 to 0.
    for (int32_t i = 0; i < kCount; ++i) frontFirst[static_cast<size_t>(i)] = backFirst[static_cast<size_t>(kCount - 1 - i)] = i;
    // Alternates outward from the centre: 30, 29, 31, 28 and so on, ending with 59, 0.
    for (int32_t i = 0; i < kCount / 2; ++i) {
        middleOut.push_back(kCount / 2 + i);
        middleOut.push_back(kCount / 2 - 1 - i);
    }
    // 37 and 60 share no factor, so the products visit each id once: 0, 37, 14, 51 and onward. A
    // multiplier with a common factor would repeat ids, and the removals below would then fail.
    for (int32_t i = 0; i < kCount; ++i) shuffled[static_cast<size_t>(i)] = (i * 37) % kCount;
    // The second entry of each pair first: a line with a branch finishes its tasks a step out of order.
    std::vector<int32_t> pairs;
    for (int32_t i = 0; i + 1 < kCount; i += 2) pairs.insert(pairs.end(), {i + 1, i});
    for (const auto& order : {frontFirst, backFirst, middleOut, shuffled, pairs}) {
        TaskRuntimeList list;
        std::vector<int32_t> model;
        // Compares order and lookups with the model after each step. An ASSERT inside the lambda
        // leaves only the lambda, so the test itself goes on after a mismatch.
        auto check = [&](const char* when) {
            Ids seen;
            for (const TaskRuntimeData& d : list.Items()) seen.push_back(d.TaskId);
            ASSERT_EQ(seen, model) << when;
            // The range 0 to 119 covers the first 60 ids and the later ones, which are 60 + k with
            // k at most 59. Absent ids are asked for too, so a stale lookup entry shows.
            for (int32_t id = 0; id < 2 * kCount; ++id)
                ASSERT_EQ(list.Contains(id), std::find(model.begin(), model.end(), id) != model.end()) << when << " " << id;
        };
        for (int32_t i = 0; i < kCount; ++i) {
            ASSERT_TRUE(list.Add({i, i % 3, 1}));
            model.push_back(i);
        }
        // A second entry with an id already held is refused, even though its other fields differ.
        EXPECT_FALSE(list.Add({5, 0, 0}));
        for (size_t k = 0; k < order.size(); ++k) {
            ASSERT_TRUE(list.Remove(order[k]));
            // The iterator is valid because each order is a permutation of 0 to 59 and the fresh
            // ids are never removed.
            model.erase(std::find(model.begin(), model.end(), order[k]));
            // Removing the same id again must answer false and leave the list as it is.
            EXPECT_FALSE(list.Remove(order[k]));
            // Now and then a new entry joins at the end.
            if (k % 7 == 3) {
                const int32_t fresh = kCount + static_cast<int32_t>(k);
                ASSERT_TRUE(list.Add({fresh, 0, 0}));
                model.push_back(fresh);
            }
            check("after a removal");
        }
        // Nine entries remain, the ones added at k = 3, 10, 17 and so on up to 59.
        EXPECT_EQ(list.Items().size(), model.size());
        list.Clear();
        model.clear();
        check("after the clear");
        // Id 7 was removed earlier and the list has been cleared since, so it has to be accepted
        // again as the first entry.
        ASSERT_TRUE(list.Add({7, 1, 2}));
        EXPECT_EQ(list.Items().front(), (TaskRuntimeData{7, 1, 2}));
    }
}

// Gives a test its own archive path and table folder and a main-thread context it can pump by
// hand. Helpers write tables and archives straight to disk, so a test can prepare stored state
// before a manager exists.
class TaskManagerTest : public storage::testing::ArchiveTest {
protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        // The data and account folders are chosen once per process; each test has its own.
        FileManager::ResetForTests();
        AccountManager::ResetForTests();
        // Continuations of the loads are posted to this thread and wait there until RunPosted is
        // called.
        MainThreadContext::Instance().InstallOnThisThread();
        // The save database of the scripts: archive bytes stored as files at their paths.
        storage::ArchiveManager::Instance().AddByteContentHandler(
            [](const std::string& p, bool, const storage::ByteCheckFunc*) -> std::optional<std::vector<uint8_t>> {
                std::vector<uint8_t> out;
                // An absent file answers nullopt and not an empty byte vector. The load then
                // starts from no progress and still succeeds, which the tests that store nothing
                // rely on.
                if (engine::FileReader::ReadAll(p, out)) return out;
                return std::nullopt;
            });
        // Only the default: a test may point it at another archive before Store and Load, which
        // both read this member.
        path = Path("user/TaskData/TaskArchive.bin");
    }
    void TearDown() override {
        // Services a test made stay pending without a frame, which RemoveInstance leaves alone.
        Global::Singleton::ResetForTests();
        ArchiveTest::TearDown();
    }
    // Turns the area id into the area's name and that into the table path, so 10102 writes
    // TaskData/Task_W1A2.bin. Calling it again for the same area replaces the table.
    void Area(int32_t area, const std::vector<R>& rows) {
        std::string name;
        ASSERT_TRUE(TaskManager::TryGetAreaName(area, name));
        storyworld::testing::PutTable(folder, "TaskDataTable", TaskManager::TaskTablePath(name), RowsJson(rows));
    }
    // Chapters: {chapter id, first task, last task}.
    void Chapters(const std::vector<std::array<int32_t, 3>>& rows) {
        std::string s;
        // The index is the chapter id's last three digits: 10101002 gives 2, and 10201001 gives 1.
        for (auto& c : rows)
            s += std::string(s.empty() ? "" : ",") + "{\"ChapterId\":" + std::to_string(c[0]) + ",\"Index\":" +
                 std::to_string(c[0] % 1000) + ",\"FirstTask\":" + std::to_string(c[1]) + ",\"LastTask\":" + std::to_string(c[2]) + "}";
        storyworld::testing::PutTable(folder, "ChapterDataTable", TaskChapterModule::kTablePath, s);
    }
    // Progress as the scripts would have stored it.
    void Store(const std::vector<std::pair<TaskState, Ids>>& lists) {
        // Builds the archive without a manager. The number of the TaskState is the key of its id
        // list, so renumbering the states changes what the stored bytes mean.
        storage::PlayerArchiveTable t(false);
        for (auto& [s, ids] : lists) t.SetInt(static_cast<int32_t>(s), &ids);
        Write(path, t.SerializeArchive());
    }
    // Creates the parent folder first, since the archive's subfolders need not exist when a test
    // begins.
    static void Write(const std::string& p, const std::vector<uint8_t>& bytes) {
        std::filesystem::create_directories(std::filesystem::path(p).parent_path());
        ASSERT_TRUE(engine::AtomicFileWriter::WriteFile(p, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
    }
    // Writes the manager's bytes back to the path it loaded from. It needs a successful load
    // before it, because GetBytes holds nothing otherwise.
    void Save(TaskManager& m) {
        auto bytes = m.GetBytes();
        ASSERT_TRUE(bytes.has_value());
        Write(m.GetPath(), *bytes);
    }
    // Loads the archive at the fixture's path into a new manager and checks the load's own answer.
    // Pass false where the archive is expected to be refused; the manager is returned then as
    // well, so its state can be examined.
    std::unique_ptr<TaskManager> Load(bool expect = true) {
        auto m = std::make_unique<TaskManager>(&folder.manager);
        m->Init();
        auto t = m->LoadTaskAsync(path);
        EXPECT_EQ(Finish(t), expect);
        return m;
    }
    // A fresh process: the archive registry forgets the open archives.
    static void Restart() { storage::PlayerArchive::Dispose(); }

    // Managers keep working with folder.manager. They are locals of the tests, so they are gone
    // before this member is destroyed.
    tables::testing::TableFolder folder;
    std::string path;
};

// 10101: 1 -> 2 -> {3, 4} -> 5 -> 10102001; 6 stands alone.
const std::vector<R> kArea1 = {{10101001, {10101002}}, {10101002, {10101003, 10101004}}, {10101003, {10101005}},
                               {10101004, {10101005}}, {10101005, {10102001}},           {10101006, {}}};
// Continues where the last edge of kArea1 leads: 10101005 names 10102001 as its post task.
const std::vector<R> kArea2 = {{10102001, {10102002}}, {10102002, {}}};

// A manager started twice keeps one pair of observers on the bus, and takes
// them with it when it goes: none is left to write into a gone manager.
TEST_F(TaskManagerTest, AManagerStartedTwiceLeavesNoObserverBehind) {
    Core::Event::EventManager bus;
    // Makes the local bus the process's instance for this test. It is unset at the end, before the
    // bus goes out of scope, so no pointer to a dead bus stays behind.
    Core::Event::EventManager::Instance(&bus);
    {
        // The inner scope destroys the manager before the final count.
        TaskManager m(&folder.manager);
        m.Init();
        // Taken as the reference instead of a fixed number, so the comparison holds however many
        // observers one start registers.
        const size_t once = bus.ObserverCount();
        m.Init();
        bus.update();  // observers let go are removed at the bus's next step
        EXPECT_EQ(bus.ObserverCount(), once);
    }
    bus.update();
    EXPECT_EQ(bus.ObserverCount(), 0u);
    Core::Event::EventManager::Instance(nullptr);
}

TEST_F(TaskManagerTest, LoadsTheAreaTheArchiveRecords) {
    Area(10101, kArea1);
    Area(10102, kArea2);
    // The area follows from the stored ids: 10102001 lies in area 10102, and an empty archive
    // falls back to 10101. In the third case 10101003 in progress outweighs the New id 10102001,
    // so 10101 opens and the build replaces the stored New list by 10101001.
    struct Case {
        const char* name;
        std::vector<std::pair<TaskState, Ids>> stored;
        int32_t area;
        Ids fresh;
    } cases[] = {
        {"nothing stored", {}, 10101, {10101001}},
        {"completed in 10102", {{TaskState::Completed, {10102001}}}, 10102, {10102002}},
        {"in progress before new", {{TaskState::InProgress, {10101003}}, {TaskState::New, {10102001}}}, 10101, {10101001}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before wrote, so a case without stored lists really loads from no
        // file.
        std::filesystem::remove(path);
        if (!c.stored.empty()) Store(c.stored);
        auto m = Load();
        EXPECT_EQ(m->TaskWorldAreaId(), c.area);
        EXPECT_EQ(m->List(TaskState::New), c.fresh);
        // Without this the next case could meet the archive still open from this one instead of
        // its own file.
        Restart();
    }
}

TEST_F(TaskManagerTest, GraphBuildClassifiesTheOpenArea) {
    Area(10101, kArea1);
    Area(10102, kArea2);
    Chapters({{10101001, 10101001, 10101005}, {10102001, 10102001, 10102002}});
    // A first row wins over a repeat that would point elsewhere.
    std::vector<R> rows = kArea1;
    // Had the repeat won, 10101002 would lead to 10101006 and no longer to 10101003 and 10101004,
    // and the lists below would differ.
    rows.push_back({10101002, {10101006}});
    Area(10101, rows);

    Store({{TaskState::CompletedAndConfirm, {10101001}}});
    auto m = Load();
    // 10101002 opens because its only predecessor, 10101001, is confirmed.
    EXPECT_EQ(m->List(TaskState::New), (Ids{10101002}));
    // The order is the one the build produces, not the table's. 10102001 is listed although its
    // row lives in the next area, because 10101005 leads to it.
    EXPECT_EQ(m->List(TaskState::None), (Ids{10102001, 10101005, 10101003, 10101004}));
    // The lone task has no edge, so it is outside the graph and counts as done.
    EXPECT_EQ(m->List(TaskState::CompletedAndConfirm), (Ids{10101001, 10101006}));
    // The answer 2 matches the two post tasks of 10101002, which are 10101003 and 10101004.
    EXPECT_EQ(m->GetNextTask(10101002, 0, nullptr), 2);
    int32_t target = 0;
    // The new task is still inside the open area, so nothing asks for another table.
    EXPECT_FALSE(m->NeedReloadTask(target));

    // Everything up to the end of the area done: the next area's first task opens.
    Restart();
    Store({{TaskState::CompletedAndConfirm, {10101001, 10101002, 10101003, 10101004, 10101005}}});
    m = Load();
    EXPECT_EQ(m->List(TaskState::New), (Ids{10102001}));
    // The only new task now belongs to 10102, so that area's table is needed and is reported as
    // the target.
    EXPECT_TRUE(m->NeedReloadTask(target));
    EXPECT_EQ(target, 10102);
    // Progress is measured over the open area alone: the waiting 10102001 does not pull it below
    // 1.
    EXPECT_FLOAT_EQ(m->GetProgress(), 1.0f);
}

TEST_F(TaskManagerTest, OperationsMoveTasksBetweenLists) {
    // 1 -> {3, 5, 9}; all three lead to 7.
    Area(10101, {{10101001, {10101003, 10101005, 10101009}}, {10101003, {10101007}}, {10101005, {10101007}},
                 {10101009, {10101007}}, {10101007, {}}});
    Store({{TaskState::CompletedAndConfirm, {10101001}}});
    auto m = Load();
    // The load leaves the three followers of 10101001 in New; confirming moves them to Current,
    // the state the steps below start from.
    m->ConfirmTask(true);
    EXPECT_EQ(m->List(TaskState::Current), (Ids{10101003, 10101005, 10101009}));

    // The steps share one manager and each starts from what the one before left, so they cannot be
    // reordered or run alone. Submitting 10101003 turns Current {3, 5, 9} into {9, 5}, because the
    // last entry takes the freed place. 10101007 then stays in None after 10101009 is submitted
    // and opens only with 10101005, the last of its three predecessors.
    struct Step {
        const char* name;
        std::function<void(TaskManager&)> op;
        // How far ChangeCount rises during the step. Starting a task already in progress and
        // submitting an unknown id must give 0. The submit that opens 10101007 gives 3, one more
        // than a submit that opens nothing.
        int32_t changes;
        TaskState list;
        // Compared as a sequence, so a list with the right ids in another order fails.
        Ids expect;
    } steps[] = {
        {"start", [](TaskManager& t) { t.DoTask(10101003, false); }, 2, TaskState::InProgress, {10101003}},
        {"start again", [](TaskManager& t) { t.DoTask(10101003, false); }, 0, TaskState::InProgress, {10101003}},
        {"cancel keeps one copy", [](TaskManager& t) { t.CancelTask(); }, 1, TaskState::Current, {10101003, 10101005, 10101009}},
        {"submit moves the last forward", [](TaskManager& t) { t.SubmitTask(10101003); }, 2, TaskState::Current,
         {10101009, 10101005}},
        {"not the last predecessor", [](TaskManager& t) { t.SubmitTask(10101009); }, 2, TaskState::None, {10101007}},
        {"the last unlocks", [](TaskManager& t) { t.SubmitTask(10101005); }, 3, TaskState::New, {10101007}},
        {"unknown submit", [](TaskManager& t) { t.SubmitTask(10101099); }, 0, TaskState::Completed,
         {10101003, 10101009, 10101005}},
        {"confirm", [](TaskManager& t) { t.ConfirmTask(true); }, 1, TaskState::CompletedAndConfirm,
         {10101001, 10101003, 10101009, 10101005}},
        {"chapter flag replaced", [](TaskManager& t) { t.SetChapterRewardAsCollected(2); t.SetChapterRewardAsCollected(3); }, 2,
         TaskState::ChapterRewardCollected, {3}},
        {"tips", [](TaskManager& t) { t.ConfirmTips(); }, 1, TaskState::Tips, {}},
        {"ambient sound", [](TaskManager& t) { t.RecodePlayingAmbientSoundTask(10101007); }, 0, TaskState::AmbientSound,
         {10101007}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // The counter runs on through the whole test, so only the difference belongs to the step.
        int32_t before = m->ChangeCount;
        s.op(*m);
        EXPECT_EQ(m->ChangeCount - before, s.changes);
        EXPECT_EQ(m->List(s.list), s.expect);
    }
    // The later flag, 3, took the place of 2 in the list.
    EXPECT_FALSE(m->IsChapterRewardCollected(2));
    EXPECT_EQ(m->GetPlayingAmbientSoundTask(), 10101007);
}

TEST_F(TaskManagerTest, JumpsKeepTheHighestAreaAndDropUnknownIds) {
    TaskManager m(&folder.manager);
    // In the first case area 10102 outranks 10101, so 10102001 and 10102002 stay in their given
    // order. The second shows that the position in the input does not matter: the lower area is
    // dropped whether it comes first or last.
    struct Case {
        Ids given, kept;
    } cases[] = {{{10101001, 10102001, 10101002, 10102002}, {10102001, 10102002}}, {{10102001, 10101001}, {10102001}}};
    for (const Case& c : cases) {
        // No area is loaded yet, so the filtering works on the ids alone. The second call replaces
        // the list of the first instead of adding to it.
        m.BeginJumpTask(c.given.data(), static_cast<int32_t>(c.given.size()));
        EXPECT_EQ(m.JumpList(), c.kept);
    }

    Area(10101, kArea1);
    auto t = Load();
    engine::ScopedLogCapture log;
    // Copied before the jump, so the comparison afterwards is not made against a list that has
    // changed.
    Ids before = t->List(TaskState::New);
    t->BeginJumpTask(10109999);
    int32_t changes = t->ChangeCount;
    // A jump made only of unknown ids is logged and changes neither the lists nor the counter.
    t->JumpTask(false);
    EXPECT_TRUE(log.Contains("task 10109999 is not in the task graph"));
    EXPECT_EQ(t->List(TaskState::New), before);
    EXPECT_EQ(t->ChangeCount, changes);

    // Unknown id first, known one second: the unknown id must not keep the known one from being
    // carried out.
    Ids jump = {10101099, 10101003};
    t->BeginJumpTask(jump.data(), 2);
    int32_t jumped = 0;
    t->OnJumpTask = [&](int32_t id, bool) { jumped = id; };
    t->JumpTask(false);
    // The callback gets the first id of the request, even though that id is not in the graph.
    EXPECT_EQ(jumped, 10101099);
    // The jump confirms the target together with what leads to it: 10101001, 10101002 and
    // 10101003.
    EXPECT_EQ(t->List(TaskState::CompletedAndConfirm), (Ids{10101001, 10101002, 10101003}));
    // 10101004 opens because its predecessor 10101002 counts as done now.
    EXPECT_EQ(t->List(TaskState::New), (Ids{10101004}));
    // 10101005 still waits for 10101004. The lone 10101006 is in None after a jump, unlike after a
    // graph build from the archive, where it counts as done.
    EXPECT_EQ(t->List(TaskState::None), (Ids{10101005, 10101006}));
}

TEST_F(TaskManagerTest, OneClickBuildJumpsAfterItsReloadAndMarksTheAreaChanged) {
    Area(10101, kArea1);
    auto m = Load();
    // Set only so that the check at the end can show that the reload emptied this list.
    m->SetChapterRewardAsCollected(7);
    std::vector<std::pair<int32_t, int32_t>> changed;
    m->GMJumpTaskChange = [&](int32_t from, int32_t to) { changed.emplace_back(from, to); };
    bool oneClick = false;
    m->OnJumpTask = [&](int32_t, bool isOneClick) { oneClick = isOneClick; };
    m->OneClickBuild(10101003);
    // The call is given no task to wait on here, so a fixed number of rounds lets the reload and
    // the jump after it finish.
    for (int i = 0; i < 10; ++i) MainThreadContext::Instance().RunPosted();
    EXPECT_TRUE(oneClick);
    // The change is reported once even though the area stays the same, with 10101 as both the old
    // and the new area.
    EXPECT_EQ(changed, (std::vector<std::pair<int32_t, int32_t>>{{10101, 10101}}));
    EXPECT_EQ(m->List(TaskState::CompletedAndConfirm), (Ids{10101001, 10101002, 10101003}));
    EXPECT_EQ(m->List(TaskState::New), (Ids{10101004}));
    EXPECT_TRUE(m->List(TaskState::ChapterRewardCollected).empty());
    // The jump uses up its request, so a later jump does not repeat it.
    EXPECT_TRUE(m->JumpList().empty());
}

TEST_F(TaskManagerTest, ReloadsClearEveryListOnAWorldChangeOrWhenForced) {
    // 10101002 leads to 10201001, whose area belongs to another world. That edge makes the second
    // half of the test a world change.
    Area(10101, {{10101001, {10101002}}, {10101002, {10201001}}});
    Area(10201, {{10201001, {10201002}}, {10201002, {}}});
    Chapters({{10101001, 10101001, 10101002}, {10201001, 10201001, 10201002}});
    auto m = Load();
    // These calls put the manager in a state that differs from a fresh one, so the forced reload
    // has something to clear.
    m->SetChapterAnimationAsPlayed(10101001);
    m->ConfirmTips();
    m->DoTask(10101001, false);
    auto forced = m->ReloadTaskIfNeedAsync(nullptr, true);
    Finish(forced);
    // Lists numbered 5 and up must stay empty after the reload. New, number 1, is filled again by
    // the graph build and is checked by itself.
    for (int32_t k = 5; k < kTaskStateCount; ++k) EXPECT_TRUE(m->List(static_cast<TaskState>(k)).empty()) << k;
    // The task was in progress before; with its lists cleared, the area starts again from its
    // first task.
    EXPECT_EQ(m->List(TaskState::New), (Ids{10101001}));

    // Finishing both tasks opens 10201001, which lies outside the open area, so the reload below
    // happens without being forced.
    m->ConfirmTask(true);
    m->SubmitTask(10101001);
    m->SubmitTask(10101002);
    m->SetChapterRewardAsCollected(10101001);
    bool done = false;
    auto change = m->ReloadTaskIfNeedAsync([&] { done = true; }, false);
    Finish(change);
    EXPECT_TRUE(done);
    EXPECT_EQ(m->TaskWorldAreaId(), 10201);
    EXPECT_EQ(m->List(TaskState::New), (Ids{10201001}));
    // Progress of the old world must not be carried into the lists of the new one.
    for (TaskState s : {TaskState::Completed, TaskState::ChapterRewardCollected, TaskState::AmbientSound})
        EXPECT_TRUE(m->List(s).empty()) << static_cast<int>(s);
}

TEST_F(TaskManagerTest, TheAllAreaWalkReportsAForeignRowAndGoesOn) {
    Area(10101, {{10101001, {10101002, 10102001}}, {10101002, {10103001}}});
    // 10103005 is the foreign row. It stands at index 1, which is the [1] at the end of the logged
    // message.
    Area(10102, {{10102001, {10104001}}, {10103005, {}}, {10102002, {}}});
    Area(10103, {{10103001, {}}});
    Area(10104, {{10104001, {}}});
    // Opened before the load, because the walk over the areas runs and reports during it.
    engine::ScopedLogCapture log;
    Store({{TaskState::CompletedAndConfirm, {10101001}}});
    auto m = Load();
    EXPECT_TRUE(log.Contains("TaskData/Task_W1A2.bin存在不同区域的任务ID 10103:10102[1]"));
    EXPECT_EQ(m->TaskWorldAreaList(), (Ids{10101, 10102, 10103, 10104}));
    // Behind takes the tasks already confirmed and ahead the rest, across the four areas and not
    // just the open one.
    Ids behind, ahead;
    for (auto& d : m->AllCompletedTasks()) behind.push_back(d.TaskId);
    for (auto& d : m->AllRemainingTasks()) ahead.push_back(d.TaskId);
    EXPECT_EQ(behind, (Ids{10101001}));
    // Depth first: 10102's subtree (10104) before 10103; the rows after the foreign one are skipped.
    EXPECT_EQ(ahead, (Ids{10101002, 10102001, 10104001, 10103001}));
    EXPECT_TRUE(m->IsTaskCompleted(10101001));
    EXPECT_FALSE(m->IsTaskCompleted(10104001));
}

TEST_F(TaskManagerTest, RowCheckReportsLoopsAndSeparateLines) {
    struct Case {
        const char* name;
        std::vector<R> rows;
        bool ok;
        // A loop is listed backwards from the task that closes it: 1 -> 2 -> 3 -> 1 prints 3, 2,
        // 1. Separate lines are listed as components in ascending order, and they also make the
        // check answer false.
        std::string text;
    } cases[] = {
        {"one line", {{10101001, {10101002}}, {10101002, {}}}, true, ""},
        {"three loop", {{10101001, {10101002}}, {10101002, {10101003}}, {10101003, {10101001}}}, false,
         "cycle1:     10101003    10101002    10101001\n"},
        {"two loop", {{10101001, {10101002}}, {10101002, {10101001}}}, false, "cycle1:     10101002    10101001\n"},
        {"two lines", {{10101001, {10101002}}, {10101003, {10101004}}}, false,
         "connected component1:     10101001    10101002\nconnected component2:     10101003    10101004\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Area(10101, c.rows);
        // Each case starts with no progress and no open archive, so only its rows decide the
        // outcome.
        Restart();
        std::filesystem::remove(path);
        auto m = Load();
        // Opened after the load, so the captured text can come only from the check itself.
        engine::ScopedLogCapture log;
        EXPECT_EQ(m->CheckClosedLoop(), c.ok);
        if (!c.ok) {
            EXPECT_TRUE(log.Contains(c.text)) << (log.Lines().empty() ? "" : log.Lines().back().text);
        }
    }
}

TEST_F(TaskManagerTest, ProgressSurvivesARestartAndADamagedArchiveIsKept) {
    Area(10101, kArea1);
    auto m = Load();
    // Takes the first task through its stages: New to Current, in progress, Completed, and
    // confirmed. The second confirm also brings the newly opened 10101002 to Current, so the saved
    // archive has more than one list filled.
    m->ConfirmTask(true);
    m->DoTask(10101001, false);
    m->SubmitTask(10101001);
    m->ConfirmTask(true);
    Save(*m);
    // The graph build lists the confirmed tasks in table order.
    auto sorted = [](Ids v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    // Copied while the first manager is alive, since it is released before the reload.
    Ids lists[kTaskStateCount];
    for (int32_t k = 0; k < kTaskStateCount; ++k) lists[k] = sorted(m->List(static_cast<TaskState>(k)));
    m.reset();
    // Forgetting the open archive forces the second load to read the saved file, which is what the
    // comparison is about.
    Restart();
    m = Load();
    for (int32_t k = 0; k < kTaskStateCount; ++k) EXPECT_EQ(sorted(m->List(static_cast<TaskState>(k))), lists[k]) << k;
    m.reset();
    Restart();

    // Cutting the file to its first 12 bytes gives an archive that cannot be parsed. The scope
    // around the stream closes it, so the bytes are on disk before the load.
    std::string damaged = Slurp(path).substr(0, 12);
    { std::ofstream(path, std::ios::binary | std::ios::trunc) << damaged; }
    engine::ScopedLogCapture log;
    m = Load(false);
    EXPECT_TRUE(log.Contains("could not be read"));
    // With no bytes to hand out, a save has nothing to write over the damaged file, and its
    // contents stay as they were.
    EXPECT_FALSE(m->GetBytes().has_value());
    EXPECT_FALSE(m->IsInitialized());
    EXPECT_EQ(Slurp(path), damaged);
}

TEST_F(TaskManagerTest, LoadsWaitForTheOneInHand) {
    Area(10101, kArea1);
    Area(10102, kArea2);
    TaskManager m(&folder.manager);
    m.Init();
    // Holds the first load at its language step until SetResult, which makes the overlap of the
    // two loads repeatable.
    Framework::Tasks::TaskCompletionSource<void> texts;
    int32_t loads = 0;
    m.LoadLanguageByArea = [&](int32_t) {
        ++loads;
        return texts.Task();
    };
    auto first = m.LoadTaskAsync(path);
    auto second = m.LoadTaskAsync(10102);
    // Gives the second load several chances to overtake. It must not reach its language step, so
    // the count stays at 1.
    for (int i = 0; i < 5; ++i) MainThreadContext::Instance().RunPosted();
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(m.TaskWorldAreaId(), 10101);
    EXPECT_FALSE(second.IsCompleted());
    // Releases the first load. The second then gets the same, already completed task for its texts
    // and runs through without waiting.
    texts.SetResult();
    EXPECT_TRUE(Finish(first));
    EXPECT_TRUE(Finish(second));
    EXPECT_EQ(m.TaskWorldAreaId(), 10102);
}

TEST_F(TaskManagerTest, TheStoryWorldReadsRowsThroughOneAdapter) {
    Area(10101, kArea1);
    TaskManager m(&folder.manager);
    // There are no rows to adapt before an area is loaded, so the answer is null and not an empty
    // set.
    EXPECT_EQ(m.AreaDataSet(), nullptr);
    auto load = m.LoadTaskAsync(path);
    ASSERT_TRUE(Finish(load));
    storyworld::ITaskAreaData* rows = m.AreaDataSet();
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->GetTaskStateLength(), 6);
    // Indices are zero-based positions in the table, so 1 is the second row, 10101002.
    storyworld::ITaskStateData* first = rows->GetTaskStateData(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->TaskId(), 10101002);
    EXPECT_EQ(first->GetPostTasks(1), 10101004);
    // Reading past the last post task answers 0 and does not fail; the row has only indices 0 and
    // 1.
    EXPECT_EQ(first->GetPostTasks(2), 0);
    // The same object is handed out again, now pointing at row 4, so the earlier pointer reads
    // 10101005. Callers must copy what they need before asking for another row.
    EXPECT_EQ(rows->GetTaskStateData(4), first);
    EXPECT_EQ(first->TaskId(), 10101005);
    // Six rows end at index 5, so 6 answers null.
    EXPECT_EQ(rows->GetTaskStateData(6), nullptr);
}

TEST_F(TaskManagerTest, PreCutsceneAndStarChoices) {
    // c is done; t and c lead to s1 (a pre-cut-scene task); t also to s2; u leads to s1 too when present.
    const int32_t c = 10101001, t = 10101002, s1 = 10101003, s2 = 10101004, u = 10101005;
    // In the first case c is done and t is the last task s1 waits for, so finishing t opens the
    // pre-cutscene task. A post task in area 10102 turns the answer to no, and so does u, a second
    // unfinished predecessor of s1.
    struct Case {
        const char* name;
        std::vector<R> rows;
        bool need;
    } cases[] = {
        {"only t missing", {{c, {s1}}, {t, {s1, s2}, 3}, {s1, {}, 3, 0, 1}, {s2, {}, 2}}, true},
        {"a post task in the next area", {{c, {s1}}, {t, {s1, s2, 10102001}, 3}, {s1, {}, 3, 0, 1}, {s2, {}, 2}}, false},
        {"another predecessor missing", {{c, {s1}}, {t, {s1, s2}, 3}, {u, {s1}}, {s1, {}, 3, 0, 1}, {s2, {}, 2}}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Restart();
        Area(10101, k.rows);
        Store({{TaskState::CompletedAndConfirm, {c}}});
        auto m = Load();
        EXPECT_EQ(m->NeedPlayPreCutscene(t), k.need);
    }
    // Current [a (3)], New [b (3), p (2, pre-cut-scene)]: a wins; stars 3 reach a and b.
    Restart();
    // The names a, b and p reuse ids from the cases above; the area table is rewritten for them
    // and the archive was dropped first.
    const int32_t a = 10101002, b = 10101003, p = 10101004;
    Area(10101, {{c, {a, b, p}}, {a, {}, 3}, {b, {}, 3}, {p, {}, 2, 0, 1}});
    Store({{TaskState::CompletedAndConfirm, {c}}, {TaskState::Current, {a}}});
    auto m = Load();
    ASSERT_NE(m->TryGetCostLeastStarsTask(), nullptr);
    EXPECT_EQ(m->TryGetCostLeastStarsTask()->TaskId(), a);
    int32_t n = 0;
    // Each task is measured against the 3 stars by itself, not against what is left after the
    // other, so a and b both count.
    EXPECT_TRUE(m->TryGetCanCompleteTaskCount(3, n));
    EXPECT_EQ(n, 2);
    // p costs just 2, yet it is not counted, so 2 stars reach nothing and the call answers false.
    EXPECT_FALSE(m->TryGetCanCompleteTaskCount(2, n));
}

TEST_F(TaskManagerTest, QueriesOutsideTheirRangeAnswerNone) {
    TaskManager m(&folder.manager);
    // Without an area there are no tasks to divide by, and the progress is 0.
    EXPECT_EQ(m.GetProgress(), 0.0f);
    engine::ScopedLogCapture log;
    EXPECT_FALSE(m.GetTask(TaskState::New, 0).has_value());
    // The number in the message is that of the TaskState, so list 1 is New.
    EXPECT_TRUE(log.Contains("GetTask: index 0 is outside list 1"));
    EXPECT_FALSE(m.GetBytes().has_value());
    EXPECT_EQ(m.GetPath(), "");
    Area(10101, kArea1);
    auto t = Load();
    EXPECT_EQ(t->GetTask(TaskState::New, 0), std::optional<int32_t>(10101001));
    // New holds one id, so index 1 is the first position past its end.
    EXPECT_FALSE(t->GetTask(TaskState::New, 1).has_value());
}

TEST_F(TaskManagerTest, ChapterCountsFollowProgress) {
    // Three chapters over 1..2, 3..4, 5..6.
    Area(10101, {{10101001, {10101002}}, {10101002, {10101003}}, {10101003, {10101004}}, {10101004, {10101005}},
                 {10101005, {10101006}}, {10101006, {}}});
    Chapters({{10101001, 10101001, 10101002}, {10101002, 10101003, 10101004}, {10101003, 10101005, 10101006}});
    // A finished chapter stays current until a task of the next one is done. With tasks 1 and 2
    // done the first chapter is shown at 2 of 2; once 3 is done the second is shown at 1 of 2. At
    // the very end the last chapter stays current.
    struct Case {
        const char* name;
        Ids done;
        int32_t current, completedChapters, tasks, completedTasks;
    } cases[] = {
        {"first finished, second not begun", {10101001, 10101002}, 10101001, 1, 2, 2},
        {"second begun", {10101001, 10101002, 10101003}, 10101002, 1, 2, 1},
        {"all finished", {10101001, 10101002, 10101003, 10101004, 10101005, 10101006}, 10101003, 3, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        Store({{TaskState::CompletedAndConfirm, c.done}});
        auto m = Load();
        const TaskChapterModule& ch = m->ChapterModule();
        ASSERT_NE(ch.CurrentChapter, nullptr);
        EXPECT_EQ(ch.CurrentChapter->ChapterId(), c.current);
        EXPECT_EQ(ch.CompletedChapterCount, c.completedChapters);
        EXPECT_EQ(ch.TaskCount, c.tasks);
        EXPECT_EQ(ch.CompletedTaskCount, c.completedTasks);
        // Asked again, the same progress gives the same counts.
        m->ChapterModule().UpdateCurrentChapterState(false, false);
        EXPECT_EQ(ch.TaskCount, c.tasks);
        // An id that belongs to no chapter answers 1, the first chapter's index.
        EXPECT_EQ(ch.GetChapterIndexByTaskId(10109999), 1);
    }
}

// The area's last chapter, finished, of one task (its first task is its
// last) whose post task has a row: the walks' step counter runs on across
// calls, so only the very first walk since it started passes that task; a
// later call counts the chapter's one task and not the tasks after it.
TEST_F(TaskManagerTest, AOneTaskLastChapterCountsItsOneTaskOnALaterCall) {
    Area(10101, {{10101001, {10101002}}, {10101002, {10101003}}, {10101003, {}}});
    Chapters({{10101001, 10101001, 10101001}});
    Store({{TaskState::CompletedAndConfirm, {10101001}}});
    auto m = Load();
    TaskChapterModule& ch = m->ChapterModule();
    // Kept so that the last check can show that the second call went on counting and did not start
    // over.
    const int32_t afterLoad = ch.index;
    m->ChapterModule().UpdateCurrentChapterState(false, false);
    ASSERT_NE(ch.CurrentChapter, nullptr);
    EXPECT_EQ(ch.CurrentChapter->ChapterId(), 10101001);
    EXPECT_EQ(ch.TaskCount, 1) << "only the chapter's own task";
    EXPECT_EQ(ch.CompletedTaskCount, 1);
    EXPECT_GT(ch.index, afterLoad) << "the counter kept counting";
}

// The figures of the task screens and the main line's ids: the stars still
// open in the current chapter, its progress, and the main line's ids, which
// a branch room's open archive leaves as they were.
TEST_F(TaskManagerTest, ChapterFiguresAndTheMainLineIds) {
    // 1 -> 2 -> {3, 4} -> 5 -> 6, one chapter from 1 to 5.
    Area(10101, {{10101001, {10101002}, 1}, {10101002, {10101003, 10101004}, 2}, {10101003, {10101005}, 4},
                 {10101004, {10101005}, 8}, {10101005, {10101006}, 16}, {10101006, {}, 32}});
    // The chapter ends at 10101005 while the line runs on to 10101006, so a sum that overruns the
    // chapter would show.
    Chapters({{10101001, 10101001, 10101005}});
    // Uses the main line's own path, because refreshing the main ids depends on the open archive
    // being that one.
    path = UserDataPathManager::NewTaskStateDataPath();
    Store({{TaskState::CompletedAndConfirm, {10101001, 10101002}}, {TaskState::New, {10101003}},
           {TaskState::Current, {10101004}}});
    auto m = Load();
    ASSERT_EQ(m->GetPath(), m->MainTaskPath());
    // Each star value is a different power of two, so the sum shows which tasks were counted: 28
    // is 10101003, 10101004 and 10101005.
    EXPECT_EQ(m->GetCurChapterStar(), 4 + 8 + 16);  // not 32: past the chapter's last task

    TaskChapterModule& ch = m->ChapterModule();
    // A chapter without tasks counts as finished: 0/0 gives 1.0 and does not divide by zero.
    const std::tuple<int32_t, int32_t, float, const char*> progress[] = {{0, 0, 1.0f, "0/0"}, {10, 4, 0.4f, "4/10"}, {10, 10, 1.0f, "10/10"}};
    for (const auto& [tasks, done, figure, text] : progress) {
        // The counts are set by hand, as the two figures are worked out from these fields when
        // asked for.
        ch.TaskCount = tasks;
        ch.CompletedTaskCount = done;
        EXPECT_FLOAT_EQ(m->GetChapterProgress(), figure) << text;
        EXPECT_EQ(m->GetChapterProgressText(), text);
    }

    // Both switches are static and would carry over into later tests, so their values are kept
    // here and put back at the end.
    const bool enabled = TaskManager::EnableLog, zb = ZBDebug::EnableLog;
    TaskManager::EnableLog = ZBDebug::EnableLog = true;
    {
        engine::ScopedLogCapture log;
        m->RefreshMainTaskId();
        EXPECT_EQ(m->GetCurrentMainTaskId(), 10101004);  // Current before New
        EXPECT_EQ(m->GetCurrentMainTaskWorldId(), 1);
        // The logged lengths trace the search. Current holds one id and ends the first lookup.
        // Completed is empty, so the second goes on to the two confirmed ids and takes the last,
        // 10101002.
        for (const char* line : {"GetCurrentTaskId current len: 1", "GetLastTaskId complete len: 0",
                                 "GetLastTaskId completeAndConfirm len: 2",
                                 "RefreshMainTaskId result currentMainTaskId: 10101004, lastMainTaskId: 10101002"})
            EXPECT_TRUE(log.Contains(line)) << line;
        EXPECT_FALSE(log.Contains("GetCurrentTaskId new len"));  // the first list that holds one answers
    }
    // A branch room's archive open: the main line keeps its ids.
    Restart();
    path = Path("user/TaskData/BranchArchive.bin");
    // Names 10101003 as current, so a refresh that wrongly used this archive would change the id
    // from 10101004.
    Store({{TaskState::Current, {10101003}}});
    auto t = m->LoadTaskAsync(path);
    Finish(t);
    ASSERT_NE(m->GetPath(), m->MainTaskPath());
    {
        engine::ScopedLogCapture log;
        m->RefreshMainTaskId();
        EXPECT_TRUE(log.Contains("RefreshMainTaskId error return"));
    }
    EXPECT_EQ(m->GetCurrentMainTaskId(), 10101004);
    TaskManager::EnableLog = enabled;
    ZBDebug::EnableLog = zb;
}

// Allowed on, the first unfinished chapter is current before its first task
// is done; an area without chapters counts none and points at the table's
// last chapter; a chapter that ends in the next area names that area too.
TEST_F(TaskManagerTest, ChaptersAllowedAheadAndAnAreaWithoutChapters) {
    Area(10101, {{10101001, {10101002}}, {10101002, {10101003}}, {10101003, {10101004}}, {10101004, {10102001}}});
    Area(10102, kArea2);
    // The second chapter starts in 10101 and ends on the first task of 10102, which ties it to
    // both areas.
    Chapters({{10101001, 10101001, 10101002}, {10101002, 10101003, 10102001}});
    Store({{TaskState::CompletedAndConfirm, {10101001, 10101002}}});
    {
        auto m = Load();
        TaskChapterModule& ch = m->ChapterModule();
        EXPECT_TRUE(ch.HasTaskWorldAreaId(10101));
        EXPECT_TRUE(ch.HasTaskWorldAreaId(10102));  // the second chapter ends there
        struct Case {
            // Without permission the finished first chapter stays current at 2 of 2. With it the
            // second becomes current at 0 of 2: 10101003 and 10101004 count, and 10102001 does
            // not.
            bool allowed;
            int32_t current, tasks, completed;
        } cases[] = {{false, 10101001, 2, 2}, {true, 10101002, 2, 0}};  // the walk stays in the open area
        for (const Case& c : cases) {
            ch.UpdateCurrentChapterState(false, c.allowed);
            ASSERT_NE(ch.CurrentChapter, nullptr);
            EXPECT_EQ(ch.CurrentChapter->ChapterId(), c.current) << c.allowed;
            EXPECT_EQ(ch.TaskCount, c.tasks) << c.allowed;
            EXPECT_EQ(ch.CompletedTaskCount, c.completed) << c.allowed;
            EXPECT_EQ(ch.CompletedChapterCount, 1);
        }
    }
    Restart();
    Store({{TaskState::Completed, {10102001}}});
    auto m = Load();
    ASSERT_EQ(m->TaskWorldAreaId(), 10102);
    TaskChapterModule& ch = m->ChapterModule();
    ch.UpdateCurrentChapterState(false, false);
    // The second chapter ends in 10102, but no chapter begins there, and the area counts none.
    EXPECT_EQ(ch.ChapterCount, 0);
    // Having no chapters does not make the area completed.
    EXPECT_FALSE(ch.IsAreaCompleted());
    ASSERT_NE(ch.CurrentChapter, nullptr);
    EXPECT_EQ(ch.CurrentChapter->ChapterId(), 10101002);  // the table's last row
}

TEST_F(TaskManagerTest, ConvertDataIsTheShippedMappingTableOrNone) {
    TaskManager m(&folder.manager);
    auto none = m.LoadArchiveConvertDataAsync();
    // No mapping table has been put in the folder yet, so the load completes with an empty result
    // instead of failing.
    EXPECT_FALSE(Finish(none));
    storyworld::testing::PutTable(folder, "TaskIDMappingDataTable", TaskManager::kConvertTablePath,
                                  "{\"TaskName\":\"t\",\"TaskID\":10101002,\"TaskFurnitureArea\":10101}");
    // The same manager finds the table now, so the earlier empty answer was not remembered.
    auto shipped = m.LoadArchiveConvertDataAsync();
    auto table = Finish(shipped);
    // Two levels are tested: the returned holder and the table inside it.
    ASSERT_TRUE(table && *table);
    const auto* rows = (*table)->table->Data();
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ(rows->Get(0)->TaskID(), 10101002);
}

TEST_F(TaskManagerTest, TheToolsTempArchiveIsWrittenOnCloseAndDeleted) {
    // The data path is process-wide. It is moved into the test's folder so the tools' file lands
    // there, and put back at the end.
    const std::string saved = engine::Application::dataPath();
    engine::Application::SetDataPath(Path("app"));
    const std::string file = TaskManager::TempArchivePath();
    TaskManager m(&folder.manager);
    m.CreateTempArchive();
    ASSERT_TRUE(m.Archive());
    Ids ids{10101001};
    m.Archive()->SetInt(static_cast<int32_t>(TaskState::New), &ids);
    // Closing is what writes the file; setting the list before it changes only the open archive.
    storage::PlayerArchive::Close(m.Archive().get());
    EXPECT_TRUE(std::filesystem::exists(file));
    m.DestroyTempArchive();
    EXPECT_FALSE(std::filesystem::exists(file));
    m.DestroyTempArchive();  // nothing left to delete
    engine::Application::SetDataPath(saved);
}

TEST_F(TaskManagerTest, TheEditorReadsAreaTablesFromTheLocalFilesAndRefusesBadOnes) {
    // Only the packaged copy of 10101, only a local copy of 10102, a damaged local 10103.
    Area(10101, kArea1);
    std::vector<uint8_t> bytes;
    std::string error;
    // The row text is wrapped in a Data array here, because RowsJson gives only the bare rows. The
    // resulting bytes go to the local copy, apart from the packaged tables that Area writes.
    ASSERT_TRUE(tables::TableCheck::FromJson(*tables::TableRegistry::Find("TaskDataTable"),
                                             "{\"Data\":[" + RowsJson(kArea2) + "]}", bytes, error))
        << error;
    folder.PutLocal(TaskManager::TaskTablePath("W1A2"), bytes);
    folder.PutLocal(TaskManager::TaskTablePath("W1A3"), {0x10, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f, 1, 2, 3});
    Store({{TaskState::Completed, {10102001}}});

    TaskManager m(&folder.manager);
    // This route is synchronous: both calls answer at once and need no pumping.
    ASSERT_TRUE(m.LoadArchive(path));
    ASSERT_TRUE(m.LoadTaskData());  // the area the archive records
    EXPECT_EQ(m.TaskWorldAreaId(), 10102);
    ASSERT_NE(m.GetTaskData(10102002), nullptr);
    // The rows can be read through GetTaskData, yet the packaged area table stays unset on this
    // route.
    EXPECT_EQ(m.CurrentAreaTaskTable(), nullptr);

    // A refused area leaves the manager as it was, so the three cases can share one manager and
    // still find area 10102 open each time.
    struct Case {
        const char* name;
        int32_t area;
        const char* told;
    } cases[] = {
        {"packaged only", 10101, "TaskData/Task_W1A1.bin is missing or not a task table"},
        {"damaged", 10103, "TaskData/Task_W1A3.bin is missing or not a task table"},
        {"no area", 20050, "20050 names no task area"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::ScopedLogCapture log;
        m.LoadTaskInEditor(c.area);
        EXPECT_TRUE(log.Contains(c.told));
        EXPECT_EQ(m.TaskWorldAreaId(), 10102);
        // Nothing was classified over the player's lists.
        EXPECT_EQ(m.List(TaskState::Completed), (Ids{10102001}));
        // No change has been counted so far, since loading the archive and the rows does not
        // classify tasks.
        EXPECT_EQ(m.ChangeCount, 0);
    }

    // Only this accepted load runs the graph build: 10102001 is completed, so 10102002 becomes
    // new.
    m.LoadTaskInEditor(10102);
    EXPECT_TRUE(m.IsInitialized());
    EXPECT_EQ(m.List(TaskState::New), (Ids{10102002}));
    EXPECT_EQ(m.ChangeCount, 2);
    // The lookup covers the open area's rows only, so a task of 10101 is not found.
    EXPECT_EQ(m.GetTaskData(10101001), nullptr);
}

TEST_F(TaskManagerTest, TheCameraGoesToTheMainCharacterAtTheChaptersLastTask) {
    Area(10101, kArea1);
    Chapters({{10101001, 10101001, 10101005}});
    auto m = Load();
    ASSERT_NE(m->ChapterModule().CurrentChapter, nullptr);
    engine::ScopedLogCapture log;
    m->SetCameraPos();  // no world yet: reported, nothing moves
    EXPECT_TRUE(log.Contains("SetCameraPos: the story world has no home camera"));
    EXPECT_EQ(m->GetCurChapterPosition(), (engine::Vector2{0, 0}));

    // The camera starts at zoom 4 with a default of 6, so the zoom check at the end can tell a
    // reset from no change.
    auto* camGo = engine::GameObject::Create("HomeCamera");
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->orthographicSize = 4;
    camGo->transform()->SetPosition({0, 0, -10});
    auto* ctl = camGo->AddComponent<storyworld::BaseCameraController>();
    ctl->homeCamera = cam;
    ctl->DefaultSize = 6;
    ctl->setOrthographicSize(4);
    // Stands in for the area's records; StartUp fills parts.records through the factory, so the
    // cases can use it only after that call.
    storyworld::testing::TableTaskArea parts{.order = {10101}};
    auto* vw = engine::GameObject::Create("VirtualWorld")->AddComponent<storyworld::VirtualWorld>();
    storyworld::VirtualWorldConfig one;
    one.worldId = 1;
    one.hasTask = true;
    vw->_worldConfigs = {one};
    vw->services.tables = &folder.manager;
    vw->services.taskAreas = parts.Factory();
    // Answers the template request immediately with a bare object, so the world's start does not
    // wait on an asset.
    vw->services.instantiateTemplate = [](const std::string&, std::function<void(engine::GameObject*)> done) {
        done(engine::GameObject::Create("CloudRoot"));
    };
    vw->homeCamera = cam;
    vw->_baseCameraController = ctl;
    vw->StartUp();
    ASSERT_NE(parts.records, nullptr);

    using N = storyworld::TaskNpcRecord;
    // The position is looked up at 10101005, the chapter's last task, so a record under 10101004
    // gives the origin. Npc 2 is passed over, and of the two entries with NpcId 1 the first one,
    // at (3, 4), decides.
    struct Case {
        const char* name;
        int32_t task;
        std::vector<N> npcs;
        engine::Vector2 at;
    } cases[] = {
        {"no record of the last task", 10101004, {{.NpcId = 1, .X = 3, .Y = 4}}, {0, 0}},
        {"no main character", 10101005, {{.NpcId = 2, .X = 9, .Y = 9}}, {0, 0}},
        {"first main character", 10101005, {{.NpcId = 2, .X = 9, .Y = 9}, {.NpcId = 1, .X = 3, .Y = 4}, {.NpcId = 1, .X = 7, .Y = 7}}, {3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The containers are cleared together, so the task index of one case never refers to
        // records of another.
        parts.records->byTask.clear();
        parts.records->records.clear();
        parts.records->npcs.clear();
        parts.records->Add(c.task, {}, c.npcs);
        EXPECT_EQ(m->GetCurChapterPosition(), c.at);
    }

    // The records of the last case are still in place, so the target is (3, 4).
    m->SetCameraPos();
    // Steps the tween past its end, then lets the controller apply the move. The z of -10 must
    // survive, since only x and y come from the task.
    engine::Tweening::Update(1.1f);
    ctl->FixedStep(0.02f, 0.02f);
    EXPECT_EQ(cam->transform()->position(), (engine::Vector3{3, 4, -10}));
    EXPECT_FLOAT_EQ(ctl->CameraOrthographicSize(), 6);  // the default zoom
    // Tweens are ended before the objects they may act on are destroyed, and the world goes before
    // the camera it points to.
    engine::Tweening::KillAll();
    engine::Object::DestroyImmediate(vw->gameObject());
    engine::Object::DestroyImmediate(camGo);
}

// The scripts' A/B answers: only the branch room's data type matters here.
struct BranchRoomType : Core::testing::NoAbTestLogic {
    explicit BranchRoomType(const Core::OptText& t) : type(t) {}
    // A reference, so a test can change the answer between cases without a new resolver. The value
    // referred to must outlive this object.
    const Core::OptText& type;
    Core::OptText GetBranchRoomDataType() override { return type; }
};

TEST_F(TaskManagerTest, ABranchRoomReadsItsShippedVariantOfTheAreaTable) {
    Area(10101, kArea1);
    // The variant is the area's table name with _B added. It holds other ids, so the New list
    // shows which of the two tables was read.
    storyworld::testing::PutTable(folder, "TaskDataTable", "TaskData/Task_W1A1_B.bin", RowsJson({{10101009, {10101010}}, {10101010, {}}}));
    const std::string root = folder.root();
    // The root is captured by value, so the check does not depend on the local string's lifetime.
    // It looks for the translated file name, not for the raw key.
    Core::GameUtility::SetTableExists(
        [root](const std::string& key) { return std::filesystem::exists(root + "/" + config::FlatbufferObjManager::transKey(key)); });
    Core::OptText type;
    auto ab = std::make_shared<BranchRoomType>(type);
    Core::AbTestLogic::SetLuaResolver([ab] { return ab; });
    struct Case {
        const char* name;
        bool branchRoom;
        Core::OptText type;
        Ids fresh;
    } cases[] = {
        {"branch room, shipped variant", true, "B", {10101009}},
        {"branch room, variant not shipped", true, "C", {10101001}},
        {"branch room, no type", true, std::nullopt, {10101001}},
        {"main world ignores the variant", false, "B", {10101001}},
    };
    for (const Case& c : cases) {
        // Each case gets a new manager, while the type is changed in place through the reference
        // the resolver's object holds.
        SCOPED_TRACE(c.name);
        type = c.type;
        TaskManager m(&folder.manager);
        m.Init();
        auto t = m.LoadDataAsync(path, 10101, nullptr, c.branchRoom);
        Finish(t);
        EXPECT_EQ(m.List(TaskState::New), c.fresh);
        Restart();
    }
    // Both hooks are process-wide and are removed here, so later tests do not ask this test's
    // objects.
    Core::AbTestLogic::SetLuaResolver(nullptr);
    Core::GameUtility::SetTableExists(nullptr);
}

// A task line of 200 tasks played through, each started, submitted and
// confirmed: the line opens one task at a time and the completed list keeps
// the order they were done in.
TEST_F(TaskManagerTest, ALineOfTwoHundredTasksCompletesInOrder) {
    constexpr int32_t kTasks = 200;
    std::vector<R> rows;
    Ids line;
    for (int32_t i = 0; i < kTasks; ++i) {
        const int32_t id = 10101001 + i;
        line.push_back(id);
        // Each row leads to the next id, and the last, 10101200, has no post task.
        rows.push_back({id, i + 1 < kTasks ? Ids{id + 1} : Ids{}});
    }
    Area(10101, rows);
    // The first task is already confirmed in the archive, so the loop begins at index 1.
    Store({{TaskState::CompletedAndConfirm, {line[0]}}});
    auto m = Load();
    m->ConfirmTask(true);
    for (int32_t i = 1; i < kTasks; ++i) {
        // Exactly one task may be current at a time; a second one would mean that a follower
        // opened before its predecessor was done.
        ASSERT_EQ(m->List(TaskState::Current), Ids{line[static_cast<size_t>(i)]}) << i;
        m->DoTask(line[static_cast<size_t>(i)], false);
        m->SubmitTask(line[static_cast<size_t>(i)]);
        // One call does two things: it moves the submitted task to the confirmed list and brings
        // the follower it opened to Current for the next round.
        m->ConfirmTask(true);
    }
    EXPECT_TRUE(m->List(TaskState::Current).empty());
    // The stored first task leads the list and the others follow in the order they were confirmed,
    // so it equals the line.
    EXPECT_EQ(m->List(TaskState::CompletedAndConfirm), line);
    EXPECT_EQ(m->GetCurrentAreaCompletedTaskCount(), kTasks);
    EXPECT_FLOAT_EQ(m->GetProgress(), 1.0f);
}

}  // namespace
}  // namespace story
