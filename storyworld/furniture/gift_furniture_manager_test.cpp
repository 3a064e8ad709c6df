/*
 * Checks how gifts turn into furniture states, survive a save and reach the slots of a world. The
 * fixture writes the gift and upgrade tables and keeps saved files in a Lua table, so a save is a
 * script call, and a reload is a cleared data manager followed by a new gift manager. Results are
 * read back through the manager's states, the stored choices and the styles in the world. The slot
 * tests run the same gifts on the memory world and then on IsometricSceneData.
 */
#include "storyworld/furniture/gift_furniture_manager.h"

#include <gtest/gtest.h>

#include "data/storage/archive_manager.h"
#include "data/storage/int_array2_data_manager.h"
#include "data/storage/user_data_folder.h"
#include "engine/log_console.h"
#include "runtime/core/singleton.h"
#include "services/lua/archive_bindings.h"
#include "services/lua/binding/lua_binding.h"
#include "storyworld/testing/config_tables.h"
#include "storyworld/scene/isometric_scene_data.h"
#include "storyworld/testing/memory_world.h"
#include "storyworld/testing/scene_tables.h"
#include "storyworld/testing/task_area_tables.h"
#include "tables/table_check.h"
#include "tables/table_registry.h"
#include "tables/table_test_support.h"

namespace storyworld {
namespace {
namespace gift_furniture_manager_test {

using testing::MemoryWorld;

class GiftFurnitureTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::LogConsole::SetEcho(false);
        Global::Singleton::ResetForTests();
        storage::UserDataFolder::Set("/acct");
        world.AddArea(4, 4, {2, 3, 5, 6});
        // The scripts keep the integer data files (through their archive hooks).
        InstallArchiveBindings(env);
        // Store maps a path to the bytes saved under it. The byte handler returns nil for a path
        // that was never saved and calls check only when there are bytes. SaveAll copies each
        // pending file into Store and then hands back the stateCount that came with the content,
        // so the success report names the state that was written.
        env.DoString(R"(
            Store = {}
            local am = CS.ArchiveManager.Instance
            am.getArchiveTypeByPathFunc = function(p) if Store[p] then return 1 else return 0 end end
            am:AddByteContentHandler(function(path, decrypt, check)
                local b = Store[path]
                if b and check then check(b) end
                return b
            end)
            function SaveAll()
                local m = CS.IntArray2DataManager.Instance
                for _, s in ipairs(m:GetNeedSaveDataList()) do Store[s.path] = s.content; m:OnSaveSuccess(s.index, s.stateCount) end
            end
        )");
        // Has to agree with the script's type function: a path in Store is type 1 and exists, a
        // path missing from it is type 0 and does not.
        storage::ArchiveManager::Instance().archiveExistFunc = [](int32_t t) { return t == 1; };
        // A fid's place in FurnitureID is its level, counted from 1: in group 7, style 2 is level
        // 1, style 3 is level 2 and style 5 is level 3.
        Put("FurnitureUpgradeTable", GiftFurnitureManager::GiftFurnitureUpgradeTableName,
            "{ \"FurnitureUpgradeGroupID\": 7, \"FurnitureID\": [" + F(4, 3, 2) + "," + F(4, 3, 3) + "," + F(4, 3, 5) + "] }");
        // Row order matters, because a gift state names its gift by row index: 100 is row 0, 101
        // is row 1, 102 is row 2. These three share style 3 of slot 0, so they compete for one
        // state. Gifts 103 and 104 list no furniture, only a level of group 7 (1 and 3).
        Put("GiftFurnitureTable", GiftFurnitureManager::GiftFurnitureTableName,
            Gift(100, {F(4, 0, 3)}) + "," + Gift(101, {F(4, 0, 3), F(4, 1, 3)}) + "," + Gift(102, {F(4, 0, 3)}) + "," +
                Gift(103, {}, "[7]", "[1]") + "," + Gift(104, {}, "[7]", "[3]") + "," + Gift(150000, {F(4, 2, 5)}) + "," +
                Gift(200000, {F(4, 2, 6)}));
    }
    // The archive manager's handler and type function are Lua functions, so they are removed while
    // env still exists. currentWorld is static and holds plain pointers; left set, it would carry
    // this test's world into the next one.
    void TearDown() override {
        Global::Singleton::GetInstance<storage::IntArray2DataManager>()->ClearAllData();
        auto& am = storage::ArchiveManager::Instance();
        am.RemoveAllByteContentHandlers();
        am.getArchiveTypeByPathFunc = nullptr;
        am.archiveExistFunc = nullptr;
        GiftFurnitureManager::currentWorld = {};
        Global::Singleton::ResetForTests();
    }
    void Put(const char* root, const char* name, const std::string& rows) { testing::PutTable(folder, root, name, rows); }
    std::string F(int32_t area, int32_t node, int32_t style) const { return std::to_string(world.Fid(area, node, style)); }
    // Builds one gift row as JSON. The fids arrive as text and are joined without quotes, so they
    // become numbers; groups and levels are ready-made JSON arrays that pair up by position.
    static std::string Gift(int32_t id, std::vector<std::string> fids, std::string groups = "[]", std::string levels = "[]") {
        std::string list;
        for (auto& f : fids) list += (list.empty() ? "" : ",") + f;
        return "{ \"FurnitureGiftID\": " + std::to_string(id) + ", \"FurnitureIDs\": [" + list + "], \"FurnitureUpgradeGroupIDs\": " +
               groups + ", \"FurnitureUpgradeLevels\": " + levels + ", \"ThreeInOnePreview\": 1 }";
    }
    // Gives a manager with no memory of earlier calls: the old instance is removed, so what the
    // new one knows comes from the tables and from the integer data. That data is left alone here,
    // and a test that wants a true reload must call ClearAllData first.
    std::shared_ptr<GiftFurnitureManager> Fresh() {
        Global::Singleton::Update();  // a pending service becomes live, and removable
        Global::Singleton::RemoveInstance<GiftFurnitureManager>();
        auto m = Global::Singleton::GetInstance<GiftFurnitureManager>();
        m->Initialize(false, folder.manager);
        return m;
    }

