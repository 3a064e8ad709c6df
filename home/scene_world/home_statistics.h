#pragma once
// The home's statistics over its saved blocks, whatever is streamed in:
// which buildings stand in it (per configured object, the function
// buildings, the building records by rectangle). Every block the script
// side lists a version for is read from the device's block cache when the
// cached version is that one, else from the script side's bytes. A config
// object id is the object id's kind (Utility::UnpackObjectIdToConfigObjectId).

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "home/remote/i_owned_build_data_manager.h"
#include "home/terrain/terrain_forbidden_zone_data.h"

namespace home {

struct ObjectStatisticalData {
    uint32_t objectId = 0;
    std::set<uint64_t> instanceIds;
    int32_t count() const { return static_cast<int32_t>(instanceIds.size()); }
};

struct FuncStatisticalData {
    uint32_t objectId = 0;
    // Instance id -> function instance id, in the order first seen.
    std::vector<std::pair<uint64_t, uint64_t>> funcs;
    void Add(uint64_t instanceId, uint64_t funcInstanceId);
    std::vector<uint64_t> funcInsIds() const;
};

// Locked zones in conflict with what stands on them, keyed by rectangle;
// the first instance of a rectangle stays.
struct ForbiddenZoneStatisticalData {
    std::map<std::array<int32_t, 4>, ForbiddenZoneInstance> zones;
    void Add(const ForbiddenZoneInstance& ins);
    int32_t errorCount() const { return static_cast<int32_t>(zones.size()); }
};

struct StatisticalData {
    std::map<uint32_t, ObjectStatisticalData> objResults;
    std::map<uint32_t, FuncStatisticalData> funResults;
    ForbiddenZoneStatisticalData forbiddenZoneResults;
};

// Building records, one per rectangle.
struct BuildingSummaryDataList {
    std::vector<BuildObjectDetailStruct> buildings;
    std::set<uint64_t> rectangles;
    void Add(const BuildObjectDetailStruct& d);
};

// What the reports read of the script side: the block versions of a world
// (by its tp, world id + 10000) and a block's saved bytes.
struct StatisticsSource {
    std::function<std::optional<std::vector<std::pair<uint64_t, uint32_t>>>(int32_t tp)> blockVersions;
    std::function<std::optional<std::vector<uint8_t>>(int32_t worldId, uint64_t blockId)> blockBytes;
};

class RoomCameraRestrictionManager;
class WorldSetting;

// Adds one block's buildings (its saved bytes) to the report.
void FillStatisticalData(const std::vector<uint8_t>& bytes, uint64_t persistentBlockId, int32_t worldId,
                         const RoomCameraRestrictionManager* rooms, bool defaultsAdded, StatisticalData& data,
                         BuildingSummaryDataList& list);
// Adds the locked zones of one terrain block (its saved bytes) that conflict
// with its objects: a locked zone under a building, an opened one under
// anything else. The zones take the size of the world's setting.
void CheckForbiddenZoneStatisticalData(const std::vector<uint8_t>& bytes, uint64_t persistentBlockId,
                                       const WorldSetting& setting, ForbiddenZoneStatisticalData& data);
// The guide home's port and cottage, standing before the first save.
void AddDefaultBuildings(StatisticalData& data, BuildingSummaryDataList& list);

}  // namespace home
