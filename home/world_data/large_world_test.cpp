// The generated world of 16 times the sample's area streamed whole once: every
// block loads from its area file and holds each of its objects exactly once.
#include <gtest/gtest.h>

#include <set>
#include <unordered_map>

#include "content/requests/testing/requests_fixture.h"
#include "home/world_data/testing/large_home_world.h"
#include "home/world_data/world_data.h"
#include "runtime/core/main_thread_task_manager.h"
#include "runtime/core/singleton.h"

namespace home {
namespace {
namespace large_world_test {

// The world is a fixture member and so is destroyed only after TearDown has run; Dispose therefore
// comes before the base teardown, while the request system it loads through is still up.
class LargeWorld : public AssetBundleMgr::testing::RequestsTest {
protected:
    void SetUp() override {
        RequestsTest::SetUp();
        package.AddBundle("home", world_testing::LargeWorldFiles());
        Open();
    }
    void TearDown() override {
        world.Dispose();
        RequestsTest::TearDown();
    }
    WorldData world;
};

TEST_F(LargeWorld, EveryBlockLoadsWithEachObjectOnce) {
    // Each area is two blocks wide, so the world holds side * side blocks of 16 x 16 cells.
    constexpr int32_t side = world_testing::kLargeAreaSide * 2;  // blocks a side
    world.SetStreamHalfSize(side / 2, side / 2 + 1);
    world.Init(world_testing::kLargeWorldId, 0, 0, world_testing::LargeWorldSetting(), float2{128, 128});
    Global::Singleton::GetInstance<Global::MainThreadTaskManager>()->Update();
    ASSERT_TRUE(world.Inited());
    world.Update();
    // Loading spreads over frames, so the wait is capped at 60; the counts below mean nothing
    // until it succeeds.
    ASSERT_TRUE(FramesUntil([&] { return world.LoadAabbReady(); }, 60));

    std::set<uint64_t> ready;
    world.StreamingDataOperator().ForEachActivated([&](uint64_t id, BlockData* b) {
        if (b->BlockReady()) ready.insert(id);
    });
    // Ids go into a set, so reaching this size takes that many different blocks, not repeated
    // visits to a few.
    EXPECT_EQ(ready.size(), static_cast<size_t>(side * side));

    const int4 all{0, 0, side * 16, side * 16};
    const struct {
        ObjectBlockType kind;
        int32_t perBlock;
    } kinds[] = {{ObjectBlockType::Build, 2}, {ObjectBlockType::Terrain, 1}, {ObjectBlockType::Wall, 1}};
    for (const auto& k : kinds) {
        std::unordered_map<uint64_t, int64_t> versions;
        const auto objects = world.FindViewInstanceObjects(all, k.kind, versions);
        std::set<uint64_t> ids;
        std::unordered_map<uint64_t, int32_t> perBlock;
        for (const auto& o : objects) {
            ids.insert(o.instanceId);
            // An object belongs to the block of its box's min corner: a corner at x = 35 gives 35
            // / 16 = column 2.
            ++perBlock[world.Setting().LogicBlockPosToBlockId({o.data.aabb.x / 16, o.data.aabb.y / 16})];
        }
        EXPECT_EQ(objects.size(), static_cast<size_t>(side * side * k.perBlock)) << static_cast<int>(k.kind);
        // Equal sizes mean that no instance id came back twice, for example from two neighbouring
        // blocks.
        EXPECT_EQ(ids.size(), objects.size()) << static_cast<int>(k.kind);
        // A block without objects never enters the map, and the loop below would pass over it
        // unnoticed; this count catches it.
        EXPECT_EQ(perBlock.size(), static_cast<size_t>(side * side)) << static_cast<int>(k.kind);
        for (const auto& [block, n] : perBlock) EXPECT_EQ(n, k.perBlock) << block;
    }
}

}  // namespace large_world_test
}  // namespace
}  // namespace home
