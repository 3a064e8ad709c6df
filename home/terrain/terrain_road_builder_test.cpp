#include "home/terrain/terrain_road_builder.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <utility>

#include "home/terrain/terrain_runtime_data_proxy.h"
#include "home/terrain/testing/terrain_grid_fixture.h"

namespace home {
namespace {
namespace terrain_road_builder_test {

using P = TerrainRoadPalacePos;

using terrain_testing::GridProxy;

TEST(RoadIds, PackingMasksEveryFieldAndUnpacksBack) {
    EXPECT_EQ(TerrainRoadBuilder::PackRoadID(7, 1, 4), (7 << 8) | (1 << 5) | 4);
    // A field too wide for its bits no longer spills into the cell byte.
    EXPECT_EQ(TerrainRoadBuilder::PackRoadID(7, -1, 40) >> 8, 7);
    EXPECT_EQ(TerrainRoadBuilder::PackRoadID(300, 0, 1) >> 8, 300 & 255);
    EXPECT_EQ(TerrainRoadBuilder::UnpackRoadID(0).mainType, TerrainRoadMainType::None);
    EXPECT_EQ(TerrainRoadBuilder::UnpackRoadID(0x0724), (TerrainRoadID{7, TerrainRoadMainType::Floor, 4}));
    std::vector<uint64_t> uv;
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
    TerrainRoadBuilder::GetUVIndexAndPalacePos(0, uv, P::Left, row, pos);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(pos, P::Center);
}

class Laying : public ::testing::Test {
protected:
    void SetUp() override { builder.Init(&proxy); }
    TerrainRoadUVID Part(int x, int y, P p) { return TerrainRoadBuilder::GetRoadUV(proxy.GetRoadUV({x, y}), p); }
    GridProxy proxy;
    TerrainRoadBuilder builder;
};

TEST_F(Laying, LoneRoadCellShowsItsOwnBorder) {
    std::unordered_map<uint64_t, std::set<int32_t>> changed;
    ASSERT_TRUE(builder.SetRoadType({4, 4}, 12, TerrainRoadMainType::Road, 1, &changed));
    EXPECT_EQ(proxy.objectType, 12);
    EXPECT_EQ(proxy.GetRoadID({4, 4}), TerrainRoadBuilder::PackRoadID(4 * 16 + 4, 0, 1));
    for (int p = 0; p < 9; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(Part(4, 4, static_cast<P>(p)), (TerrainRoadUVID{1, 1, p}));
    }
    EXPECT_EQ(changed[0], std::set<int32_t>{68});
}

TEST_F(Laying, TouchingRoadsJoinTheirEdgesAndErasingEmptyWritesNothing) {
    builder.SetRoadType({4, 4}, 1, TerrainRoadMainType::Road, 1);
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
        std::uniform_int_distribution<int> cell(1, 46 / size), style(0, 4);
        for (int i = 0; i < 600; ++i) {
            const int2 at{cell(rng) * size, cell(rng) * size};
            const int sub = main == TerrainRoadMainType::Road ? (style(rng) == 0 ? 0 : 1) : style(rng);
            builder.SetRoadType(at, 1, main, sub);
        }
        ASSERT_FALSE(live.ids.empty());

        GridProxy fresh;
        fresh.ids = live.ids;
        TerrainRoadBuilder again;
        again.Init(&fresh);
        for (const auto& [xy, id] : live.ids)
            again.SetRoadType({xy.first, xy.second}, 1, main, id & TerrainRoadBuilder::SubTypeBitMask);
        EXPECT_EQ(fresh.ids, live.ids);
        EXPECT_EQ(fresh.uvs, live.uvs);
    }
}

TEST(RoadAnchor, CellsComeDownToTheirRoadCell) {
    EXPECT_EQ(TerrainRuntimeDataProxy::RoadAnchor({3, 5}, 0), (int2{2, 4}));
    EXPECT_EQ(TerrainRuntimeDataProxy::RoadAnchor({-1, 0}, 0), (int2{0, 0}));
    EXPECT_EQ(TerrainRuntimeDataProxy::RoadAnchor({3, 5}, 1), (int2{3, 5}));
}

}  // namespace terrain_road_builder_test
}  // namespace
}  // namespace home
