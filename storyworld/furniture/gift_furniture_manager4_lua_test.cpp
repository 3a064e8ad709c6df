/*
 * Runs small Lua scripts against the bindings and checks what reaches the script, both with no
 * manager and with one loaded from tiny hand-written tables. The manager, the integer store and
 * the user folder are process-wide, so each test resets the singletons at the start, then clears
 * the stored data and resets again at the end.
 */
#include "storyworld/furniture/gift_furniture_manager4_lua.h"

#include <gtest/gtest.h>

#include "data/storage/int_array2_data_manager.h"
#include "data/storage/user_data_folder.h"
#include "engine/log_console.h"
#include "runtime/core/singleton.h"
#include "services/lua/binding/lua_binding.h"
#include "storyworld/furniture/gift_furniture_manager.h"
#include "storyworld/testing/config_tables.h"
#include "tables/table_check.h"
#include "tables/table_registry.h"
#include "tables/table_test_support.h"

namespace storyworld {
namespace {
namespace gift_furniture_manager4_lua_test {

TEST(GiftFurnitureBridge, GuardsAndForwards) {
    engine::LogConsole::SetEcho(false);
    // The first script needs a process without a manager; one left over from another test would
    // change its answers.
    Global::Singleton::ResetForTests();
    storage::UserDataFolder::Set("/acct");
    tables::testing::TableFolder folder;
    auto put = [&](const char* root, const char* name, const std::string& rows) { testing::PutTable(folder, root, name, rows); };
    // The upgrade table has no rows, so no upgrade group can influence the states checked below.
    put("FurnitureUpgradeTable", GiftFurnitureManager::GiftFurnitureUpgradeTableName, "");
    // Two ids but only one timeline, so the two lists have different bounds.
    put("GiftFurnitureTable", GiftFurnitureManager::GiftFurnitureTableName,
        "{ \"FurnitureGiftID\": 25, \"FurnitureIDs\": [10104100100200, 10104100200300], \"ThreeInOnePreview\": 1, \"Area\": 10104, "
        "\"GiftBuildTimeline\": [\"1_build\"], \"FurnitureIcon\": \"sofa\", \"FurnitureIconPath\": \"Icons\" }");
    Lua::Env env;
    InstallGiftFurnitureBindings(env);
    // Only guarded functions are called here. One that goes through Creating would make a manager
    // and end the case under test.
    auto r = env.DoString(R"(
        local G = CS.GiftFurnitureManager4Lua
        local s = G.GetGiftFurnitureState(10104100100200)
        return s[1], s[2], G.Acquired(25), G.IsInitialized(), G.GetFurnitureArea(25)
    )");
    // Stops the test here on a wrong count, since the checks below index up to r[4].
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].AsInteger(), 0);  // no manager yet
    EXPECT_EQ(r[1].AsInteger(), 0);
    EXPECT_FALSE(r[2].AsBool());
    EXPECT_FALSE(r[3].AsBool());
    EXPECT_TRUE(r[4].IsNil());

