/*
 * Exercises the packing of road ids and UV words, the laying and erasing of cells, and the step
 * from a grid cell to its road cell. The laying tests run a TerrainRoadBuilder over GridProxy,
 * which keeps ids and UV words in two maps and counts its writes, then read the maps back to see
 * which piece each part of a cell took. The property test lays cells at random, rebuilds the words
 * from the final ids and compares both grids whole.
 */
#include "home/terrain/terrain_road_builder.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <utility>

#include "home/terrain/i_terrain_data_proxy.h"
#include "home/terrain/terrain_runtime_data_proxy.h"

namespace home {
namespace {
namespace terrain_road_builder_test {

using P = TerrainRoadPalacePos;

// One 16 x 16 block at the origin, roads kept in maps; counts its writes.
class GridProxy final : public ITerrainDataProxy {
public:
    std::map<std::pair<int, int>, uint16_t> ids;
    std::map<std::pair<int, int>, std::vector<uint64_t>> uvs;
    // Counts id and UV writes only. SetRoadObjectTypeID leaves it alone, so an unchanged count
    // means that no cell was written.
    int writes = 0;
    int16_t objectType = 0;

    int32_t BlockSize() const override { return 16; }
    // The shift rounds down, so x = -1 falls in block -1, and the & 15 below makes it local 15:
    // -16 + 15 = -1.
    int2 LogicGridToLogicBlockPos(int2 g) const override { return {g.x >> 4, g.y >> 4}; }
    int2 LogicBlockPosToLogicGrid(int2 b) const override { return {b.x * 16, b.y * 16}; }
    int2 LogicGridToBlockLogicGrid(int2 g) const override { return LogicBlockPosToLogicGrid(LogicGridToLogicBlockPos(g)); }
    uint64_t LogicGridToBlockId(int2 g) const override { return (g.x >> 4) * 100 + (g.y >> 4); }
    int2 LogicGridToBlockLocationGrid(int2 g) const override { return {g.x & 15, g.y & 15}; }
    int32_t PackBlockLocationGrid(int2 l) const override { return l.y * 16 + l.x; }
    void UnpackBlockLocationGrid(int32_t i, int2& l) const override { l = {i % 16, i / 16}; }
    int2 LogicGridToLogicPos(int2 g) const override { return g; }
    int2 LogicPosToLogicGrid(float2 p) const override { return {static_cast<int>(p.x), static_cast<int>(p.y)}; }
    float2 LogicPosToWorldPos(float2 p) const override { return p; }
    float2 LogicGridToWorldPos(int2 g) const override { return {float(g.x), float(g.y)}; }
    float2 WorldPosToLogicPos(float2 p) const override { return p; }
    float2 WorldPosToLogicGrid(float2 p) const override { return p; }
    float2 ScreenPosToLogicPos(float3) const override { return {}; }
    float3 LogicPosToScreenPos(float2) const override { return {}; }
    uint8_t GetSurfaceType(int32_t, int32_t, uint8_t d) const override { return d; }
    void SetSurfaceType(int2, uint8_t) override {}
    std::optional<std::vector<uint64_t>> GetBlockUVData(uint64_t) const override { return std::nullopt; }
    void UpdateBlockUVData(uint64_t, std::vector<uint64_t>) override {}
    std::optional<std::vector<uint64_t>> GetSurfaceColorData(uint64_t) const override { return std::nullopt; }
    void SetSurfaceColorData(uint64_t, std::vector<uint64_t>) override {}
    uint16_t GetRoadID(int2 g) const override {
        auto it = ids.find({g.x, g.y});
        return it == ids.end() ? 0 : it->second;
    }
    uint16_t GetRoadID(int2 g, int32_t m) const override { return GetRoadID(TerrainRuntimeDataProxy::RoadAnchor(g, m)); }
    void SetRoadID(int2 g, uint16_t id) override {
        ++writes;
        // A missing entry also reads back as 0, so removing it loses nothing and lets the property
        // test walk laid cells only.
        if (id == 0) ids.erase({g.x, g.y});
        else ids[{g.x, g.y}] = id;
    }
    void SetRoadID(int2 g, uint16_t id, int32_t m) override { SetRoadID(TerrainRuntimeDataProxy::RoadAnchor(g, m), id); }
    int16_t GetRoadObjectTypeID(int2) const override { return objectType; }
    void SetRoadObjectTypeID(int2, int16_t t) override { objectType = t; }
    std::vector<uint64_t> GetRoadUV(int2 g) const override {
        auto it = uvs.find({g.x, g.y});
        return it == uvs.end() ? std::vector<uint64_t>() : it->second;
    }
    void SetRoadUV(int2 g, std::vector<uint64_t> w) override {
        ++writes;
        if (w.empty()) uvs.erase({g.x, g.y});
        else uvs[{g.x, g.y}] = std::move(w);
    }
    int32_t GetRoadMainType(int2) const override { return -1; }
    int32_t GetRoadSubType(int2) const override { return 0; }
};

// An id holds the cell in bits 8 to 15, the main type in bits 5 to 7 and the style in bits 0 to 4:
// 7, 1 and 4 pack to 1792 + 32 + 4 = 1828, which is 0x0724.
TEST(RoadIds, PackingMasksEveryFieldAndUnpacksBack) {
    EXPECT_EQ(TerrainRoadBuilder::PackRoadID(7, 1, 4), (7 << 8) | (1 << 5) | 4);
    // A field too wide for its bits no longer spills into the cell byte.
    EXPECT_EQ(TerrainRoadBuilder::PackRoadID(7, -1, 40) >> 8, 7);
    EXPECT_EQ(TerrainRoadBuilder::PackRoadID(300, 0, 1) >> 8, 300 & 255);
    // Id 0 unpacks to None although its main type bits are 0, the value of Road. A Road of cell 0
    // and style 0 therefore cannot be told from no road.
    EXPECT_EQ(TerrainRoadBuilder::UnpackRoadID(0).mainType, TerrainRoadMainType::None);
    EXPECT_EQ(TerrainRoadBuilder::UnpackRoadID(0x0724), (TerrainRoadID{7, TerrainRoadMainType::Floor, 4}));
    std::vector<uint64_t> uv;
    // The vector is still empty, so SetRoadUV has to make room itself. Nine parts of 11 bits take
    // 99 bits, more than one 64-bit word.
    TerrainRoadBuilder::SetRoadUV(uv, P::RightTop, 3, 2, 5);
    EXPECT_EQ(TerrainRoadBuilder::GetRoadUV(uv, P::RightTop), (TerrainRoadUVID{3, 2, 5}));
    EXPECT_EQ(TerrainRoadBuilder::GetRoadUV(uv, P::Left), TerrainRoadUVID{});
    EXPECT_EQ(TerrainRoadBuilder::RoadSizeOf(static_cast<int32_t>(TerrainRoadMainType::Other)), 1);
}

TEST(RoadIds, UVRowIsInvalidForAbsentWordsOrStylePastTheAtlas) {
    int32_t row = 0;
    P pos = P::None;
    TerrainRoadBuilder::GetUVIndexAndPalacePos(TerrainRoadBuilder::PackRoadID(1, 1, 4), {}, P::Center, row, pos);
    EXPECT_EQ(row, TerrainRoadBuilder::InvalidUVIndex);
    std::vector<uint64_t> uv(2, 0);
    TerrainRoadBuilder::SetRoadUV(uv, P::Center, 31, 3, 4);
    TerrainRoadBuilder::GetUVIndexAndPalacePos(TerrainRoadBuilder::PackRoadID(1, 1, 31), uv, P::Center, row, pos);
    EXPECT_EQ(row, TerrainRoadBuilder::InvalidUVIndex);
    // Sub type redirect 0 of a road would give row -3.
    TerrainRoadBuilder::SetRoadUV(uv, P::Left, 0, 0, 3);
    TerrainRoadBuilder::GetUVIndexAndPalacePos(TerrainRoadBuilder::PackRoadID(1, 0, 1), uv, P::Left, row, pos);
    EXPECT_EQ(row, TerrainRoadBuilder::InvalidUVIndex);
    // With id 0 the words do not matter: they gave an invalid row above, yet here the answer is
    // row 0 and Center instead of the requested Left.
    TerrainRoadBuilder::GetUVIndexAndPalacePos(0, uv, P::Left, row, pos);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(pos, P::Center);
}

class Laying : public ::testing::Test {
protected:
    void SetUp() override { builder.Init(&proxy); }
    TerrainRoadUVID Part(int x, int y, P p) { return TerrainRoadBuilder::GetRoadUV(proxy.GetRoadUV({x, y}), p); }
    // Declared before the builder, which keeps a raw pointer to it, so that the builder is
    // destroyed first.
    GridProxy proxy;
    TerrainRoadBuilder builder;
};

// Without neighbours each of the nine parts keeps its own position and takes piece 1, the border.
// Piece 0 is the joined one, seen in the next test.
TEST_F(Laying, LoneRoadCellShowsItsOwnBorder) {
    std::unordered_map<uint64_t, std::set<int32_t>> changed;
    ASSERT_TRUE(builder.SetRoadType({4, 4}, 12, TerrainRoadMainType::Road, 1, &changed));
    EXPECT_EQ(proxy.objectType, 12);
    EXPECT_EQ(proxy.GetRoadID({4, 4}), TerrainRoadBuilder::PackRoadID(4 * 16 + 4, 0, 1));
    for (int p = 0; p < 9; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(Part(4, 4, static_cast<P>(p)), (TerrainRoadUVID{1, 1, p}));
    }
    // 68 is 4 * 16 + 4, the cell's index in block 0. The empty neighbours are not reported.
    EXPECT_EQ(changed[0], std::set<int32_t>{68});
}

TEST_F(Laying, TouchingRoadsJoinTheirEdgesAndErasingEmptyWritesNothing) {
    builder.SetRoadType({4, 4}, 1, TerrainRoadMainType::Road, 1);
    // A road cell is two grid cells wide, so x = 6 is the direct right neighbour of x = 4.
    builder.SetRoadType({6, 4}, 1, TerrainRoadMainType::Road, 1);
    EXPECT_EQ(Part(4, 4, P::Right).uvPieceRedirect, 0);
    EXPECT_EQ(Part(6, 4, P::Left).uvPieceRedirect, 0);
    EXPECT_EQ(Part(4, 4, P::Left).uvPieceRedirect, 1);
    // Bottom corner next to the join: same horizontally only.
    EXPECT_EQ(Part(4, 4, P::RightBottom), (TerrainRoadUVID{1, 1, static_cast<int>(P::Bottom)}));

    const int before = proxy.writes;
    builder.SetRoadType({10, 10}, 1, TerrainRoadMainType::Road, 0);
    EXPECT_EQ(proxy.writes, before);
    // Erasing one side frees the other's edge again.
    builder.SetRoadType({6, 4}, 1, TerrainRoadMainType::Road, 0);
    EXPECT_EQ(proxy.GetRoadID({6, 4}), 0);
    EXPECT_EQ(Part(4, 4, P::Right).uvPieceRedirect, 1);
}

TEST_F(Laying, FloorStyleFourAndRefusedMainTypes) {
    builder.SetRoadType({3, 3}, 1, TerrainRoadMainType::Floor, 4);
    for (int p = 0; p < 9; ++p) {
        const TerrainRoadUVID id = Part(3, 3, static_cast<P>(p));
        // Style 4 is stored as redirect 3, and for this floor the atlas row below is the same
        // number.
        EXPECT_EQ(id.subTypeRedirect, 3);
        int32_t row = 0;
        P pos = P::None;
        TerrainRoadBuilder::GetUVIndexAndPalacePos(proxy.GetRoadID({3, 3}), proxy.GetRoadUV({3, 3}),
                                                   static_cast<P>(p), row, pos);
        EXPECT_EQ(row, 3);
        EXPECT_EQ(pos, static_cast<P>(p));
    }
    const int before = proxy.writes;
    EXPECT_FALSE(builder.SetRoadType({8, 8}, 1, TerrainRoadMainType::None, 1));
    EXPECT_FALSE(builder.SetRoadType({8, 8}, 1, TerrainRoadMainType::Other, 1));
    EXPECT_EQ(proxy.writes, before);
}

// Random lays and erasures over 3 x 3 blocks, then every laid cell worked
// out again from its final neighbours: the incremental words must match.
TEST(RoadProperty, IncrementalLayingEqualsRecomputingEveryCell) {
    for (const TerrainRoadMainType main : {TerrainRoadMainType::Road, TerrainRoadMainType::Floor}) {
        SCOPED_TRACE(static_cast<int>(main));
        std::mt19937 rng(1234);
        GridProxy live;
        TerrainRoadBuilder builder;
        builder.Init(&live);
        const int32_t size = TerrainRoadBuilder::RoadSizeOf(static_cast<int32_t>(main));
        // Roads land on even cells from 2 to 46 and floors on any from 1 to 46, so laid cells stay
        // inside the 48 x 48 grid and also meet across block borders.
        std::uniform_int_distribution<int> cell(1, 46 / size), style(0, 4);
        for (int i = 0; i < 600; ++i) {
            const int2 at{cell(rng) * size, cell(rng) * size};
            // Style 0 erases, on about one draw in five, so removals are mixed in among the lays.
            const int sub = main == TerrainRoadMainType::Road ? (style(rng) == 0 ? 0 : 1) : style(rng);
            builder.SetRoadType(at, 1, main, sub);
        }
        ASSERT_FALSE(live.ids.empty());

        GridProxy fresh;
        // All final ids go in before the first cell is laid again, so each cell meets its finished
        // neighbours whatever the order of the map. The loop walks live.ids while laying writes to
        // fresh, which leaves the walk undisturbed.
        fresh.ids = live.ids;
        TerrainRoadBuilder again;
        again.Init(&fresh);
        for (const auto& [xy, id] : live.ids)
            again.SetRoadType({xy.first, xy.second}, 1, main, id & TerrainRoadBuilder::SubTypeBitMask);
        EXPECT_EQ(fresh.ids, live.ids);
        // The second grid started without words, so any left in live by an erased cell would show
        // as a difference.
        EXPECT_EQ(fresh.uvs, live.uvs);
    }
}

TEST(RoadAnchor, CellsComeDownToTheirRoadCell) {
    // Division drops the fraction towards zero: 3 / 2 * 2 = 2, 5 / 2 * 2 = 4 and -1 / 2 * 2 = 0. A
    // floor cell has size 1 and is its own anchor.
    EXPECT_EQ(TerrainRuntimeDataProxy::RoadAnchor({3, 5}, 0), (int2{2, 4}));
    EXPECT_EQ(TerrainRuntimeDataProxy::RoadAnchor({-1, 0}, 0), (int2{0, 0}));
    EXPECT_EQ(TerrainRuntimeDataProxy::RoadAnchor({3, 5}, 1), (int2{3, 5}));
}

}  // namespace terrain_road_builder_test
}  // namespace
}  // namespace home
