/*
 * Converts between world positions, logic positions, cells, blocks, areas and packed block ids for
 * one home world. A world position first loses the origin to become a logic position, is floored
 * to an area and a block inside it, and is then packed into an id; decoding takes the id's digit
 * fields apart again. Box queries walk blocks through the same path and collect their ids. Init
 * has to come first, because the floor-based lookups divide by sizes it stores; afterwards the
 * object is only read.
 */
#include "home/world_data/world_setting.h"

#include <algorithm>
#include <cmath>

namespace home {

namespace {

// Rounds towards negative infinity, so -1 over 32 gives -1. A plain cast would give 0 and merge
// positions just below the origin with the first block. A zero divisor yields infinity or NaN,
// whose cast to int32_t is undefined.
int32_t FloorDiv(float value, float by) { return static_cast<int32_t>(std::floor(value / by)); }

}  // namespace

// Derives each size from the one before it, so the order matters. Cells of 2 units, 16 cells per
// block and 4 blocks per area give blocks of 32 and areas of 128 logic units; 3 areas per side
// make a range of 384.
void WorldSetting::Init(const WorldSettingData& data) {
    data_ = data;
    blockSize_ = data.gridSize * data.gridCountSize;
    const int32_t area = blockSize_ * data.blockCountSize;
    areaSize_ = {area, area};
    worldRange_ = {area * data.areaCountSize.x, area * data.areaCountSize.y};
    const auto grid = static_cast<float>(data.gridSize);
    worldRightTop_ = {data.initialPosition.x + static_cast<float>(worldRange_.x + 1) * grid,
                      data.initialPosition.y + static_cast<float>(worldRange_.y + 1) * grid};
}

float2 WorldSetting::WorldPosToLogicPos(float2 world) const {
    return {world.x - data_.initialPosition.x, world.y - data_.initialPosition.y};
}

float2 WorldSetting::LogicPosToWorldPos(float2 logic) const {
    return {logic.x + data_.initialPosition.x, logic.y + data_.initialPosition.y};
}

int2 WorldSetting::WorldPosToLogicGrid(float2 world) const { return LogicPosToLogicGrid(WorldPosToLogicPos(world)); }

int2 WorldSetting::LogicPosToLogicGrid(float2 logic) const {
    const auto grid = static_cast<float>(data_.gridSize);
    return {FloorDiv(logic.x, grid), FloorDiv(logic.y, grid)};
}

int2 WorldSetting::WorldPosToLogicBlockPos(float2 world) const {
    return LogicPosToLogicBlockPos(WorldPosToLogicPos(world));
}

int2 WorldSetting::LogicPosToLogicBlockPos(float2 logic) const {
    const auto block = static_cast<float>(blockSize_);
    return {FloorDiv(logic.x, block), FloorDiv(logic.y, block)};
}

// The local block is the world-wide block minus the area's first block. With blocks of 32 units
// and 4 per area, (130, 33) lies in area (1, 0) and block (4, 1), so the local block is (0, 1).
// Left of the origin, x = -1 gives area -1 and local block 3: the area alone marks it as outside.
LogicArea WorldSetting::LogicPosToLogicArea(float2 logic) const {
    LogicArea out;
    out.area = {FloorDiv(logic.x, static_cast<float>(areaSize_.x)), FloorDiv(logic.y, static_cast<float>(areaSize_.y))};
    const int2 block = LogicPosToLogicBlockPos(logic);
    out.localBlock = {block.x - out.area.x * data_.blockCountSize, block.y - out.area.y * data_.blockCountSize};
    return out;
}

LogicArea WorldSetting::WorldPosToLogicArea(float2 world) const { return LogicPosToLogicArea(WorldPosToLogicPos(world)); }

// Only the id's digit fields limit the result; areaCountSize is not consulted, so an area past the
// configured count but below 10000 still gets an id.
uint64_t WorldSetting::LogicPosToBlockId(float2 logic) const { return LogicAreaToBlockId(LogicPosToLogicArea(logic)); }

uint64_t WorldSetting::WorldPosToBlockId(float2 world) const { return LogicAreaToBlockId(WorldPosToLogicArea(world)); }

uint64_t WorldSetting::LogicGridLocationToBlockId(int2 cell) const {
    const int2 logic = LogicGridToLogicPos(cell);
    return LogicPosToBlockId({static_cast<float>(logic.x), static_cast<float>(logic.y)});
}

// Goes through the block's minimum corner, which floors back to the same block.
LogicArea WorldSetting::LogicBlockPosToLogicArea(int2 block) const {
    return LogicPosToLogicArea({static_cast<float>(block.x * blockSize_), static_cast<float>(block.y * blockSize_)});
}

uint64_t WorldSetting::LogicBlockPosToBlockId(int2 block) const {
    return LogicAreaToBlockId(LogicBlockPosToLogicArea(block));
}

float2 WorldSetting::LogicGridToWorldPos(float2 cell) const {
    return LogicGridToWorldPos(cell, data_.gridSize, data_.initialPosition);
}

float2 WorldSetting::LogicGridToWorldPos(float2 cell, int32_t gridSize, float2 initialPosition) {
    const auto grid = static_cast<float>(gridSize);
    return {initialPosition.x + cell.x * grid, initialPosition.y + cell.y * grid};
}

int2 WorldSetting::LogicGridToLogicPos(int2 cell) const { return {cell.x * data_.gridSize, cell.y * data_.gridSize}; }

int2 WorldSetting::LogicGridToBlockLocationGrid(int2 cell) const {
    const auto block = static_cast<float>(blockSize_);
    return {cell.x - blockSize_ * FloorDiv(static_cast<float>(cell.x), block),
            cell.y - blockSize_ * FloorDiv(static_cast<float>(cell.y), block)};
}

// Gives the box in cells, max exclusive, whereas BlockIdToLogicGridAABB gives it in logic units.
// The two agree only when gridSize is 1.
int4 WorldSetting::LogicAreaToLogicBlockGridAABB(const LogicArea& a) const {
    const int32_t n = data_.blockCountSize * data_.gridCountSize;
    const int32_t minX = a.area.x * n + a.localBlock.x * data_.gridCountSize;
    const int32_t minY = a.area.y * n + a.localBlock.y * data_.gridCountSize;
    return {minX, minY, minX + data_.gridCountSize, minY + data_.gridCountSize};
}

int4 WorldSetting::LogicBlockAABBToLogicBlockGridAABB(int4 b) const {
    const int32_t n = data_.gridCountSize;
    return {b.x * n, b.y * n, b.z * n, b.w * n};
}

// Keeps y in the two low decimal digits, so (3, 7) becomes 307. The inverse works only while y
// stays between 0 and 99.
uint64_t WorldSetting::LogicAreaBlockPosToAreaBlockIndex(int2 p) {
    return static_cast<uint64_t>(p.x * AreaBlockMaxCount + p.y);
}

int2 WorldSetting::AreaBlockIndexToLoginAreaBlockPos(uint32_t index) {
    return {static_cast<int32_t>(index / AreaBlockMaxCount), static_cast<int32_t>(index % AreaBlockMaxCount)};
}

uint64_t WorldSetting::LogicAreaPosToAreaIndex(int2 p) { return static_cast<uint64_t>(p.x * AreaMaxCount + p.y); }

int2 WorldSetting::AreaIndexToLoginAreaPos(uint32_t index) {
    return {static_cast<int32_t>(index / AreaMaxCount), static_cast<int32_t>(index % AreaMaxCount)};
}

// The box is in logic units: with areas of 128, index 10001 is area (1, 1) and gives (128, 128,
// 256, 256).
int4 WorldSetting::AreaIndexToLoginGridAabb(uint32_t areaIndex) const {
    const int2 a = AreaIndexToLoginAreaPos(areaIndex);
    return {a.x * areaSize_.x, a.y * areaSize_.y, (a.x + 1) * areaSize_.x, (a.y + 1) * areaSize_.y};
}

LogicArea WorldSetting::BlockIdToLogicArea(uint64_t blockId) {
    // Catches InvalidBlockId and other values below the base, which would otherwise decode to a
    // plausible area.
    if (blockId < BaseBlockId) return LogicArea::InvalidLogicArea;
    uint32_t areaBlockIndex = 0, areaIndex = 0;
    BlockIdToLogicAreaIndex(blockId, areaBlockIndex, areaIndex);
    return {AreaIndexToLoginAreaPos(areaIndex), AreaBlockIndexToLoginAreaBlockPos(areaBlockIndex)};
}

void WorldSetting::BlockIdToLogicAreaIndex(uint64_t blockId, uint32_t& areaBlockIndex, uint32_t& areaIndex) {
    // Dividing drops the digits below a field and the modulo drops those above it, including the
    // leading 1 of the base. For 100001000000001000 the block index is 1 and the area index 10000.
    areaBlockIndex = static_cast<uint32_t>((blockId / LocalBlockBitSize) % BlockIDBitSize);
    areaIndex = static_cast<uint32_t>((blockId / BlockIDBitSize2) % AreaIDBitSize);
}

// Repacks the sparse index, with its stride of 100, into a dense one with a stride of
// blockCountSize: at 4 blocks per side, 102 is local block (1, 2) and becomes 1 * 4 + 2 = 6.
uint32_t WorldSetting::AreaBlockIndexToLocalAreaBlockIndex(uint32_t index) const {
    return (index / AreaBlockMaxCount) * static_cast<uint32_t>(data_.blockCountSize) + index % AreaBlockMaxCount;
}

// An invalid id is not reported here: its area and local block of -1 produce a box on the negative
// side of the origin.
int4 WorldSetting::BlockIdToLogicGridAABB(uint64_t blockId) const {
    const LogicArea a = BlockIdToLogicArea(blockId);
    const int32_t minX = a.area.x * areaSize_.x + a.localBlock.x * blockSize_;
    const int32_t minY = a.area.y * areaSize_.y + a.localBlock.y * blockSize_;
    return {minX, minY, minX + blockSize_, minY + blockSize_};
}

// Places the object at the box's minimum corner; the max corner plays no part, and height is
// passed through without scaling by gridSize.
float3 WorldSetting::LogicGridAABB2IsoObjectPosition(int4 aabb, int32_t height) const {
    const auto grid = static_cast<float>(data_.gridSize);
    return {data_.initialPosition.x + static_cast<float>(aabb.x) * grid,
            data_.initialPosition.y + static_cast<float>(aabb.y) * grid, static_cast<float>(height)};
}

void WorldSetting::GetCoveredBlockIdFromLogicGridAABBInternal(int4 box, std::unordered_set<uint64_t>& ids) const {
    const uint64_t minId = LogicGridLocationToBlockId({box.x, box.y});
    const uint64_t maxId = LogicGridLocationToBlockId({box.z, box.w});
    // Runs before the order check, so a reversed box whose corners share a block, such as (5, 5,
    // 3, 3), still yields that block.
    if (minId == maxId) {
        if (minId != InvalidBlockId) ids.insert(minId);
        return;
    }
    if (box.x > box.z || box.y > box.w) return;
    // Must floor the same way as LogicGridLocationToBlockId, or the range would disagree with the
    // corner ids above.
    auto blockOf = [this](int32_t cell) {
        return FloorDiv(static_cast<float>(cell * data_.gridSize), static_cast<float>(blockSize_));
    };
    // Walks world-wide block positions, not ids, because consecutive blocks do not have evenly
    // spaced ids once an area edge is crossed.
    const int2 lo{blockOf(box.x), blockOf(box.y)};
    const int2 hi{blockOf(box.z), blockOf(box.w)};
    for (int32_t bx = lo.x; bx <= hi.x; ++bx)
        for (int32_t by = lo.y; by <= hi.y; ++by) {
            const uint64_t id = LogicBlockPosToBlockId({bx, by});
            // A box may reach past the origin; blocks there have no id and are skipped, while the
            // rest are still added.
            if (id != InvalidBlockId) ids.insert(id);
        }
}

void WorldSetting::GetCoveredBlockIdFromLogicGridAABB(int4 queryAabb, const int4* newAabb,
                                                      std::unordered_set<uint64_t>& ids) const {
    // The internal call only inserts, so ids from an earlier query would remain without this.
    ids.clear();
    GetCoveredBlockIdFromLogicGridAABBInternal(queryAabb, ids);
    if (newAabb != nullptr && !(*newAabb == queryAabb)) GetCoveredBlockIdFromLogicGridAABBInternal(*newAabb, ids);
}

}  // namespace home
