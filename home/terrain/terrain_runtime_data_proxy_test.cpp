#include "home/terrain/terrain_runtime_data_proxy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "content/requests/testing/requests_fixture.h"
#include "home/terrain/iso_world_recorder.h"
#include "home/terrain/terrain_block.h"
#include "home/terrain/terrain_road_builder.h"
#include "home/world/world_data.h"
#include "runtime/core/main_thread_task_manager.h"
#include "runtime/core/singleton.h"

namespace home {
namespace {
namespace terrain_runtime_data_proxy_test {

namespace fs = std::filesystem;

WorldSettingData World1() {
    WorldSettingData d;
    d.gridSize = 1;
    d.gridCountSize = 16;
    d.blockCountSize = 2;
    d.areaCountSize = {2, 2};
    d.streamLoadHalfSize = 24;
    d.streamUnloadHalfSize = 40;
    d.defaultBeginPoint = {32, 32};
    return d;
}

// The sample home's world 1 streamed in around (24, 24): its 3 x 3 blocks
// of the lower left are active and ready.
class ProxyOverWorld : public AssetBundleMgr::testing::RequestsTest {
protected:
    void SetUp() override {
        RequestsTest::SetUp();
        const char* dir = std::getenv("TESSILY_SOURCE_DIR");
        const fs::path root = fs::path(dir != nullptr ? dir : ".") / "assets/home";
        std::vector<std::pair<std::string, std::string>> files;
        for (const auto& e : fs::recursive_directory_iterator(root / "Assets")) {
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path(), std::ios::binary);
            files.emplace_back(fs::relative(e.path(), root).generic_string(),
                               std::string(std::istreambuf_iterator<char>(in), {}));
        }
        ASSERT_FALSE(files.empty());
        package.AddBundle("home", files);
        Open();
        world.SetStreamHalfSize(24, 40);
        world.Init(1, 0, 0, World1(), float2{24, 24});
        Global::Singleton::GetInstance<Global::MainThreadTaskManager>()->Update();
        world.Update();
        for (int i = 0; i < 4; ++i) Frame();
        IsoWorldRecorder::SetEnabled(true);
        IsoWorldRecorder::Clear();
    }
    void TearDown() override {
        IsoWorldRecorder::SetEnabled(false);
        IsoWorldRecorder::Clear();
        world.Dispose();
        RequestsTest::TearDown();
    }
    WorldData world;
};

TEST_F(ProxyOverWorld, WritesMarkTheBlockAndJournalTheirLines) {
    TerrainRuntimeDataProxy proxy(world);
    const uint64_t id = proxy.LogicGridToBlockId({18, 2});
    ASSERT_NE(world.GetActivatedBlockData(id), nullptr);
    proxy.SetRoadID({18, 2}, 0x3321);
    proxy.SetRoadUV({18, 2}, {1, 2});
    proxy.SetSurfaceType({18, 2}, 3);
    EXPECT_EQ(proxy.GetRoadID({18, 2}), 0x3321);
    EXPECT_EQ(proxy.GetRoadID({19, 3}, 0), 0x3321);  // the road cell of (19, 3)
    const auto& lines = IsoWorldRecorder::Lines();
    ASSERT_EQ(lines.size(), 3u);
    const std::string b = std::to_string(id);
    EXPECT_NE(lines[0].find("] SetRoadID logicGrid:(18, 2) roadID:13089  _changeBlockId:" + b), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find("] SetRoadUV logicGrid:(18, 2) _changeBlockId:" + b), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("] SetSurfaceType logicGrid:(18, 2) surfaceType:Grass _changeBlockId:" + b),
              std::string::npos)
        << lines[2];
    EXPECT_EQ(world.ChangeBlockIds().count(id), 1u);
}

TEST_F(ProxyOverWorld, UnloadedCellsGiveDefaultsAndMarkNothing) {
    TerrainRuntimeDataProxy proxy(world);
    const int2 far{500, 500};
    EXPECT_EQ(proxy.GetSurfaceType(far.x, far.y, 7), 7);
    EXPECT_EQ(proxy.GetRoadID(far), 0);
    EXPECT_TRUE(proxy.GetRoadUV(far).empty());
    EXPECT_EQ(proxy.GetRoadMainType(far), 0);
    EXPECT_FALSE(proxy.GetBlockUVData(proxy.LogicGridToBlockId(far)));
    world.ClearChangeBlockIds();
    proxy.SetRoadID(far, 0x0121);
    proxy.SetSurfaceType(far, 1);
    proxy.SetRoadObjectTypeID(far, 3);
    EXPECT_TRUE(world.ChangeBlockIds().empty());
    EXPECT_TRUE(IsoWorldRecorder::Lines().empty());
}

}  // namespace terrain_runtime_data_proxy_test
}  // namespace
}  // namespace home
