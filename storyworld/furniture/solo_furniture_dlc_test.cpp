/*
 * Checks the state of solo furniture, its default style while a module is missing, and the
 * download lists. Each test writes its own table rows and then calls Init, since the map from fid
 * to module is built there. Which modules are present is decided by the Modules fake, which starts
 * empty, so each listed fid needs a download until a test adds its module.
 */
#include "storyworld/furniture/solo_furniture_dlc.h"

#include <gtest/gtest.h>

#include <set>

#include "data/storage/archive_manager.h"
#include "data/storage/int_array2_data_manager.h"
#include "data/storage/user_data_folder.h"
#include "engine/log_console.h"
#include "runtime/core/singleton.h"
#include "storyworld/testing/config_tables.h"
#include "storyworld/testing/memory_world.h"
#include "tables/table_check.h"
#include "tables/table_registry.h"
#include "tables/table_test_support.h"

namespace storyworld {
namespace {
namespace solo_furniture_dlc_test {

using testing::MemoryWorld;

// HasModule always says no, so a fallback to the default style always writes its log line, which
// the first test looks for.
struct Modules : IContentModules {
    std::set<int32_t> present;
    bool IsAreaDownloaded(int32_t id) override { return present.count(id) > 0; }
    bool HasModule(const std::string&) override { return false; }
};

class SoloFurnitureTest : public ::testing::Test {
protected:
    void SetUp() override {
        Global::Singleton::ResetForTests();
        storage::UserDataFolder::Set("/acct");
        world.AddArea(4, 3, {2, 3, 5});
        world.AddArea(6, 2, {2, 3});
        modules = std::make_shared<Modules>();
        // DlcManager is static and shared by all instances of the class; TearDown resets it so
        // that no later test asks this fake.
        SoloFurnitureDLCExtend::DlcManager = modules;
    }
    void TearDown() override {
        // Both objects are disposed of before the integer data is cleared and the singletons are
        // reset.
        solo.Dispose();
        sel.Dispose();
        Global::Singleton::GetInstance<storage::IntArray2DataManager>()->ClearAllData();
        SoloFurnitureDLCExtend::DlcManager.reset();
        Global::Singleton::ResetForTests();
    }
    // The table as the configuration tool chain writes it, from JSON.
    void PutTable(const std::string& rows) {
        testing::PutTable(folder, "SoloFurnitureDLCTable", SoloFurnitureDLCData::SoloFurnitureDlcName, rows);
    }
    std::string Row(int64_t fid, int32_t module) {
        return "{ \"MainKey\": " + std::to_string(fid) + ", \"DlcID\": " + std::to_string(module) + " }";
    }

    MemoryWorld world{1, 8};
    tables::testing::TableFolder folder;
    std::shared_ptr<Modules> modules;
    FurnitureSelectedDataManager sel;
    SoloFurnitureDLCExtend solo;
};

TEST_F(SoloFurnitureTest, StatesAndFallback) {
    const int64_t soloFid = world.Fid(4, 1, 5);
    // The same fid is listed twice, with 77 and 99, to show which row counts. The last row has
    // state digit 1, so it is a different fid from the plain style 3 of that slot.
    PutTable(Row(soloFid, 77) + "," + Row(soloFid, 99) + "," + Row(world.Fid(4, 2, 3, 1), 78));
    solo.Init(folder.manager);
    const IsometricAreaTable& area = *world.AreaTable(4);

    EXPECT_EQ(solo.GetSoloDlcState(world.Fid(4, 0, 3)), SoloDlcState::Invalid);
    EXPECT_EQ(solo.GetSoloDlcState(soloFid), SoloDlcState::NeedDownload);  // the first row's module
    engine::ScopedLogCapture cap;
    // Style 5 of slot 1 falls back to style 2 of the same slot.
    EXPECT_EQ(solo.AdjustSoloFid4DLC(soloFid, area), world.Fid(4, 1, 2));
    EXPECT_TRUE(cap.Contains("W1A4"));
    // Not in the solo table, so it comes back unchanged without a look at the area table.
    EXPECT_EQ(solo.AdjustSoloFid4DLC(world.Fid(4, 0, 3), area), world.Fid(4, 0, 3));
    // Not listed by the area table, or listed below style 2: no furniture.
    IsometricAreaTable sparse;
    // The area table is empty, so there is no record to build a default from.
    EXPECT_EQ(solo.AdjustSoloFid4DLC(soloFid, sparse), -1);
    // Adding 77 alone is enough, which proves that the second row's 99 is never asked for.
    modules->present.insert(77);
    EXPECT_EQ(solo.GetSoloDlcState(soloFid), SoloDlcState::Ready);
    EXPECT_EQ(solo.AdjustSoloFid4DLC(soloFid, area), soloFid);

    SoloFurnitureDLCExtend none;
    tables::testing::TableFolder empty;
    none.Init(empty.manager);  // no table: everything shows as usual
    EXPECT_EQ(none.GetSoloDlcState(soloFid), SoloDlcState::Invalid);
    std::vector<Int2> out;
    // sel has not been initialised here; the call returns on the missing table before using it.
    EXPECT_FALSE(none.GetNeedDownloadDLCList(1, sel, world, &out));
}

TEST_F(SoloFurnitureTest, ModulesTheStoredChoicesNeed) {
    PutTable(Row(world.Fid(4, 1, 5), 70) + "," + Row(world.Fid(4, 2, 3), 70) + "," + Row(world.Fid(6, 0, 3), 71) + "," +
             Row(world.Fid(6, 1, 3), 72) + "," + Row(world.Fid(4, 0, 3, 1), 73));
    solo.Init(folder.manager);
    sel.Init(world, false);
    // Each choice is stored as the slot's selection, which the lists compare with the table rows.
    sel.ForceApply(world.Fid(4, 1, 5));
    sel.ForceApply(world.Fid(4, 2, 3));
    sel.ForceApply(world.Fid(6, 0, 3));
    sel.ForceApply(world.Fid(6, 1, 3));
    sel.ForceApply(world.Fid(4, 0, 3));  // listed only with state digits: never matched
    std::vector<Int2> out;
    ASSERT_TRUE(solo.GetNeedDownloadDLCList(1, sel, world, &out));
    // In the order of the table rows. Area 4 uses module 70 in two slots but appears once; area 6
    // appears twice, because its modules differ.
    EXPECT_EQ(out, (std::vector<Int2>{{4, 70}, {6, 71}, {6, 72}}));
    std::map<int32_t, int32_t> areas{{6, 5}};
    ASSERT_TRUE(solo.GetNeedDownloadDLCList(1, sel, world, areas));
    // Area 6 keeps the 5 it came with, area 4 is added with 1.
    EXPECT_EQ(areas, (std::map<int32_t, int32_t>{{4, 1}, {6, 5}}));
    EXPECT_FALSE(solo.GetNeedDownloadDLCList(1, sel, world, static_cast<std::vector<Int2>*>(nullptr)));
    std::vector<Int2> otherWorld;
    // Every row belongs to world 1, so asking for world 2 finds nothing.
    EXPECT_FALSE(solo.GetNeedDownloadDLCList(2, sel, world, &otherWorld));
}

}  // namespace solo_furniture_dlc_test
}  // namespace
}  // namespace storyworld
