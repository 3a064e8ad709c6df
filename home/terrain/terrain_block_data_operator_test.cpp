/*
 * Runs configured terrain and wall blocks through the whole path: content is written to area file
 * bytes, opened again, and loaded into a block by an operator from the factory. The fixture
 * supplies a one-area world whose settings fix the numbers used in the expectations. The cases
 * cover a full block, parts that amount to nothing, two roads on one cell, a refused surface and a
 * wall block.
 */
#include "home/terrain/terrain_block_data_operator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log_console.h"
#include "home/format/home_file_writer.h"
#include "home/terrain/terrain_block.h"
#include "home/terrain/wall_block.h"
#include "home/world_data/world_data.h"
#include "runtime/core/singleton.h"

namespace home {
namespace {
namespace terrain_block_data_operator_test {

// With 16 grid cells to a block side, local block (2, 3) starts at (2 * 16, 3 * 16) = (32, 48) and
// ends at (48, 64). The coordinates in the tests below lie within these bounds.
constexpr uint64_t kBlock = 100000000000203000ull;  // area 0, local block (2, 3)
constexpr uint32_t kElement = 23;                   // 3 + 10 * 2

// A full set of cell types, exactly as long as the reader demands; one entry fewer would be
// refused.
std::vector<uint8_t> Types() { return std::vector<uint8_t>(PersistentTerrainExtendData::BlockCellCount, 3); }
std::vector<uint64_t> Colors() { return std::vector<uint64_t>(PersistentTerrainExtendData::ColorWordsPerBlock, 1); }

class ConfiguredTerrain : public ::testing::Test {
protected:
    void SetUp() override {
        Global::Singleton::ResetForTests();
        WorldSettingData d;
        d.gridSize = 1;
        d.gridCountSize = 16;
        // Ten blocks to an area side is the factor 10 in kElement.
        d.blockCountSize = 10;
        d.areaCountSize = {1, 1};
        d.streamLoadHalfSize = 1;
        d.streamUnloadHalfSize = 2;
        d.ForbiddenZoneSize = 4;
        d.ForbiddenZoneObjectAssetId = 1234;
        world.Init(1, 0, 0, d);
    }
    void TearDown() override {
        // The world is disposed of while the singletons it was set up with still exist; they are
        // reset after it.
        world.Dispose();
        Global::Singleton::ResetForTests();
    }
    // The area file with `terrain` as the block's element and empty others.
    AreaFile Area(const TerrainBlockContent& terrain) {
        AreaContent area;
        // The lists are 24 long, so that index 23 is their last element and the ones before it
        // keep their default values.
        area.TerrainDatas.resize(kElement + 1);
        area.TerrainDatas[kElement] = {0, 1, HomeFileWriter::TerrainBlock(terrain)};
        area.WallDatas.resize(kElement + 1);
        area.WallDatas[kElement] = {0, 0, HomeFileWriter::WallBlock({}, {{{32, 48, 36, 49}, 12}})};
        auto file = AreaFile::Open(HomeFileWriter::AreaFile(area), 0);
        EXPECT_TRUE(file);
        return std::move(*file);
    }
    // The operator is requested for the block's own type, so this one helper serves both terrain
    // and wall blocks. It is given the address of the file, which the caller therefore keeps alive
    // during the call, and goes back to the factory at the end.
    void Load(ObjectBlock& block, const AreaFile& file) {
        ConfigBlockDataOperator* op =
            ConfigBlockDataOperatorFactory::CreateConfigBlockDataOperator(kBlock, block.Type(), &file, &world);
        // A failed ASSERT ends only this helper; the calling test goes on with a block that was
        // not loaded.
        ASSERT_NE(op, nullptr);
        block.OnBlockDataReady(*op);
        ConfigBlockDataOperatorFactory::RecycleConfigBlockDataOperator(op);
    }
    WorldData world;
};

TEST_F(ConfiguredTerrain, BlockReadsItsElementWithSurfaceRoadsAndZones) {
    TerrainBlockContent t;
    t.Objects = {{0, 5, {33, 49, 34, 50}}};
    t.SurfaceObjectId = 100000000;
    t.HasSurface = true;
    t.Data = Types();
    t.ColorData = Colors();
    // The road id is 7 * 256 + 0x21 = 0x0721, so the road belongs to cell 7 and is looked up by
    // that number below.
    t.Roads = {{static_cast<uint16_t>(7 << 8 | 0x21), {1, 2}}};
    t.RoadObjectTypeID = 3;
    t.ForbiddenZones = {{32, 48, 1}};
    const AreaFile file = Area(t);
    TerrainBlock block;
    const int4 bounds = world.Setting().BlockIdToLogicGridAABB(kBlock);
    ASSERT_EQ(bounds, (int4{32, 48, 48, 64}));
    block.Init(kBlock, bounds, &world, nullptr);
    Load(block, file);

    EXPECT_EQ(block.InstanceObjectCount(), 1);
    PersistentTerrainExtendData* e = block.TerrainExtendData();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->SurfaceData().GetDataLength(), PersistentTerrainExtendData::BlockCellCount);
    EXPECT_EQ(e->RoadData().GetData(7), 0x0721);
    EXPECT_EQ(e->RoadObjectTypeID(), 3);
    // The zone starts at (32, 48) and the settings give zones a size of 4, so (35, 51) is the last
    // cell inside it.
    ASSERT_EQ(e->ForbiddenZoneData().QueryPoint({35, 51}).size(), 1u);
    EXPECT_EQ(block.SurfaceInsObjData().instanceId, Utility::GetInstanceCRC64ID(100000000ull, bounds));
    EXPECT_EQ(block.ForbiddenZoneInsObjData().data.objectId, Utility::PackConfigObjectIdToObjectId(1234));
    // SetupBlock fills no road record, so its id stays 0 even though the block has a road.
    EXPECT_EQ(block.RoadInsObjData().instanceId, 0u);

