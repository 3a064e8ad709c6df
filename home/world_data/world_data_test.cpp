#include "home/world_data/world_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "content/requests/testing/requests_fixture.h"
#include "runtime/core/main_thread_task_manager.h"
#include "runtime/core/singleton.h"
#include "home/world_data/testing/sample_world_setting.h"

namespace home {
namespace {
namespace world_data_test {

namespace fs = std::filesystem;

std::string SourceDir() {
    const char* dir = std::getenv("TESSILY_SOURCE_DIR");
    return dir != nullptr ? dir : ".";
}

class TestWorld final : public WorldData {
public:
    std::set<uint64_t> changed;
    bool IsChangedBlock(uint64_t id) const override { return changed.count(id) != 0; }
};

class WorldStreaming : public AssetBundleMgr::testing::RequestsTest {
protected:
    void SetUp() override {
        RequestsTest::SetUp();
        std::vector<std::pair<std::string, std::string>> files;
        const fs::path root = fs::path(SourceDir()) / "assets/home";
        for (const auto& e : fs::recursive_directory_iterator(root / "Assets")) {
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path(), std::ios::binary);
            files.emplace_back(fs::relative(e.path(), root).generic_string(),
                               std::string(std::istreambuf_iterator<char>(in), {}));
        }
        ASSERT_FALSE(files.empty());
        package.AddBundle("home", files);
        Open();
    }
    void TearDown() override {
        world.Dispose();
        RequestsTest::TearDown();
    }
    void Start(float2 at, int32_t load, int32_t unload) {
        world.SetStreamHalfSize(load, unload);
        world.Init(1, 0, 0, home::world_testing::SampleWorld1Setting(), at);
        Global::Singleton::GetInstance<Global::MainThreadTaskManager>()->Update();
        ASSERT_TRUE(world.Inited());
        world.Update();
    }
    void MoveTo(float2 p, float size = 6) {
        world.SetCenterPoint(p, size);
        world.Update();
    }
    uint64_t B(int32_t x, int32_t y) const { return world.Setting().LogicBlockPosToBlockId({x, y}); }
    std::set<uint64_t> Active() const {
        std::set<uint64_t> s;
        world.StreamingDataOperator().ForEachActivated([&](uint64_t id, BlockData*) { s.insert(id); });
        return s;
    }
    std::set<uint64_t> Kept() const {
        std::set<uint64_t> s;
        world.StreamingDataOperator().ForEachUnactivated([&](uint64_t id, BlockData*) { s.insert(id); });
        return s;
    }
    void Settle() {
        for (int i = 0; i < 3; ++i) Frame();
    }

