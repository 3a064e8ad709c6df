#pragma once
// Extend type 0 of a terrain sub-block: the surface types of its cells with
// their UV ids and colour words, its roads and floors, and its locked zones.
// Each part counts its own changes and every counted change raises the
// block's versions. Convert may run on the block parse worker: it keeps no
// shared state and refuses bytes without touching what it holds.

#include <cstdint>
#include <boost/container/flat_map.hpp>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "home/format/persistent_data.h"
#include "home/terrain/terrain_forbidden_zone_data.h"

namespace home {

class ObjectBlock;
class PersistentTerrainExtendData;

class TerrainSurfaceData {
public:
    explicit TerrainSurfaceData(PersistentTerrainExtendData* owner = nullptr) : _terrainExtendData(owner) {}

    uint64_t SurfaceObjectId() const { return _surfaceObjectId; }
    int32_t SurfaceDataVersion() const { return _surfaceDataVersion; }
    bool Valid() const;

    void SetupData(uint64_t surfaceObjectId, int32_t version, std::optional<std::vector<uint8_t>> surfaceData,
                   std::optional<std::vector<uint64_t>> surfaceUVData,
                   std::optional<std::vector<uint64_t>> surfaceColorData);

    int32_t GetDataLength() const { return _surfaceData ? static_cast<int32_t>(_surfaceData->size()) : 0; }
    uint8_t GetData(int32_t index) const;
    const std::optional<std::vector<uint8_t>>& GetData() const { return _surfaceData; }
    bool SetData(int32_t index, uint8_t value);

    int32_t GetUVDataLength() const { return _surfaceUVData ? static_cast<int32_t>(_surfaceUVData->size()) : 0; }
    uint64_t GetUVData(int32_t index) const;
    const std::optional<std::vector<uint64_t>>& GetUVData() const { return _surfaceUVData; }
    bool SetUVData(int32_t index, uint64_t word);
    bool SetUVData(std::optional<std::vector<uint64_t>> words);

    int32_t GetColorDataLength() const {
        return _surfaceColorData ? static_cast<int32_t>(_surfaceColorData->size()) : 0;
    }
    uint64_t GetColorData(int32_t index) const;
    const std::optional<std::vector<uint64_t>>& GetColorData() const { return _surfaceColorData; }
    bool SetColorData(std::optional<std::vector<uint64_t>> words);
    // The words to change in place (null when absent); AddVersion counts the change.
    std::vector<uint64_t>* EditUVData() { return _surfaceUVData ? &*_surfaceUVData : nullptr; }
    std::vector<uint64_t>* EditColorData() { return _surfaceColorData ? &*_surfaceColorData : nullptr; }

    void AddVersion();
    std::optional<std::vector<uint8_t>> CloneData() const { return _surfaceData; }
    std::optional<std::vector<uint64_t>> CloneUVData() const { return _surfaceUVData; }
    std::optional<std::vector<uint64_t>> CloneColorData() const { return _surfaceColorData; }
    void Clear();
    void Dispose();

private:
    PersistentTerrainExtendData* _terrainExtendData = nullptr;
    uint64_t _surfaceObjectId = 0;
    std::optional<std::vector<uint8_t>> _surfaceData;
    std::optional<std::vector<uint64_t>> _surfaceUVData;
    std::optional<std::vector<uint64_t>> _surfaceColorData;
    int32_t _surfaceDataVersion = 0;
};

// Road words are replaced whole, never changed in place, so clones share them.
using RoadUVWords = std::shared_ptr<const std::vector<uint64_t>>;

class TerrainRoadData {
public:
    // In cell order, kept in one array each: a block has at most 256 road
    // cells, and a read block fills them in order.
    using RoadMap = boost::container::flat_map<int32_t, uint16_t>;
    using RoadUVMap = boost::container::flat_map<int32_t, RoadUVWords>;

    explicit TerrainRoadData(PersistentTerrainExtendData* owner = nullptr);

