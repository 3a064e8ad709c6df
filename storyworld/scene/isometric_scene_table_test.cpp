// A world's tables in one batch: the area configuration, the default and
// per-area fid tables, branch rooms, music draws, and the damaged cases.

#include "storyworld/scene/isometric_scene_table.h"

#include <gtest/gtest.h>

#include "engine/log_console.h"
#include "storyworld/furniture/furniture_icon_table.h"
#include "storyworld/navigation/navigation_map_manager.h"
#include "storyworld/scene/id_generator.h"
#include "storyworld/testing/config_tables.h"
#include "storyworld/testing/scene_tables.h"
#include "storyworld/testing/task_area_tables.h"

namespace storyworld {
namespace {
namespace scene_table_test {

using U = IsometricSceneUtility;

class SceneTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::PutTable(folder, "AreaConfigTable", "Area/World2.bin",
                          R"({"AreaID": 10201, "FurnitureLocation": "FIDConfig/W02A01", "BGM": [7, 8, 9], "BGMWeight": [1, 1, 1],
                               "IsNavDefaultExist": true, "MainMapIDs": [4], "Click": "ClickArea1", "FurnitureRG": "RG/W02A01"},
                              {"AreaID": 10202, "FurnitureLocation": ""},
                              {"AreaID": 10203, "FurnitureLocation": "FIDConfig/W02A03", "BGM": [5, 6]},
                              {"AreaID": 10201, "FurnitureLocation": "FIDConfig/Other"},
                              {"AreaID": 10204, "FurnitureLocation": "FIDConfig/Missing"},
                              {"AreaID": 10209, "FurnitureLocation": "FIDConfig/W02A01"})");
        testing::PutArea(folder, "FurnitureID_W02", 2, 0, 1, {U::CreateFid(2, 0, 1, 0, 1, 0)});
        testing::PutArea(folder, "FIDConfig/W02A01", 2, 1, 3, {U::CreateFid(2, 1, 1, 0, 1, 0), U::CreateFid(2, 1, 1, 2, 1, 0)});
        testing::PutArea(folder, "FIDConfig/W02A03", 2, 3, 2, {U::CreateFid(2, 3, 1, 1, 1, 0)});
    }
    std::unique_ptr<IsometricSceneTable> Load(int32_t room = 0, bool branch = false, bool ready = true,
                                              std::optional<std::string> location = "Area/World2") {
        auto t = std::make_unique<IsometricSceneTable>(2, room, branch, &nav, folder.manager, location);
        EXPECT_EQ(testing::LoadBatch({t.get()}), ready);
        return t;
    }

    tables::testing::TableFolder folder;
    engine::ScopedLogCapture log;
    NavigationMapManager nav{folder.manager};
};

TEST_F(SceneTableTest, OneBatchBuildsEveryAreaTable) {
    auto t = Load();
    ASSERT_EQ(t->Length(), 7);  // six rows and the world default
    EXPECT_EQ(t->Item(0)->Item(U::CreateFid(2, 0, 1, 0, 1, 0)), 0);
    const IsometricAreaTable* a1 = t->Item(1);
    ASSERT_TRUE(a1 && a1->Initialized);
    EXPECT_EQ(a1->FidSet.FnCount, 3);
    EXPECT_EQ(a1->FidSet.FidBase, U::CreateFid(2, 1, 0, 0, 0, 0));
    EXPECT_EQ(a1->Item(U::CreateFid(2, 1, 1, 2, 1, 0)), 1);
    EXPECT_EQ(a1->GetFidInfo(U::CreateFid(2, 1, 1, 2, 1, 0))->FNodeId, 2);
    EXPECT_EQ(a1->ClickPrefab, "ClickArea1.prefab");
    EXPECT_EQ(t->RenderGridName(1), "RG/W02A01.bin");
    EXPECT_EQ(t->RenderGridName(3), "");
    // An empty location gives an uninitialised table; a missing file the same.
    ASSERT_NE(t->Item(2), nullptr);
    EXPECT_FALSE(t->Item(2)->Initialized);
    ASSERT_NE(t->Item(4), nullptr);
    EXPECT_EQ(t->Item(4)->Item(U::CreateFid(2, 4, 1, 0, 1, 0)), -1);
    EXPECT_EQ(t->Item(5), nullptr);
    EXPECT_EQ(t->Item(-1), nullptr);
    // Area 9 is past the rows: named in the log and given no table.
    EXPECT_EQ(t->Item(9), nullptr);
    EXPECT_TRUE(log.Contains("10209"));
    // The repeated 10201 row warns once and keeps the first row.
    size_t repeats = 0;
    for (const auto& l : log.Lines()) repeats += l.text.find(tables::AreaConfigIndex::kRepeatWarning) != std::string::npos;
    EXPECT_EQ(repeats, 1u);
    EXPECT_EQ(nav.AreaNavIsDefaultExist.at(10201), true);
    EXPECT_EQ(nav.SceneToMainMapRelation.at(10201), std::vector<int32_t>{4});
    EXPECT_TRUE(t->GetUseDefineArea(6));
    EXPECT_FALSE(t->GetUseDefineArea(5));
}

