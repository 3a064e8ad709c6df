/*
 * Checks the task id mapping, the manager that loads it together with its area parts, and the
 * generator that answers furniture values from them. The fixtures write mapping rows into a table
 * folder, take the other parts from a test factory and run one batch load; the second fixture adds
 * a current task area and layers of task states. Generator tests fill in records or fragment
 * levels before Begin and then compare GetFid answers, with -1 standing for no value.
 */
#include "storyworld/task_areas/task_table_manager.h"

#include <gtest/gtest.h>

#include "storyworld/task_areas/task_fid_generator.h"
#include "storyworld/testing/config_tables.h"
#include "storyworld/testing/task_area_tables.h"

namespace storyworld {
namespace {

using testing::TableTaskArea;

constexpr int32_t kWorld = 2;

// The area is the two digits ahead of the last two: 10203 gives 02 and 11234 gives 12.
TEST(TaskIdMappingTable, PathAndAreaIndex) {
    EXPECT_EQ(TaskIdMappingTable::TablePath(2), "TaskData/TaskIDMapping_W2.bin");
    EXPECT_EQ(TaskIdMappingTable::TablePath(12), "TaskData/TaskIDMapping_W12.bin");
    EXPECT_EQ(TaskIdMappingTable::SceneAreaIndex(10203), 2);
    EXPECT_EQ(TaskIdMappingTable::SceneAreaIndex(11234), 12);
}

class TaskTables : public ::testing::Test {
protected:
    void PutMapping(const std::string& rows) {
        testing::PutTable(folder, "TaskIDMappingDataTable", TaskIdMappingTable::TablePath(kWorld), rows);
    }
    // Mapping rows must be in the folder before this call. The readiness check is not fatal, so
    // the manager is returned even when the check fails.
    std::unique_ptr<TaskTableManager> Load(bool expectReady = true) {
        auto m = std::make_unique<TaskTableManager>(kWorld, 0, parts.Factory(), folder.manager);
        EXPECT_EQ(testing::LoadBatch({m.get()}), expectReady);
        return m;
    }

