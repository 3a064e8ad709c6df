#pragma once
// The terrain as the builders see it, over the home world's activated
// blocks. Reads of unloaded cells give their defaults; every write marks its
// block for saving and goes into the edit journal.

#include <array>
#include <climits>
#include <functional>
#include <string>

#include "home/terrain/i_terrain_data_proxy.h"

namespace home {

class PersistentTerrainExtendData;
class TerrainBlock;
class WorldData;
class WorldSetting;

class TerrainRuntimeDataProxy final : public ITerrainDataProxy {
public:
    using BlockLookup = std::function<TerrainBlock*(uint64_t blockId)>;
    using ChangeMark = std::function<void(uint64_t blockId)>;

    explicit TerrainRuntimeDataProxy(WorldData& worldData);
    // Over terrain blocks kept outside a streamed world (the sample writer,
    // benchmarks): lookup finds a block's terrain sub-block or null, and
    // changed hears every change mark.
    TerrainRuntimeDataProxy(const WorldSetting& setting, BlockLookup lookup, ChangeMark changed);

    int32_t BlockSize() const override;
    int2 LogicGridToLogicBlockPos(int2 logicGrid) const override;
    int2 LogicBlockPosToLogicGrid(int2 logicBlockPos) const override;
    int2 LogicGridToBlockLogicGrid(int2 logicGrid) const override;
    uint64_t LogicGridToBlockId(int2 logicGrid) const override;
    int2 LogicGridToBlockLocationGrid(int2 logicGrid) const override;
    int32_t PackBlockLocationGrid(int2 blockLocGrid) const override;
    void UnpackBlockLocationGrid(int32_t gridIndex, int2& blockLocGrid) const override;
    int2 LogicGridToLogicPos(int2 logicGrid) const override;
    float2 ScreenPosToLogicPos(float3 screenPos) const override;
    float3 LogicPosToScreenPos(float2 logicPos) const override;
    int2 LogicPosToLogicGrid(float2 logicPos) const override;
    float2 LogicPosToWorldPos(float2 logicPos) const override;
    float2 LogicGridToWorldPos(int2 logicGrid) const override;
    float2 WorldPosToLogicPos(float2 worldPos) const override;
    float2 WorldPosToLogicGrid(float2 worldPos) const override;
    uint8_t GetSurfaceType(int32_t x, int32_t y, uint8_t defaultSurfaceType) const override;
    void SetSurfaceType(int2 logicGrid, uint8_t surfaceType) override;
    std::optional<std::vector<uint64_t>> GetBlockUVData(uint64_t blockID) const override;
    void UpdateBlockUVData(uint64_t blockID, std::vector<uint64_t> blockUVData) override;
    std::optional<std::vector<uint64_t>> GetSurfaceColorData(uint64_t blockID) const override;
    void SetSurfaceColorData(uint64_t blockID, std::vector<uint64_t> colorData) override;
    const std::vector<uint64_t>* PeekBlockUVData(uint64_t blockID) const override;
    const std::vector<uint64_t>* PeekSurfaceColorData(uint64_t blockID) const override;
    std::vector<uint64_t>* EditBlockUVData(uint64_t blockID) override;
    void CommitBlockUVData(uint64_t blockID) override;
    std::vector<uint64_t>* EditSurfaceColorData(uint64_t blockID) override;
    void CommitSurfaceColorData(uint64_t blockID) override;
    // Each block met is looked up once.
    void GetSurfaceTypes(int2 origin, int32_t size, uint8_t defaultSurfaceType, uint8_t* out) const override;
    uint16_t GetRoadID(int2 logicGrid) const override;
    uint16_t GetRoadID(int2 logicGrid, int32_t roadMainType) const override;
    void GetRoadIDs(int4 box, int32_t roadMainType, uint16_t* out) const override;
    void SetRoadID(int2 logicGrid, uint16_t roadID) override;
    void SetRoadID(int2 logicGrid, uint16_t roadID, int32_t roadMainType) override;
    int16_t GetRoadObjectTypeID(int2 logicGrid) const override;
    void SetRoadObjectTypeID(int2 logicGrid, int16_t objectTypeID) override;
    std::vector<uint64_t> GetRoadUV(int2 logicGrid) const override;
    void SetRoadUV(int2 logicGrid, std::vector<uint64_t> roadUV) override;
    int32_t GetRoadMainType(int2 logicGrid) const override;
    int32_t GetRoadSubType(int2 logicGrid) const override;

    // The cell brought down to a multiple of the main type's road size,
    // truncating towards zero.
    static int2 RoadAnchor(int2 logicGrid, int32_t roadMainType);

private:
    TerrainBlock* Block(uint64_t blockId) const;
    // The block's extend data, created when a write needs it.
    PersistentTerrainExtendData* Extend(uint64_t blockId, bool create) const;
    void Mark(uint64_t blockId) const;

    // The last few block ids worked out: the builders ask for the same
    // few blocks over and over, a painted cell's neighbours up to four
    // (main thread only, like the proxy).
    struct LastBlock {
        int2 pos{INT32_MIN, INT32_MIN};
        int32_t blockCount = 0;
        uint64_t id = 0;
    };
    mutable std::array<LastBlock, 4> _lastBlocks;
    mutable size_t _nextLastBlock = 0;
    const WorldSetting& _setting;
    BlockLookup _lookup;
    ChangeMark _changed;
};

}  // namespace home
