/*
 * Tests how a story world's task tables are read, from the chain of task areas up to the fragments
 * and records that depend on it. Rows are written as JSON and stored in a TableFolder, whose
 * manager is handed to the loader under test. The chain loads first, because the fragment and
 * record managers take their scene areas from it. They then go through PrepareTable,
 * CollectTablePaths, ProcessTable and TableReadyAndClearTmp in that order, sharing one path list.
 * The last test runs the same steps through TaskTableManager on sample JSON read from disk.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "storyworld/task_areas/task_table_manager.h"
#include "storyworld/task_areas/area_task_fragment_manager.h"
#include "storyworld/task_areas/area_task_record_manager.h"
#include "storyworld/task_areas/task_area_adjacency.h"
#include "storyworld/testing/config_tables.h"
#include "storyworld/testing/task_area_tables.h"
#include "tables/task_fn_state_table_generated.h"

namespace storyworld {
namespace {

using testing::PutTable;

// Builds one link of the chain as a JSON object: PostTaskAreaId names the area that follows. The
// row for area 0 is the entry point, so ChainRow(0, 10201) makes 10201 the first area, and a
// PostTaskAreaId of 0 ends the chain.
std::string ChainRow(int32_t area, int32_t post, int32_t head = 0, int32_t end = 0) {
    return "{\"TaskAreaId\":" + std::to_string(area) + ",\"PostTaskAreaId\":" + std::to_string(post) + ",\"TaskHeadId\":" +
           std::to_string(head) + ",\"TaskEndId\":" + std::to_string(end) + "}";
}

// Reads the chain back by position, so a test can compare the whole order with one vector. Count
// bounds the loop, not the size of the sort array, which also has unused slots.
std::vector<int32_t> Order(const TaskAreaAdjacency& a) {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < a.Count(); ++i) out.push_back(a.GetTaskAreaId(i));
    return out;
}

TEST(TaskAreaAdjacencyTest, ChainStartsAtRowZeroAndStopsOnForeignMissingOrRepeatedAreas) {
    struct Case {
        const char* name;
        std::string rows;
        std::vector<int32_t> order;
    };
    // An area id holds the world in its hundreds and the area in its last two digits: 10201 is
    // world 2, area 1, while 10301 belongs to world 3 and cuts a world 2 chain. The missing-row
    // case keeps 10202 because 10201 links to it, although no row describes it.
    const std::vector<Case> cases = {
        {"three areas", ChainRow(0, 10201) + "," + ChainRow(10201, 10202, 10200001, 10200003) + "," + ChainRow(10202, 10203) + "," +
                            ChainRow(10203, 0),
         {10201, 10202, 10203}},
        {"another world ends it", ChainRow(0, 10201) + "," + ChainRow(10201, 10301) + "," + ChainRow(10301, 0), {10201}},
        {"a missing row ends it after the area", ChainRow(0, 10201) + "," + ChainRow(10201, 10202), {10201, 10202}},
        {"a repeat ends it", ChainRow(0, 10201) + "," + ChainRow(10201, 10202) + "," + ChainRow(10202, 10201), {10201, 10202}},
        {"no row 0 gives an empty chain", ChainRow(10201, 10202) + "," + ChainRow(10202, 0), {}},
    };
    // Each case gets its own folder, so rows of one case cannot reach the next.
    for (const Case& c : cases) {
        tables::testing::TableFolder folder;
        PutTable(folder, "TaskConfigInWorldTable", "TaskData/Task_W2.bin", c.rows);
        TaskAreaAdjacency adjacency(2, 0, &folder.manager);
        // PrepareTable returns a future; get waits for the load, and the checks below need it
        // finished.
        adjacency.PrepareTable().get();
        ASSERT_TRUE(adjacency.Initialized()) << c.name;
        EXPECT_EQ(Order(adjacency), c.order) << c.name;
        // The sort index is the inverse of GetTaskAreaId: for the order 10201, 10202, 10203 the
        // indexes are 0, 1, 2. An id outside the chain, such as 10299, gives -1.
        for (size_t i = 0; i < c.order.size(); ++i) EXPECT_EQ(adjacency.GetTaskAreaSortIndex(c.order[i]), static_cast<int32_t>(i)) << c.name;
        EXPECT_EQ(adjacency.GetTaskAreaSortIndex(10299), -1);
        // The order's array has one slot per row, zero after the chain.
        ASSERT_EQ(adjacency.GetAreaAdjacencySort().size(), std::count(c.rows.begin(), c.rows.end(), '{')) << c.name;
    }
}

// Covers what the chain test leaves out: head and end task ids, an adjacency made for one branch
// room, and how dependent managers behave when the world has no task table.
TEST(TaskAreaAdjacencyTest, HeadEndBranchRoomAndMissingTable) {
    tables::testing::TableFolder folder;
    PutTable(folder, "TaskConfigInWorldTable", "TaskData/Task_W2.bin",
             ChainRow(0, 10201) + "," + ChainRow(10201, 10205, 10200001, 10200003) + "," + ChainRow(10205, 0, 7, 8));
    TaskAreaAdjacency world(2, 0, &folder.manager);
    world.PrepareTable().get();
    EXPECT_EQ(world.GetTaskHeadId(10201), 10200001);
    EXPECT_EQ(world.GetTaskEndId(10201), 10200003);
    // An unknown area answers -1, which stays distinct from the 0 that ChainRow writes when no
    // head is given.
    EXPECT_EQ(world.GetTaskHeadId(10299), -1);

    // With 5 as the second argument the order holds just 10205, not the world's chain from row 0.
    // Length is 2 while Order yields one area, so Length must not be used as the number of areas.
    TaskAreaAdjacency room(2, 5, &folder.manager);
    room.PrepareTable().get();
    EXPECT_EQ(Order(room), std::vector<int32_t>{10205});
    EXPECT_EQ(room.Length(), 2);

    // No table was put in the folder for world 3, so the adjacency stays uninitialized with an
    // empty sort array.
    TaskAreaAdjacency missing(3, 0, &folder.manager);
    missing.PrepareTable().get();
    EXPECT_FALSE(missing.Initialized());
    EXPECT_TRUE(missing.GetAreaAdjacencySort().empty());
    AreaTaskFragmentManager fragments(missing, &folder.manager);
    AreaTaskRecordManager records(&missing, &folder.manager);
    // Without a chain there are no scene areas to name tables for. Both managers add nothing to
    // the list and report that they are not ready, even though PrepareTable itself completes.
    BatchTableList list;
    fragments.PrepareTable().get();
    fragments.CollectTablePaths(list);
    records.CollectTablePaths(list);
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(fragments.TableReadyAndClearTmp());
    EXPECT_FALSE(records.TableReadyAndClearTmp());
}

// The world's task table uses the plain world number, while area tables pad world and area to two
// digits. For 10203 that gives W02 and A03; for 11211 it gives W12 and A11.
TEST(TaskAreaAdjacencyTest, TableNames) {
    EXPECT_EQ(TaskAreaAdjacency::TablePath(2), "TaskData/Task_W2.bin");
    EXPECT_EQ(TaskAreaAdjacency::TablePath(12), "TaskData/Task_W12.bin");
    EXPECT_EQ(TaskAreaAdjacency::AreaTablePath(TaskAreaAdjacency::AreaTaskFragmentBaseBytes, "A", 10203), "ASF_W02A03.bin");
    EXPECT_EQ(TaskAreaAdjacency::AreaTablePath(TaskAreaAdjacency::AreaTaskRecordBaseBytes, "A", 10203), "TFNS_W02A03.bin");
    EXPECT_EQ(TaskAreaAdjacency::AreaTablePath(TaskAreaAdjacency::AreaTaskRecordBaseBytes, "A", 11211), "TFNS_W12A11.bin");
}

// A world of areas 10201..10203 with fragment tables for scene areas 1..3.
class AreaFragmentsTest : public ::testing::Test {
protected:
    // The position of a pair in states is the node index (fn) that lookups use later. A -1 stands
    // for no value, and AreaAbility is fixed at 77 so that a test can recognise it.
    static std::string Fragment(int32_t tag, std::vector<std::pair<int64_t, int64_t>> states, int64_t areaState = -1) {
        std::string s = "{\"FragmentTagTaskId\":" + std::to_string(tag) + ",\"AreaState\":" + std::to_string(areaState) +
                        ",\"AreaAbility\":77,\"FnStates\":[";
        for (size_t i = 0; i < states.size(); ++i)
            s += (i ? "," : "") + std::string("{\"State\":") + std::to_string(states[i].first) + ",\"Style\":" +
                 std::to_string(states[i].second) + "}";
        return s + "]}";
    }
    static std::string AreaRow(int32_t taskArea, const std::string& fragments) {
        return "{\"TaskWorldAreaId\":" + std::to_string(taskArea) + ",\"TaskFragments\":[" + fragments + "]}";
    }

    // The adjacency must be ready before the fragments prepare, since they hold it by reference
    // and derive their tables from its chain. ProcessTable has to receive the same list that
    // CollectTablePaths filled.
    void Load() {
        adjacency.PrepareTable().get();
        fragments.PrepareTable().get();
        BatchTableList list;
        fragments.CollectTablePaths(list);
        fragments.ProcessTable(list);
        ASSERT_TRUE(fragments.TableReadyAndClearTmp());
    }

    void SetUp() override {
        // The resulting sort indexes are 0 for 10201, 1 for 10202 and 2 for 10203; the level
        // checks below count with them.
        PutTable(folder, "TaskConfigInWorldTable", "TaskData/Task_W2.bin",
                 ChainRow(0, 10201) + "," + ChainRow(10201, 10202) + "," + ChainRow(10202, 10203) + "," + ChainRow(10203, 0));
        // Scene area 1 changes in task areas 10201 and 10203; scene area 2 only in 10203.
        PutTable(folder, "AreaFragment", "ASF_W02A01.bin",
                 AreaRow(10203, Fragment(30, {{300, 301}}) + "," + Fragment(31, {{310, -1}, {311, 312}}, 6)) + "," +
                     AreaRow(10201, Fragment(10, {{100, 101}}, 5)),
                 "TaskAreaFragments");
        PutTable(folder, "AreaFragment", "ASF_W02A02.bin", AreaRow(10203, Fragment(30, {{-1, -1}})), "TaskAreaFragments");
    }

    // Declaration order matters: the adjacency takes the folder's manager and the fragments take
    // the adjacency, so each member is built after what it points to and destroyed before it.
    tables::testing::TableFolder folder;
    TaskAreaAdjacency adjacency{2, 0, &folder.manager};
    AreaTaskFragmentManager fragments{adjacency, &folder.manager};
};

// A level is the rank of a task area among those in one scene area's table, sorted by story order.
// The first table stores 10203 before 10201, yet 10201 gets level 0 and 10203 level 1.
TEST_F(AreaFragmentsTest, LevelsFollowStoryOrderAndLookBackwards) {
    Load();
    const int32_t a1 = fragments.GetAreaFragmentIndex(1);
    const int32_t a2 = fragments.GetAreaFragmentIndex(2);
    EXPECT_EQ(a1, 0);
    EXPECT_EQ(a2, 1);
    EXPECT_EQ(fragments.GetAreaFragmentIndex(3), 2);  // listed, but its table is missing
    EXPECT_EQ(fragments.GetAreaFragmentIndex(9), -1);
    EXPECT_EQ(fragments.GetLevel(a1, 10201), 0);
    EXPECT_EQ(fragments.GetLevel(a1, 10203), 1);
    EXPECT_EQ(fragments.GetLevel(a1, 10202), -1);
    EXPECT_EQ(fragments.GetLevel(2, 10203), -1);
    // Looking backwards takes the highest level at or before a sort index. Index 1 is 10202, which
    // has no row in scene area 1, so the answer falls back to 10201's level 0; index 2 reaches
    // 10203 and level 1.
    EXPECT_EQ(fragments.GetMaxLevel4TaskAreaSortIndex(a1, 1), 0);
    EXPECT_EQ(fragments.GetMaxLevel4TaskAreaSortIndex(a1, 2), 1);
    EXPECT_EQ(fragments.GetMaxLevel4TaskAreaSortIndex(a2, 1), -1);  // nothing at or before 10202
    EXPECT_EQ(fragments.GetMaxLevel4TaskAreaSortIndex(a1, -1), -1);
    // This one takes a task area id instead of a sort index: 10202 has index 1 and therefore gives
    // the same 0 as above.
    EXPECT_EQ(fragments.GetMaxLevel(a1, 10202), 0);

    std::vector<int32_t> tags;
    // Level 1 is task area 10203, whose fragments carry the tags 30 and 31, reported in stored
    // order.
    fragments.ReportFragmentTagTaskIds(a1, 1, [&](int32_t t) { tags.push_back(t); });
    EXPECT_EQ(tags, (std::vector<int32_t>{30, 31}));
}

// A FragmentIndex holds table position, row and fragment. The row is the stored position, not the
// level: task 30 in scene area 1 gives row 0, because 10203 is stored first, although its level is
// 1.
TEST_F(AreaFragmentsTest, FragmentValues) {
    Load();
    // Task 30 is in scene areas 1 and 2.
    EXPECT_EQ(fragments.GetFragmentIndex(30, 1), (FragmentIndex{0, 0, 0}));
    EXPECT_EQ(fragments.GetFragmentIndex(30, 2), (FragmentIndex{1, 0, 0}));
    EXPECT_EQ(fragments.GetFragmentIndex(30, 5), (FragmentIndex{0, 0, 0}));  // first filled entry
    EXPECT_EQ(fragments.GetFragmentIndex(99, 1), FragmentIndex{});
    struct Case {
        int32_t blob, fragment, fn, type;
        int64_t value;
    };
    // Type 1 is a node's State, 2 its Style, 6 the fragment's AreaState and 7 its AreaAbility;
    // another type gives -1. Row 1 is 10201 with AreaState 5, and rows 2 and -1 lie outside the
    // table.
    const Case cases[] = {
        {0, 0, 0, 1, 300}, {0, 0, 0, 2, 301}, {0, 1, 0, 2, -1},  // a style of -1 is no value
        {0, -1, 1, 2, 312},                                       // a negative fragment is the last
        {0, 1, 2, 1, -1},                                         // fn outside FnStates
        {0, 1, 0, 6, 6},   {0, 1, 0, 7, 77}, {0, 1, 0, 3, -1}, {1, 0, 0, 6, 5}, {2, 0, 0, 1, -1}, {-1, 0, 0, 1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fragments.GetFragmentFnValue(0, c.blob, c.fragment, c.fn, c.type), c.value)
            << c.blob << "/" << c.fragment << " fn " << c.fn << " type " << c.type;
    EXPECT_EQ(fragments.GetFragmentFnValue(2, 0, 0, 0, 1), -1);  // missing table
    // Level 1's last fragment gives no style for node 0, so level 0's does.
    EXPECT_EQ(fragments.GetAreaMaxFnValue(0, 1, 0, 2), 101);
    // Node 1 has a style in the last fragment of level 1, so the search stops there and never
    // reaches level 0.
    EXPECT_EQ(fragments.GetAreaMaxFnValue(0, 1, 1, 2), 312);
    // Scene area 2 has a single level and its state is -1, so no lower level can supply a value.
    EXPECT_EQ(fragments.GetAreaMaxFnValue(1, 0, 0, 1), -1);
    // After Dispose even a level that was found earlier answers -1, and the manager counts as
    // uninitialized.
    fragments.Dispose();
    EXPECT_EQ(fragments.GetLevel(0, 10201), -1);
    EXPECT_FALSE(fragments.Initialized());
}

TEST_F(AreaFragmentsTest, ATagTaskKeepsFourSceneAreasAndFindsItsAreaInAnySlot) {
    // Replaces the tables from SetUp before Load reads them. The chain now runs to 10205, so that
    // scene areas 1 to 5 are all listed.
    PutTable(folder, "TaskConfigInWorldTable", "TaskData/Task_W2.bin",
             ChainRow(0, 10201) + "," + ChainRow(10201, 10202) + "," + ChainRow(10202, 10203) + "," + ChainRow(10203, 10204) + "," +
                 ChainRow(10204, 10205) + "," + ChainRow(10205, 0));
    // Scene area 1 holds task 1 twice, so scene area 2 lands in the third slot and 3 in the fourth.
    PutTable(folder, "AreaFragment", "ASF_W02A01.bin",
             AreaRow(10201, Fragment(1, {{10, -1}})) + "," + AreaRow(10203, Fragment(1, {{11, -1}})), "TaskAreaFragments");
    // Each table holds one row for the task area of the same number, 10202 to 10205, and each row
    // names task 1 again, which makes six entries for four slots.
    for (int a = 2; a <= 5; ++a)
        PutTable(folder, "AreaFragment", "ASF_W02A0" + std::to_string(a) + ".bin",
                 AreaRow(10200 + a, Fragment(1, {{a * 10, -1}})), "TaskAreaFragments");
    Load();
    EXPECT_EQ(fragments.GetFragmentIndex(1, 1), (FragmentIndex{0, 0, 0}));
    EXPECT_EQ(fragments.GetFragmentIndex(1, 2), (FragmentIndex{1, 0, 0}));
    EXPECT_EQ(fragments.GetFragmentIndex(1, 3), (FragmentIndex{2, 0, 0}));
    // Scene areas 4 and 5 found no slot: the first filled entry answers.
    EXPECT_EQ(fragments.GetFragmentIndex(1, 4), (FragmentIndex{0, 0, 0}));
    EXPECT_EQ(fragments.GetFragmentIndex(1, 5), (FragmentIndex{0, 0, 0}));
}

// Task 5 appears in the tables of areas 1 and 3 with different values, and area 2 has no table, so
// this checks both which duplicate is kept and that a gap does not stop loading.
TEST(AreaTaskRecordsTest, FirstRecordOfATaskWinsAndMissingTablesAnswerNone) {
    tables::testing::TableFolder folder;
    PutTable(folder, "TaskConfigInWorldTable", "TaskData/Task_W2.bin",
             ChainRow(0, 10201) + "," + ChainRow(10201, 10202) + "," + ChainRow(10202, 10203) + "," + ChainRow(10203, 0));
    PutTable(folder, "AreaTaskFnRecord", "TFNS_W02A01.bin",
             R"({"TaskId":5,"Records":[{"FnType":1,"Value":111,"FnIndex":3},{"FnType":2,"Value":112,"FnIndex":4}],
                 "NpcRecords":[{"NpcId":7,"Position":{"X":1.5,"Y":2.5},"Rotate":90,"IsInWater":true}]},
               {"TaskId":6,"Records":[]})",
             "TaskRecords");
    PutTable(folder, "AreaTaskFnRecord", "TFNS_W02A03.bin", R"({"TaskId":5,"Records":[{"FnType":1,"Value":999,"FnIndex":0}]},
               {"TaskId":8,"Records":[{"FnType":1,"Value":800,"FnIndex":1}]})",
             "TaskRecords");
    TaskAreaAdjacency adjacency(2, 0, &folder.manager);
    AreaTaskRecordManager records(&adjacency, &folder.manager);
    int32_t index = -1;
    adjacency.PrepareTable().get();
    records.PrepareTable().get();
    EXPECT_EQ(records.GetTaskRecordIndex(5), -1) << "nothing before processing";
    BatchTableList list;
    records.CollectTablePaths(list);
    // The missing second table is still listed, which keeps the third at position 2. The record
    // index checked below depends on that position.
    EXPECT_EQ(list, (BatchTableList{"TFNS_W02A01.bin", "TFNS_W02A02.bin", "TFNS_W02A03.bin"}));
    records.ProcessTable(list);
    ASSERT_TRUE(records.TableReadyAndClearTmp());

    ASSERT_TRUE(records.TryGetRecordIndex(5, index));
    // The span is filled by TryGetRecord, so its size is asserted before elements are read.
    std::span<const TaskFnRecord> fns;
    ASSERT_TRUE(records.TryGetRecord(index, fns));
    ASSERT_EQ(fns.size(), 2u);
    EXPECT_EQ(fns[0].Value, 111) << "the first table's record wins";
    EXPECT_EQ(fns[1].FnIndex, 4);
    EXPECT_EQ(fns[1].Value, 112);
    std::span<const TaskNpcRecord> npcs;
    ASSERT_TRUE(records.TryGetNpcRecords(index, npcs));
    EXPECT_EQ(npcs[0].NpcId, 7);
    EXPECT_FLOAT_EQ(npcs[0].Y, 2.5f);
    EXPECT_TRUE(npcs[0].IsInWater);
    EXPECT_EQ(records.GetTaskRecordIndex(5), 0);  // position 0, record 0
    // The high 32 bits hold the record's place in its table and the low 32 bits the table's place
    // in the list. Task 8 is record 1 of the table at position 2, hence 1 shifted by 32, or 2.
    EXPECT_EQ(records.GetTaskRecordIndex(8), (int64_t{1} << 32) | 2);
    ASSERT_NE(records.GetTaskRecord(8), nullptr);
    EXPECT_EQ(records.GetTaskRecord(8)->Records()->Get(0)->Value(), 800);
    // Task 6 has an empty Records list but is still indexed. It has no NPC records, so that lookup
    // returns false.
    EXPECT_TRUE(records.TryGetRecordIndex(6, index));
    EXPECT_FALSE(records.TryGetNpcRecords(index, npcs));
    EXPECT_EQ(records.GetTaskRecordIndex(77), -1);
    // Record 5 does not exist in the table at position 0, so an index that is well formed but out
    // of range gives null.
    EXPECT_EQ(records.Item((int64_t{5} << 32) | 0), nullptr);
    EXPECT_GT(records.CalNativeSize(), 0);
    records.Dispose();
    EXPECT_FALSE(records.TryGetRecordIndex(5, index));
}

// Paths are relative to the directory in the environment variable, or to the working directory
// when it is unset. A file that cannot be opened gives an empty string, which PutSource turns into
// a failure.
std::string ReadSource(const std::string& path) {
    const char* root = std::getenv("TESSILY_SOURCE_DIR");
    std::ifstream in((root ? std::string(root) + "/" : std::string()) + path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Converts a JSON source to table bytes using the schema registered under root, then stores them
// under the name the loader will ask for. The root must be registered, since the result of Find is
// dereferenced.
void PutSource(tables::testing::TableFolder& folder, const char* root, const std::string& source, const std::string& name) {
    std::vector<uint8_t> bytes;
    std::string error;
    const std::string json = ReadSource("assets/story/tasks/" + source);
    ASSERT_FALSE(json.empty()) << source;
    ASSERT_TRUE(tables::TableCheck::FromJson(*tables::TableRegistry::Find(root), json, bytes, error)) << error;
    folder.Put(name, bytes);
}

TEST(SampleWorld2TaskTablesTest, TwoAreasLoadThroughTheTaskTableManager) {
    tables::testing::TableFolder folder;
    PutSource(folder, "TaskConfigInWorldTable", "task_w2.json", "TaskData/Task_W2.bin");
    for (const char* a : {"01", "02"}) {
        PutSource(folder, "AreaTaskFnRecord", std::string("tfns_w02a") + a + ".json", std::string("TFNS_W02A") + a + ".bin");
        PutSource(folder, "AreaFragment", std::string("asf_w02a") + a + ".json", std::string("ASF_W02A") + a + ".bin");
    }
    // PutSource prepends the tasks folder, and the mapping source lies one level above it.
    PutSource(folder, "TaskIDMappingDataTable", "../task_id_mapping_w2.json", "TaskData/TaskIDMapping_W2.bin");
    TaskTableManager table(2, 0, TaskAreaFactory::FromTables(folder.manager), folder.manager);
    // LoadBatch must succeed before the managers below are dereferenced.
    ASSERT_TRUE(testing::LoadBatch({&table}));
    const TaskAreaAdjacency& adjacency = *table.AreaAdjacency();
    EXPECT_EQ(Order(adjacency), (std::vector<int32_t>{10201, 10202}));
    EXPECT_EQ(adjacency.GetTaskHeadId(10202), 10202001);
    int32_t index = -1;
    for (int32_t task : {10201001, 10201002, 10201003, 10202001, 10202002, 10202003})
        EXPECT_TRUE(table.TaskRecordManager()->TryGetRecordIndex(task, index)) << task;
    const AreaTaskFragmentManager& fragments = *table.TaskFragmentManager();
    // Scene area 2's table has 10202 as its earliest task area, hence level 0. In the next check x
    // is 1, because that table is second in the list.
    EXPECT_EQ(fragments.GetLevel(fragments.GetAreaFragmentIndex(2), 10202), 0);
    EXPECT_EQ(fragments.GetFragmentIndex(10202001, 2).x, 1);
}

}  // namespace
}  // namespace storyworld
