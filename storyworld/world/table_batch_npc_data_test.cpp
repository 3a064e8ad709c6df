/*
 * Writes character tables as JSON rows into a table folder, loads them into TableBatchNpcData and
 * checks what the getters answer. PutWorld lays down a full set of tables and Load runs the batch
 * over it; tests about single batch steps call PrepareTable, CollectTablePaths, ProcessTable and
 * TableReadyAndClearTmp by hand, in that order. Tables must be in the folder before the load that
 * reads them, and the module manager decides which characters and outfits count as downloaded.
 * Repeated, missing and damaged rows are put in on purpose, to pin down which row wins and what a
 * miss returns.
 */
#include "storyworld/world/table_batch_npc_data.h"
#include "data/storage/archive.h"
#include "runtime/core/singleton.h"

#include <gtest/gtest.h>

#include "content/modules/ab_dlc_manager.h"
#include "content/modules/testing/dlc_fixture.h"
#include "engine/log_console.h"
#include "engine/testing/scratch_dir.h"
#include "engine/native_memory.h"
#include "storyworld/testing/config_tables.h"
#include "storyworld/task_areas/task_id_mapping_table.h"
#include "storyworld/testing/task_area_tables.h"
#include "tables/table_samples.h"

namespace storyworld {
namespace {

using AssetBundleMgr::AbDlcManager;

// Names the task table file PutWorld writes and is the id Load passes on, so both must use the
// same constant.
constexpr int32_t kNpcWorld = 2;

// Ids run from 1 without gaps, so row r holds id r + 1, the layout the character row check
// expects. Modules are matched by position, and characters past the end of the list get an empty
// module: with two modules and a count of 3, character 3 needs none.
std::string NpcRows(int32_t count, const std::vector<std::string>& modules = {}) {
    std::string rows;
    for (int32_t i = 1; i <= count; ++i) {
        if (!rows.empty()) rows += ",";
        std::string module = i <= static_cast<int32_t>(modules.size()) ? modules[static_cast<size_t>(i - 1)] : "";
        rows += R"({"NpcID": )" + std::to_string(i) + R"(, "NpcName": "npc)" + std::to_string(i) +
                R"(", "AddressableName": "NPC)" + std::to_string(i) + R"(", "Module": ")" + module + "\"}";
    }
    return rows;
}

// Tables made in a test keep a reference to folder.manager and are handed the raw dlc pointer, so
// they must be gone before TearDown resets dlc. Tests ensure this by holding them as locals.
class NpcTables : public ::testing::Test {
protected:
    // The version store is a shared instance, and hooks are set on the class rather than on an
    // object, so both are reset before a manager is built.
    void SetUp() override {
        AssetBundleMgr::DlcVersions::Instance().Clear();
        AbDlcManager::SetHooks({});
        // W2A5's bundle is not on the device: downloaded only once the test says so.
        content = std::make_unique<dlc_testing::ContentFolder>(scratch.path());
        content->Bundle("w2a5", "area five");
        content->Pack("W2A5", {"w2a5"});
        content->Build();
        dlc = std::make_unique<AbDlcManager>();
        std::string error;
        // A failed ASSERT here leaves SetUp, and gtest then skips the test body but still runs
        // TearDown, which copes with a half-built fixture.
        ASSERT_TRUE(dlc->LoadDLCData(dlc_testing::ModuleTable({{"W2A1"}, {"W2A2"}, {"W2A5"}}), &error)) << error;
        dlc->InitFilePathDLCMap();
        ASSERT_TRUE(dlc->InitAreaDownloaded());
        dlc->Initialize();
    }
    void TearDown() override {
        dlc.reset();
        AssetBundleMgr::DlcVersions::Instance().Clear();
    }
    // The rows are bare JSON objects separated by commas, without the enclosing array. Putting the
    // same name again replaces the table, which lets a test call PutWorld and then override one of
    // its tables.
    void Put(const std::string& root, const std::string& name, const std::string& rows) {
        testing::PutTable(folder, root, name, rows);
    }
    // Every table of world 2: characters NPC1..NPC<count>, one animation-group
    // table per character unless left out.
    void PutWorld(int32_t count, const std::vector<std::string>& modules = {}, int32_t withoutAnim = 0) {
        Put("NpcConfigTable", TableBatchNpcData::NpcConfigLocation, NpcRows(count, modules));
        // Outfit 5 appears twice, for characters 1 and 3, to show that the first row is kept. Only
        // its first row names a module; outfit 6 has none.
        Put("AvatarConfigTable", TableBatchNpcData::AvatarConfigLocation,
            R"({"AvatarID": 5, "NPC": 1, "AddressableName": "NPC1_Summer", "AvatarEffectName": "Sparkle", "ModuleId": 10205},
               {"AvatarID": 6, "NPC": 2, "AddressableName": "NPC2_Coat"},
               {"AvatarID": 5, "NPC": 3, "AddressableName": "Repeated"})");
        // With keys of state x 1000 + character, the rows get 3012, 1001 and 3012 again. The
        // Animation values 2 and 9 tell the two rows with the same key apart.
        Put("NpcStateTable", TableBatchNpcData::NpcStateLocation,
            R"({"NPCStateID": 3, "NpcID": 12, "Animation": 2}, {"NPCStateID": 1, "NpcID": 1, "HandObjectID": 4},
               {"NPCStateID": 3, "NpcID": 12, "Animation": 9})");
        std::string task;
        for (int32_t i = 0; i < 12; ++i) {
            // Rows 0 to 3 get task 100, rows 4 to 6 get 101, rows 7 to 9 get 20201 and rows 10 and
            // 11 get 20202. Rows of one task must stay next to each other, as a task is looked up
            // as one range.
            const int32_t id = i < 7 ? 100 + i / 4 : (i < 10 ? 20201 : 20202);
            task += std::string(task.empty() ? "" : ",") + R"({"TaskID": )" + std::to_string(id) + R"(, "NpcID": 1})";
        }
        Put("TaskNpcStateTable", TableBatchNpcData::TaskNpcPath(kNpcWorld), task);
        Put("HandObjectConfigTable", TableBatchNpcData::HandObjectLocation,
            R"({"HandObjectID": 4, "HandObjectName": "Cup"}, {"HandObjectID": 4, "HandObjectName": "Second"})");
        // The default withoutAnim of 0 leaves nobody out, because character ids start at 1.
        for (int32_t i = 1; i <= count; ++i)
            if (i != withoutAnim) PutAnim(i, R"({"ID": 1, "GroupID": 5}, {"ID": 2, "GroupID": 5, "State": 1})");
    }
    void PutAnim(int32_t npc, const std::string& rows) {
        Put("NPCAnimGroupTable", std::string("AnimationLoad/NPC") + std::to_string(npc) + ".bin", rows);
    }
    // Uses EXPECT because ASSERT cannot return from a function that has a result. The batch as a
    // whole succeeds even when single tables fail to open, so a test that cares about one table
    // must ask for it.
    std::unique_ptr<TableBatchNpcData> Load(bool branch = false) {
        auto t = std::make_unique<TableBatchNpcData>(folder.manager, dlc.get());
        t->SetTaskNpcWorldId(kNpcWorld, branch);
        EXPECT_TRUE(testing::LoadBatch({t.get()}));
        return t;
    }

