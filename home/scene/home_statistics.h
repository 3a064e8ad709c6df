#pragma once
// The home's statistics over its saved blocks, whatever is streamed in:
// which buildings stand in it (per configured object, the function
// buildings, the building records by rectangle). Every block the script
// side lists a version for is read from the device's block cache when the
// cached version is that one, else from the script side's bytes. A config
// object id is the object id's kind (Utility::UnpackObjectIdToConfigObjectId).

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "home/remote/i_owned_build_data_manager.h"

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

struct StatisticalData {
    std::map<uint32_t, ObjectStatisticalData> objResults;
    std::map<uint32_t, FuncStatisticalData> funResults;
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

// Adds one block's buildings (its saved bytes) to the report.
void FillStatisticalData(const std::vector<uint8_t>& bytes, uint64_t persistentBlockId, int32_t worldId,
                         const RoomCameraRestrictionManager* rooms, bool defaultsAdded, StatisticalData& data,
                         BuildingSummaryDataList& list);
// The guide home's port and cottage, standing before the first save.
void AddDefaultBuildings(StatisticalData& data, BuildingSummaryDataList& list);

}  // namespace home