TEST_F(SceneTableTest, BranchRoomReadsOnlyItsRow) {
    auto t = Load(3, true);
    ASSERT_EQ(t->Length(), 7);
    ASSERT_NE(t->Item(0), nullptr);  // the world defaults still load
    EXPECT_TRUE(t->Item(0)->Initialized);
    ASSERT_NE(t->Item(3), nullptr);
    EXPECT_EQ(t->Item(3)->Item(U::CreateFid(2, 3, 1, 1, 1, 0)), 0);
    for (int32_t a : {1, 2, 4}) EXPECT_EQ(t->Item(a), nullptr) << a;
}

TEST_F(SceneTableTest, MusicDraws) {
    auto t = Load();
    int32_t draw = 2;
    t->RandomRange = [&](int32_t bound) {
        EXPECT_GT(bound, draw);
        return draw;
    };
    EXPECT_EQ(t->RangeBGM(1), 9);  // weights 1, 1, 1 drawing 2: the third
    draw = 1;
    EXPECT_EQ(t->RangeBGM(3), 6);  // no weights: drawn evenly among the ids
    EXPECT_EQ(t->RangeBGM(2), 0);  // no music
    EXPECT_EQ(t->PlayBGMId(false, 3), 8);
    // Room numbers come from downloaded tables: outside the array, logged, no change.
    log.Clear();
    EXPECT_EQ(t->RangeBGM(17), 0);
    EXPECT_EQ(t->RangeBGM(-1), 0);
    EXPECT_TRUE(log.Contains("area 17"));
    IsometricAreaTable w;
    w.SetBGM({1, 2});
    w.SetBGMWeight({2, 0});
    EXPECT_EQ(IsometricSceneTable::PickBGMIndex(w, 1), 0);
    EXPECT_EQ(IsometricSceneTable::PickBGMIndex(w, 2), -1);  // weights ran out
}

TEST_F(SceneTableTest, WorldsThatCannotLoad) {
    EXPECT_FALSE(Load(0, false, false, std::nullopt)->Initialized());
    EXPECT_FALSE(Load(0, false, false, "Area/World9")->Initialized());
    EXPECT_EQ(Load(0, false, false, "Area/World9")->Length(), 0);
    // A world number past two digits has no default table name: named in the error, not another world's.
    log.Clear();
    testing::PutTable(folder, "AreaConfigTable", "Area/World100.bin", R"({"AreaID": 20001, "FurnitureLocation": "FIDConfig/W02A01"})");
    IsometricSceneTable big(100, 0, false, nullptr, folder.manager, "Area/World100");
    EXPECT_TRUE(testing::LoadBatch({&big}));
    EXPECT_TRUE(log.Contains("world 100"));
    EXPECT_EQ(big.Item(0), nullptr);
    ASSERT_NE(big.Item(1), nullptr);
    EXPECT_TRUE(big.Item(1)->Initialized);
}