    // Members are destroyed in reverse order, so the folder and its manager outlast the rest, and
    // the scratch folder outlasts the content built in it.
    tables::testing::TableFolder folder;
    ::engine::testing::ScratchFolder scratch{"tessily-npc-tables-"};
    std::unique_ptr<dlc_testing::ContentFolder> content;
    std::unique_ptr<AbDlcManager> dlc;
};

TEST_F(NpcTables, SpeakersWithoutRowsGetIdsPastTheTable) {
    PutWorld(20);
    auto t = Load();
    EXPECT_EQ(t->GetNpcIdByName("npc3"), 3);
    // Speakers without a row get ids from a counter above the row ids: with 20 rows the first gets
    // 40 and the next 41. Asking for the same name again must return the same id.
    EXPECT_EQ(t->GetNpcIdByName("Narrator"), 40);
    EXPECT_EQ(t->GetNpcIdByName("Stranger"), 41);
    EXPECT_EQ(t->GetNpcIdByName("Narrator"), 40);
    EXPECT_EQ(t->GetNpcIdByName(""), 0);
    EXPECT_EQ(t->GetNpcName(40), "Narrator");
    EXPECT_EQ(t->GetNpcName(0), "");
    EXPECT_EQ(t->GetNpcName(-3), "");
    // Lookup by name uses NpcName ("npc3"), while GetNpcName returns the AddressableName ("NPC1")
    // for characters that have a row.
    EXPECT_EQ(t->GetNpcName(1), "NPC1");
    EXPECT_EQ(t->GetNpcName(39), "");
    EXPECT_EQ(t->GetNpcDefaultAvatar(20), "NPC20");
    EXPECT_EQ(t->GetNpcDefaultAvatar(21), "");

    // Nothing has been loaded here, so an unknown speaker gets 0 instead of a new id.
    TableBatchNpcData empty(folder.manager, dlc.get());
    EXPECT_EQ(empty.GetNpcIdByName("Narrator"), 0);
}

TEST_F(NpcTables, CharacterIsReadyWhenAllItsModulesAre) {
    // The module field is a comma-separated list: character 1 needs two modules, character 2 none
    // and character 3 one.
    PutWorld(3, {"W2A5,W2A6", "", "W2A6"});
    auto t = Load();
    EXPECT_FALSE(t->IsNpcDlcReady(1));
    EXPECT_TRUE(t->IsNpcDlcReady(2));
    EXPECT_FALSE(t->IsNpcDlcReady(3));
    // A character without a row needs no module and so counts as ready.
    EXPECT_TRUE(t->IsNpcDlcReady(99));
    dlc->AddToCompleteList(dlc->GetModuleId("W2A5"));
    EXPECT_FALSE(t->IsNpcDlcReady(1));
    dlc->AddToCompleteList(dlc->GetModuleId("W2A6"));
    EXPECT_TRUE(t->IsNpcDlcReady(1));
    EXPECT_TRUE(t->IsNpcDlcReady(3));
}

TEST_F(NpcTables, TaskRangesStateKeysPropsAndAvatars) {
    ::engine::ScopedLogCapture log;
    PutWorld(12);
    auto t = Load();
    // The pair is the first row and the number of rows, not first and last; an unknown task gives
    // -1 for both.
    EXPECT_EQ(t->GetNpcStateInTaskRange(20201), std::make_pair(7, 3));
    EXPECT_EQ(t->GetNpcStateInTaskRange(20202), std::make_pair(10, 2));
    EXPECT_EQ(t->GetNpcStateInTaskRange(100), std::make_pair(0, 4));
    EXPECT_EQ(t->GetNpcStateInTaskRange(77), std::make_pair(-1, -1));
    ASSERT_NE(t->GetNpcStateInTaskData4Index(11), nullptr);
    EXPECT_EQ(t->GetNpcStateInTaskData4Index(12), nullptr);

    // Key 3012; the repeated key keeps its first row and is reported with both.
    ASSERT_NE(t->GetNpcState(3, 12), nullptr);
    EXPECT_EQ(t->GetNpcState(3, 12)->Animation(), 2);
    EXPECT_TRUE(log.Contains("row 2 repeats state key 3012 of row 0"));
    EXPECT_EQ(t->GetNpcState(12, 3), nullptr);
    // A character id above 999 spills into the state part of the key: state 0 with character 1012
    // makes 1012, the same as state 1 with character 12.
    EXPECT_EQ(t->GetNpcState(0, 1012), nullptr);

    ASSERT_NE(t->GetHandObject(4), nullptr);
    EXPECT_EQ(t->GetHandObject(4)->HandObjectName()->str(), "Cup");
    EXPECT_EQ(t->GetHandObject(5), nullptr);

    EXPECT_EQ(t->GetNpcIdByAvatarId(5), 1);
    EXPECT_EQ(t->GetNpcIdByAvatarId(7), -1);
    EXPECT_EQ(t->GetEffectNameByAvatarId(5), "Sparkle");
    EXPECT_EQ(t->GetNpcPrefabByAvatarId(6), "NPC2_Coat");
    EXPECT_FALSE(t->IsAvatarDLCDownloaded(5));
    EXPECT_TRUE(t->IsAvatarDLCDownloaded(77));

    int32_t chosen = 0;
    // The source is asked on every prefab lookup, so changing chosen through the captured
    // reference is enough to switch outfits.
    t->SetAvatarIdSource([&](int32_t) { return chosen; });
    EXPECT_EQ(t->GetNpcAvatarPrefab(1), "NPC1");
    chosen = 5;  // its module is not downloaded yet
    EXPECT_EQ(t->GetNpcAvatarPrefab(1), "NPC1");
    dlc->AddToCompleteList(10205);
    EXPECT_EQ(t->GetNpcAvatarPrefab(1), "NPC1_Summer");
    chosen = 77;  // no such avatar: counts as downloaded, has no model
    EXPECT_EQ(t->GetNpcAvatarPrefab(1), "");
    chosen = 0;
    // A character past the last row gives no value at all, while id 0 gives an empty string, so
    // callers must tell the two apart.
    EXPECT_EQ(t->GetNpcAvatarPrefab(13), std::nullopt);
    EXPECT_EQ(t->GetNpcAvatarPrefab(0), "");
    // Without a source of its own the table reads the player's character data.
    t->SetAvatarIdSource(nullptr);
    EXPECT_EQ(t->GetNpcAvatarPrefab(1), "NPC1");
    Global::Singleton::GetInstance<storage::CharacterDataManager>()->SetAvatarId(1, 5);
    EXPECT_EQ(t->GetNpcAvatarPrefab(1), "NPC1_Summer");
    EXPECT_EQ(t->GetNpcAvatarPrefab(2), "NPC2");
    Global::Singleton::GetInstance<storage::CharacterDataManager>()->OnDestroy();

    EXPECT_GT(t->CalNativeSize(), 0);
    ::engine::NativeMemoryCheck check;
    // After Dispose the getters still have to answer, with the same results as for a missing row.
    t->Dispose();
    EXPECT_EQ(t->GetNpcState(3, 12), nullptr);
    EXPECT_EQ(t->GetHandObject(4), nullptr);
    EXPECT_EQ(t->GetNpcStateInTaskRange(20201), std::make_pair(-1, -1));
    t.reset();
    EXPECT_TRUE(check.NewLiveBlocks().empty());
}

TEST(NpcAnimGroup, GroupRunsBaseGroupAndRowBounds) {
    tables::testing::TableFolder folder;
    testing::PutTable(folder, "NPCAnimGroupTable", "AnimationLoad/NPC1.bin",
                      R"({"ID": 10, "GroupID": 5}, {"ID": 11, "GroupID": 5}, {"ID": 12, "GroupID": 7, "State": 1},
                         {"ID": 13, "GroupID": 5, "State": 1}, {"ID": 10, "GroupID": -2})");
    NpcAnimGroup g(tables::KeptTable<NpcAnimGroup::Table>::Open(folder.manager, "AnimationLoad/NPC1.bin"));
    EXPECT_EQ(g.Length(), 5);
    // Group 7 is the base because row 2 is the first with State 1; row 3 also has State 1 but
    // comes later.
    EXPECT_EQ(g.BaseAnimGroupId(), 7);
    // A range covers only the first unbroken run of a group: rows 0 and 1 here. Row 3 is also in
    // group 5 but lies behind group 7, so it is not counted.
    EXPECT_EQ(g.GetAnimGroupRange(5), std::make_pair(0, 2));
    EXPECT_EQ(g.GetAnimGroupRange(7), std::make_pair(2, 1));
    EXPECT_EQ(g.GetAnimGroupRange(-2), std::make_pair(-1, -1));
    EXPECT_EQ(g.GetAnimGroupRange(9), std::make_pair(-1, -1));
    auto ids = g.GetGroupIds(engine::Allocator::Temp);
    // Groups 5 and 7 are listed once each, and the negative group is left out. The caller owns the
    // returned list and must dispose of it.
    EXPECT_EQ(ids.Length(), 2);
    ids.Dispose();
    ASSERT_NE(g.GetAnimGroup4Id(10), nullptr);
    // ID 10 is in rows 0 and 4; group 5 shows that the first row answers, not the last one with
    // group -2.
    EXPECT_EQ(g.GetAnimGroup4Id(10)->GroupID(), 5);
    EXPECT_EQ(g.GetAnimGroup4Index(5), nullptr);
    EXPECT_EQ(g.GetAnimGroup4Index(-1), nullptr);
    g.Dispose();
    EXPECT_EQ(g.GetAnimGroup4Id(10), nullptr);
    EXPECT_EQ(g.GetAnimGroupRange(5), std::make_pair(-1, -1));
}

TEST_F(NpcTables, BranchRoomLoadsNoTaskTableAndBuildsNothing) {
    PutWorld(3);
    auto t = std::make_unique<TableBatchNpcData>(folder.manager, dlc.get());
    t->SetTaskNpcWorldId(kNpcWorld, true);
    // Waiting matters: the animation paths are made from the character rows, so these must be
    // loaded before the paths are collected.
    t->PrepareTable().get();
    BatchTableList list;
    t->CollectTablePaths(list);
    EXPECT_EQ(std::count(list.begin(), list.end(), TableBatchNpcData::TaskNpcPath(kNpcWorld)), 0);
    EXPECT_EQ(list.size(), 5u);  // three animation groups, states, props
    t->ProcessTable(list);
    EXPECT_TRUE(t->TableReadyAndClearTmp());
    EXPECT_FALSE(t->TaskNpcLoaded());
    EXPECT_FALSE(t->NpcStateLoaded());
    EXPECT_EQ(t->GetNpcAnimationTable(1), nullptr);
    // The same world id keeps the branch flag.
    t->SetTaskNpcWorldId(kNpcWorld, false);
    EXPECT_TRUE(t->IsBranchRoom());
}

TEST_F(NpcTables, RenderPartNamesByCharacterName) {
    Put("NpcConfigTable", TableBatchNpcData::NpcConfigLocation,
        R"({"NpcID": 1, "NpcName": "a", "AddressableName": "CAT"}, {"NpcID": 2, "NpcName": "b", "AddressableName": "DOG"},
           {"NpcID": 3, "NpcName": "c", "AddressableName": "MERIN"}, {"NpcID": 4, "NpcName": "d", "AddressableName": "RACCOON"},
           {"NpcID": 5, "NpcName": "e", "AddressableName": "Cat"})");
    // Only the prepare step runs, since part names depend on the character table alone. The match
    // is on AddressableName and is case-sensitive, so "CAT" has parts and "Cat" has none.
    TableBatchNpcData t(folder.manager, dlc.get());
    t.PrepareTable().get();
    using Parts = std::array<std::string, 3>;
    EXPECT_EQ(t.GetNpsRenderName(1), (Parts{"", "Cat", ""}));
    EXPECT_EQ(t.GetNpsRenderName(2), (Parts{"", "Dog", "Dog_collar"}));
    EXPECT_EQ(t.GetNpsRenderName(3), (Parts{"", "Merin_body", "Merin_head"}));
    EXPECT_EQ(t.GetNpsRenderName(4), (Parts{"", "Professor_body", "Professor_head"}));
    EXPECT_EQ(t.GetNpsRenderName(5), (Parts{"", "", ""}));
    EXPECT_EQ(t.GetNpsRenderName(9), (Parts{"", "", ""}));
}

TEST_F(NpcTables, FailedTablesAreAskedForAgainInTheNextBatch) {
    ::engine::ScopedLogCapture log;
    PutWorld(3, {}, 2);
    // Three bytes are too short to be a table, so the props fail by damage while the animations of
    // character 2 fail by absence.
    folder.Put(TableBatchNpcData::HandObjectLocation, {1, 2, 3});
    auto t = Load();
    EXPECT_NE(t->GetNpcAnimationTable(1), nullptr);
    EXPECT_EQ(t->GetNpcAnimationTable(2), nullptr);
    EXPECT_FALSE(t->HandObjectLoaded());
    EXPECT_TRUE(log.Contains("AnimationLoad/NPC2.bin"));
    EXPECT_TRUE(log.Contains(TableBatchNpcData::HandObjectLocation));

    PutAnim(2, R"({"ID": 1, "GroupID": 3, "State": 1})");
    Put("HandObjectConfigTable", TableBatchNpcData::HandObjectLocation, R"({"HandObjectID": 4})");
    t->PrepareTable().get();
    BatchTableList list;
    t->CollectTablePaths(list);
    // Only the two failed tables are asked for again; those already loaded stay in place and are
    // not read a second time.
    EXPECT_EQ(list, (BatchTableList{"AnimationLoad/NPC2.bin", TableBatchNpcData::HandObjectLocation}));
    t->ProcessTable(list);
    t->TableReadyAndClearTmp();
    ASSERT_NE(t->GetNpcAnimationTable(2), nullptr);
    EXPECT_EQ(t->GetNpcAnimationTable(2)->BaseAnimGroupId(), 3);
    EXPECT_NE(t->GetHandObject(4), nullptr);
    EXPECT_EQ(t->AnimGroupCount(), 3);
}

TEST_F(NpcTables, RowsBreakingTheInvariantsAreReportedAndFirstWins) {
    ::engine::ScopedLogCapture log;
    PutWorld(1);
    // Row 1 should hold id 2 but holds 5, and repeats a name. Id 1000 breaks the key rule: state 1
    // with character 1000 would make 2000, the same as state 2 with character 0.
    Put("NpcConfigTable", TableBatchNpcData::NpcConfigLocation,
        R"({"NpcID": 1, "NpcName": "Ana", "AddressableName": "NPC1"},
           {"NpcID": 5, "NpcName": "Ana", "AddressableName": "../Secrets"},
           {"NpcID": 1000, "NpcName": "Big", "AddressableName": "Big/Path"})");
    auto t = Load();
    EXPECT_TRUE(log.Contains("row 1: character id 5 where row 1 holds id 2"));
    EXPECT_TRUE(log.Contains("row 1: name \"Ana\" repeats row 0"));
    EXPECT_TRUE(log.Contains("row 2: character id 1000 is 1000 or more"));
    EXPECT_TRUE(log.Contains("row 1: AddressableName \"../Secrets\" is no plain name"));
    EXPECT_TRUE(log.Contains("row 2: AddressableName \"Big/Path\" is no plain name"));
    EXPECT_EQ(t->GetNpcIdByName("Ana"), 1);
    EXPECT_NE(t->GetNpcAnimationTable(1), nullptr);
    // An AddressableName becomes part of the animation table path, so a name that is not plain
    // gets no animation table.
    EXPECT_EQ(t->GetNpcAnimationTable(5), nullptr);
    EXPECT_EQ(t->GetNpcAnimationTable(1000), nullptr);
    EXPECT_EQ(t->GetNpcName(4), "");
    EXPECT_FALSE(TableBatchNpcData::IsPlainName("a\\b"));
    EXPECT_FALSE(TableBatchNpcData::IsPlainName(""));
    EXPECT_TRUE(TableBatchNpcData::IsPlainName("NPC_1.v2"));
}

}  // namespace
}  // namespace storyworld