    // The bindings were installed before this manager existed, which also shows that they look it
    // up on each call.
    Global::Singleton::GetInstance<GiftFurnitureManager>()->Initialize(false, folder.manager);
    // Acquired has to run before the second state query, which expects the state after acquiring.
    // IsCanPreview gets -25 because the binding takes the absolute value and so asks about gift
    // 25.
    r = env.DoString(R"(
        local G = CS.GiftFurnitureManager4Lua
        local unlisted = G.GetGiftFurnitureState(1)
        local ok = G.Acquired(25)
        local s = G.GetGiftFurnitureState(10104100200300)
        return unlisted[1], ok, s[2], G.IsCanPreview(-25), G.GetGiftFurnitureIDsLength(25), G.GetCurBuildTimeline(25, 0),
               G.GetCurBuildTimeline(25, 3), G.GetFurnitureIcon(25), G.GetGiftFurnitureTableData(25).Area, #G.GetGiftFurnitureIDsArray(99)
    )");
    ASSERT_EQ(r.size(), 10u);
    EXPECT_EQ(r[0].AsInteger(), -1);
    EXPECT_TRUE(r[1].AsBool());
    // This is s[2], the y part, since Lua lists count from 1.
    EXPECT_EQ(r[2].AsInteger(), 2);
    EXPECT_TRUE(r[3].AsBool());
    EXPECT_EQ(r[4].AsInteger(), 2);
    EXPECT_EQ(r[5].AsString(), "1_build");
    EXPECT_EQ(r[6].AsString(), "");
    EXPECT_EQ(r[7].AsString(), "Assets/Icons/sofa.png");
    EXPECT_EQ(r[8].AsInteger(), 10104);
    // Gift 99 has no row; the binding returns an empty list rather than nil, so the # operator in
    // the script works.
    EXPECT_EQ(r[9].AsInteger(), 0);
    // Gift 25 was acquired above, so the store is emptied before the reset lets go of its
    // instance.
    Global::Singleton::GetInstance<storage::IntArray2DataManager>()->ClearAllData();
    Global::Singleton::ResetForTests();
}

// A gift row as the scripts read it: every field of the row.
TEST(GiftFurnitureBridge, TheScriptsReadEveryFieldOfAGiftRow) {
    engine::LogConsole::SetEcho(false);
    Global::Singleton::ResetForTests();
    storage::UserDataFolder::Set("/acct");
    tables::testing::TableFolder folder;
    auto put = [&](const char* root, const char* name, const std::string& rows) { testing::PutTable(folder, root, name, rows); };
    put("FurnitureUpgradeTable", GiftFurnitureManager::GiftFurnitureUpgradeTableName, "");
    // Gift 26 carries nothing but its id, which makes it the probe for absent fields.
    put("GiftFurnitureTable", GiftFurnitureManager::GiftFurnitureTableName,
        "{ \"FurnitureGiftID\": 25, \"FurnitureIDs\": [10104100100200], \"FurnitureUpgradeGroupIDs\": [3, 4], "
        "\"FurnitureUpgradeLevels\": [1, 2], \"Res_furniture\": \"sofa_res\", \"FurnitureRewardPath\": \"Reward\", "
        "\"GiftBuildTimeline\": [\"1_build\", \"2_build\"], \"PreviewCameraPos\": [1.5, 2.0], \"Area\": 10104 }, "
        "{ \"FurnitureGiftID\": 26 }");
    // The manager is loaded before the bindings are installed, the reverse of the first test; both
    // orders must work.
    Global::Singleton::GetInstance<GiftFurnitureManager>()->Initialize(false, folder.manager);
    Lua::Env env;
    InstallGiftFurnitureBindings(env);
    auto r = env.DoString(R"(
        local row = CS.GiftFurnitureManager4Lua.GetGiftFurnitureTableData(25)
        local bare = CS.GiftFurnitureManager4Lua.GetGiftFurnitureTableData(26)
        return row.ResFurniture, row.FurnitureRewardPath, table.concat(row.FurnitureUpgradeGroupIDs, ","),
               table.concat(row.FurnitureUpgradeLevels, ","), table.concat(row.GiftBuildTimeline, ","),
               table.concat(row.PreviewCameraPos, ","), row:GetFurnitureIDsArray()[1], bare:GetFurnitureIDsArray() == nil,
               bare.ResFurniture == nil and bare.FurnitureIcon == nil and bare.FurnitureRewardPath == nil, #bare.GiftBuildTimeline
    )");
    ASSERT_EQ(r.size(), 10u);
    EXPECT_EQ(r[0].AsString(), "sofa_res");
    EXPECT_EQ(r[1].AsString(), "Reward");
    EXPECT_EQ(r[2].AsString(), "3,4");
    EXPECT_EQ(r[3].AsString(), "1,2");
    EXPECT_EQ(r[4].AsString(), "1_build,2_build");
    // The trailing ".0" shows that the values arrive as floats; an integer 2 would be joined as
    // "2".
    EXPECT_EQ(r[5].AsString(), "1.5,2.0");
    // The id exceeds 32 bits, so this also checks that it is not cut short on the way to Lua.
    EXPECT_EQ(r[6].AsInteger(), 10104100100200);
    EXPECT_TRUE(r[7].AsBool()) << "none when the row has no ids";
    EXPECT_TRUE(r[8].AsBool()) << "absent texts read nil";
    // Absent timelines read as an empty list, unlike absent ids, which read as nil.
    EXPECT_EQ(r[9].AsInteger(), 0);
    Global::Singleton::GetInstance<storage::IntArray2DataManager>()->ClearAllData();
    Global::Singleton::ResetForTests();
}

}  // namespace gift_furniture_manager4_lua_test
}  // namespace
}  // namespace storyworld