    TestWorld world;
};

TEST_F(WorldStreaming, ScriptedPanKeepsReusesAndRecycles) {
    Start({8, 8}, 0, 1);
    EXPECT_EQ(Active(), std::set<uint64_t>{B(0, 0)});
    EXPECT_EQ(world.AreaDataManager()->LoadingCount(), 1);
    EXPECT_FALSE(world.GetActivatedBlockData(B(0, 0))->BlockReady());

    // Far away before the first area has loaded: its block goes, the loading area stays.
    MoveTo({56, 56});
    EXPECT_EQ(Active(), std::set<uint64_t>{B(3, 3)});
    EXPECT_TRUE(Kept().empty());
    EXPECT_EQ(world.RecycledBlocks(), 1);
    EXPECT_EQ(world.AreaDataManager()->Streaming().UnactivatedCount(), 1);
    EXPECT_EQ(world.AreaDataManager()->LoadingCount(), 2);
    // A record on a block that still waits for its data changes nothing.
    const auto add = ModifyData::GenerateAddData(ObjectBlockType::Build, {60, 60, 61, 61}, 1100100001ull * 10, 0, 0);
    EXPECT_EQ(world.ApplyModifyRecord(add), ObjectBlock::ModifyResult::Failed);
    Settle();
    ASSERT_TRUE(world.GetActivatedBlockData(B(3, 3))->BlockReady());
    EXPECT_TRUE(world.LoadAabbReady());

    // A move into a block that is not in memory is refused whole.
    std::unordered_map<uint64_t, int64_t> versions;
    const auto objects = world.FindViewInstanceObjects({48, 48, 64, 64}, ObjectBlockType::Build, versions);
    ASSERT_FALSE(objects.empty());
    const InstanceObjData o = objects.front();
    const auto move = ModifyData::GenerateModifyPosition(ObjectBlockType::Build, o.instanceId, o.data.aabb,
                                                         {40, o.data.aabb.y}, o.data.objectId, o.data.funcInstanceId);
    EXPECT_EQ(world.ApplyModifyRecord(move), ObjectBlock::ModifyResult::Failed);
    EXPECT_TRUE(world.GetActivatedBlockData(B(3, 3))->GetBlock(ObjectBlockType::Build)->ContainsInstanceObj(o.instanceId));

    // Inside the cache box: no pass.
    const int64_t passes = world.Passes();
    MoveTo({57, 57});
    EXPECT_EQ(world.Passes(), passes);

    // One block left: the old one is kept inside the unload box; the loaded area 0 now goes.
    MoveTo({40, 56});
    EXPECT_EQ(Active(), std::set<uint64_t>{B(2, 3)});
    EXPECT_EQ(Kept(), std::set<uint64_t>{B(3, 3)});
    EXPECT_EQ(world.AreaDataManager()->Streaming().UnactivatedCount(), 0);
    EXPECT_EQ(world.CreatedBlocks(), 3);
    // Both blocks are there now: the move goes through and keeps its instance id.
    EXPECT_EQ(world.ApplyModifyRecord(move), ObjectBlock::ModifyResult::SuccessAndSort);
    EXPECT_TRUE(world.GetActivatedBlockData(B(2, 3))->GetBlock(ObjectBlockType::Build)->ContainsInstanceObj(o.instanceId));
    EXPECT_FALSE(world.GetCacheBlockData(B(3, 3))->GetBlock(ObjectBlockType::Build)->ContainsInstanceObj(o.instanceId));

    // Back again: the kept block returns without a new one.
    BlockData* kept = world.GetCacheBlockData(B(3, 3));
    MoveTo({56, 56});
    EXPECT_EQ(Active(), std::set<uint64_t>{B(3, 3)});
    EXPECT_EQ(world.GetActivatedBlockData(B(3, 3)), kept);
    EXPECT_EQ(world.CreatedBlocks(), 3);
    EXPECT_EQ(Kept(), std::set<uint64_t>{B(2, 3)});
    // The edit survived the round trip.
    EXPECT_TRUE(world.GetCacheBlockData(B(2, 3))->GetBlock(ObjectBlockType::Build)->ContainsInstanceObj(o.instanceId));

    // A changed block outside the unload box stays until it no longer counts as changed.
    world.changed.insert(B(2, 3));
    MoveTo({8, 8});
    Settle();
    EXPECT_EQ(Active(), std::set<uint64_t>{B(0, 0)});
    EXPECT_EQ(Kept(), std::set<uint64_t>{B(2, 3)});
    world.changed.clear();
    world.ResetWorldBlockInitReady();
    world.Update();
    EXPECT_TRUE(Kept().empty());

    // A repeated pass creates and recycles nothing.
    const int64_t created = world.CreatedBlocks(), recycled = world.RecycledBlocks();
    world.ResetWorldBlockInitReady();
    world.Update();
    EXPECT_EQ(world.CreatedBlocks(), created);
    EXPECT_EQ(world.RecycledBlocks(), recycled);
    EXPECT_EQ(Active(), std::set<uint64_t>{B(0, 0)});
}

TEST_F(WorldStreaming, WindowsAtTheWorldEdgeAndTheCameraFactor) {
    Start({8, 8}, 1, 2);
    struct Case {
        const char* what;
        float2 at;
        float size;
        int4 load, unload;
    };
    const Case cases[] = {
        {"clamped at 0", {8, 8}, 6, {0, 0, 32, 32}, {0, 0, 48, 48}},
        {"clamped at the world's last block", {56, 56}, 7, {32, 32, 64, 64}, {16, 16, 64, 64}},
        {"camera size 9 triples the radii", {24, 24}, 9, {0, 0, 64, 64}, {0, 0, 64, 64}},
    };
    for (const Case& c : cases) {
        world.ResetWorldBlockInitReady();
        MoveTo(c.at, c.size);
        EXPECT_EQ(world.LoadAABB(), c.load) << c.what;
        EXPECT_EQ(world.UnloadAABB(), c.unload) << c.what;
        Settle();
        // Every block of the world that is active lies inside it; none past its edge.
        for (uint64_t id : Active()) {
            const int4 box = world.Setting().BlockIdToLogicGridAABB(id);
            EXPECT_TRUE(box.x >= 0 && box.y >= 0 && box.z <= 64 && box.w <= 64) << c.what;
        }
    }
    EXPECT_EQ(Active().size(), 16u);  // the whole world at camera size 9
    EXPECT_TRUE(world.LoadAabbReady());
    const int32_t side = world.LoadAABB().z - world.LoadAABB().x;
    const int32_t s = side / 8;
    EXPECT_EQ(world.CacheAabb(), (int4{24 - s, 24 - s, 24 + s, 24 + s}));
}

// A pass over the same blocks (the centre moving inside one load window, as a
// drag's edge scroll moves it every frame) keeps the set and its version; a
// window with other blocks changes both, and coming back finds the kept blocks.
TEST_F(WorldStreaming, APassOverTheSameBlocksKeepsTheSetsVersion) {
    Start({24, 24}, 1, 2);
    Settle();
    const std::set<uint64_t> blocks = Active();
    ASSERT_EQ(blocks.size(), 9u);
    const uint64_t stamp = world.BlockStateStamp(), areas = world.AreaDataManager()->Streaming().ActivationVersion();
    const int64_t passes = world.Passes(), created = world.CreatedBlocks();
    // Past the cache box, in the same block, and back: two passes over the same blocks and areas.
    for (const float2 at : {float2{31, 31}, float2{24, 24}}) {
        MoveTo(at);
        EXPECT_EQ(Active(), blocks);
        EXPECT_EQ(world.BlockStateStamp(), stamp);
        EXPECT_EQ(world.AreaDataManager()->Streaming().ActivationVersion(), areas);
        EXPECT_TRUE(world.LoadAabbReady());
    }
    EXPECT_EQ(world.Passes(), passes + 2);
    MoveTo({40, 40});
    EXPECT_NE(Active(), blocks);
    const uint64_t moved = world.BlockStateStamp();
    EXPECT_NE(moved, stamp);
    MoveTo({24, 24});
    EXPECT_EQ(Active(), blocks);
    EXPECT_NE(world.BlockStateStamp(), moved);
    EXPECT_EQ(world.CreatedBlocks(), created + 5);  // the five blocks of row and column 3
    EXPECT_EQ(Kept().size(), 5u);
}

TEST_F(WorldStreaming, SmallBlocksMakeTheCacheTheLoadBox) {
    WorldData tiny;
    WorldSettingData d = home::world_testing::SampleWorld1Setting();
    d.gridCountSize = 4;  // a one-block load window is 4 cells: no cache margin
    tiny.SetStreamHalfSize(0, 0);
    tiny.Init(9, 0, 0, d, float2{5, 5});
    Global::Singleton::GetInstance<Global::MainThreadTaskManager>()->Update();
    tiny.Update();
    EXPECT_EQ(tiny.LoadAABB(), (int4{4, 4, 8, 8}));
    EXPECT_EQ(tiny.CacheAabb(), tiny.LoadAABB());
    tiny.Dispose();
}

TEST_F(WorldStreaming, ADisposedWorldDoesNotFinishItsStart) {
    WorldData w;
    w.Init(1, 0, 0, home::world_testing::SampleWorld1Setting());
    w.Dispose();
    Global::Singleton::GetInstance<Global::MainThreadTaskManager>()->Update();
    EXPECT_FALSE(w.Inited());
}

TEST_F(WorldStreaming, AStartThatFailsIsKeptAndStreamsNothing) {
    struct FailingWorld final : WorldData {
        void InitInternal(int64_t, int64_t) override { throw std::runtime_error("no room table"); }
    } w;
    w.Init(1, 0, 0, home::world_testing::SampleWorld1Setting());
    Global::Singleton::GetInstance<Global::MainThreadTaskManager>()->Update();
    EXPECT_TRUE(w.InitFailed());
    EXPECT_FALSE(w.Inited());
    w.Update();
    EXPECT_EQ(w.CreatedBlocks(), 0);
    EXPECT_TRUE(log_.Contains("WorldData 1: start failed: no room table"));
}

}  // namespace world_data_test
}  // namespace
}  // namespace home