    block.OnRecycle();
    EXPECT_EQ(block.TerrainExtendData(), nullptr);
    EXPECT_EQ(block.SurfaceInsObjData().instanceId, 0u);
}

// The cell types are complete but come without UV or colour words, and a road object type comes
// without roads. Neither is enough to create the extend data, so the pointer stays null and the
// surface record stays empty.
TEST_F(ConfiguredTerrain, SurfaceWithoutWordsAndEmptyRoadsGiveNoData) {
    TerrainBlockContent t;
    t.SurfaceObjectId = 9;
    t.HasSurface = true;
    t.Data = Types();
    t.RoadObjectTypeID = 3;
    const AreaFile file = Area(t);
    TerrainBlock block;
    block.Init(kBlock, world.Setting().BlockIdToLogicGridAABB(kBlock), &world, nullptr);
    Load(block, file);
    EXPECT_EQ(block.TerrainExtendData(), nullptr);
    EXPECT_EQ(block.SurfaceInsObjData().instanceId, 0u);
    block.OnRecycle();
}

TEST_F(ConfiguredTerrain, TwoRoadsOnACellKeepTheLaterAndTheBlockItsTerrain) {
    TerrainBlockContent t;
    t.SurfaceObjectId = 9;
    t.HasSurface = true;
    t.Data = Types();
    t.ColorData = Colors();
    // The ids are 1793 and 1794, and both shifted right by 8 give cell 7. The second assignment to
    // the map replaces the first, so 1794 remains.
    t.Roads = {{static_cast<uint16_t>(7 << 8 | 1), {1}}, {static_cast<uint16_t>(7 << 8 | 2), {2}}};
    t.ForbiddenZones = {{32, 48, 1}};
    const AreaFile file = Area(t);
    TerrainBlock block;
    block.Init(kBlock, world.Setting().BlockIdToLogicGridAABB(kBlock), &world, nullptr);
    Load(block, file);
    PersistentTerrainExtendData* e = block.TerrainExtendData();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->RoadData().GetData(7), 7 << 8 | 2);
    EXPECT_EQ(e->SurfaceData().GetDataLength(), PersistentTerrainExtendData::BlockCellCount);
    EXPECT_EQ(e->ForbiddenZoneData().QueryPoint({35, 51}).size(), 1u);
    block.OnRecycle();
}

TEST_F(ConfiguredTerrain, SurfaceShorterThanTheBlockIsRefusedAndLogged) {
    TerrainBlockContent shortTypes;
    shortTypes.SurfaceObjectId = 9;
    shortTypes.HasSurface = true;
    shortTypes.Data = {3, 3};
    // The colour words have their full length, which leaves the two cell types as the only reason
    // for the refusal.
    shortTypes.ColorData = Colors();
    const AreaFile file = Area(shortTypes);
    TerrainBlock block;
    block.Init(kBlock, world.Setting().BlockIdToLogicGridAABB(kBlock), &world, nullptr);
    std::vector<std::string> errors;
    const int sink = engine::LogConsole::AddSink([&](engine::LogType type, std::string_view m) {
        if (type == engine::LogType::Error) errors.emplace_back(m);
    });
    Load(block, file);
    // The sink writes to the local errors list by reference, so it is removed before a failing
    // ASSERT below could leave the test and destroy that list.
    engine::LogConsole::RemoveSink(sink);
    EXPECT_EQ(block.TerrainExtendData(), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    // The message carries the block id, which is how a refused block is found in the log.
    EXPECT_NE(errors[0].find(std::to_string(kBlock)), std::string::npos) << errors[0];
    block.OnRecycle();
}

TEST_F(ConfiguredTerrain, WallBlockTakesItsWallpapers) {
    // The terrain content is empty here; the wallpaper comes from the wall element that Area
    // writes for each file.
    const AreaFile file = Area({});
    WallBlock block;
    block.Init(kBlock, world.Setting().BlockIdToLogicGridAABB(kBlock), &world, nullptr);
    Load(block, file);
    ASSERT_NE(block.WallExtendData(), nullptr);
    EXPECT_EQ(block.WallExtendData()->WallpaperData().GetData(int4{32, 48, 36, 49}).wallpaperInfo.wallpaperId, 12);
    block.OnRecycle();
    EXPECT_EQ(block.WallExtendData(), nullptr);
}

}  // namespace terrain_block_data_operator_test
}  // namespace
}  // namespace home
