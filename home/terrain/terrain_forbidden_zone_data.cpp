/*
 * Holds a block's locked zones as a list of instances, an id-to-index map and a box index, which a
 * full set-up fills together. An area query takes ids from the box index and looks them up through
 * the map, so the three have to agree. The unindexed set-up fills the list alone and leaves
 * _inited false, which turns lookups, queries and state changes away. A real state change raises
 * the version here and passes it on to the owner.
 */
#include "home/terrain/terrain_forbidden_zone_data.h"

#include "home/terrain/persistent_terrain_extend_data.h"
#include "home/terrain/terrain_change_count.h"
#include "home/world_data/object_block.h"
#include "home/world_data/ref_pool_manager.h"
#include "home/world_data/utility.h"
#include "home/world_data/world_data.h"

namespace home {

namespace {
WorldData* OwnerWorld(PersistentTerrainExtendData* owner) {
    ObjectBlock* block = owner != nullptr ? owner->TerrainBlock() : nullptr;
    return block != nullptr ? block->WorldData() : nullptr;
}
}  // namespace

// The owning world's setting wins even when it holds no size: the result is then 3, not the
// detached size.
void TerrainForbiddenZoneData::TakeZoneSize() {
    const WorldData* world = OwnerWorld(_terrainExtendData);
    const int32_t size = world != nullptr ? world->Setting().SettingData().ForbiddenZoneSize : _detachedZoneSize;
    // A setting without a size would make every zone empty.
    _zoneSize = size > 0 ? size : 3;
}

void TerrainForbiddenZoneData::SetupData(int32_t version, int4 blockAABB, std::span<const ForbiddenZone> zoneData) {
    NoteTerrainChange();
    TakeZoneSize();
    WorldData* world = OwnerWorld(_terrainExtendData);
    TerrainForbiddenZoneLinkManager* links = world != nullptr ? world->ForbiddenZoneLinkManager() : nullptr;
    _version = version;
    // An empty list returns before Clear, so zones from an earlier set-up stay in place under the
    // new version.
    if (zoneData.empty()) return;
    Clear();
    if (_zoneSAP == nullptr) _zoneSAP = TakeFromIsoPool<BlockSAP>();
    _zoneSAP->Init(blockAABB);
    _hasList = true;
    _zoneInsData.reserve(zoneData.size());
    _zoneMapping.reserve(zoneData.size());
    for (const ForbiddenZone& z : zoneData) {
        ForbiddenZoneInstance ins;
        ins.zone = z;
        // The high side is exclusive: corner (10, 20) with size 3 gives {10, 20, 13, 23}, which
        // covers x 10 to 12 and y 20 to 22.
        ins.aabb = {z.x, z.y, z.x + _zoneSize, z.y + _zoneSize};
        // A zone stored as Lock is raised here when the links already allow it; other states pass
        // through as stored.
        if (links != nullptr && z.state == static_cast<int32_t>(ForbiddenZoneState::Lock) &&
            links->GetLFZEnableUnlock({z.x, z.y}))
            ins.zone.state = static_cast<int32_t>(ForbiddenZoneState::EnableUnLock);
        // The id comes from the box alone, so it depends on the zone size but not on the state.
        // SetData can therefore change a state without touching the map or the box index.
        ins.instanceId = Utility::GetInstanceCRC64ID(ins.aabb);
        _zoneMapping.try_emplace(ins.instanceId, static_cast<int32_t>(_zoneInsData.size()));
        _zoneInsData.push_back(ins);
        _zoneSAP->Add({ins.instanceId, ins.aabb});
    }
    _inited = true;
}

void TerrainForbiddenZoneData::SetupData(int32_t version, std::span<const ForbiddenZone> zoneData) {
    ObjectBlock* block = _terrainExtendData != nullptr ? _terrainExtendData->TerrainBlock() : nullptr;
    SetupData(version, block != nullptr ? block->BlockAabb() : int4{}, zoneData);
}

void TerrainForbiddenZoneData::SetupDataNoInit(int32_t version, std::span<const ForbiddenZone> zoneData) {
    NoteTerrainChange();
    TakeZoneSize();
    _version = version;
    if (zoneData.empty()) return;
    Clear();
    _hasList = true;
    // Box and id stay empty, and states are kept as read, with no raise from the links.
    for (const ForbiddenZone& z : zoneData) _zoneInsData.push_back({z, {}, 0});
}

void TerrainForbiddenZoneData::CloneData(std::vector<ForbiddenZone>& outputZoneData) const {
    for (const ForbiddenZoneInstance& ins : _zoneInsData) outputZoneData.push_back(ins.zone);
}

// The reference points into _zoneInsData, so it holds until the next non-empty set-up or Clear.
const ForbiddenZoneInstance& TerrainForbiddenZoneData::GetData(uint64_t instanceId) const {
    if (!_inited) return ForbiddenZoneInstance::InvalidForbiddenZoneInstance;
    const auto it = _zoneMapping.find(instanceId);
    return it == _zoneMapping.end() ? ForbiddenZoneInstance::InvalidForbiddenZoneInstance
                                    : _zoneInsData[static_cast<size_t>(it->second)];
}

const ForbiddenZoneInstance& TerrainForbiddenZoneData::GetData(int4 aabb) const {
    return GetData(Utility::GetInstanceCRC64ID(aabb));
}

std::vector<ForbiddenZoneInstance> TerrainForbiddenZoneData::QueryPoint(int2 p) {
    return QueryArea({p.x, p.y, p.x + 1, p.y + 1});
}

std::vector<ForbiddenZoneInstance> TerrainForbiddenZoneData::QueryArea(int4 box) {
    std::vector<ForbiddenZoneInstance> out;
    QueryArea(box, out);
    return out;
}

void TerrainForbiddenZoneData::QueryArea(int4 box, std::vector<ForbiddenZoneInstance>& out) {
    if (!_inited || _zoneSAP == nullptr) return;
    _queryHits.clear();
    _zoneSAP->QueryAreaEx(box, _queryHits);
    for (const AABBObject& h : _queryHits) {
        const ForbiddenZoneInstance& ins = GetData(h.instanceId);
        // The invalid instance has id 0, so a hit the map does not know is dropped.
        if (ins.instanceId != 0) out.push_back(ins);
    }
}

bool TerrainForbiddenZoneData::SetData(uint64_t instanceId, ForbiddenZoneState state) {
    if (!_inited) return false;
    const auto it = _zoneMapping.find(instanceId);
    if (it == _zoneMapping.end()) return false;
    ForbiddenZoneInstance& ins = _zoneInsData[static_cast<size_t>(it->second)];
    // Setting the present state succeeds without a version step, so true does not mean that
    // something changed.
    if (ins.zone.state == static_cast<int32_t>(state)) return true;
    ins.zone.state = static_cast<int32_t>(state);
    AddVersion();
    return true;
}

void TerrainForbiddenZoneData::AddVersion() {
    NoteTerrainChange();
    ++_version;
    if (_terrainExtendData != nullptr) _terrainExtendData->AddVersionToBlock();
}

// _version and _zoneSize are left alone, which is why the set-up methods can store them before
// calling this.
void TerrainForbiddenZoneData::Clear() {
    NoteTerrainChange();
    _inited = false;
    if (_zoneSAP != nullptr) _zoneSAP->Clear();
    _zoneMapping.clear();
    _zoneInsData.clear();
    _hasList = false;
}

void TerrainForbiddenZoneData::Dispose() {
    Clear();
    _terrainExtendData = nullptr;
    // The null pointer set next keeps a second Dispose, such as the destructor's, from giving the
    // index back twice.
    if (_zoneSAP != nullptr) GiveBackToIsoPool<BlockSAP>(_zoneSAP);
    _zoneSAP = nullptr;
}

}  // namespace home
