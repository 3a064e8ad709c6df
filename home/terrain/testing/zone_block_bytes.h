#pragma once
// Stored terrain bytes of a block of world 1 holding the given locked zones,
// as the server keeps them.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/native_memory.h"
#include "home/format/persistent_data.h"
#include "home/terrain/persistent_terrain_extend_data.h"

namespace home::terrain_testing {

inline std::vector<uint8_t> ZoneBlockBytes(uint64_t blockId, const std::vector<ForbiddenZone>& zones) {
    PersistentData d;
    d.Init(1, ObjectBlockType::Terrain, blockId, 3);
    d.SetObjects({}, engine::Allocator::Persistent);
    auto extend = std::make_unique<PersistentTerrainExtendData>();
    extend->ForbiddenZoneData().SetupDataNoInit(1, zones);
    d.SetExtendDatas(std::move(extend));
    return d.ToBytes().value();
}

}  // namespace home::terrain_testing