    int32_t RoadDataVersion() const { return _roadDataVersion; }
    // Changes with every change of the roads, also those the version does
    // not count (data set up again under the same version, a clear), and is
    // never the same for two different road states of the process: what a
    // reader that keeps answers about the roads compares.
    uint64_t ChangeStamp() const { return _changeStamp; }
    // The maps to change in place; counted as a change.
    RoadMap& data();
    RoadUVMap& uvData();
    bool HasData() const { return _roadData.has_value(); }
    bool HasUVData() const { return _roadUVData.has_value(); }
    bool Valid() const { return _roadData && !_roadData->empty() && _roadUVData && !_roadUVData->empty(); }

    int32_t GetDataLength() const { return _roadData ? static_cast<int32_t>(_roadData->size()) : 0; }
    uint16_t GetData(int32_t cellIndex) const;
    bool SetData(int32_t cellIndex, uint16_t roadID);
    int32_t GetUVDataLength() const { return _roadUVData ? static_cast<int32_t>(_roadUVData->size()) : 0; }
    std::vector<uint64_t> GetUVData(int32_t cellIndex) const;
    // Null words remove the cell's entry.
    bool SetUVData(int32_t cellIndex, RoadUVWords words);

    void AddVersion();
    void SetupData(int32_t version, std::optional<RoadMap> roadData, std::optional<RoadUVMap> roadUVData);
    // Read-only views of the two maps (absent stays absent).
    const std::optional<RoadMap>& GetRoadMap() const { return _roadData; }
    const std::optional<RoadUVMap>& GetRoadUVMap() const { return _roadUVData; }
    std::optional<RoadMap> CloneData() const { return _roadData; }
    std::optional<RoadUVMap> CloneUVData() const { return _roadUVData; }
    void Clear();
    void Dispose();

private:
    PersistentTerrainExtendData* _terrainExtendData = nullptr;
    std::optional<RoadMap> _roadData;
    std::optional<RoadUVMap> _roadUVData;
    int32_t _roadDataVersion = 0;
    uint64_t _changeStamp;
    void Changed();
};

class PersistentTerrainExtendData final : public IPersistentExtendData {
public:
    // Cells of a block (16 x 16); the packed UV and road ids assume it.
    static constexpr int32_t BlockCellCount = 256;
    static constexpr int32_t UVWordsPerBlock = (BlockCellCount * 9 + 4) / 5;
    static constexpr int32_t ColorWordsPerBlock = BlockCellCount * 3;

    PersistentTerrainExtendData();
    ~PersistentTerrainExtendData() override { Dispose(); }

    void Init(ObjectBlock* terrainBlock) { _terrainBlock = terrainBlock; }
    TerrainSurfaceData& SurfaceData() { return *_surfaceData; }
    const TerrainSurfaceData& SurfaceData() const { return *_surfaceData; }
    TerrainRoadData& RoadData() { return *_roadData; }
    const TerrainRoadData& RoadData() const { return *_roadData; }
    TerrainForbiddenZoneData& ForbiddenZoneData() { return *_forbiddenZoneData; }
    const TerrainForbiddenZoneData& ForbiddenZoneData() const { return *_forbiddenZoneData; }
    ObjectBlock* TerrainBlock() const { return _terrainBlock; }
    int16_t RoadObjectTypeID() const { return _roadObjectTypeID; }
    void RoadObjectTypeID(int16_t value);
    void AddVersionToBlock();

    PersistentExtendDataType ExtendType() const override { return PersistentExtendDataType::TerrainExtend; }
    bool Valid() const override;
    std::vector<uint8_t> ToBytes() const override;
    // Refused bytes (not a verified buffer, a cell with two roads, arrays
    // shorter than a block) are logged with the block id; nothing changes.
    bool Convert(std::span<const uint8_t> bytes, engine::Allocator allocator) override;
    std::unique_ptr<IPersistentExtendData> Clone() const override;
    std::unique_ptr<PersistentTerrainExtendData> CloneTerrain() const;
    void Clear();
    void Dispose() override;

private:
    std::unique_ptr<TerrainSurfaceData> _surfaceData;
    std::unique_ptr<TerrainRoadData> _roadData;
    std::unique_ptr<TerrainForbiddenZoneData> _forbiddenZoneData;
    ObjectBlock* _terrainBlock = nullptr;
    int16_t _roadObjectTypeID = 0;
};

}  // namespace home
