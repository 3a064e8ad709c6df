/*
 * Checks how furniture choices are stored per area, held pending until a confirm or cancel, and
 * read back at the next world load, with the world and the file store both kept in memory. The
 * tests compare values that can differ: the style the scene shows, the pending fid and the stored
 * index. Files enter the store only through LuaSave, and the archive handler of the fixture serves
 * them to the next load. Scene changes made through Select and SelectCancel are read after
 * ApplyPatches.
 */
#include "storyworld/furniture/furniture_selected_data_manager.h"

#include <gtest/gtest.h>

#include <map>

#include "data/storage/archive_manager.h"
#include "data/storage/int_array2_data_manager.h"
#include "data/storage/user_data_folder.h"
#include "runtime/core/singleton.h"
#include "storyworld/testing/memory_world.h"

namespace storyworld {
namespace {
namespace furniture_selected_data_manager_test {

using testing::MemoryWorld;

class FurnitureSelectionTest : public ::testing::Test {
protected:
    // The singletons are reset first, so that the archive and data managers fetched below carry
    // nothing over from an earlier test. The folder set here goes in front of an area's local
    // path, which is why the store key reads /acct/furniture/fs_w03_a07.bin.
    void SetUp() override {
        Global::Singleton::ResetForTests();
        storage::UserDataFolder::Set("/acct");
        auto& am = storage::ArchiveManager::Instance();
        am.getArchiveTypeByPathFunc = [this](const std::string& p) { return store.count(p) ? 1 : 0; };
        am.archiveExistFunc = [](int32_t t) { return t == 1; };
        // A path that is not in the store gives nullopt, not an empty array. The check gets a
        // pointer to the stored bytes themselves and runs before the copy is returned.
        am.AddByteContentHandler([this](const std::string& p, bool, const storage::ByteCheckFunc* check) -> std::optional<storage::ByteArray> {
            auto it = store.find(p);
            if (it == store.end()) return std::nullopt;
            if (check) (*check)(&it->second);
            return it->second;
        });
        data = Global::Singleton::GetInstance<storage::IntArray2DataManager>();
        // Area 7 of world 3 has slots 0 to 3 with styles 2, 3 and 5, so the tests can use 7 and 9
        // as styles the table does not list.
        world.AddArea(7, 4, {2, 3, 5});
        world.AddArea(2, 1, {2});  // a single slot: no operator
    }
    // The archive callbacks capture this fixture, so they have to be gone before it is destroyed.
    void TearDown() override {
        mgr.Dispose();
        data->ClearAllData();
        auto& am = storage::ArchiveManager::Instance();
        am.RemoveAllByteContentHandlers();
        am.getArchiveTypeByPathFunc = nullptr;
        am.archiveExistFunc = nullptr;
        Global::Singleton::ResetForTests();
    }
    // Plays the scripts' part in saving: puts the content of each changed file in the store, then
    // reports it saved with the stateCount that came with that content.
    void LuaSave() {
        for (auto& s : data->GetNeedSaveDataList()) {
            store[s.path] = s.content;
            data->OnSaveSuccess(s.index, s.stateCount);
        }
    }
    std::map<std::string, storage::ByteArray> store;
    std::shared_ptr<storage::IntArray2DataManager> data;
    MemoryWorld world{3, 10};
    FurnitureSelectedDataManager mgr;
};

TEST_F(FurnitureSelectionTest, AreaFilesAndStoredChoices) {
    mgr.Init(world, false);
    auto* op = mgr.GetOperator(7);
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(mgr.GetOperator(2), nullptr);
    EXPECT_EQ(mgr.GetSelectedBase(2, 0), -1);
    EXPECT_EQ(FurnitureSelectedDataOperator::LocalPath(3, 7), "/furniture/fs_w03_a07.bin");
    EXPECT_EQ(FurnitureSelectedDataOperator::TypeId(3, 7), 10307);
    EXPECT_EQ(data->GetDesValue(op->DataHandleIndex, 0), 100307);
    // A slot without a choice reads 0, while index 4, one past the last slot, reads -1.
    for (int n = 0; n < 4; ++n) EXPECT_EQ(op->GetSelectedIndex(n), 0);
    EXPECT_EQ(op->GetSelectedIndex(4), -1);

    // A stored style the table no longer lists falls back to 2, and is stored.
    op->Store(1, 9);
    EXPECT_EQ(op->GetSelected(1, 0, 0, world.AreaTable(7)), world.Fid(7, 1, 2));
    EXPECT_EQ(op->GetSelectedIndex(1), 2);
    // Style 1 is the invalid choice: it reads as -1, where the unlisted 9 above was replaced by
    // the default.
    op->Store(2, 1);
    EXPECT_EQ(op->GetSelected(2, 0, 0, world.AreaTable(7)), -1);

    // Stored through the scripts' store, read again on the next world load.
    mgr.ForceApply(world.Fid(7, 3, 5));
    // The manager and the loaded data are both dropped after the save, so the 5 read below can
    // come only from the store.
    LuaSave();
    mgr.Clear();
    data->ClearAllData();
    FurnitureSelectedDataManager again;
    again.Init(world, false);
    EXPECT_EQ(again.GetOperator(7)->GetSelectedIndex(3), 5);
    EXPECT_EQ(store.count("/acct/furniture/fs_w03_a07.bin"), 1u);
    again.Dispose();
}

TEST_F(FurnitureSelectionTest, PendingChoicesConfirmAndCancel) {
    mgr.Init(world, false);
    auto* op = mgr.GetOperator(7);
    // The scene shows style 3 while the stored index is still 0, so a cancel has to bring back
    // what was shown, not what is stored.
    world.ForceSetFnProperty(7, 0, FnPropertyType::Style, world.Fid(7, 0, 3));

    // Two choices for slot 0 before a cancel: the style from before the first comes back.
    mgr.Select(world.Fid(7, 0, 5), world.GetFidStruct(world.Fid(7, 0, 5)), false, true);
    world.ApplyPatches();
    // The scene shows 5 by now, but a cancel must still return to 3: a second choice may not
    // replace the style remembered at the first.
    mgr.Select(world.Fid(7, 0, 2), world.GetFidStruct(world.Fid(7, 0, 2)), false, true);
    world.ApplyPatches();
    EXPECT_EQ(world.StyleOf(7, 0), world.Fid(7, 0, 2));
    EXPECT_EQ(op->GetSelectedCacheFid(0), world.Fid(7, 0, 2));
    // A choice for an empty slot: a cancel empties it again.
    mgr.Select(world.Fid(7, 1, 3), world.GetFidStruct(world.Fid(7, 1, 3)), false, true);
    world.ApplyPatches();
    mgr.SelectApply(true);  // a preview stores nothing and keeps the entries
    EXPECT_EQ(op->GetSelectedIndex(0), 0);
    EXPECT_TRUE(mgr.HasPendingArea(7));
    mgr.SelectCancel();
    world.ApplyPatches();
    EXPECT_EQ(world.StyleOf(7, 0), world.Fid(7, 0, 3));
    EXPECT_EQ(world.StyleOf(7, 1), 0);
    EXPECT_EQ(op->GetSelectedCacheFid(0), -1);
    EXPECT_EQ(op->GetSelectedIndex(0), 0);

    // Confirm: listed fids store their style, an unlisted one -1, fid 0 the empty fid.
    mgr.Select(world.Fid(7, 0, 5), world.GetFidStruct(world.Fid(7, 0, 5)), false, false);
    // The record is built by hand because style 7 is not listed; 700 is 7 times 100, the style
    // part of a fid as in StyleFid.
    mgr.Select(world.Fid(7, 2, 7), FidStruct{3, 7, 2, 700, 1}, false, false);
    // Fid 0 names no slot, so the record alone says that slot 3 is meant.
    mgr.Select(0, FidStruct{3, 7, 3, 0, 1}, false, false);
    mgr.SelectApply(false);
    EXPECT_EQ(op->GetSelectedIndex(0), 5);
    EXPECT_EQ(op->GetSelectedIndex(2), -1);
    EXPECT_EQ(op->GetSelectedIndex(3), -1);  // the empty fid is not listed
    EXPECT_FALSE(mgr.HasPendingArea(7));
}

TEST_F(FurnitureSelectionTest, ApplyRulesAndSavedCounts) {
    mgr.Init(world, false);
    auto* op = mgr.GetOperator(7);
    // With permission 1, Apply leaves the stored index at 0; slot 2, whose permission is not set
    // here, accepts the same style.
    world.SetFnPermission(7, 1, 1);
    mgr.Apply(world.Fid(7, 1, 3));
    EXPECT_EQ(op->GetSelectedIndex(1), 0);  // locked
    mgr.Apply(world.Fid(7, 2, 3));
    EXPECT_EQ(op->GetSelectedIndex(2), 3);
    mgr.ForceApply(world.Fid(7, 3, 1));  // style 1: logged, stored, read as no choice
    EXPECT_EQ(op->GetSelectedIndex(3), 1);
    EXPECT_EQ(mgr.GetSelectedBase(7, 3), -1);

    // A world load keeps the unsaved choices pending.
    EXPECT_GT(data->ChangeCounter(op->DataHandleIndex), 0);
    mgr.Clear();
    mgr.Init(world, false);
    EXPECT_GT(data->GetChangeCount(), 0);
    LuaSave();
    EXPECT_EQ(data->GetChangeCount(), 0);
    // The reset is itself a change to save: the count goes from 0 after the save to 1.
    mgr.ResetAllData();
    EXPECT_EQ(mgr.GetOperator(7)->GetSelectedIndex(2), 0);
    EXPECT_EQ(data->GetChangeCount(), 1);
}

// The gift furniture's upgrade state decides the stored choice at a load.
TEST_F(FurnitureSelectionTest, UpgradeRefresh) {
    // Gives nullopt for a fid without an entry, so slot 2 has no upgrade state and stays at 0.
    struct Hooks : IFurnitureSelectionHooks {
        std::map<int64_t, FurnitureUpgradeState> states;
        std::optional<FurnitureUpgradeState> GetFurnitureUpgradeState(int64_t fid) override {
            auto it = states.find(fid);
            if (it == states.end()) return std::nullopt;
            return it->second;
        }
    } hooks;
    FurnitureUpgradeState acquired;
    acquired.Fid = world.Fid(7, 0, 5);
    // With y at 2 the load stores the style of Fid, here 5. With y at 1, as for slot 1 below, the
    // style 3 in Fid is not stored and the slot ends on the default 2.
    acquired.State.y = 2;
    hooks.states[world.Fid(7, 0, 0)] = acquired;  // slot 0 with value 0
    FurnitureUpgradeState preview;
    preview.Fid = world.Fid(7, 1, 3);
    preview.State.y = 1;
    hooks.states[world.Fid(7, 1, 0)] = preview;
    mgr.Init(world, false, &hooks);
    EXPECT_EQ(mgr.GetOperator(7)->GetSelectedIndex(0), 5);
    EXPECT_EQ(mgr.GetOperator(7)->GetSelectedIndex(1), 2);
    EXPECT_EQ(mgr.GetOperator(7)->GetSelectedIndex(2), 0);
}

}  // namespace furniture_selected_data_manager_test
}  // namespace
}  // namespace storyworld
