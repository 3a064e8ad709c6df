#pragma once
// The terrain sub-block: its objects, its terrain extend data and the
// instance records through which its surface and locked zones are drawn.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "home/terrain/persistent_terrain_extend_data.h"
#include "home/world_data/object_block.h"

namespace home {

class TerrainBlock : public ObjectBlock {
public:
    ObjectBlockType Type() const override { return ObjectBlockType::Terrain; }

    PersistentTerrainExtendData* TerrainExtendData() const { return _terrainExtendData.get(); }
    const InstanceObjData& SurfaceInsObjData() const { return _surfaceInsObjData; }
    const InstanceObjData& RoadInsObjData() const { return _roadInsObjData; }
    const InstanceObjData& ForbiddenZoneInsObjData() const { return _forbiddenZoneInsObjData; }

    void SetupSurfaceData(uint64_t surfaceObjectId, int32_t version, std::optional<std::vector<uint8_t>> surfaceData,
                          std::optional<std::vector<uint64_t>> surfaceUVData,
                          std::optional<std::vector<uint64_t>> surfaceColorData);
    void SetupRoadData(int32_t version, int16_t roadObjectTypeID, std::optional<TerrainRoadData::RoadMap> roadData,
                       std::optional<TerrainRoadData::RoadUVMap> roadUVData);
    void SetupForbiddenZoneData(int32_t version, std::span<const ForbiddenZone> zoneData);

    // The extend data, made (linked to this block) when missing.
    PersistentTerrainExtendData& CreateTerrainExtendData();

    void SetupBlock(IPersistentBlockData& data) override;
    void OnRecycle() override;

private:
    std::unique_ptr<PersistentTerrainExtendData> _terrainExtendData;
    InstanceObjData _surfaceInsObjData;
    InstanceObjData _roadInsObjData;
    InstanceObjData _forbiddenZoneInsObjData;
};

}  // namespace home