// The area's other tables come through the same batch and are read by id;
// one that fails leaves its data out and the area usable.
TEST_F(SceneTableTest, AnAreaReadsItsCoverNavigationAndIconTables) {
    const int64_t f0 = U::CreateFid(2, 1, 1, 0, 1, 0), f1 = U::CreateFid(2, 1, 1, 2, 1, 0);
    const std::string a = std::to_string(f0), b = std::to_string(f1);
    testing::PutTable(folder, "AreaConfigTable", "Area/World2Full.bin",
                      R"({"AreaID": 10201, "FurnitureLocation": "FIDConfig/Full", "Cover": "Cover/A01", "FidToCover": "Cover/F01",
                           "Navigation": "Nav/A01", "FurnitureIcon": "Icon/A01"},
                          {"AreaID": 10202, "FurnitureLocation": "FIDConfig/W02A03", "Cover": "Cover/Missing", "FurnitureIcon": "Icon/Missing"})");
    testing::PutJson(folder, "RunTimeFIDSet", "FIDConfig/Full_c.bin",
                     "{\"FidBase\":" + std::to_string(U::CreateFid(2, 1, 0, 0, 0, 0)) +
                         R"(,"FnCount":3,"FidSet":[{"FNodeId":0},{"FNodeId":2}],"FidBytes":[{"PathBase":"Home/A01/Chair"},{}],
                            "FidClickTypes":[{"Fid":)" + a + R"(},{"Fid":)" + b + R"(}],"FidCameraPoses":[{"Fid":)" + a + R"(},{"Fid":)" + b +
                         R"(}],"FidToNavObses":[{"Fid":)" + a + R"(,"ObstaclemMapIDs":[]},{"Fid":)" + b +
                         R"(,"ObstaclemMapIDs":[7,8]},{"Fid":)" + b + R"(,"ObstaclemMapIDs":[9]}]})");
    testing::PutJson(folder, "RuntimeFidPair", "FIDConfig/Full_p.bin",
                     R"({"FIdPairs":[{"Fid":)" + a + R"(,"FidIndex":0},{"Fid":)" + b + R"(,"FidIndex":1}]})");
    testing::PutJson(folder, "HomeDataCoverListBlob", "Cover/A01.bin",
                     R"({"CoverList":[{"CoverID":31,"SortingOrder":1},{"CoverID":32,"SortingOrder":2},{"CoverID":31,"SortingOrder":3}]})");
    testing::PutJson(folder, "FIDToCoversListBlob", "Cover/F01.bin", R"({"FIDToCoversList":[{"FID":)" + b + R"(,"Covers":[31,32]}]})");
    testing::PutJson(folder, "HomeNavigationDataBlob", "Nav/A01.bin", R"({"HomeObstacleMapDatas":[]})");
    testing::PutJson(folder, "RunTimeFnInfo", "Icon/A01.bin", R"({"FnGroupInfos":[{"FNId":5,"FId":[)" + a + R"(]}]})");
    auto t = Load(0, false, true, "Area/World2Full");

    const IsometricAreaTable* a1 = t->Item(1);
    ASSERT_TRUE(a1 && a1->Initialized);
    ASSERT_NE(a1->GetCover(31), nullptr);
    EXPECT_EQ(a1->GetCover(31)->SortingOrder(), 1);  // the first row of a repeated id stays
    EXPECT_EQ(a1->GetCover(32)->SortingOrder(), 2);
    EXPECT_EQ(a1->GetCover(33), nullptr);
    ASSERT_NE(a1->GetFidToCovers(f1), nullptr);
    EXPECT_EQ(a1->GetFidToCovers(f1)->Covers()->size(), 2u);
    EXPECT_EQ(a1->GetFidToCovers(f0), nullptr);
    EXPECT_NE(a1->NavigationDataTable(), nullptr);
    // Only fids with obstacle maps are listed, the first entry of a fid kept.
    EXPECT_TRUE(a1->SceneToObsMapRelation(f0).empty());
    EXPECT_EQ(std::vector<int64_t>(a1->SceneToObsMapRelation(f1).begin(), a1->SceneToObsMapRelation(f1).end()),
              (std::vector<int64_t>{7, 8}));
    ASSERT_NE(a1->FnIconTable(), nullptr);
    EXPECT_NE(a1->FnIconTable()->GetFnInfoHandle(5), nullptr);
    // Asset locations: the row's path base and the suffix; none without a path, table or known fid.
    EXPECT_EQ(IdGenerateHelper::GenerateSectionLocation(a1, f0), "Home/A01/Chair_section.bytes");
    EXPECT_EQ(IdGenerateHelper::GenerateAssetLocation(a1, f0, ".prefab"), "Home/A01/Chair.prefab");
    EXPECT_EQ(IdGenerateHelper::GenerateSectionLocation(a1, f1), std::nullopt);
    EXPECT_EQ(IdGenerateHelper::GenerateSectionLocation(a1, f0 + 1), std::nullopt);
    EXPECT_EQ(IdGenerateHelper::GenerateSectionLocation(nullptr, f0), std::nullopt);

    const IsometricAreaTable* a2 = t->Item(2);
    ASSERT_TRUE(a2 && a2->Initialized);
    EXPECT_EQ(a2->GetCover(31), nullptr);
    EXPECT_EQ(a2->FnIconTable(), nullptr);
    EXPECT_EQ(a2->NavigationDataTable(), nullptr);
    EXPECT_TRUE(log.Contains("Cover/Missing"));
    // The navigation reads the same through the scene table.
    const INavigationSceneTable& navTables = *t;
    EXPECT_TRUE(navTables.HasAreaTable(1));
    EXPECT_FALSE(navTables.HasAreaTable(5));
    EXPECT_EQ(navTables.NavigationData(1), a1->NavigationDataTable());
    EXPECT_EQ(navTables.FidToNavObs(1, f1).size(), 2u);
    EXPECT_TRUE(navTables.FidToNavObs(9, f1).empty());
    EXPECT_GT(a1->CalNativeSize(), a2->CalNativeSize());
}

}  // namespace scene_table_test
}  // namespace
}  // namespace storyworld