    // Loaded managers work with folder.manager. As a base class member, folder outlives the
    // manager that FidGenerator keeps.
    tables::testing::TableFolder folder;
    TableTaskArea parts{.order = {201, 202, 203}};
};

TEST_F(TaskTables, MappingLoadsInOneBatchFirstRowWins) {
    // Task 7 is listed twice; 10203 must stay and the later 10301 must be ignored.
    PutMapping(R"({"TaskID": 7, "TaskFurnitureArea": 10203}, {"TaskID": 8, "TaskFurnitureArea": 10101},
                  {"TaskID": 7, "TaskFurnitureArea": 10301})");
    auto m = Load();
    EXPECT_TRUE(m->Initialized());
    EXPECT_TRUE(m->IdMappingTable()->Initialized());
    EXPECT_EQ(m->IdMappingTable()->GetSceneWorldAreaId(7), 10203);
    EXPECT_EQ(m->IdMappingTable()->GetSceneWorldAreaId(8), 10101);
    EXPECT_EQ(m->IdMappingTable()->GetSceneWorldAreaId(9), -1);
    EXPECT_GT(m->IdMappingTable()->CalNativeSize(), 0);
    // The three parts besides the mapping add 12 + 16 + 32 = 60 bytes here.
    EXPECT_EQ(m->CalNativeSize(), m->IdMappingTable()->CalNativeSize() + 3 * 4 + 16 + 32);

    engine::NativeMemoryCheck check;
    m->Dispose();
    EXPECT_EQ(m->IdMappingTable()->GetSceneWorldAreaId(7), -1);
    // The destructor calls Dispose a second time, after the explicit call above.
    m.reset();
}

TEST_F(TaskTables, MissingMappingOrUnreadyFragmentsLeaveHolderNotReady) {
    // No mapping was written, so the batch ends not ready, yet ProcessTable has run and
    // Initialized is true.
    auto m = Load(false);
    EXPECT_TRUE(m->Initialized());
    EXPECT_FALSE(m->IdMappingTable()->Initialized());
    EXPECT_EQ(m->IdMappingTable()->GetSceneWorldAreaId(7), -1);

    PutMapping(R"({"TaskID": 7, "TaskFurnitureArea": 10203})");
    TaskTableManager again(kWorld, 0, parts.Factory(), folder.manager);
    again.PrepareTable().get();
    // Must follow PrepareTable, because the factory makes the fragment manager there.
    parts.fragments->ready = false;
    BatchTableList list;
    again.CollectTablePaths(list);
    ASSERT_EQ(list, BatchTableList{"TaskData/TaskIDMapping_W2.bin"});
    again.ProcessTable(list);
    // The mapping did load this time; the unready fragments alone keep the whole from being ready.
    EXPECT_FALSE(again.TableReadyAndClearTmp());
    EXPECT_TRUE(again.IdMappingTable()->Initialized());
}

TEST_F(TaskTables, PrepareFailureFailsTheTask) {
    TaskAreaFactory f = parts.Factory();
    // Thrown inside PrepareTable once the adjacency is ready, then carried by the future until
    // get() rethrows it.
    f.records = [](TaskAreaAdjacency&) -> std::unique_ptr<AreaTaskRecordManager> { throw std::runtime_error("no records"); };
    TaskTableManager m(kWorld, 0, f, folder.manager);
    EXPECT_THROW(m.PrepareTable().get(), std::runtime_error);
}

// Scene areas 0..5; task area 202 current, between 201 and 203.
class FidGenerator : public TaskTables {
protected:
    void SetUp() override {
        // Tasks 11, 12, 14 and 15 belong to area 1 and 16 to area 99, while 13 has no row at all.
        PutMapping(R"({"TaskID": 11, "TaskFurnitureArea": 10101}, {"TaskID": 12, "TaskFurnitureArea": 10101},
                      {"TaskID": 14, "TaskFurnitureArea": 10101}, {"TaskID": 15, "TaskFurnitureArea": 10101},
                      {"TaskID": 16, "TaskFurnitureArea": 19901})");
        manager = Load();
        // Sort index 1 of 0 to 2, so there is a task area on either side.
        states.current = 202;
    }
    // The player works in 202, the world was opened for 203.
    void Open(TaskFidGenerator& g) {
        g.PlayerTaskAreaId = 202;
        g.TargetTaskWorldAreaId = 203;
        g.Begin();
    }
    int64_t Ask(TaskFidGenerator& g, int32_t a, int32_t fn, int32_t type) { return g.GetFid(a, fn, type); }

