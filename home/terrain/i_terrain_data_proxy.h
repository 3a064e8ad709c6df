#pragma once
// How the terrain builders see the world: cells to blocks, and the terrain
// data of loaded blocks read with defaults and written with a change mark.

#include <cstdint>
#include <optional>
#include <vector>

#include "home/world_data/math_types.h"

namespace home {

class ITerrainDataProxy {
public:
    virtual ~ITerrainDataProxy() = default;
    virtual int32_t BlockSize() const = 0;
    virtual int2 LogicGridToLogicBlockPos(int2 logicGrid) const = 0;
    virtual int2 LogicBlockPosToLogicGrid(int2 logicBlockPos) const = 0;
    virtual int2 LogicGridToBlockLogicGrid(int2 logicGrid) const = 0;
    virtual uint64_t LogicGridToBlockId(int2 logicGrid) const = 0;
    virtual int2 LogicGridToBlockLocationGrid(int2 logicGrid) const = 0;
    virtual int32_t PackBlockLocationGrid(int2 blockLocGrid) const = 0;
    virtual void UnpackBlockLocationGrid(int32_t gridIndex, int2& blockLocGrid) const = 0;
    virtual int2 LogicGridToLogicPos(int2 logicGrid) const = 0;
    virtual int2 LogicPosToLogicGrid(float2 logicPos) const = 0;
    virtual float2 LogicPosToWorldPos(float2 logicPos) const = 0;
    virtual float2 LogicGridToWorldPos(int2 logicGrid) const = 0;
    virtual float2 WorldPosToLogicPos(float2 worldPos) const = 0;
    virtual float2 WorldPosToLogicGrid(float2 worldPos) const = 0;
    // Through the main home world's renderer: (0, 0) and the zero vector without one.
    virtual float2 ScreenPosToLogicPos(float3 screenPos) const = 0;
    virtual float3 LogicPosToScreenPos(float2 logicPos) const = 0;
    virtual uint8_t GetSurfaceType(int32_t x, int32_t y, uint8_t defaultSurfaceType) const = 0;
    virtual void SetSurfaceType(int2 logicGrid, uint8_t surfaceType) = 0;
    virtual std::optional<std::vector<uint64_t>> GetBlockUVData(uint64_t blockID) const = 0;
    virtual void UpdateBlockUVData(uint64_t blockID, std::vector<uint64_t> blockUVData) = 0;
    virtual std::optional<std::vector<uint64_t>> GetSurfaceColorData(uint64_t blockID) const = 0;
    virtual void SetSurfaceColorData(uint64_t blockID, std::vector<uint64_t> colorData) = 0;
    // The block's words where they are kept (null when absent): a read
    // without a copy, valid until the block's data next changes.
    virtual const std::vector<uint64_t>* PeekBlockUVData(uint64_t blockID) const = 0;
    virtual const std::vector<uint64_t>* PeekSurfaceColorData(uint64_t blockID) const = 0;
    // Editing the block's words in place: the words (null when absent,
    // nothing is made), then one commit per edit, which counts as the same
    // write as handing the changed words to UpdateBlockUVData or
    // SetSurfaceColorData.
    virtual std::vector<uint64_t>* EditBlockUVData(uint64_t blockID) = 0;
    virtual void CommitBlockUVData(uint64_t blockID) = 0;
    virtual std::vector<uint64_t>* EditSurfaceColorData(uint64_t blockID) = 0;
    virtual void CommitSurfaceColorData(uint64_t blockID) = 0;
    // The size x size cells from origin, row by row from the bottom, into
    // out, as GetSurfaceType reads each of them.
    virtual void GetSurfaceTypes(int2 origin, int32_t size, uint8_t defaultSurfaceType, uint8_t* out) const {
        for (int32_t y = 0; y < size; ++y)
            for (int32_t x = 0; x < size; ++x)
                out[y * size + x] = GetSurfaceType(origin.x + x, origin.y + y, defaultSurfaceType);
    }
    virtual uint16_t GetRoadID(int2 logicGrid) const = 0;
    virtual uint16_t GetRoadID(int2 logicGrid, int32_t roadMainType) const = 0;
    // The cells of the box (max exclusive) into out, row by row from the
    // bottom, as GetRoadID(cell, roadMainType) reads each of them.
    virtual void GetRoadIDs(int4 box, int32_t roadMainType, uint16_t* out) const {
        const int32_t width = box.z - box.x;
        for (int32_t y = box.y; y < box.w; ++y)
            for (int32_t x = box.x; x < box.z; ++x) out[(y - box.y) * width + (x - box.x)] = GetRoadID({x, y}, roadMainType);
    }
    virtual void SetRoadID(int2 logicGrid, uint16_t roadID) = 0;
    virtual void SetRoadID(int2 logicGrid, uint16_t roadID, int32_t roadMainType) = 0;
    virtual int16_t GetRoadObjectTypeID(int2 logicGrid) const = 0;
    virtual void SetRoadObjectTypeID(int2 logicGrid, int16_t objectTypeID) = 0;
    virtual std::vector<uint64_t> GetRoadUV(int2 logicGrid) const = 0;
    virtual void SetRoadUV(int2 logicGrid, std::vector<uint64_t> roadUV) = 0;
    virtual int32_t GetRoadMainType(int2 logicGrid) const = 0;
    virtual int32_t GetRoadSubType(int2 logicGrid) const = 0;
};

}  // namespace home
