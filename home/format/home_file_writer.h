#pragma once
// Writers of the home files the game only reads (area files with their
// nested blocks, world settings, rooms, the building summary and object
// packages), for the content tool and for tests. Every buffer is finished
// without identifier or size prefix.

#include <cstdint>
#include <optional>
#include <vector>

#include "home/format/object_package.h"
#include "home/format/terrain_extend_payload.h"
#include "home/format/wall_extend_payload.h"
#include "home/world_data/utility.h"
#include "home/world_data/world_setting.h"

namespace home {

struct BlockBytesEntry {
    int32_t IslandId = 0;
    int32_t Count = 0;
    std::vector<uint8_t> Bytes;
};

struct AreaContent {
    std::vector<BlockBytesEntry> BuildDatas, TerrainDatas, WallDatas;
};

struct TerrainBlockContent {
    std::vector<ObjectData> Objects;
    uint64_t SurfaceObjectId = 0;
    bool HasSurface = false;
    std::vector<uint8_t> Data;
    std::vector<uint64_t> UvData, ColorData;
    std::vector<TerrainRoadCell> Roads;
    std::vector<TerrainZone> ForbiddenZones;
    int16_t RoadObjectTypeID = 0;
};

struct RoomRow {
    int32_t RoomId = 0;
    std::optional<float3> BeginPoint{};
    std::optional<float4> Aabb{};
    float DefaultZoom = 0;
    std::optional<float4> MinmaxZoom{};
    int32_t StreamLoadHalfSize = 0, StreamUnloadHalfSize = 0;
    int32_t BackgroundMusic = 0, AmbientSound = 0;
    bool SupportSea = false, SupportIsoEdit = false;
};

struct BuildingSummaryRow {
    uint32_t Id = 0, ObjectConfigId = 0;
    int32_t RoomId = 0, MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
    bool Warehouse = false;
    uint64_t FunctionId = 0;
    int32_t FlipType = 0;
};

class HomeFileWriter {
public:
    static std::vector<uint8_t> AreaFile(const AreaContent& area);
    static std::vector<uint8_t> ObjectBlock(const std::vector<ObjectData>& objects);
    static std::vector<uint8_t> TerrainBlock(const TerrainBlockContent& block);
    static std::vector<uint8_t> WallBlock(const std::vector<ObjectData>& objects,
                                          const std::vector<WallpaperEntry>& wallpapers);
    // Without `withVisitAabb` the file has no VisitAabb.
    static std::vector<uint8_t> WorldSetting(const WorldSettingData& data, bool withVisitAabb = true);
    static std::vector<uint8_t> RoomFile(int32_t worldId, const std::vector<RoomRow>& rows);
    static std::vector<uint8_t> BuildingSummary(const std::vector<BuildingSummaryRow>& rows, bool withData = true);
    static std::vector<uint8_t> ObjectPackage(const home::ObjectPackage& package, bool withAabb = true);
};

}  // namespace home
