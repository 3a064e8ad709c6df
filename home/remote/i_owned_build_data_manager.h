#pragma once
// The player's owned buildings as the script side keeps them, per room and
// per warehouse: one detail record under each data instance id. The native
// side reads a room's details when the room is entered and reports what a
// finished edit batch changed. The Lua data manager implements it; tests
// give recording ones.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "home/world_data/math_types.h"

namespace home {

struct BuildObjectDetailStruct {
    static constexpr int32_t kWarehouseRoomId = -999;

    uint32_t objectConfigId = 0;
    int32_t roomId = 0;
    int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool warehouse = false;
    uint64_t functionId = 0;
    int32_t flipType = 0;

    static BuildObjectDetailStruct Invalid() { return {}; }
    void ResetDataInWarehouse() {
        flipType = 0;
        minX = minY = maxX = maxY = 0;
        warehouse = true;
        roomId = kWarehouseRoomId;
    }
    int4 AABB() const { return {minX, minY, maxX, maxY}; }
    std::string ToString() const;
    friend bool operator==(const BuildObjectDetailStruct&, const BuildObjectDetailStruct&) = default;
};

enum class ModifyDetailMode : int32_t {
    Nil = 0,
    AddFromWareHouse = 1,
    AddFromShop = 2,
    DeleteToWareHouse = 3,
    DeleteToShop = 4,
    Modify = 5,
};

struct ModifyDetailInfo {
    int4 oldAABB;
    BuildObjectDetailStruct detail;
    ModifyDetailMode mode = ModifyDetailMode::Nil;
    std::string ToString() const;
    friend bool operator==(const ModifyDetailInfo&, const ModifyDetailInfo&) = default;
};

// A room's details in the order the data manager handed them out.
using BuildDetailList = std::vector<std::pair<uint32_t, BuildObjectDetailStruct>>;

class IOwnedBuildDataManager {
public:
    virtual ~IOwnedBuildDataManager() = default;
    // Throws when the script side fails.
    virtual BuildDetailList GetBuildAllDataByRoomId(int32_t roomId) = 0;
    // Every building in the warehouse (true) or placed (false); throws when the script side fails.
    virtual BuildDetailList GetBuildAllDataByWarehouse(bool warehouse) = 0;
    // The new data instance id, 0 when refused.
    virtual uint32_t AddBuildObject(const BuildObjectDetailStruct& detail) = 0;
    virtual int32_t GetBuildObjectCount(uint32_t configObjectId) = 0;
    virtual bool RemoveBuildObject(uint32_t dataInsId) = 0;
    virtual bool SetBuildObjectByDataInsId(uint32_t dataInsId, const BuildObjectDetailStruct& detail) = 0;
    // Takes one of the config id out of the warehouse into the detail's
    // place: its data instance id, 0 when the warehouse holds none.
    virtual uint32_t SetBuildObjectByWarehouse(const BuildObjectDetailStruct& detail) = 0;
    virtual void BeginCollectModifyData(bool forceLock) = 0;
    virtual void EndCollectModifyData(bool forceLock) = 0;
    virtual void AddProsperity(uint32_t configObjectId) = 0;
    virtual void SubProsperity(uint32_t configObjectId) = 0;
    // Whether the player's house of that kind still holds furniture.
    virtual bool HasFurnitureInHouse(uint32_t configObjectId) = 0;
};

}  // namespace home
