#include "home/format/area_file.h"

#include <gtest/gtest.h>

#include "engine/log_console.h"
#include "home/format/home_file_writer.h"

namespace home {
namespace {
namespace area_file_test {

TEST(AreaFile, PathsOfTheAreaFiles) {
    EXPECT_EQ(AreaFile::AreaFilePath(1, true, 30007),
              "Assets/CodeGenData/IsometricEngine/Runtime/World/1/A_B_D/1000030007.bytes");
    EXPECT_EQ(AreaFile::AreaFilePath(2, false, 0), "Assets/CodeGenData/IsometricEngine/Runtime/World/2/A_B_S/1000000000.bytes");
}

TEST(AreaFile, BlocksOfEachKindByLocalIndex) {
    TerrainBlockContent terrain;
    terrain.Objects = {{0, 5, {4, 4, 6, 5}}};
    terrain.SurfaceObjectId = 99;
    terrain.HasSurface = true;
    terrain.Data = {1, 1, 3};
    terrain.Roads = {{static_cast<uint16_t>(2 << 8 | 1), {7}}};
    terrain.ForbiddenZones = {{0, 0, 1}};
    AreaContent area;
    area.TerrainDatas = {{0, 1, HomeFileWriter::TerrainBlock(terrain)}};
    area.BuildDatas = {{0, 2, HomeFileWriter::ObjectBlock({{7, 8, {0, 0, 2, 2}}, {0, 9, {2, 0, 3, 1}}})},
                       {0, 5, {}},
                       {0, 1, {1, 2, 3, 4, 5, 6, 7, 8}}};
    area.WallDatas = {{0, 0, HomeFileWriter::WallBlock({}, {{{0, 0, 4, 1}, 12}})}};
    auto file = AreaFile::Open(HomeFileWriter::AreaFile(area), 10001);
    ASSERT_TRUE(file);

    EXPECT_EQ(file->ConfiguredObjectCount(0), 3);
    auto t = file->TerrainBlock(0);
    ASSERT_TRUE(t);
    EXPECT_EQ(AreaFile::ReadObjects((*t)->Objects()), (std::vector<ObjectData>{{0, 5, {4, 4, 6, 5}}}));
    EXPECT_EQ((*t)->SurfaceObjectId(), 99u);
    EXPECT_EQ((*t)->RoadData()->Get(0)->RoadID() >> 8, 2);
    auto w = file->WallBlock(0);
    ASSERT_TRUE(w);
    EXPECT_EQ((*w)->Wallpapers()->Get(0)->WallpaperId(), 12);
    auto b = file->BuildBlock(0);
    ASSERT_TRUE(b);
    EXPECT_EQ(AreaFile::ReadObjects((*b)->Objects()).size(), 2u);

    // Past the terrain vector: no terrain, while build data still exists.
    EXPECT_FALSE(file->TerrainBlock(1));
    EXPECT_FALSE(file->WallBlock(1));
    EXPECT_EQ(file->ConfiguredObjectCount(1), 5);  // Count 5 and empty Bytes
    EXPECT_FALSE(file->BuildBlock(1));
    EXPECT_EQ(file->ConfiguredObjectCount(7), 0);

    // Bytes that are no block buffer count as no data, logged with area and index.
    engine::ScopedLogCapture log;
    EXPECT_FALSE(file->BuildBlock(2));
    EXPECT_TRUE(log.Contains("area 10001: BuildDatas[2].Bytes is not a verified ObjectBlockData buffer"));
}

// A block's count adds the entries of the three kinds at its index; a kind
// whose list ends before the index adds nothing, whichever kind that is.
TEST(AreaFile, ABlocksCountSkipsTheKindsWhoseListsEndBeforeIt) {
    AreaContent area;
    area.BuildDatas = {{0, 2, {}}, {0, 3, {}}, {0, 4, {}}};
    area.TerrainDatas = {{0, 10, {}}, {0, 20, {}}};
    area.WallDatas = {{0, 100, {}}};
    auto file = AreaFile::Open(HomeFileWriter::AreaFile(area), 1);
    ASSERT_TRUE(file);
    const int32_t expected[] = {112, 23, 4, 0};  // all three, past the walls, past walls and terrain, past all
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(file->ConfiguredObjectCount(i), expected[i]) << i;
}

TEST(AreaFile, BrokenFilesDoNotOpen) {
    const auto good = HomeFileWriter::AreaFile({{{0, 1, HomeFileWriter::ObjectBlock({{0, 1, {0, 0, 1, 1}}})}}, {}, {}});
    for (size_t n = 0; n < good.size(); ++n) {
        std::string error;
        EXPECT_FALSE(AreaFile::Open({good.begin(), good.begin() + static_cast<long>(n)}, 5, &error)) << n;
        EXPECT_EQ(error, "area 5: not a verified AreaData buffer");
    }
    // A cut inside a nested block is found when the block is read.
    auto file = AreaFile::Open(good, 5);
    ASSERT_TRUE(file);
    std::vector<uint8_t> nested = HomeFileWriter::ObjectBlock({{0, 1, {0, 0, 1, 1}}});
    nested.resize(nested.size() - 4);
    auto cut = AreaFile::Open(HomeFileWriter::AreaFile({{{0, 1, nested}}, {}, {}}), 5);
    ASSERT_TRUE(cut);
    engine::ScopedLogCapture log;
    EXPECT_FALSE(cut->BuildBlock(0));
}

}  // namespace area_file_test
}  // namespace
}  // namespace home
