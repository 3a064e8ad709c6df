/*
 * Pins the arithmetic of WorldSetting to hand-computed values using two small worlds. One has
 * two-unit cells and a shifted origin, so a forgotten scale or offset changes the result; the
 * other has one-unit cells, so box coordinates can be read directly as logic units. The tests go
 * from derived sizes through conversions and id packing to the sets of blocks that boxes cover.
 */
#include "home/world_data/world_setting.h"

#include <gtest/gtest.h>

namespace home {
namespace {
namespace world_setting_test {

// Cells of 2 units, blocks of 16 cells (32 units), areas of 4 blocks (128
// units), 3 x 3 areas, the origin at (10, -20).
WorldSetting Offset() {
    WorldSettingData d;
    d.gridSize = 2;
    d.gridCountSize = 16;
    d.blockCountSize = 4;
    d.areaCountSize = {3, 3};
    d.initialPosition = {10, -20};
    WorldSetting w;
    w.Init(d);
    return w;
}

// Blocks start at multiples of 16 cells and areas at multiples of 64, which is where the box cases
// below place their edges.
WorldSetting UnitCells() {
    WorldSettingData d;
    d.gridSize = 1;
    d.gridCountSize = 16;
    d.blockCountSize = 4;
    d.areaCountSize = {2, 2};
    WorldSetting w;
    w.Init(d);
    return w;
}

TEST(WorldSetting, DerivedSizesAndCorners) {
    const WorldSetting w = Offset();
    // 2 * 16 = 32 per block, 32 * 4 = 128 per area and 128 * 3 = 384 for the world, all in logic
    // units.
    EXPECT_EQ(w.BlockSize(), 32);
    EXPECT_EQ(w.AreaSize(), (int2{128, 128}));
    EXPECT_EQ(w.WorldRange(), (int2{384, 384}));
    EXPECT_EQ(w.WorldLeftBottom(), (float2{10, -20}));
    EXPECT_EQ(w.WorldRightTop(), (float2{10 + 385 * 2, -20 + 385 * 2}));
}

TEST(WorldSetting, ConversionsWithGridSizeTwoAndAnOffsetOrigin) {
    const WorldSetting w = Offset();
    EXPECT_EQ(w.WorldPosToLogicPos({15, -15}), (float2{5, 5}));
    EXPECT_EQ(w.LogicPosToWorldPos({5, 5}), (float2{15, -15}));
    EXPECT_EQ(w.WorldPosToLogicGrid({15, -15}), (int2{2, 2}));
    // The logic position is (-1, -1), and half a cell below zero belongs to cell -1; truncation
    // would report cell 0.
    EXPECT_EQ(w.WorldPosToLogicGrid({9, -21}), (int2{-1, -1}));  // floors, not truncation
    EXPECT_EQ(w.LogicPosToLogicBlockPos({130, 33}), (int2{4, 1}));
    EXPECT_EQ(w.WorldPosToLogicBlockPos({140, 13}), (int2{4, 1}));

    const LogicArea a = w.LogicPosToLogicArea({130, 33});
    EXPECT_EQ(a, (LogicArea{{1, 0}, {0, 1}}));
    EXPECT_EQ(w.WorldPosToLogicArea({140, 13}), a);
    // Area (1, 0) has index 1 * 10000 + 0 and local block (0, 1) has index 1. The id is the base
    // plus 10000 * 100000000 plus 1 * 1000. The routes below start from different inputs and must
    // all reach it.
    const uint64_t id = 100001000000001000ull;
    EXPECT_EQ(WorldSetting::LogicAreaToBlockId(a), id);
    EXPECT_EQ(w.LogicPosToBlockId({130, 33}), id);
    EXPECT_EQ(w.WorldPosToBlockId({140, 13}), id);
    // Cell (65, 16) starts at logic position (130, 32), not at (130, 33), but both lie in block
    // (4, 1).
    EXPECT_EQ(w.LogicGridLocationToBlockId({65, 16}), id);
    EXPECT_EQ(w.LogicBlockPosToLogicArea({4, 1}), a);
    EXPECT_EQ(w.LogicBlockPosToBlockId({4, 1}), id);
    EXPECT_EQ(WorldSetting::BlockIdToLogicArea(id), a);
    uint32_t areaBlock = 0, area = 0;
    WorldSetting::BlockIdToLogicAreaIndex(id, areaBlock, area);
    EXPECT_EQ(areaBlock, 1u);
    EXPECT_EQ(area, 10000u);
    // The same block twice: first in logic units, then in cells, which are half as many because a
    // cell is 2 units wide.
    EXPECT_EQ(w.BlockIdToLogicGridAABB(id), (int4{128, 32, 160, 64}));
    EXPECT_EQ(w.LogicAreaToLogicBlockGridAABB(a), (int4{64, 16, 80, 32}));
    EXPECT_EQ(w.LogicBlockAABBToLogicBlockGridAABB({1, 2, 3, 4}), (int4{16, 32, 48, 64}));

    // Cells are floats here, so a point between cells converts too: 10 + 1.5 * 2 = 13.
    EXPECT_EQ(w.LogicGridToWorldPos(float2{1.5f, -1}), (float2{13, -22}));
    // The static overload takes its cell size and origin from the arguments and ignores the world
    // above: 1 + 1 * 3 = 4.
    EXPECT_EQ(WorldSetting::LogicGridToWorldPos(float2{1, 1}, 3, {1, 1}), (float2{4, 4}));
    EXPECT_EQ(w.LogicGridToLogicPos({3, -4}), (int2{6, -8}));
    EXPECT_EQ(w.LogicGridToBlockLocationGrid({-1, 33}), (int2{31, 1}));
    EXPECT_EQ(w.LogicGridAABB2IsoObjectPosition({3, 4, 5, 6}, 2), (float3{16, -12, 2}));

    EXPECT_EQ(WorldSetting::LogicAreaBlockPosToAreaBlockIndex({3, 7}), 307u);
    EXPECT_EQ(WorldSetting::AreaBlockIndexToLoginAreaBlockPos(307), (int2{3, 7}));
    EXPECT_EQ(WorldSetting::LogicAreaPosToAreaIndex({3, 7}), 30007u);
    EXPECT_EQ(WorldSetting::AreaIndexToLoginAreaPos(30007), (int2{3, 7}));
    // Index 10001 splits into area (1, 1), one area of 128 units from the origin on both axes.
    EXPECT_EQ(w.AreaIndexToLoginGridAabb(10001), (int4{128, 128, 256, 256}));
    // 102 is local block (1, 2), and with 4 blocks per side that is 1 * 4 + 2.
    EXPECT_EQ(w.AreaBlockIndexToLocalAreaBlockIndex(102), 6u);
}

TEST(WorldSetting, BlockIdsPackTheirDigitFields) {
    // Area index 1 adds 100000000 and local block index 100 adds 100000, so neither field touches
    // the other.
    EXPECT_EQ(WorldSetting::LogicAreaToBlockId({{0, 1}, {1, 0}}), 100000000100100000ull);
    // The largest value of both fields still fits and decodes unchanged on the next line; the last
    // three digits stay zero.
    EXPECT_EQ(WorldSetting::LogicAreaToBlockId({{9999, 9999}, {99, 99}}), 109999999909999000ull);
    EXPECT_EQ(WorldSetting::BlockIdToLogicArea(109999999909999000ull), (LogicArea{{9999, 9999}, {99, 99}}));
    // One below the base, the highest value that is rejected.
    EXPECT_EQ(WorldSetting::BlockIdToLogicArea(99999999999999999ull), LogicArea::InvalidLogicArea);
    EXPECT_EQ(LogicArea::InvalidLogicArea, (LogicArea{{-1, -1}, {-1, -1}}));
}

TEST(WorldSetting, PositionsOutsideTheWorldHaveNoBlockId) {
    const WorldSetting w = Offset();
    EXPECT_EQ(w.LogicPosToBlockId({-1, 5}), WorldSetting::InvalidBlockId);
    // World x = 9 lies left of the origin at 10, so the logic x is -1, although the world
    // coordinate itself is positive.
    EXPECT_EQ(w.WorldPosToBlockId({9, 0}), WorldSetting::InvalidBlockId);
    EXPECT_EQ(w.LogicGridLocationToBlockId({0, -1}), WorldSetting::InvalidBlockId);
    EXPECT_EQ(w.LogicBlockPosToBlockId({-1, 0}), WorldSetting::InvalidBlockId);
    // 10000 areas of 128 units put this position exactly on the first area that four digits cannot
    // hold.
    EXPECT_EQ(w.LogicPosToBlockId({10000.0f * 128, 0}), WorldSetting::InvalidBlockId);  // area 10000
    EXPECT_EQ(WorldSetting::LogicAreaToBlockId({{0, 0}, {100, 0}}), WorldSetting::InvalidBlockId);
    EXPECT_EQ(WorldSetting::LogicAreaToBlockId({{0, -1}, {0, 0}}), WorldSetting::InvalidBlockId);
    // Without the guard, area (0, -1) would alias a real block of area (0, 0)'s row.
    EXPECT_NE(w.LogicPosToBlockId({0, 0}), WorldSetting::InvalidBlockId);
}

TEST(WorldSetting, CoveredBlocks) {
    const WorldSetting w = UnitCells();
    const uint64_t b00 = w.LogicBlockPosToBlockId({0, 0}), b10 = w.LogicBlockPosToBlockId({1, 0});
    const uint64_t b01 = w.LogicBlockPosToBlockId({0, 1}), b11 = w.LogicBlockPosToBlockId({1, 1});
    struct Case {
        const char* what;
        int4 box;
        std::unordered_set<uint64_t> want;
    };
    // The max corner is inclusive: cell 16 already belongs to the next block, so the box from 15
    // to 16 touches four. Cells 63 and 64 lie in blocks 3 and 4, the last of area 0 and the first
    // of area 1.
    const Case cases[] = {
        {"inside one block", {1, 1, 5, 5}, {b00}},
        {"1 x 1 at a block corner", {15, 15, 16, 16}, {b00, b10, b01, b11}},
        {"min > max within one block", {5, 5, 3, 3}, {b00}},
        {"min > max across blocks", {20, 5, 3, 3}, {}},
        {"across an area edge", {63, 0, 64, 0}, {w.LogicBlockPosToBlockId({3, 0}), w.LogicBlockPosToBlockId({4, 0})}},
        {"partly outside the world", {-5, 0, 1, 0}, {b00}},
    };
    for (const Case& c : cases) {
        // The internal call never clears its set, so each case needs a fresh one.
        std::unordered_set<uint64_t> ids;
        w.GetCoveredBlockIdFromLogicGridAABBInternal(c.box, ids);
        EXPECT_EQ(ids, c.want) << c.what;
    }
    std::unordered_set<uint64_t> three;
    w.GetCoveredBlockIdFromLogicGridAABBInternal({0, 0, 40, 40}, three);
    // Cell 40 is in block 2, giving blocks 0 to 2 on each axis.
    EXPECT_EQ(three.size(), 9u);

    // A moved record adds the blocks of its new box; the set starts empty.
    std::unordered_set<uint64_t> ids{42};
    // Cells 17 and 18 lie in the second block along x, so this box adds b10 alone.
    const int4 moved{17, 1, 18, 2};
    w.GetCoveredBlockIdFromLogicGridAABB({1, 1, 2, 2}, &moved, ids);
    EXPECT_EQ(ids, (std::unordered_set<uint64_t>{b00, b10}));
    // Reusing the filled set shows that b10 from the previous call is dropped when no new box is
    // given.
    w.GetCoveredBlockIdFromLogicGridAABB({1, 1, 2, 2}, nullptr, ids);
    EXPECT_EQ(ids, (std::unordered_set<uint64_t>{b00}));
}

}  // namespace world_setting_test
}  // namespace
}  // namespace home
