/*
 * Gathers statistics from the saved bytes of home blocks, one block to a call. FillStatisticalData
 * decodes a block and adds its buildings to the tallies and to the record list,
 * AddDefaultBuildings adds two fixed buildings, and CheckForbiddenZoneStatisticalData holds a
 * terrain block's zones against its objects. They add to containers owned by the caller, who
 * passes the same ones for block after block. Ids and rectangles already present are dropped, so
 * reading a block twice changes no count.
 */
#include "home/scene_world/home_statistics.h"

#include <algorithm>

#include "engine/native_memory.h"
#include "engine/log_console.h"
#include "home/format/persistent_data.h"
#include "home/tables/room_camera_restriction_manager.h"
#include "home/terrain/persistent_terrain_extend_data.h"
#include "home/terrain/persistent_wall_extend_data.h"
#include "home/world_data/world_setting.h"
#include "home/world_data/utility.h"

namespace home {

namespace {
constexpr uint32_t kPort = 1200001010, kCottage = 1100001010;
// Written into the record of a building without a function instance; it does not enter funResults.
constexpr uint64_t kNoFunction = 100000000000001ull;

struct DefaultBuilding {
    uint32_t config;
    uint64_t instanceId, funcInstanceId;
    int4 box;
};
// The instance ids 1 and 2 are fixed and not computed from the rectangle. A saved port or cottage
// would therefore count as a second instance, which is why FillStatisticalData leaves both out
// when the defaults were added.
constexpr DefaultBuilding kDefaults[] = {
    {kPort, 1, 100200002000001ull, {14, 33, 18, 35}},
    {kCottage, 2, 100100001000001ull, {25, 30, 29, 35}},
};
}  // namespace

void FuncStatisticalData::Add(uint64_t instanceId, uint64_t funcInstanceId) {
    for (const auto& [id, f] : funcs)
        if (id == instanceId) return;  // the first function id stays
    funcs.emplace_back(instanceId, funcInstanceId);
}

std::vector<uint64_t> FuncStatisticalData::funcInsIds() const {
    std::vector<uint64_t> out;
    out.reserve(funcs.size());
    for (const auto& [id, f] : funcs) out.push_back(f);
    return out;
}

void BuildingSummaryDataList::Add(const BuildObjectDetailStruct& d) {
    // The key is made from the four corners alone, so different buildings on the same rectangle
    // share it and only the first is recorded.
    if (rectangles.insert(Utility::GetInstanceCRC64ID(int4{d.minX, d.minY, d.maxX, d.maxY})).second) buildings.push_back(d);
}

void ForbiddenZoneStatisticalData::Add(const ForbiddenZoneInstance& ins) {
    zones.try_emplace({ins.aabb.x, ins.aabb.y, ins.aabb.z, ins.aabb.w}, ins);
}

void CheckForbiddenZoneStatisticalData(const std::vector<uint8_t>& bytes, uint64_t persistentBlockId,
                                       const WorldSetting& setting, ForbiddenZoneStatisticalData& data) {
    // Has to come before Convert, or the cast to PersistentTerrainExtendData further down would
    // find nothing.
    InstallHomeExtendDataCreator();  // terrain extras read as terrain data
    PersistentData block;
    std::string error;
    // A block that does not decode is logged and adds nothing; what earlier blocks put into the
    // data stays.
    if (!block.Convert(bytes, engine::Allocator::Temp, persistentBlockId, &error)) {
        engine::LogConsole::Write(engine::LogType::Error, "statistics: " + error);
        return;
    }
    int32_t worldId = 0;
    ObjectBlockType type = ObjectBlockType::Terrain;
    // Fills the world id and the type as well; the type is tested below, and the returned block id
    // is the one the setting turns into an area.
    const uint64_t blockId = Utility::UnpackPersistentBlockId(persistentBlockId, worldId, type);
    auto* terrain = dynamic_cast<PersistentTerrainExtendData*>(block.ExtendDatas());
    if (terrain == nullptr || type != ObjectBlockType::Terrain || !terrain->ForbiddenZoneData().Valid()) return;
    TerrainForbiddenZoneData& zones = terrain->ForbiddenZoneData();
    std::vector<ForbiddenZone> list;
    zones.CloneData(list);
    // Read bytes belong to no world: the zones would otherwise take the
    // built-in size instead of the setting's.
    zones.UseZoneSize(setting.SettingData().ForbiddenZoneSize);
    // Setting the zones up again from the copied list gives them rectangles of the new size. With
    // 8 cells the zone at (0, 0) reaches to (8, 8) and meets a building at (5, 5) to (7, 7), which
    // a zone of 3 cells would miss.
    zones.SetupData(zones.Version(), setting.BlockIdToLogicGridAABB(blockId), list);
    for (const InstanceObjData& o : block.Objects()) {
        const ObjectData& r = o.data;
        if (r.objectId == 0) continue;
        const bool building = Utility::IsValidBuilding(r.objectId);
        for (const ForbiddenZoneInstance& ins : zones.QueryArea(r.aabb)) {
            const bool locked = ins.zone.state == static_cast<int32_t>(ForbiddenZoneState::Lock);
            // Equal flags are the conflict: a building on a locked zone, or something else on a
            // zone that is not locked. A state other than Lock counts as opened.
            if (building == locked) data.Add(ins);
        }
    }
}

void AddDefaultBuildings(StatisticalData& data, BuildingSummaryDataList& list) {
    for (const DefaultBuilding& b : kDefaults) {
        ObjectStatisticalData& o = data.objResults[b.config];
        o.objectId = b.config;
        o.instanceIds.insert(b.instanceId);
        FuncStatisticalData& f = data.funResults[b.config];
        f.objectId = b.config;
        f.Add(b.instanceId, b.funcInstanceId);
        BuildObjectDetailStruct d;
        d.objectConfigId = b.config;
        d.roomId = -1;
        d.minX = b.box.x, d.minY = b.box.y, d.maxX = b.box.z, d.maxY = b.box.w;
        d.functionId = b.funcInstanceId;
        list.Add(d);
    }
}

void FillStatisticalData(const std::vector<uint8_t>& bytes, uint64_t persistentBlockId, int32_t worldId,
                         const RoomCameraRestrictionManager* rooms, bool defaultsAdded, StatisticalData& data,
                         BuildingSummaryDataList& list) {
    PersistentData block;
    std::string error;
    if (!block.Convert(bytes, engine::Allocator::Temp, persistentBlockId, &error)) {
        engine::LogConsole::Write(engine::LogType::Error, "statistics: " + error);
        return;
    }
    for (const InstanceObjData& o : block.Objects()) {
        const ObjectData& r = o.data;
        if (r.objectId == 0 || !Utility::IsValidBuilding(r.objectId)) continue;
        // Computed from the object id and the rectangle, so the same building at the same place
        // gives the same id wherever it is read and counts once.
        const uint64_t instanceId = Utility::GetInstanceCRC64ID(r.objectId, r.aabb);
        const uint32_t config = Utility::UnpackObjectIdToConfigObjectId(r.objectId);
        if (defaultsAdded && (config == kPort || config == kCottage)) continue;
        BuildObjectDetailStruct d;
        d.objectConfigId = config;
        // Buildings of world 1 get room -1, as do all buildings when there is no room table;
        // otherwise the rectangle decides the room.
        d.roomId = worldId == 1 || rooms == nullptr
                       ? -1
                       : rooms->GetRoomID(static_cast<float>(r.aabb.x), static_cast<float>(r.aabb.y),
                                          static_cast<float>(r.aabb.z), static_cast<float>(r.aabb.w));
        d.minX = r.aabb.x, d.minY = r.aabb.y, d.maxX = r.aabb.z, d.maxY = r.aabb.w;
        d.functionId = r.funcInstanceId != 0 ? r.funcInstanceId : kNoFunction;
        d.flipType = Utility::UnpackObjectId(r.objectId, ObjectUnpackMode::Flip).flip;
        // The list may drop this record because its rectangle is taken, yet the instance is still
        // counted below. Two kinds of house on one rectangle give one record and two instances.
        list.Add(d);
        ObjectStatisticalData& s = data.objResults[config];
        s.objectId = config;
        s.instanceIds.insert(instanceId);
        // A building without a function instance is counted in objResults only, so a config may be
        // missing from funResults.
        if (r.funcInstanceId != 0) {
            FuncStatisticalData& f = data.funResults[config];
            f.objectId = config;
            f.Add(instanceId, r.funcInstanceId);
        }
    }
}

}  // namespace home
