/*
 * Runs the table batch through a started switcher rather than calling the table manager alone. The
 * fixture writes real table files, Start configures worlds 2 and 3 and starts the switcher, and
 * the tests then read the loading task, the holders and the error log. Covered are a full load, a
 * load with one table missing or corrupt, and a custom loader that fails after the start has
 * returned.
 */
#include "storyworld/world/virtual_world_table_manager.h"

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/testing/engine_fixture.h"
#include "storyworld/testing/config_tables.h"
#include "storyworld/testing/task_area_tables.h"
#include "storyworld/world/virtual_world.h"
#include "tables/table_test_support.h"

namespace storyworld {
namespace {

// The switcher's table batch over a real table folder: world 2 has tasks and
// characters, world 3 has neither.
class WorldTablesTest : public engine::testing::EngineTest {
protected:
    void Put(const std::string& root, const std::string& name, const std::string& rows) {
        testing::PutTable(folder, root, name, rows);
    }
    // Enough rows for world 2's holders to report nothing missing. The ids agree across the
    // tables: task 7 and character 1 appear in the mapping, the states and the task characters.
    void PutWorld2() {
        Put("TaskIDMappingDataTable", TaskIdMappingTable::TablePath(2), R"({"TaskID": 7, "TaskFurnitureArea": 10203})");
        Put("NpcConfigTable", TableBatchNpcData::NpcConfigLocation, R"({"NpcID": 1, "NpcName": "npc1", "AddressableName": "NPC1"})");
        Put("AvatarConfigTable", TableBatchNpcData::AvatarConfigLocation, R"({"AvatarID": 5, "NPC": 1, "AddressableName": "NPC1_Coat"})");
        Put("NpcStateTable", TableBatchNpcData::NpcStateLocation, R"({"NPCStateID": 1, "NpcID": 1})");
        Put("TaskNpcStateTable", TableBatchNpcData::TaskNpcPath(2), R"({"TaskID": 7, "NpcID": 1})");
        Put("HandObjectConfigTable", TableBatchNpcData::HandObjectLocation, R"({"HandObjectID": 4, "HandObjectName": "Cup"})");
        Put("NPCAnimGroupTable", "AnimationLoad/NPC1.bin", R"({"ID": 1, "GroupID": 5})");
    }
    // The configurations and services are set before StartUp, which builds the holders and starts
    // the batch from them. World 3 leaves hasTask at its default, which is what keeps it without
    // tables. With no loader given, the batch runs in place and is over when this returns.
    VirtualWorld* Start(VirtualWorldTableManager::BatchLoader loader = {}) {
        auto* vw = engine::GameObject::Create("VirtualWorld")->AddComponent<VirtualWorld>();
        VirtualWorldConfig two, three;
        two.worldId = 2;
        two.hasTask = true;
        three.worldId = 3;
        vw->_worldConfigs = {two, three};
        vw->services.tables = &folder.manager;
        vw->services.taskAreas = parts.Factory();
        vw->services.batchLoader = std::move(loader);
        vw->services.instantiateTemplate = [](const std::string&, std::function<void(engine::GameObject*)> done) {
            done(engine::GameObject::Create("CloudRoot"));
        };
        vw->StartUp();
        return vw;
    }

