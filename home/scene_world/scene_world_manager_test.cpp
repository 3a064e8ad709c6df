/*
 * Checks SceneWorldManager at two levels. The plain tests build a bare manager, or call its static
 * comparison, and feed it through public hooks such as blockBytesById and ownedBuildData. The
 * fixture tests load a scene with a main world and a room world, then check which one is current,
 * where it is centred and how far setup got.
 */
#include "home/scene_world/scene_world_manager.h"

#include <gtest/gtest.h>

#include "home/format/home_file_writer.h"
#include "home/scene_world/testing/home_scene_fixture.h"
#include "home/tables/building_summary_initial_manager.h"
#include "home/world_data/testing/recording_owned_build_data_manager.h"

namespace home {
namespace {

using scene_testing::HomeSceneTest;

TEST(SceneWorldManagerTest, TableManagersAreMadeOnceAndOnlyOnUse) {
    SceneWorldManager m;
    m.OnDestroy();  // nothing made yet, nothing to dispose
    auto* a = m.GetWallpaperStyleManager();
    EXPECT_EQ(m.GetWallpaperStyleManager(), a);
    auto* b = m.GetObjectSizeInfoManager();
    EXPECT_EQ(m.GetObjectSizeInfoManager(), b);
    EXPECT_EQ(m.GetFmBuildManager(), m.GetFmBuildManager());
    m.OnDestroy();
    EXPECT_EQ(m.GetSceneWorldController(), nullptr);
}

// World 1 asks manager 1, while worlds 2 and 3 both ask manager 2 under their own block ids.
TEST(SceneWorldManagerTest, ServerBlockBytesAskTheMainManagerOnlyForWorldOne) {
    SceneWorldManager m;
    // No callback is set yet, and calling an empty std::function would throw, so the manager has
    // to answer nullopt by itself.
    EXPECT_EQ(m.GetServerBlockBytes(1, 5), std::nullopt);
    std::vector<std::pair<int32_t, uint64_t>> asked;
    m.blockBytesById = [&](int32_t manager, uint64_t id) -> std::optional<std::vector<uint8_t>> {
        asked.emplace_back(manager, id);
        // Manager 2 answers nothing here, so the recorded list also proves that a miss is not
        // retried with manager 1.
        if (manager == 2) return std::nullopt;
        return std::vector<uint8_t>{1, 2};
    };
    EXPECT_EQ(m.GetServerBlockBytes(1, 11), (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(m.GetServerBlockBytes(2, 12), std::nullopt);
    EXPECT_EQ(m.GetServerBlockBytes(3, 13), std::nullopt);
    EXPECT_EQ(asked, (std::vector<std::pair<int32_t, uint64_t>>{{1, 11}, {2, 12}, {2, 13}}));
}

TEST(FixOldGuideBuildingTest, CaseTable) {
    auto owned = [](uint32_t config, bool warehouse) {
        BuildObjectDetailStruct d;
        d.objectConfigId = config;
        d.warehouse = warehouse;
        d.roomId = warehouse ? BuildObjectDetailStruct::kWarehouseRoomId : -1;
        return d;
    };
    // The bounds and function id are fixed values, so the loop below can check that they reach the
    // added details.
    auto row = [](uint32_t config, bool warehouse) {
        BuildingSummaryRow r;
        r.ObjectConfigId = config;
        r.Warehouse = warehouse;
        r.MinX = 1, r.MinY = 2, r.MaxX = 3, r.MaxY = 4, r.RoomId = -1, r.FunctionId = 7;
        return r;
    };
    // del lists owned ids matched by a layout row, toWarehouse the placed ones left over. In the
    // first case id 2 is already stored and so appears in neither list.
    struct Case {
        const char* name;
        std::vector<BuildObjectDetailStruct> owned;  // ids 1, 2, ... in order
        std::vector<BuildingSummaryRow> layout;
        std::vector<uint32_t> del, toWarehouse;
    };
    const std::vector<Case> cases = {
        {"an empty layout moves every placed building", {owned(10, false), owned(11, true), owned(12, false)}, {}, {}, {1, 3}},
        {"two rows take two instances, the first owned first",
         {owned(10, false), owned(20, false), owned(10, false), owned(10, false)},
         {row(10, false), row(10, false)},
         {1, 3},
         {2, 4}},
        {"a warehouse row takes a stored instance, never a placed one",
         {owned(10, false), owned(10, true)},
         {row(10, true)},
         {2},
         {1}},
        {"a row the player does not own only adds", {owned(10, false)}, {row(99, false)}, {}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world_testing::RecordingOwnedBuildDataManager data;
        for (const auto& d : c.owned) data.Put(d);
        BuildingSummaryInitialManager layout;
        layout.Load(HomeFileWriter::BuildingSummary(c.layout));
        const FixOldGuideBuildingResult r = SceneWorldManager::FixOldGuideBuilding(data, layout);
        EXPECT_EQ(r.delInsIDs, c.del);
        EXPECT_EQ(r.removeToWarehouseInsIDs, c.toWarehouse);
        // One detail is added per row, in row order, even for config 99, which is not owned.
        // ASSERT stops here on a mismatch because the loop indexes addDetails by the layout's
        // size.
        ASSERT_EQ(r.addDetails.size(), c.layout.size());
        for (size_t i = 0; i < c.layout.size(); ++i) {
            EXPECT_EQ(r.addDetails[i].objectConfigId, c.layout[i].ObjectConfigId);
            EXPECT_EQ(r.addDetails[i].warehouse, c.layout[i].Warehouse);
            EXPECT_EQ(r.addDetails[i].functionId, 7u);
            EXPECT_EQ(r.addDetails[i].maxY, 4);
        }
    }
}

// The failure is kept in the task, which is complete on return, and is thrown only when Result()
// is read.
TEST(FixOldGuideBuildingTest, AScriptSideFailureFaultsTheTask) {
    world_testing::RecordingOwnedBuildDataManager data;
    data.failing = "GetBuildAllDataByWarehouse";
    SceneWorldManager m;
    m.ownedBuildData = &data;
    auto task = m.FixOldGuideBuildingDataAsync();
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_THROW(task.Result(), std::runtime_error);
}

TEST_F(HomeSceneTest, TheCurrentWorldFollowsTheRoomId) {
    EXPECT_EQ(Manager().GetCurrentWorld(), nullptr);
    EXPECT_EQ(Manager().GetMainWorld(), nullptr);
    Enter(0);
    EXPECT_EQ(Manager().GetMainWorld(), main);
    EXPECT_EQ(Manager().GetSubWorld(), room);
    EXPECT_EQ(Manager().GetCurrentWorld(), room);
    // Room id -1 selects the main world; 0 is already a room.
    controller->Switch(-1);
    EXPECT_EQ(Manager().GetCurrentWorld(), main);
}

TEST_F(HomeSceneTest, SetupWorldAfterClearInterfaceDoesNothing) {
    LoadScene();
    Manager().ClearInterface();
    Manager().SetupWorld(kUser, 0, -1);
    EXPECT_EQ(main->ReachedStep(), IsometricSceneBase::InitStep::None);
    EXPECT_EQ(main->DynamicWorld(), nullptr);
}

TEST_F(HomeSceneTest, TheMainWorldStartsAtTheBeginPointGiven) {
    struct Case {
        std::optional<float2> begin;
        float2 centre;
    };
    // An absent begin point falls back to (32, 32), whereas an explicit (0, 0) is honoured, so
    // zero can't stand for "not given".
    for (const Case& c : {Case{std::nullopt, {32, 32}}, Case{float2{0, 0}, {0, 0}}, Case{float2{10, 20}, {10, 20}}}) {
        LoadScene();
        Manager().MainWorldBeginPoint = c.begin;
        Manager().SetupWorld(kUser, 0, -1);
        EXPECT_EQ(main->DynamicWorld()->WorldData()->CenterPoint(), c.centre);
        // The room world always starts at (0, 0).
        EXPECT_EQ(room->DynamicWorld()->WorldData()->CenterPoint(), (float2{0, 0}));
        // Every case sets up its own scene, so the last one is destroyed and a step run before the
        // next load.
        DestroyScene();
        Step();
    }
}

}  // namespace
}  // namespace home
