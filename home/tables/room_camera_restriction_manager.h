#pragma once
// The room file of one home world with rooms: each room's row by room id
// (the first row of an id keeps it) and the room a world rectangle stands in.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "home/format/home_formats_generated.h"

namespace home {

class RoomCameraRestrictionManager {
public:
    static constexpr const char* RoomSettingPath = "Assets/CodeGenData/IsometricEngine/Runtime/World/";
    static constexpr const char* RoomCfgFile = "/Room/room.bytes";

    // Loads and indexes the world's room file; false for a missing or broken file.
    bool Init(int32_t worldId);
    // Indexes room file bytes already loaded; false (logged) when they are no room file.
    bool Load(std::vector<uint8_t> bytes, const std::string& name);
    const IsometricEngine::RoomCameraRestrictionData* Get(int32_t roomId) const;
    // The first room in file order whose Aabb meets the rectangle (touching
    // counts); -1 when none does, before Init and over rows without Aabb.
    int32_t GetRoomID(float minX, float minY, float maxX, float maxY) const;
    int32_t GetRoomCount() const { return static_cast<int32_t>(_roomIds.size()); }
    int32_t GetRoomIDByIndex(int32_t index) const;
    void Dispose();

private:
    bool _inited = false;
    std::vector<uint8_t> bytes_;
    const IsometricEngine::WorldRoomCamRestrictionSet* _table = nullptr;
    std::vector<int32_t> _roomIds;
    std::unordered_map<int32_t, uint32_t> _roomIdToIndex;
};

}  // namespace home