    MemoryWorld world{1, 8};
    tables::testing::TableFolder folder;
    Lua::Env env;
};

TEST_F(GiftFurnitureTest, StatesFromTheGiftRows) {
    auto m = Fresh();
    ASSERT_TRUE(m->IsInitialized());
    // One entry: previewable at once; two entries: nothing until acquired.
    EXPECT_EQ(m->GetGiftFurnitureState(world.Fid(4, 0, 3)), (Int2State{0, 1}));
    EXPECT_EQ(m->GetGiftFurnitureState(world.Fid(4, 1, 3)), (Int2State{-1, -1}));
    // Without any gift acquired, the group stands at its first fid, the style 2 one.
    auto up = m->GetFurnitureUpgradeState(world.Fid(4, 3, 2));
    ASSERT_TRUE(up);
    EXPECT_EQ(up->State.y, 1);
    EXPECT_EQ(m->GetFurnitureUpgradeGroupIndex(world.Fid(4, 3, 5)), 0);

    EXPECT_TRUE(m->Acquired(102));  // acquired over previewable replaces the first gift's row
    // x is the row of the gift and y how far it got, 1 for preview and 2 for acquired. The state
    // was {0, 1} from gift 100 and is now {2, 2} from gift 102.
    EXPECT_EQ(m->GetGiftFurnitureState(world.Fid(4, 0, 3)), (Int2State{2, 2}));
    // Acquired reports a change, so a repeated gift and an id without a row both give false.
    EXPECT_FALSE(m->Acquired(102));
    EXPECT_FALSE(m->Acquired(999));
    EXPECT_TRUE(m->Acquired(101));
    // Gift 101 holds this fid too, but a state that is already acquired keeps its first owner, row
    // 2. Only the gift's other fid takes row 1.
    EXPECT_EQ(m->GetGiftFurnitureState(world.Fid(4, 0, 3)), (Int2State{2, 2}));
    EXPECT_EQ(m->GetGiftFurnitureState(world.Fid(4, 1, 3)), (Int2State{1, 2}));

    // Upgrade 1 -> 3 moves the group's current id; a lower level changes nothing.
    EXPECT_TRUE(m->Acquired(104));
    // The state is found by the group's current fid alone, so the style 2 fid stops answering once
    // level 3 makes the style 5 fid current.
    EXPECT_FALSE(m->GetFurnitureUpgradeState(world.Fid(4, 3, 2)));
    up = m->GetFurnitureUpgradeState(world.Fid(4, 3, 5));
    ASSERT_TRUE(up);
    EXPECT_EQ(up->State.z, 3);
    // The gift itself is new, hence true, although its level 1 is below the 3 already reached.
    EXPECT_TRUE(m->Acquired(103));
    EXPECT_EQ(m->GetFurnitureUpgradeState(world.Fid(4, 3, 5))->State.z, 3);

    EXPECT_TRUE(m->Acquired(150000));
    EXPECT_TRUE(m->Acquired(200000));
    EXPECT_EQ(m->GetNonTaskFurnitureList(), std::vector<int32_t>{200000});
    // Both rows set ThreeInOnePreview; what differs is the furniture list, two fids for 101 and
    // one for 100.
    EXPECT_TRUE(m->IsPreviewFurnitureTogether(101));
    EXPECT_FALSE(m->IsPreviewFurnitureTogether(100));
}

TEST_F(GiftFurnitureTest, AcquiredGiftSurvivesASaveThroughTheScripts) {
    auto m = Fresh();
    ASSERT_TRUE(m->Acquired(101));
    env.DoString("SaveAll()");
    // Drops the copy in memory, so the next manager can learn of the gift only from the bytes in
    // Store.
    Global::Singleton::GetInstance<storage::IntArray2DataManager>()->ClearAllData();
    auto again = Fresh();
    EXPECT_TRUE(again->IsAcquired(101));
    EXPECT_FALSE(again->IsAcquired(100));
    EXPECT_EQ(again->GetGiftFurnitureState(world.Fid(4, 1, 3)), (Int2State{1, 2}));

    // Clearing marks the file for saving: after a save and reload nothing is acquired.
    again->ResetAllData(true);
    EXPECT_FALSE(again->IsAcquired(101));
    env.DoString("SaveAll()");
    Global::Singleton::GetInstance<storage::IntArray2DataManager>()->ClearAllData();
    EXPECT_FALSE(Fresh()->IsAcquired(101));
}

TEST_F(GiftFurnitureTest, AFullListRefusesTheGift) {
    auto data = Global::Singleton::GetInstance<storage::IntArray2DataManager>();
    int32_t h = data->CreateOrGetDataHandle(GiftFurnitureDataOperator::TypeId, GiftFurnitureDataOperator::LocalPath, false);
    // One row of seven values, filled completely below, leaves no room for an eighth id. This
    // comes before Fresh so that the manager starts with the full list.
    data->ResetCapacity(h, 1, 7, false);
    for (int id = 1; id <= 7; ++id) data->TryAddDataValue(h, id);  // ids the table does not list
    auto m = Fresh();
    EXPECT_FALSE(m->Acquired(101));
    EXPECT_FALSE(m->IsAcquired(101));
    // A refused gift must leave no trace: the state is still the one of a gift never acquired.
    EXPECT_EQ(m->GetGiftFurnitureState(world.Fid(4, 1, 3)), (Int2State{-1, -1}));
}

TEST_F(GiftFurnitureTest, AcquiredGiftsUnlockTheirSlots) {
    FurnitureSelectedDataManager sel;
    auto m = Fresh();
    sel.Init(world, false, m.get());
    GiftFurnitureManager::currentWorld = {&world, &sel, nullptr};
    m->Acquired(101);
    // Stored after the gift is acquired, so the unlock below meets a slot the player has emptied
    // (-1).
    sel.GetOperator(4)->Store(1, -1);
    m->EnsureAcquiredGiftFurnitureUnlock(1, &sel, &world);
    EXPECT_EQ(sel.GetOperator(4)->GetSelectedIndex(0), 2);
    EXPECT_EQ(sel.GetOperator(4)->GetSelectedIndex(1), -1);  // emptied on purpose: left alone

    m->ForceSelectFs4Gift(101);
    // Unlike the unlock, a forced selection writes the gift's own style 3 even over the -1.
    EXPECT_EQ(sel.GetOperator(4)->GetSelectedIndex(1), 3);
    // Gift 100 lists style 3, yet the unlock puts style 2 into the slot. The change is a patch and
    // shows only after ApplyPatches.
    m->ForceUnlockFn4Gift(100, false);
    world.ApplyPatches();
    EXPECT_EQ(world.StyleOf(4, 0), world.Fid(4, 0, 2));
    sel.Dispose();
}

// The same gifts on the world state itself: its tables, stored choices and
// patch batches give what the memory fixture gives.
TEST_F(GiftFurnitureTest, AcquiredGiftsUnlockTheirSlotsOnTheWorldState) {
    Put("AreaConfigTable", "Area/World1.bin",
        R"({"AreaID": 10101, "FurnitureLocation": ""}, {"AreaID": 10102, "FurnitureLocation": ""},
           {"AreaID": 10103, "FurnitureLocation": ""}, {"AreaID": 10104, "FurnitureLocation": "FIDConfig/W01A04"})");
    // Four slots with four styles each, 16 fids, matching the area the fixture gave the memory
    // world.
    std::vector<int64_t> fids;
    for (int32_t n = 0; n < 4; ++n)
        for (int32_t style : {2, 3, 5, 6}) fids.push_back(world.Fid(4, n, style));
    testing::PutArea(folder, "FIDConfig/W01A04", 1, 4, 4, fids);
    IsometricSceneTable table(1, 0, false, nullptr, folder.manager, std::string("Area/World1"));
    // The table must be loaded before the scene data is built on it.
    ASSERT_TRUE(testing::LoadBatch({&table}));
    FurnitureSelectedDataManager sel;
    IsometricSceneData data(table, nullptr, &sel);
    auto m = Fresh();
    sel.Init(data, false, m.get());
    data.InitSceneFnState();
    GiftFurnitureManager::currentWorld = {&data, &sel, nullptr};
    m->Acquired(101);
    sel.GetOperator(4)->Store(1, -1);
    m->EnsureAcquiredGiftFurnitureUnlock(1, &sel, &data);
    EXPECT_EQ(sel.GetOperator(4)->GetSelectedIndex(0), 2);
    EXPECT_EQ(sel.GetOperator(4)->GetSelectedIndex(1), -1);

    m->ForceSelectFs4Gift(101);
    EXPECT_EQ(sel.GetOperator(4)->GetSelectedIndex(1), 3);
    m->ForceUnlockFn4Gift(100, false);
    EXPECT_EQ(data.GetFnProperty(4, 0, FnPropertyType::Style), 0);  // queued, not yet applied
    data.Update();
    EXPECT_EQ(data.GetFnProperty(4, 0, FnPropertyType::Style), world.Fid(4, 0, 2));
    EXPECT_EQ(data.GetAreaVersion(4), data.CurVersion());  // the area is listed with the batch's version
    // A locked slot keeps its style against the gift's patch.
    data.SetFnPermission(4, 0, static_cast<int32_t>(FnPermission::Lock));
    m->ForceUnlockFn4Gift(101, false);
    data.Update();
    EXPECT_EQ(data.GetFnProperty(4, 0, FnPropertyType::Style), world.Fid(4, 0, 2));
    EXPECT_NE(data.GetFnProperty(4, 1, FnPropertyType::Style), 0);  // the unlocked slot of the same gift changed
    // Cleared before data and sel go out of scope, since currentWorld points at both.
    GiftFurnitureManager::currentWorld = {};
    sel.Dispose();
}

}  // namespace gift_furniture_manager_test
}  // namespace
}  // namespace storyworld
