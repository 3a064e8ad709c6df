/*
 * Checks how surface types turn into tile ids and splat weights, from static rules up to a painted
 * world. The rule tests use hand-written 3 x 3 neighbourhoods and bare word arrays. The Painting
 * tests drive a builder through a GridProxy and read back the stored words, where one paint also
 * changes surrounding cells. A random run compares incremental painting with a full recomputation
 * from the final types. Expected ids are gridPos * 256 + inner * 5 + outer, so 1042 is Center with
 * Grass in Grass.
 */
#include "home/terrain/terrain_surface_builder.h"

#include <gtest/gtest.h>

#include <random>

#include "home/terrain/testing/terrain_grid_fixture.h"

namespace home {
namespace {
namespace terrain_surface_builder_test {

using G = TerrainSurfaceGridPos;
using terrain_testing::GridProxy;
constexpr uint8_t W = 0, Gd = 1, Gr = 3;

// A cell's neighbourhood and the id each of its nine parts shows.
struct UVCase {
    const char* name;
    std::array<uint8_t, 9> around;
    // In the same part order as around. 1283, for example, is 5 * 256 + 0 * 5 + 3: the Right
    // sub-tile of Water against Grass.
    std::array<uint16_t, 9> ids;
};

TEST(SurfaceUV, PartsOfACellFollowTheCornerAndEdgeRules) {
    // A part may show a sub-tile other than its own. The island's corners keep theirs (6, 518,
    // 1542 and 2054 are parts 0, 2, 6 and 8), while its edges show the plain Center tile, 1030.
    // Water beside grass goes further: its two right-hand corners give 773, the Left sub-tile of
    // Ground against Water, so the inner type changes too.
    const UVCase cases[] = {
        {"grass in grass", {Gr, Gr, Gr, Gr, Gr, Gr, Gr, Gr, Gr},
         {1042, 1042, 1042, 1042, 1042, 1042, 1042, 1042, 1042}},
        {"ground island", {W, W, W, W, Gd, W, W, W, W}, {6, 1030, 518, 1030, 1030, 1030, 1542, 1030, 2054}},
        {"water with grass right", {W, W, W, W, W, Gr, W, W, W},
         {1024, 1024, 773, 1024, 1024, 1283, 1024, 1024, 773}},
        {"no surface", {Gr, Gr, Gr, Gr, 255, Gr, Gr, Gr, Gr},
         {1279, 1279, 1279, 1279, 1279, 1279, 1279, 1279, 1279}},
    };
    for (const UVCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (int p = 0; p < 9; ++p) {
            SCOPED_TRACE(p);
            EXPECT_EQ(TerrainSurfaceBuilder::GetSurfaceGridUVID(c.around, 4, static_cast<G>(p)), c.ids[p]);
        }
    }
    // A neighbour's parts are read relative to its own place in the array.
    const std::array<uint8_t, 9> right = {W, W, W, W, W, Gr, W, W, W};
    EXPECT_EQ(TerrainSurfaceBuilder::GetSurfaceGridUVID(right, 5, G::Center), 1042);
}

// The corner rule alone, from the corner's three neighbours, gives the tile
// the whole neighbourhood gives, over every mix of water, ground, grass and
// no surface; a part that is no corner stays as it came in.
TEST(SurfaceUV, TheCornerRuleFromThreeNeighboursMatchesTheNeighbourhood) {
    struct Offsets {
        G corner;
        int px, py, dx, dy, qx, qy;  // first side, diagonal, second side
    };
    // The first side is the cell below for the two bottom corners, but the left or right cell for
    // the two top ones. The rule takes its neighbours by position, so each row has to keep this
    // order.
    const Offsets corners[] = {{G::LeftBottom, 0, -1, -1, -1, -1, 0},
                               {G::RightBottom, 0, -1, 1, -1, 1, 0},
                               {G::LeftTop, -1, 0, -1, 1, 0, 1},
                               {G::RightTop, 1, 0, 1, 1, 0, 1}};
    const uint8_t types[] = {W, Gd, Gr, 255};
    int checked = 0;
    for (const Offsets& o : corners)
        for (uint8_t inner : types)
            for (uint8_t p : types)
                for (uint8_t d : types)
                    for (uint8_t q : types) {
                        std::array<uint8_t, 9> around{};
                        around.fill(W);
                        around[4] = inner;
                        // Offsets become row-major indices from the bottom row up: the first side
                        // of LeftBottom, (0, -1), gives 0 * 3 + 1 = 1, which is Bottom.
                        around[(1 + o.py) * 3 + 1 + o.px] = p;
                        around[(1 + o.dy) * 3 + 1 + o.dx] = d;
                        around[(1 + o.qy) * 3 + 1 + o.qx] = q;
                        // The rule rewrites its inner type and position in place, so it works on
                        // copies.
                        uint8_t in = inner, out = 0;
                        G pos = o.corner;
                        TerrainSurfaceBuilder::CalcSurfaceGridUVInfo(in, p, d, q, out, pos);
                        const uint16_t id = TerrainSurfaceBuilder::PackUVID(in, out, static_cast<int32_t>(pos));
                        ASSERT_EQ(id, TerrainSurfaceBuilder::GetSurfaceGridUVID(around, 4, o.corner))
                            << static_cast<int>(o.corner) << " " << +inner << " " << +p << " " << +d << " " << +q;
                        ++checked;
                    }
    EXPECT_EQ(checked, 4 * 4 * 4 * 4 * 4);
    uint8_t in = Gr, out = 0;
    G pos = G::Bottom;
    // The outer type is written even when the part is no corner: out goes in as Water and comes
    // back equal to the inner type.
    TerrainSurfaceBuilder::CalcSurfaceGridUVInfo(in, W, W, W, out, pos);
    EXPECT_EQ(pos, G::Bottom);
    EXPECT_EQ(out, Gr);
}

TEST(SurfaceUV, PackingAndBlockWordsAreChecked) {
    int32_t index = -1, pos = -1;
    // 1279 is 4 * 256 + 255. The no-surface index 255 unpacks to 0, the same index as Water in
    // Water, so the index alone can't tell the two apart.
    TerrainSurfaceBuilder::UnpackUVID(1279, index, pos);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(pos, 4);
    TerrainSurfaceBuilder::UnpackUVID(773, index, pos);
    EXPECT_EQ(index, 5);
    EXPECT_EQ(pos, 3);
    uint8_t inner = 0, outer = 0;
    TerrainSurfaceBuilder::UnpackUVID(1283, inner, outer, pos);
    EXPECT_EQ(inner, W);
    EXPECT_EQ(outer, Gr);
    // An outer type of 255 packs as the inner type: 4 * 256 + 3 * 5 + 3 = 1042.
    EXPECT_EQ(TerrainSurfaceBuilder::PackUVID(Gr, 255, 4), 1042);

    // At five ids to a word, three words cover the nine parts of cell (0, 0) but fall far short of
    // cell (15, 15).
    std::vector<uint64_t> words(3, TerrainSurfaceBuilder::UVArrayDefaultItem);
    uint16_t id = 0;
    TerrainSurfaceBuilder::GetBlockUVID(&words, 0, 0, G::Bottom, id);
    EXPECT_EQ(id, 1042);
    TerrainSurfaceBuilder::SetBlockUVID(&words, {0, 0}, G::Bottom, 773);
    TerrainSurfaceBuilder::GetBlockUVID(&words, 0, 0, G::Bottom, id);
    EXPECT_EQ(id, 773);
    // A cell past the words (or an absent array) is neither written nor read.
    TerrainSurfaceBuilder::SetBlockUVID(&words, {15, 15}, G::RightTop, 6);
    TerrainSurfaceBuilder::SetBlockUVID(nullptr, {0, 0}, G::Center, 6);
    EXPECT_EQ(words.size(), 3u);
    TerrainSurfaceBuilder::GetBlockUVID(&words, 15, 15, G::RightTop, id);
    // id held 773 before this read, so a failed read overwrites its output.
    EXPECT_EQ(id, 1036);
    TerrainSurfaceBuilder::GetBlockUVID(nullptr, 0, 0, G::Center, id);
    EXPECT_EQ(id, 1036);
}

class Painting : public ::testing::Test {
protected:
    // Three blocks a side give cells 0 to 47 on both axes. Init keeps only the pointer, so the
    // proxy must outlive the builder's use of it.
    void SetUp() override {
        proxy.AddSurfaceBlocks(3);
        builder.Init(&proxy);
    }
    // Restates the colour layout independently of the builder's own unpacking, so an error shared
    // by its pack and unpack code would still show. Corners take 24 bits with 3 per type, edges 16
    // bits with 2 per type, and Center is a bare 3-bit type.
    uint64_t Field(int2 g, G part) {
        static const int word[9] = {0, 0, 0, 1, 2, 2, 1, 2, 1}, shift[9] = {0, 48, 24, 48, 32, 0, 0, 16, 24};
        static const uint64_t mask[9] = {0xFFFFFF, 0xFFFF, 0xFFFFFF, 0xFFFF, 7, 0xFFFF, 0xFFFFFF, 0xFFFF, 0xFFFFFF};
        const int p = static_cast<int>(part);
        return (proxy.ColorWord(g, word[p]) >> shift[p]) & mask[p];
    }
    // The flags follow the Center type in word 2, one bit per part: Bottom is bit 36, Center bit
    // 39.
    bool Flag(int2 g, G part) { return (proxy.ColorWord(g, 2) >> (35 + static_cast<int>(part))) & 1; }
    GridProxy proxy;
    TerrainSurfaceBuilder builder;
};

TEST_F(Painting, WaterBelowAGrassCellSetsItsWeightsAndFlag) {
    builder.SetSurfaceType({5, 4}, W);
    EXPECT_EQ(proxy.GetSurfaceType(5, 4, 9), W);
    const int2 g{5, 5};
    EXPECT_EQ(Field(g, G::Center), 3u);
    EXPECT_TRUE(Flag(g, G::Center));
    // An edge counts the two cells it separates, here one Water and one Grass: 1 + (1 << 6) = 65.
    EXPECT_EQ(Field(g, G::Bottom), 65u);
    EXPECT_FALSE(Flag(g, G::Bottom));
    // Four cells meet at a corner, here one Water and three Grass: 1 + (3 << 9) = 1537.
    EXPECT_EQ(Field(g, G::LeftBottom), 1537u);
    EXPECT_EQ(Field(g, G::Top), 2u << 6);  // untouched: Grass 2

    // The flag adds 0.3 Water to the centre's Grass 1, and normalising divides both by 1.3.
    const auto center = builder.GetSurfaceColorWeight(proxy.LogicGridToBlockId(g), g, G::Center, true);
    EXPECT_FLOAT_EQ(center[0], 0.3f / 1.3f);
    EXPECT_FLOAT_EQ(center[3], 1.0f / 1.3f);
    const auto bottom = builder.GetSurfaceColorWeight(proxy.LogicGridToBlockId(g), g, G::Bottom, true);
    EXPECT_FLOAT_EQ(bottom[0], 0.5f);
    EXPECT_FLOAT_EQ(bottom[3], 0.5f);
    // Corner counts are halved on reading, so 1 and 3 become 0.5 and 1.5.
    const auto corner = builder.GetSurfaceColorWeight(proxy.LogicGridToBlockId(g), g, G::LeftBottom, false);
    EXPECT_FLOAT_EQ(corner[0], 0.5f);
    EXPECT_FLOAT_EQ(corner[3], 1.5f);

    // A diagonal neighbour's edge flag looks at the painted cell: (6, 6)
    // gets water below-left and left, so its Bottom edge carries the flag.
    builder.SetSurfaceType({5, 6}, W);
    EXPECT_FALSE(Flag({6, 6}, G::Bottom));
    builder.SetSurfaceType({5, 5}, W);
    EXPECT_TRUE(Flag({6, 6}, G::Bottom));
    EXPECT_TRUE(Flag({6, 6}, G::Center));
}

TEST_F(Painting, ReadsPastTheWordsGiveZerosAndNegativeCellsStoreNothing) {
    // With three words per cell, six words hold exactly cells 0 and 1, so cell 2 is the first past
    // the end.
    std::vector<uint64_t> few(6, 0);
    const auto w = TerrainSurfaceBuilder::GetSurfaceColorWeight(few, 2, G::Center, true);
    for (float v : w) EXPECT_EQ(v, 0.0f);
    TerrainSurfaceBuilder::SetSurfaceColorWeight(few, 2, G::Center, {0, 0, 0, 1, 0}, true);
    EXPECT_EQ(few, std::vector<uint64_t>(6, 0));

    // The pieces a UV update touches, by block: (16, 15) is the top-left
    // cell of block 100; its neighbours reach blocks 0, 1 and 101.
    TerrainSurfaceBuilder::PieceSet changed;
    TerrainSurfaceBuilder::RoundPieceMap round;
    builder.SetSurfaceUVData({16, 15}, 0, &changed, &round);
    // The numbers fit pieces of 4 x 4 cells, four to a row: local (0, 15) is 0 + 3 * 4 = 12, (15,
    // 15) is 15 and (15, 0) is 3. Neighbours in the painted cell's own block go into changed, the
    // others into round.
    EXPECT_EQ(changed, (TerrainSurfaceBuilder::PieceSet{12}));
    EXPECT_EQ(round, (TerrainSurfaceBuilder::RoundPieceMap{{0, {15}}, {1, {3}}, {101, {0}}}));

    // At the world's corner only cells inside are stored or recorded.
    builder.SetSurfaceType({0, 0}, W);
    changed.clear();
    round.clear();
    const int before = proxy.writes;
    builder.SetSurfaceUVData({0, 0}, 0, &changed, &round);
    EXPECT_EQ(proxy.writes, before + 1);  // one block's words handed back
    EXPECT_EQ(changed, (TerrainSurfaceBuilder::PieceSet{0}));
    EXPECT_TRUE(round.empty());
    EXPECT_EQ(proxy.UV({0, 0}, G::Center), 1024);
    EXPECT_EQ(proxy.UV({0, 0}, G::Right), 1283);
    EXPECT_EQ(proxy.UV({1, 0}, G::Left), 783);  // Grass over Water at Left
}

// Random paints over 3 x 3 blocks, then every cell worked out again from
// the final types alone: the incremental words must match.
TEST(SurfaceProperty, IncrementalPaintingEqualsRecomputingEveryCell) {
    // Passes type 0 whatever the cell holds, so the final comparison can match only if the tiles
    // come from the stored types.
    auto recomputeAll = [](TerrainSurfaceBuilder& builder) {
        for (int x = 0; x < 48; ++x)
            for (int y = 0; y < 48; ++y) {
                builder.SetSurfaceColorData({x, y});
                builder.SetSurfaceUVData({x, y}, 0, nullptr, nullptr);
            }
    };
    std::mt19937 rng(4321);
    std::uniform_int_distribution<int> cell(0, 47), type(0, 5);
    GridProxy live;
    live.AddSurfaceBlocks(3);
    TerrainSurfaceBuilder builder;
    builder.Init(&live);
    recomputeAll(builder);
    for (int i = 0; i < 1500; ++i) {
        const int2 at{cell(rng), cell(rng)};
        const int t = type(rng);
        // 5 is Max, not a surface, so that draw becomes None and erased cells are covered too.
        const uint8_t surface = t == 5 ? 255 : static_cast<uint8_t>(t);
        builder.SetSurfaceType(at, surface);
        builder.SetSurfaceUVData(at, surface, nullptr, nullptr);
    }

    GridProxy fresh;
    fresh.AddSurfaceBlocks(3);
    // Writes the types straight into the blocks, past SetSurfaceType, so no incremental result
    // reaches the fresh words.
    for (auto& [id, block] : fresh.surfaces) block.types = live.surfaces[id].types;
    TerrainSurfaceBuilder again;
    again.Init(&fresh);
    recomputeAll(again);
    for (const auto& [id, block] : live.surfaces) {
        SCOPED_TRACE(id);
        EXPECT_EQ(*block.uv, *fresh.surfaces[id].uv);
        EXPECT_EQ(*block.color, *fresh.surfaces[id].color);
    }
}

TEST(SurfaceArrays, InitialisersAndAtlas) {
    std::optional<std::vector<uint8_t>> types;
    TerrainSurfaceBuilder::InitSurfaceData(types);
    ASSERT_EQ(types->size(), 768u);
    EXPECT_EQ((*types)[767], Gr);
    // Starts filled to show that the old content is dropped, leaving a present but empty array.
    std::optional<std::vector<uint64_t>> uv(std::vector<uint64_t>{1, 2});
    TerrainSurfaceBuilder::InitSurfaceUV(uv);
    EXPECT_TRUE(uv && uv->empty());
    std::optional<std::vector<uint64_t>> color;
    TerrainSurfaceBuilder::InitSurfaceColor(color);
    ASSERT_EQ(color->size(), 768u);
    const auto grass = TerrainSurfaceBuilder::GetSurfaceColorWeight(*color, 7, G::RightTop, false);
    EXPECT_FLOAT_EQ(grass[3], 2.0f);
    EXPECT_EQ(TerrainSurfaceBuilder::GetSurfaceColorWeight(*color, 7, G::Center, false)[3], 1.0f);
    uint16_t id = 0;
    const std::vector<uint64_t> defaults(1, TerrainSurfaceBuilder::UVArrayDefaultItem);
    // One word holds five ids, so it can answer only for parts 0 to 4 of the first cell.
    for (int p = 0; p < 5; ++p) {
        TerrainSurfaceBuilder::GetBlockUVID(&defaults, 0, 0, static_cast<G>(p), id);
        EXPECT_EQ(id, 1042);
    }

    const SurfaceUVRect& r = TerrainSurfaceBuilder::packedPredefinedUV()[1 * 5 + 2][static_cast<int>(G::RightTop)];
    EXPECT_FLOAT_EQ(r.min.x, 0.25f + 1.0f / 12);
    EXPECT_FLOAT_EQ(r.max.y, 0.125f + 127.0f / 1024);
    EXPECT_EQ(TerrainSurfaceBuilder::predefinedUV()[1][2][8].min.x, r.min.x);
    // The round trip over all nine indices shows that no two colour indices share a part.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(TerrainSurfaceBuilder::ConvertSurfaceGridPosToColorIndex(
                      TerrainSurfaceBuilder::ConvertColorIndexToSurfaceGridPos(i)),
                  i);
}

}  // namespace terrain_surface_builder_test
}  // namespace
}  // namespace home
