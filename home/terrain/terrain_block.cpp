/*
 * Stores a block's surface, roads and locked zones, and turns what was stored into instance
 * records. The setup calls for the single parts come first, and each creates the extend data only
 * when its part has something to hold. SetupBlock then reads that data to fill the surface and
 * locked zone records, and OnRecycle drops both the data and the records. A fresh block given only
 * empty parts keeps a null extend data pointer.
 */
#include "home/terrain/terrain_block.h"

#include "home/world_data/world_data.h"

namespace home {

PersistentTerrainExtendData& TerrainBlock::CreateTerrainExtendData() {
    if (_terrainExtendData == nullptr) {
        _terrainExtendData = std::make_unique<PersistentTerrainExtendData>();
        _terrainExtendData->Init(this);
    }
    return *_terrainExtendData;
}

void TerrainBlock::SetupSurfaceData(uint64_t surfaceObjectId, int32_t version,
                                    std::optional<std::vector<uint8_t>> surfaceData,
                                    std::optional<std::vector<uint64_t>> surfaceUVData,
                                    std::optional<std::vector<uint64_t>> surfaceColorData) {
    if (surfaceObjectId == 0 || !surfaceData || surfaceData->empty()) return;
    const bool hasUV = surfaceUVData && !surfaceUVData->empty();
    const bool hasColor = surfaceColorData && !surfaceColorData->empty();
    // Cell types with neither UV nor colour words count as no surface. Returning here, before the
    // extend data is created, also leaves a surface set earlier as it is.
    if (!hasUV && !hasColor) return;
    CreateTerrainExtendData().SurfaceData().SetupData(surfaceObjectId, version, std::move(surfaceData),
                                               std::move(surfaceUVData), std::move(surfaceColorData));
}

void TerrainBlock::SetupRoadData(int32_t version, int16_t roadObjectTypeID,
                                 std::optional<TerrainRoadData::RoadMap> roadData,
                                 std::optional<TerrainRoadData::RoadUVMap> roadUVData) {
    // Only the road ids decide whether there are roads; the UV map may be absent and is passed on
    // as it came.
    if (!roadData || roadData->empty()) return;
    PersistentTerrainExtendData& t = CreateTerrainExtendData();
    t.RoadObjectTypeID(roadObjectTypeID);
    t.RoadData().SetupData(version, std::move(roadData), std::move(roadUVData));
}

void TerrainBlock::SetupForbiddenZoneData(int32_t version, std::span<const ForbiddenZone> zoneData) {
    if (zoneData.empty()) return;
    CreateTerrainExtendData().ForbiddenZoneData().SetupData(version, BlockAabb(), zoneData);
}

void TerrainBlock::SetupBlock(IPersistentBlockData& data) {
    // Only the base class reads data here. The terrain records below come from the extend data, so
    // the terrain parts must be set before this call.
    ObjectBlock::SetupBlock(data);
    if (_terrainExtendData == nullptr) return;
    const int4 bounds = BlockAabb();
    if (_terrainExtendData->SurfaceData().Valid()) {
        const uint64_t objectId = _terrainExtendData->SurfaceData().SurfaceObjectId();
        // The instance id is computed from the object id and the block's bounds together, so it
        // depends on the place as well as on the object.
        _surfaceInsObjData = {{0, objectId, bounds}, Utility::GetInstanceCRC64ID(objectId, bounds),
                              ObjectBlockType::Terrain};
    }
    // The object drawn for locked zones is named by the world settings, not by the block, so
    // without world data no record is made.
    if (_terrainExtendData->ForbiddenZoneData().Valid() && WorldData() != nullptr) {
        const uint64_t objectId = Utility::PackConfigObjectIdToObjectId(
            WorldData()->Setting().SettingData().ForbiddenZoneObjectAssetId);
        _forbiddenZoneInsObjData = {{0, objectId, bounds}, Utility::GetInstanceCRC64ID(objectId, bounds),
                                    ObjectBlockType::Terrain};
    }
}

void TerrainBlock::OnRecycle() {
    ObjectBlock::OnRecycle();
    _terrainExtendData.reset();
    // A recycled block draws nothing until it is set up again.
    _surfaceInsObjData = {};
    _roadInsObjData = {};
    _forbiddenZoneInsObjData = {};
}

}  // namespace home
