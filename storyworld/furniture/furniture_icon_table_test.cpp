/*
 * Builds one area with a slot whose nine styles cover the different ways of obtaining furniture,
 * then checks which of them the icon table offers. The fixture writes the gift, upgrade and group
 * tables first, starts the gift manager on them, and only then opens the icon table. Offered runs
 * one query on that slot, and the tests change gifts, slot state or modules between queries. In
 * the expected triples the first number is the style's place in the group and the second the tip,
 * where -1 marks a style that needs no unlocking.
 */
#include "storyworld/furniture/furniture_icon_table.h"

#include <gtest/gtest.h>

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
namespace furniture_icon_table_test {

using testing::MemoryWorld;

// Writes the ids as a JSON array, so {5, 6} becomes [5,6] and an empty list [].
std::string Join(const std::vector<int64_t>& v) {
    std::string s;
    for (auto x : v) s += (s.empty() ? "" : ",") + std::to_string(x);
    return "[" + s + "]";
}

class IconTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::LogConsole::SetEcho(false);
        // Must come before the first GetInstance, or gifts acquired in an earlier test would still
        // count.
        Global::Singleton::ResetForTests();
        storage::UserDataFolder::Set("/acct");
        auto& area = world.AddArea(4, 3, {2, 3, 5, 6, 7, 8, 9});
        P = world.Fid(4, 0, 2), A = world.Fid(4, 0, 3), B = world.Fid(4, 0, 5), C = world.Fid(4, 0, 6), D = world.Fid(4, 0, 7);
        U1 = world.Fid(4, 0, 8), U2 = world.Fid(4, 0, 9), X = world.Fid(4, 0, 10), S1 = world.Fid(4, 0, 3, 1);
        area.AddFid(S1, 0);  // a style shown only in the slot's state 1
        Put("FurnitureUpgradeTable", GiftFurnitureManager::GiftFurnitureUpgradeTableName,
            "{ \"FurnitureUpgradeGroupID\": 9, \"FurnitureID\": " + Join({U1, U2}) + " }");
        auto gift = [](int id, std::vector<int64_t> fids, int preview, std::string groups = "[]", std::string levels = "[]") {
            // Every gift has tip 77, so a 77 in a result can only come from a preview.
            return "{ \"FurnitureGiftID\": " + std::to_string(id) + ", \"FurnitureIDs\": " + Join(fids) +
                   ", \"FurnitureUpgradeGroupIDs\": " + groups + ", \"FurnitureUpgradeLevels\": " + levels +
                   ", \"ThreeInOnePreview\": " + std::to_string(preview) + ", \"ThreeInOneUnlockTipsID\": 77 }";
        };
        // Gifts 303 and 304 carry no furniture of their own; they stand for levels 1 and 2 of
        // upgrade group 9.
        Put("GiftFurnitureTable", GiftFurnitureManager::GiftFurnitureTableName,
            gift(300, {A}, 1) + "," + gift(301, {B}, 2) + "," + gift(302, {C}, 1) + "," + gift(303, {}, 1, "[9]", "[1]") + "," +
                gift(304, {}, 1, "[9]", "[2]"));
        // Types pair with styles by position: D has type 5 but no gift, X has type 7, outside the
        // handled range. The second group lists two types for one style, for the short group test.
        Put("RunTimeFnInfo", "Fn/w1a4.bin",
            "{ \"FNId\": " + std::to_string(world.Fid(4, 0, 0)) + ", \"FId\": " + Join({P, A, B, C, D, U1, U2, X, S1}) +
                ", \"GivingType\": [0, 1, 2, 3, 5, 4, 4, 7, 0] }, { \"FNId\": " + std::to_string(world.Fid(4, 1, 0)) +
                ", \"FId\": " + Join({world.Fid(4, 1, 2)}) + ", \"GivingType\": [0, 0] }");
        gifts = Global::Singleton::GetInstance<GiftFurnitureManager>();
        gifts->Initialize(false, folder.manager);
        GiftFurnitureManager::currentWorld = {&world, nullptr, nullptr, nullptr};
        icons.Init(tables::KeptTable<FIDConfig::RunTimeFnInfo>::Open(folder.manager, "Fn/w1a4.bin"));
    }
    void TearDown() override {
        icons.Dispose();
        Global::Singleton::GetInstance<storage::IntArray2DataManager>()->ClearAllData();
        // currentWorld is static and points at the fixture's world, so it is emptied before that
        // world is destroyed.
        GiftFurnitureManager::currentWorld = {};
        Global::Singleton::ResetForTests();
    }
    void Put(const char* root, const char* name, const std::string& rows) {
        testing::PutTable(folder, root, name, rows, std::string(root) == "RunTimeFnInfo" ? "FnGroupInfos" : "Data");
    }
    std::vector<Int3> Offered(bool taskOnly, int32_t previewGift, bool all, std::vector<int32_t>* giftIds = nullptr) {
        std::vector<Int3> out;
        std::vector<int32_t> ids;
        // Group index 5 is arbitrary but not 0, so the tests see that it reaches z.
        icons.GetValidFnIconList(icons.GetFnInfoHandle(world.Fid(4, 0, 0)), 5, out, ids, taskOnly, previewGift, all);
        if (giftIds) *giftIds = ids;
        return out;
    }

    MemoryWorld world{1, 8};
    tables::testing::TableFolder folder;
    std::shared_ptr<GiftFurnitureManager> gifts;
    FurnitureIconTable icons;
    int64_t P, A, B, C, D, U1, U2, X, S1;
};

