#include "home/render/terrain_road_uv_table.h"

#include <gtest/gtest.h>

namespace home {
namespace {
namespace terrain_road_uv_table_test {

using P = TerrainRoadPalacePos;

TEST(TerrainRoadUVTable, SixtyFourPiecesWithTheUpperHalfOnOffsetOne) {
    const auto& t = TerrainRoadUVTable::predefined9PalaceUV();
    ASSERT_EQ(t.size(), 64u);
    // Row 0 and row 32 are the same piece column, one in each half of the texture.
    EXPECT_LT(t[0][0].lo.y, 0.5f);
    EXPECT_GE(t[32][0].lo.y, 0.5f);
    EXPECT_FLOAT_EQ(t[32][0].lo.x, t[0][0].lo.x);
    EXPECT_LT(t[0][8].hi.x, TerrainRoadBuilder::PieceUVSizeX);  // the nine parts stay inside their piece
    struct Case {
        int32_t u, offset, row;  // row -1: none
    };
    for (const Case c : {Case{0, 0, 0}, {5, 1, 37}, {31, 1, 63}, {3, 2, 3}, {3, -1, 3}, {-1, 0, -1}, {32, 0, -1}, {40, 1, -1}}) {
        const RoadNinePartUV* r = TerrainRoadUVTable::Row(c.u, c.offset);
        if (c.row < 0)
            EXPECT_EQ(r, nullptr) << c.u << " " << c.offset;
        else
            EXPECT_EQ(r, &t[static_cast<size_t>(c.row)]) << c.u << " " << c.offset;
    }
}

TEST(TerrainRoadUVTable, CellsWithoutRoadOrWithWordsNamingNoRowDrawTransparent) {
    const RoadPieceUV clear = TerrainRoadUVTable::predefinedTransparent9PalaceUV()[4];
    const uint16_t road = TerrainRoadBuilder::PackRoadID(0, 0, 1);
    auto same = [](RoadPieceUV a, RoadPieceUV b) { return a.lo == b.lo && a.hi == b.hi; };
    EXPECT_TRUE(same(TerrainRoadUVTable::Lookup(false, road, {1, 2}, P::Center, 0), clear));
    EXPECT_TRUE(same(TerrainRoadUVTable::Lookup(true, road, {}, P::Center, 0), clear));  // absent words
    // Words naming row 3 + 3 × 11 - 3 = 33, past the 32 rows of a half.
    std::vector<uint64_t> words(2, 0);
    TerrainRoadBuilder::SetRoadUV(words, P::Center, 11, 3, static_cast<int32_t>(P::Center));
    EXPECT_TRUE(same(TerrainRoadUVTable::Lookup(true, road, words, P::Center, 1), clear));
    // A valid word: the upper half on offset 1.
    TerrainRoadBuilder::SetRoadUV(words, P::Center, 1, 1, static_cast<int32_t>(P::Center));
    const RoadPieceUV low = TerrainRoadUVTable::Lookup(true, road, words, P::Center, 0);
    const RoadPieceUV high = TerrainRoadUVTable::Lookup(true, road, words, P::Center, 1);
    EXPECT_FALSE(same(low, clear));
    EXPECT_LT(low.lo.y, 0.5f);
    EXPECT_GE(high.lo.y, 0.5f);
}

}  // namespace terrain_road_uv_table_test
}  // namespace
}  // namespace home
