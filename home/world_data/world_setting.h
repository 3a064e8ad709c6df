#pragma once
// One home world's geometry: cells of `gridSize` logic units, blocks of
// `gridCountSize` cells, areas of `blockCountSize` blocks, and every
// conversion between world positions, logic positions, cells, blocks, areas
// and block ids. Divisions and floors run on single-precision floats.

#include <cstdint>
#include <unordered_set>

#include "home/world_data/math_types.h"

namespace home {

// The world setting record, copied whole into `WorldSetting`.
struct WorldSettingData {
    int32_t gridSize = 0;
    int32_t gridCountSize = 0;
    int32_t blockCountSize = 0;
    int2 areaCountSize;
    float2 initialPosition;
    int32_t streamLoadHalfSize = 0;
    int32_t streamUnloadHalfSize = 0;
    float2 defaultBeginPoint;
    float defaultZoom = 0;
    float4 minmaxZoom;
    int32_t ForbiddenZoneSize = 0;
    uint64_t ForbiddenZoneObjectAssetId = 0;
    uint64_t ExtendBuildObjectAssetId = 0;
    int32_t ExtendBuildFuncMainType = 0;
    int32_t ExtendBuildSubFuncType = 0;
    int32_t ExtendBuildFunctionId = 0;
    int32_t DefaultBackgroundMusic = 0;
    int32_t DefaultAmbientSound = 0;
    float4 visitAabb;
    friend bool operator==(const WorldSettingData&, const WorldSettingData&) = default;
};

struct LogicArea {
    int2 area;
    int2 localBlock;

    static const LogicArea InvalidLogicArea;
    friend bool operator==(const LogicArea&, const LogicArea&) = default;
};
inline const LogicArea LogicArea::InvalidLogicArea{{-1, -1}, {-1, -1}};

class WorldSetting {
public:
    static constexpr uint64_t BaseBlockId = 100000000000000000ull;
    static constexpr int32_t AreaMaxCount = 10000;
    static constexpr int32_t AreaBlockMaxCount = 100;
    static constexpr uint64_t LocalBlockBitSize = 1000;
    static constexpr uint64_t BlockIDBitSize = 100000;
    static constexpr uint64_t BlockIDBitSize2 = 100000000;
    static constexpr uint64_t AreaIDBitSize = 1000000000;
    // The id no block has; positions outside the world map to it.
    static constexpr uint64_t InvalidBlockId = 0;

    void Init(const WorldSettingData& data);

    const WorldSettingData& SettingData() const { return data_; }
    int32_t BlockSize() const { return blockSize_; }
    int2 AreaSize() const { return areaSize_; }
    int2 AreaCountSize() const { return data_.areaCountSize; }
    int2 WorldRange() const { return worldRange_; }
    float2 WorldLeftBottom() const { return data_.initialPosition; }
    float2 WorldRightTop() const { return worldRightTop_; }

    float2 WorldPosToLogicPos(float2 world) const;
    float2 LogicPosToWorldPos(float2 logic) const;
    int2 WorldPosToLogicGrid(float2 world) const;
    int2 LogicPosToLogicGrid(float2 logic) const;
    int2 WorldPosToLogicBlockPos(float2 world) const;
    int2 LogicPosToLogicBlockPos(float2 logic) const;
    LogicArea LogicPosToLogicArea(float2 logic) const;
    LogicArea WorldPosToLogicArea(float2 world) const;

    // The packing formula; an area or local block outside the id's digit
    // fields (negative, area past 9999, local block past 99) gives
    // `InvalidBlockId` instead of an id that aliases another block.
    // Inline: a world record computes one for every block it touches.
    static uint64_t LogicAreaToBlockId(const LogicArea& a) {
        if (!IsInsideIdRange(a)) return InvalidBlockId;
        const int32_t areaIndex = a.area.x * AreaMaxCount + a.area.y;
        const int32_t areaBlockIndex = a.localBlock.x * AreaBlockMaxCount + a.localBlock.y;
        return BaseBlockId + static_cast<uint64_t>(areaIndex) * BlockIDBitSize2 +
               static_cast<uint64_t>(areaBlockIndex) * LocalBlockBitSize;
    }
    static bool IsInsideIdRange(const LogicArea& a) {
        auto in = [](int32_t v, int32_t count) { return v >= 0 && v < count; };
        return in(a.area.x, AreaMaxCount) && in(a.area.y, AreaMaxCount) && in(a.localBlock.x, AreaBlockMaxCount) &&
               in(a.localBlock.y, AreaBlockMaxCount);
    }
    uint64_t LogicPosToBlockId(float2 logic) const;
    uint64_t WorldPosToBlockId(float2 world) const;
    uint64_t LogicGridLocationToBlockId(int2 cell) const;
    LogicArea LogicBlockPosToLogicArea(int2 block) const;
    uint64_t LogicBlockPosToBlockId(int2 block) const;

    float2 LogicGridToWorldPos(float2 cell) const;
    static float2 LogicGridToWorldPos(float2 cell, int32_t gridSize, float2 initialPosition);
    int2 LogicGridToLogicPos(int2 cell) const;
    int2 LogicGridToBlockLocationGrid(int2 cell) const;
    int4 LogicAreaToLogicBlockGridAABB(const LogicArea& area) const;
    int4 LogicBlockAABBToLogicBlockGridAABB(int4 blocks) const;

    static uint64_t LogicAreaBlockPosToAreaBlockIndex(int2 localBlock);
    static int2 AreaBlockIndexToLoginAreaBlockPos(uint32_t index);
    static uint64_t LogicAreaPosToAreaIndex(int2 area);
    static int2 AreaIndexToLoginAreaPos(uint32_t index);
    int4 AreaIndexToLoginGridAabb(uint32_t areaIndex) const;

    static LogicArea BlockIdToLogicArea(uint64_t blockId);
    static void BlockIdToLogicAreaIndex(uint64_t blockId, uint32_t& areaBlockIndex, uint32_t& areaIndex);
    uint32_t AreaBlockIndexToLocalAreaBlockIndex(uint32_t areaBlockIndex) const;
    int4 BlockIdToLogicGridAABB(uint64_t blockId) const;
    float3 LogicGridAABB2IsoObjectPosition(int4 aabb, int32_t height) const;

    // Adds the ids of the blocks the cell box touches (max inclusive).
    void GetCoveredBlockIdFromLogicGridAABBInternal(int4 aabb, std::unordered_set<uint64_t>& ids) const;
    // Clears the set, adds the blocks of the query box and, when a moved or
    // flipped record's new box differs from it, the blocks of that box too.
    void GetCoveredBlockIdFromLogicGridAABB(int4 queryAabb, const int4* newAabb,
                                            std::unordered_set<uint64_t>& ids) const;

private:
    WorldSettingData data_;
    int32_t blockSize_ = 0;
    int2 areaSize_;
    int2 worldRange_;
    float2 worldRightTop_;
};

}  // namespace home