TEST_F(IconTableTest, StylesOfferedByHowTheyAreObtained) {
    ASSERT_TRUE(gifts->IsInitialized());
    ASSERT_NE(icons.GetFnInfoHandle(world.Fid(4, 0, 0)), nullptr);
    EXPECT_EQ(icons.GetFnInfoHandle(world.Fid(4, 2, 0)), nullptr);
    // Before any gift: the plain style, the previewable gift style that allows it, the group's level 1 as a preview.
    engine::ScopedLogCapture cap;
    // A and C may be previewed, B's gift has preview 2. U1 is the current level, so U2 is left
    // out; D and X drop out as they have no gift or an unknown type.
    EXPECT_EQ(Offered(false, 0, false), (std::vector<Int3>{{0, -1, 5}, {1, 77, 5}, {3, 77, 5}, {5, 77, 5}}));
    EXPECT_TRUE(cap.Contains("[Ignored icon]:fid= " + std::to_string(S1)));  // state digits the slot does not produce
    EXPECT_EQ(Offered(true, 0, false), (std::vector<Int3>{{0, -1, 5}}));
    // While gift 301 is previewed, another gift's preview is not offered.
    EXPECT_EQ(Offered(false, 301, false), (std::vector<Int3>{{0, -1, 5}}));

    gifts->Acquired(302);
    gifts->Acquired(304);  // the group moves on to its level 2
    std::vector<int32_t> ids;
    // C turns from tip 77 to -1, and U2 at index 6 takes the place of U1 at index 5. A is still
    // only a preview.
    EXPECT_EQ(Offered(false, 0, false, &ids), (std::vector<Int3>{{0, -1, 5}, {1, 77, 5}, {3, -1, 5}, {6, -1, 5}}));
    EXPECT_EQ(ids, (std::vector<int32_t>{302, 304}));

    // For their icons: every style that passes the control post check.
    EXPECT_EQ(Offered(false, 0, true).size(), 8u);
    // The slot's state 1 produces the style with state digit 1.
    world.ForceSetFnProperty(4, 0, FnPropertyType::State, 1);
    EXPECT_EQ(Offered(true, 0, false), (std::vector<Int3>{{0, -1, 5}, {8, -1, 5}}));
}

TEST_F(IconTableTest, MissingModulesAndShortGroups) {
    struct NoModules : IContentModules {
        // Nothing counts as downloaded, so the one furniture listed in the solo table, X, needs a
        // download.
        bool IsAreaDownloaded(int32_t) override { return false; }
        bool HasModule(const std::string&) override { return true; }
    };
    Put("SoloFurnitureDLCTable", SoloFurnitureDLCData::SoloFurnitureDlcName, "{ \"MainKey\": " + std::to_string(X) + ", \"DlcID\": 4 }");
    SoloFurnitureDLCExtend::DlcManager = std::make_shared<NoModules>();
    SoloFurnitureDLCExtend solo;
    solo.Init(folder.manager);
    GiftFurnitureManager::currentWorld.solo = &solo;
    // The 8 styles of the full icon list less X.
    EXPECT_EQ(Offered(false, 0, true).size(), 7u);
    SoloFurnitureDLCExtend::DlcManager.reset();
    // solo is a local object, so the static pointer to it must be cleared before it goes.
    GiftFurnitureManager::currentWorld.solo = nullptr;
    solo.Dispose();

    engine::ScopedLogCapture cap;
    std::vector<Int3> out;
    std::vector<int32_t> ids;
    icons.GetValidFnIconList(icons.GetFnInfoHandle(world.Fid(4, 1, 0)), 0, out, ids, false, 0, false);
    // The second type is cut off, leaving the one style and a single logged error.
    EXPECT_EQ(out, (std::vector<Int3>{{0, -1, 0}}));
    EXPECT_EQ(cap.Count(engine::LogType::Error), 1u);
}

}  // namespace furniture_icon_table_test
}  // namespace
}  // namespace storyworld