    tables::testing::TableFolder folder;
    testing::TableTaskArea parts{.order = {201}};
};

TEST_F(WorldTablesTest, TheStartLoadsEachTaskWorldsTablesInOneBatch) {
    PutWorld2();
    VirtualWorld* vw = Start();
    ASSERT_TRUE(vw->TableLoading().IsCompleted());
    EXPECT_FALSE(vw->TableLoading().IsFaulted());
    EXPECT_EQ(log_.Count(engine::LogType::Error), 0u);
    TaskTableManager* task = vw->GetTaskTableByWorldId(2);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->IdMappingTable()->GetSceneWorldAreaId(7), 10203);
    ASSERT_NE(vw->TableManager()->GetNpcDataTable(2), nullptr);
    EXPECT_EQ(vw->TableManager()->GetNpcDataTable(2)->GetNpcIdByName("npc1"), 1);
    EXPECT_TRUE(vw->TableManager()->MissingTables(2).empty());
    // A world without tasks has no tables; nor has the loaded world 1.
    EXPECT_EQ(vw->GetTaskTableByWorldId(3), nullptr);
    EXPECT_EQ(vw->GetCurrentTaskTable(), nullptr);
    EXPECT_EQ(vw->GetCurrentNpcDataTable(), nullptr);
    // One entry for two configured worlds: world 3 is left out altogether rather than added with
    // empty holders.
    ASSERT_EQ(vw->TableManager()->taskTableManagers().size(), 1u);
    EXPECT_EQ(vw->TableManager()->npcDataTables().front().first, 2);
}

TEST_F(WorldTablesTest, AFailedBatchIsLoggedWithWorldAndTableAndTheSwitcherGoesOn) {
    struct Case {
        const char* name;
        std::string table;
        bool corrupt;
    };
    // Each round breaks one table. PutWorld2 writes the whole set again first, so the table broken
    // in the round before is back and only the current one can be reported.
    for (const Case& c : {Case{"missing mapping", TaskIdMappingTable::TablePath(2), false},
                          Case{"corrupt characters", TableBatchNpcData::NpcConfigLocation, true},
                          Case{"missing task characters", TableBatchNpcData::TaskNpcPath(2), false}}) {
        SCOPED_TRACE(c.name);
        log_.Clear();
        PutWorld2();
        // A corrupt table is found but cannot be read, a missing one is not found at all; both
        // have to end in the same message.
        if (c.corrupt)
            folder.Put(c.table, {0x10, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f, 1, 2, 3});
        else
            std::filesystem::remove(folder.root() + "/" + config::FlatbufferObjManager::transKey(c.table));
        VirtualWorld* vw = Start();
        ASSERT_TRUE(vw->TableLoading().IsCompleted());
        EXPECT_FALSE(vw->TableLoading().IsFaulted());
        EXPECT_TRUE(log_.Contains("world 2: table " + c.table + " did not load")) << c.table;
        // The holder outlives its failed load, so callers get an object without its data and not
        // null.
        EXPECT_NE(vw->GetTaskTableByWorldId(2), nullptr);
        vw->SetCurrentWorld(2);  // the switcher works on
        EXPECT_EQ(vw->LoadedWorldId(), 2);
        engine::Object::DestroyImmediate(vw->gameObject());
    }
}

// The loader hands back a task that is still pending, so StartUp returns with the batch open and
// the test decides when it ends.
TEST_F(WorldTablesTest, ALoaderFailingLaterEndsTheBatchWithItsReasonLogged) {
    PutWorld2();
    Framework::Tasks::TaskCompletionSource<void> pending;
    std::vector<ISceneTableBatchLoading*> seen;
    VirtualWorld* vw = Start([&](std::vector<ISceneTableBatchLoading*> members) {
        seen = members;
        return pending.Task();
    });
    // Task tables first, then character tables.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], vw->GetTaskTableByWorldId(2));
    EXPECT_EQ(seen[1], vw->TableManager()->GetNpcDataTable(2));
    EXPECT_FALSE(vw->TableLoading().IsCompleted());
    // Completing the source resumes the waiting batch at once, which is why the next line can
    // expect it to be over. The loader never processed the holders, so their tables count as
    // missing although the files exist, and the reason is appended to each table's line.
    pending.SetException(std::make_exception_ptr(std::runtime_error("bundle gone")));
    ASSERT_TRUE(vw->TableLoading().IsCompleted());
    EXPECT_FALSE(vw->TableLoading().IsFaulted());
    EXPECT_TRUE(log_.Contains("world 2: table " + TaskIdMappingTable::TablePath(2) + " did not load (bundle gone)"));
}

}  // namespace
}  // namespace storyworld