    std::unique_ptr<TaskTableManager> manager;
    testing::TableStateSet states;
};

TEST_F(FidGenerator, LoneTaskClearsEarlierRecordsAndLaterRecordWins) {
    auto* rec = parts.records;
    // Each triple is node, property type, value.
    rec->Add(11, {{1, 1, 111}, {4, 2, 411}});
    rec->Add(12, {{1, 1, 112}});
    rec->Add(14, {{2, 1, 214}, {3, 6, 36}, {3, 7, 37}});
    rec->Add(15, {{2, 1, 215}, {2, 9, 999}});
    rec->Add(16, {{2, 1, 216}});  // area 99 lies outside the scene
    // 11 and 12 share a layer, 13 stands alone, then 14, 15 and 16 after it.
    states.layers = {{{11, 1}, {12, 1}}, {{13, 1}}, {{14, 1}, {15, 1}, {16, 1}, {17, 0}}};
    TaskFidGenerator g(states, 6, *manager);
    Open(g);
    ASSERT_TRUE(g.IsBegin());
    EXPECT_EQ(Ask(g, 1, 1, 1), -1);   // 11 and 12 came before 13
    EXPECT_EQ(Ask(g, 1, 4, 2), -1);
    EXPECT_EQ(Ask(g, 1, 2, 1), 215);  // 15 after 14
    EXPECT_EQ(Ask(g, 1, 2, 2), -1);   // key exists, style never set
    // Area values only through a node-0 key.
    EXPECT_EQ(Ask(g, 1, 3, 6), 36);
    EXPECT_EQ(Ask(g, 1, 0, 6), -1);
    EXPECT_EQ(Ask(g, 1, 0, 7), -1);
    // Replaces the whole record of 15, so node 2 goes back to 214 from task 14. The new node-0
    // entry supplies the key through which 36 and 37, recorded on node 3, can be read at node 0.
    rec->Add(15, {{0, 1, 5}});
    g.Begin();
    EXPECT_EQ(Ask(g, 1, 0, 6), 36);
    EXPECT_EQ(Ask(g, 1, 0, 7), 37);
    EXPECT_EQ(Ask(g, 1, 2, 1), 214);
    // Six areas means indexes 0 to 5, so 6 and -1 are both out of range.
    EXPECT_EQ(Ask(g, 6, 0, 1), -1);
    EXPECT_EQ(Ask(g, -1, 0, 1), -1);
}

TEST_F(FidGenerator, NodeIndexesFarApartOrNegativeStillAnswer) {
    parts.records->Add(14, {{3, 1, 30}, {70000, 1, 7}});
    parts.records->Add(15, {{-2, 2, 22}, {4, 1, 40}});
    // 16 is alone in its layer but not completed, so it does not clear what 14 and 15 recorded.
    states.layers = {{{14, 1}, {15, 1}}, {{16, 0}}};
    TaskFidGenerator g(states, 3, *manager);
    Open(g);
    EXPECT_EQ(Ask(g, 1, 3, 1), 30);
    EXPECT_EQ(Ask(g, 1, 70000, 1), 7);
    EXPECT_EQ(Ask(g, 1, -2, 2), 22);
    EXPECT_EQ(Ask(g, 1, 4, 1), 40);
    EXPECT_EQ(Ask(g, 1, 5, 1), -1);
    // Opening again without End must pick up 41 in place of 40 and still find the values of task
    // 14.
    parts.records->Add(15, {{4, 1, 41}});
    Open(g);
    EXPECT_EQ(Ask(g, 1, 4, 1), 41);
    EXPECT_EQ(Ask(g, 1, 5, 1), -1);
    EXPECT_EQ(Ask(g, 1, 70000, 1), 7);
}

// Four slots per tag task, 0 marking an empty one: area 0 is never stored and
// the fifth area reported is dropped.
TEST_F(FidGenerator, FragmentTagKeepsFourSlotsAndNeverAreaZero) {
    auto* frag = parts.fragments;
    for (int32_t a = 0; a < 5; ++a) {
        // Area a reads table a + 1, where task area 202 has level 0 and 13 is the tag task.
        frag->tableOfArea[a] = a + 1;
        frag->levels[{a + 1, 202}] = 0;
        frag->tags[{a + 1, 0}] = {13};
    }
    states.layers = {{{13, 1}}};
    TaskFidGenerator g(states, 6, *manager);
    Open(g);
    // Snapshot answers are 1000 * table + tag task: area 1 reads table 2, which gives 2013.
    for (int32_t a = 1; a < 4; ++a) EXPECT_EQ(Ask(g, a, 9, 1), 1000 * (a + 1) + 13) << a;
    // Areas 0 and 4 have no snapshot: they answer from their finished level.
    EXPECT_EQ(Ask(g, 0, 9, 1), 500000 + 1000 + 0);
    EXPECT_EQ(Ask(g, 4, 9, 1), 500000 + 5000 + 0);
    EXPECT_EQ(Ask(g, 5, 9, 1), -1);
}

TEST_F(FidGenerator, FinishedLevelAndTargetAreaRule) {
    auto* frag = parts.fragments;
    frag->tableOfArea[0] = 3;
    frag->levels[{3, 201}] = 4;
    frag->levels[{3, 202}] = 5;
    states.layers = {};
    TaskFidGenerator g(states, 2, *manager);
    Open(g);
    // The world is opened for 203, so the level of 202 itself answers: 500000 + 3000 + 5 = 503005.
    EXPECT_EQ(Ask(g, 0, 1, 1), 500000 + 3000 + 5);
    g.PlayerTaskAreaId = 202;
    g.TargetTaskWorldAreaId = 202;
    g.Begin();
    // With 202 as the target too, its own level 5 is passed over and level 4 of 201 answers:
    // 503004.
    EXPECT_EQ(Ask(g, 0, 1, 1), 500000 + 3000 + 4);
    // At the first task area the one before does not exist.
    states.current = 201;
    g.PlayerTaskAreaId = g.TargetTaskWorldAreaId = 201;
    g.Begin();
    EXPECT_EQ(Ask(g, 0, 1, 1), -1);
}

TEST_F(FidGenerator, InactiveAnswersMinusOne) {
    parts.records->Add(14, {{2, 1, 214}});
    states.layers = {{{14, 1}, {15, 1}}};
    TaskFidGenerator g(states, 3, *manager);
    EXPECT_EQ(Ask(g, 1, 2, 1), -1);  // before Begin
    // End without an earlier Begin must leave the generator able to start.
    g.End();
    g.Begin();
    EXPECT_EQ(Ask(g, 1, 2, 1), 214);
    g.End();
    g.End();
    EXPECT_EQ(Ask(g, 1, 2, 1), -1);  // after End
    states.current = 999;            // not in the adjacency order
    g.Begin();
    EXPECT_FALSE(g.IsBegin());
    EXPECT_EQ(Ask(g, 1, 2, 1), -1);
    g.End();
    TaskFidGenerator empty(states, 0, *manager);
    empty.Begin();
    EXPECT_EQ(empty.GetFid(0, 0, 1), -1);
}

// The native allocator counts every block; the lookups of a whole pass take none.
TEST_F(FidGenerator, GetFidAllocatesNothingAndEndFreesEverything) {
    auto* frag = parts.fragments;
    frag->tableOfArea[2] = 1;
    frag->levels[{1, 202}] = 0;
    for (int32_t t = 11; t <= 15; ++t) {
        std::vector<TaskFnRecord> r;
        // Even nodes get type 1 and odd nodes type 2. Task 15 comes last, so node 7 ends with 15 *
        // 100 + 7 = 1507.
        for (int32_t fn = 0; fn < 50; ++fn) r.push_back({fn, 1 + fn % 2, t * 100 + fn});
        parts.records->Add(t, r);
    }
    states.layers = {{{11, 1}, {12, 1}, {14, 1}, {15, 1}}};
    engine::NativeMemoryCheck check;
    {
        TaskFidGenerator g(states, 30, *manager);
        g.Begin();
        // Read after Begin, so its own blocks do not count; the 30 * 50 * 4 = 6000 lookups below
        // must leave the total unchanged.
        int64_t native = engine::NativeMemory::GetStats().totalAllocations;
        int64_t sum = 0;
        for (int32_t a = 0; a < 30; ++a)
            for (int32_t fn = 0; fn < 50; ++fn)
                for (int32_t type : {1, 2, 6, 7}) sum += g.GetFid(a, fn, type);
        EXPECT_EQ(engine::NativeMemory::GetStats().totalAllocations, native);
        EXPECT_NE(sum, 0);
        EXPECT_EQ(g.GetFid(1, 7, 2), 1507);
        g.End();
    }
    // The inner scope has already destroyed the generator, so any block it still held would show
    // here.
    EXPECT_TRUE(check.Clean());
}

}  // namespace
}  // namespace storyworld