namespace storyworld {
namespace {

// Each story table damaged in the ways a cut or foreign file is: the holder
// counts it as missing and a log line names it.
TEST_F(NpcTables, DamagedTablesCountAsMissingAndAreNamed) {
    // One table under test. The marker is a text found in the rows, which the String fault looks
    // for; it is null where the rows hold no text. The read function loads through the given
    // manager and tells whether this table came in.
    struct Family {
        const char* root;
        std::string table;
        std::string rows;
        const char* marker;
        std::function<bool(config::FlatbufferObjManager&)> read;
    };
    // Wraps a check into a reader that loads a fresh set of tables on each call. The batch result
    // is ignored because the check alone decides, and pick is captured by value so that it
    // outlives this call.
    auto npcLoaded = [this](auto pick) {
        return [this, pick](config::FlatbufferObjManager& m) {
            TableBatchNpcData t(m, dlc.get());
            t.SetTaskNpcWorldId(kNpcWorld, false);
            testing::LoadBatch({&t});
            return pick(t);
        };
    };
    const std::vector<Family> families = {
        {"NpcConfigTable", TableBatchNpcData::NpcConfigLocation, NpcRows(2), "NPC2",
         npcLoaded([](TableBatchNpcData& t) { return t.NpcData() != nullptr; })},
        {"AvatarConfigTable", TableBatchNpcData::AvatarConfigLocation, R"({"AvatarID": 5, "AddressableName": "MARK"})", "MARK",
         npcLoaded([](TableBatchNpcData& t) { return t.AvatarLoaded(); })},
        {"NpcStateTable", TableBatchNpcData::NpcStateLocation, R"({"NPCStateID": 1, "NpcID": 1, "HandObjAnimName": "MARK"})",
         "MARK", npcLoaded([](TableBatchNpcData& t) { return t.NpcStateLoaded(); })},
        {"TaskNpcStateTable", TableBatchNpcData::TaskNpcPath(kNpcWorld), R"({"TaskID": 1, "NpcID": 1})", nullptr,
         npcLoaded([](TableBatchNpcData& t) { return t.TaskNpcLoaded(); })},
        {"HandObjectConfigTable", TableBatchNpcData::HandObjectLocation, R"({"HandObjectID": 4, "HandObjectName": "MARK"})",
         "MARK", npcLoaded([](TableBatchNpcData& t) { return t.HandObjectLoaded(); })},
        {"NPCAnimGroupTable", "AnimationLoad/NPC1.bin", R"({"ID": 1, "Name": "MARK", "GroupID": 1})", "MARK",
         npcLoaded([](TableBatchNpcData& t) { return t.GetNpcAnimationTable(1) != nullptr; })},
        {"TaskIDMappingDataTable", TaskIdMappingTable::TablePath(kNpcWorld), R"({"TaskName": "MARK", "TaskID": 1})", "MARK",
         [](config::FlatbufferObjManager& m) {
             TaskIdMappingTable t(kNpcWorld, m);
             t.Initialize(TaskIdMappingTable::TablePath(kNpcWorld));
             return t.Initialized();
         }},
    };
    const tables::samples::Fault faults[] = {tables::samples::Fault::Empty,  tables::samples::Fault::ThreeBytes,
                                             tables::samples::Fault::Root,   tables::samples::Fault::VTable,
                                             tables::samples::Fault::Vector, tables::samples::Fault::String};
    for (const Family& f : families) {
        // The variable shares its name with the namespace, but lookup before :: skips variables,
        // so tables::samples and the like still work below.
        tables::testing::TableFolder tables;
        PutWorld(1);
        // The other tables are copied over intact, so a failed read can only come from the one
        // table that is damaged.
        for (const char* t : {TableBatchNpcData::NpcConfigLocation, TableBatchNpcData::AvatarConfigLocation,
                              TableBatchNpcData::NpcStateLocation, TableBatchNpcData::HandObjectLocation})
            tables.Put(t, folder.manager.GetObjectForLua(t).value());
        tables.Put(TableBatchNpcData::TaskNpcPath(kNpcWorld), folder.manager.GetObjectForLua(TableBatchNpcData::TaskNpcPath(kNpcWorld)).value());
        tables.Put("AnimationLoad/NPC1.bin", folder.manager.GetObjectForLua("AnimationLoad/NPC1.bin").value());
        std::vector<uint8_t> valid;
        std::string error;
        ASSERT_TRUE(tables::TableCheck::FromJson(*tables::TableRegistry::Find(f.root), "{ \"Data\": [" + f.rows + "] }", valid, error))
            << error;
        {
            config::FlatbufferObjManager whole;
            whole.SetAssetLoader(std::make_shared<config::FolderTableAssetLoader>(tables.root()));
            tables.Put(f.table, valid);
            // Proves that the undamaged bytes load, without which the failures expected below
            // would show nothing.
            ASSERT_TRUE(f.read(whole)) << f.table << " should read when whole";
        }
        for (auto fault : faults) {
            if (fault == tables::samples::Fault::String && f.marker == nullptr) continue;
            tables.Put(f.table, tables::samples::Damage(valid, fault, f.marker ? f.marker : ""));
            // Each fault gets a new manager, so no table cached by an earlier read can hide the
            // damage.
            config::FlatbufferObjManager damaged;
            damaged.SetAssetLoader(std::make_shared<config::FolderTableAssetLoader>(tables.root()));
            ::engine::ScopedLogCapture log;
            EXPECT_FALSE(f.read(damaged)) << f.table << " fault " << static_cast<int>(fault);
            EXPECT_TRUE(log.Contains(f.table)) << f.table << " fault " << static_cast<int>(fault);
            // A rejected table must not stay in the cache, or a later request would be served the
            // damaged bytes.
            EXPECT_FALSE(damaged.IsCached(f.table));
        }
    }
}

}  // namespace
}  // namespace storyworld
