/*
 * Tests which objects SceneWorldManager makes, asks and hands out. The first two tests use a bare
 * manager on the stack; the others use HomeSceneTest, which supplies the manager, the controller
 * and the main and room worlds.
 */
#include "home/scene/scene_world_manager.h"

#include <gtest/gtest.h>

#include "home/scene/testing/home_scene_fixture.h"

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

TEST(SceneWorldManagerTest, ServerBlockBytesAskTheMainManagerOnlyForWorldOne) {
    SceneWorldManager m;
    // With no callback set the answer is nullopt; calling the empty std::function would throw.
    EXPECT_EQ(m.GetServerBlockBytes(1, 5), std::nullopt);
    std::vector<std::pair<int32_t, uint64_t>> asked;
    m.blockBytesById = [&](int32_t manager, uint64_t id) -> std::optional<std::vector<uint8_t>> {
        asked.emplace_back(manager, id);
        if (manager == 2) return std::nullopt;
        return std::vector<uint8_t>{1, 2};
    };
    EXPECT_EQ(m.GetServerBlockBytes(1, 11), (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(m.GetServerBlockBytes(2, 12), std::nullopt);
    EXPECT_EQ(m.GetServerBlockBytes(3, 13), std::nullopt);
    // World 1 asks manager 1 and the other worlds ask manager 2, so the request for world 3, block
    // 13 is recorded as {2, 13}.
    EXPECT_EQ(asked, (std::vector<std::pair<int32_t, uint64_t>>{{1, 11}, {2, 12}, {2, 13}}));
}

TEST_F(HomeSceneTest, TheCurrentWorldFollowsTheRoomId) {
    EXPECT_EQ(Manager().GetCurrentWorld(), nullptr);
    EXPECT_EQ(Manager().GetMainWorld(), nullptr);
    // Room id 0 makes the room world the current one while the main world stays reachable; -1
    // switches back.
    Enter(0);
    EXPECT_EQ(Manager().GetMainWorld(), main);
    EXPECT_EQ(Manager().GetSubWorld(), room);
    EXPECT_EQ(Manager().GetCurrentWorld(), room);
    controller->Switch(-1);
    EXPECT_EQ(Manager().GetCurrentWorld(), main);
}

TEST_F(HomeSceneTest, SetupWorldAfterClearInterfaceDoesNothing) {
    LoadScene();
    // SetupWorld then has no controller to work through, so the main world must stay at step None.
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
    // The second case tells an explicit (0, 0) from no point at all: without a point the centre is
    // (32, 32), with the origin given it must stay there.
    for (const Case& c : {Case{std::nullopt, {32, 32}}, Case{float2{0, 0}, {0, 0}}, Case{float2{10, 20}, {10, 20}}}) {
        LoadScene();
        Manager().MainWorldBeginPoint = c.begin;
        Manager().SetupWorld(kUser, 0, -1);
        EXPECT_EQ(main->DynamicWorld()->WorldData()->CenterPoint(), c.centre);
        // The room world always starts at (0, 0).
        EXPECT_EQ(room->DynamicWorld()->WorldData()->CenterPoint(), (float2{0, 0}));
        DestroyScene();
        Step();
    }
}

}  // namespace
}  // namespace home
