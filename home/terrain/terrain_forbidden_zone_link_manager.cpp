/*
 * Answers which locked zones can be opened by walking a link graph read from tables. Init loads
 * the tables, asks for the stored terrain bytes of the blocks that hold linked zones, and collects
 * the link ids stored as unlocked. Later unlocks enter the same set through SyncLFZUnlockState,
 * which tells the caller about the neighbours. _inited is raised last and guards the queries.
 */
#include "home/terrain/terrain_forbidden_zone_link_manager.h"

#include <set>

#include "home/format/persistent_data.h"
#include "home/terrain/persistent_terrain_extend_data.h"
#include "home/world_data/utility.h"
#include "runtime/logging/debug.h"

namespace home {

void TerrainForbiddenZoneLinkManager::Init(int32_t worldId, const WorldSetting& setting,
                                           const BlockBytesSource& blockBytes) {
    // Drops the unlocked ids of an earlier Init, which would otherwise open zones in the new
    // world.
    Dispose();
    _worldId = worldId;
    _worldSetting = setting;
    _tables.emplace(*_manager);
    // Without all three tables nothing links: every query stays false.
    if (!_tables->Init()) {
        Debug::LogError("TerrainForbiddenZoneLinkManager: the locked-zone link tables are missing");
        return;
    }
    // Several zones can share a block; the set makes the source be asked once per block.
    std::set<uint64_t> blockIds;
    for (const auto& [pos, link] : _tables->Zones())
        blockIds.insert(setting.LogicGridLocationToBlockId({pos.first, pos.second}));
    if (blockBytes) {
        for (uint64_t blockId : blockIds) {
            const uint64_t persistentId = Utility::GetPersistentBlockId(blockId, worldId, ObjectBlockType::Terrain);
            const auto bytes = blockBytes(worldId, persistentId);
            // A block with no bytes, like one that fails to convert below, is skipped, and its
            // zones count as not unlocked.
            if (!bytes || bytes->empty()) continue;
            PersistentData data;
            std::string error;
            if (!data.Convert(*bytes, engine::Allocator::Temp, blockId, &error)) {
                Debug::LogError("TerrainForbiddenZoneLinkManager: block " + std::to_string(blockId) + ": " + error);
                continue;
            }
            const auto* extend = dynamic_cast<const PersistentTerrainExtendData*>(data.ExtendDatas());
            if (extend == nullptr) continue;
            // Read bytes keep their zones unindexed: their states are what counts.
            std::vector<ForbiddenZone> zones;
            extend->ForbiddenZoneData().CloneData(zones);
            // Unlock alone counts: a zone stored as UnlockConfirm does not open its neighbours. A
            // zone without a link id is passed over.
            for (const ForbiddenZone& z : zones)
                if (z.state == static_cast<int32_t>(ForbiddenZoneState::Unlock))
                    if (const auto link = LinkAt({z.x, z.y})) _unlockLinkIDs.insert(*link);
        }
    }
    _inited = true;
}

std::optional<int32_t> TerrainForbiddenZoneLinkManager::LinkAt(int2 p) const {
    if (!_tables) return std::nullopt;
    return _tables->LinkAt(p.x, p.y);
}

// Looks one link away and ignores the zone's own state: with links 1-2 and 2-3 and link 1
// unlocked, zone 2 answers true and zone 3 false.
bool TerrainForbiddenZoneLinkManager::GetLFZEnableUnlock(int2 zonePosition) {
    if (!_inited) return false;
    const auto link = LinkAt(zonePosition);
    if (!link) return false;
    const std::vector<int32_t>* next = _tables->Neighbours(*link);
    if (next == nullptr) return false;
    for (int32_t n : *next)
        if (_unlockLinkIDs.count(n) != 0) return true;
    return false;
}

bool TerrainForbiddenZoneLinkManager::IsVersionLimit(int2 zonePosition) {
    if (!_inited) return false;
    const auto link = LinkAt(zonePosition);
    return link && IsVersionLimit(*link);
}

bool TerrainForbiddenZoneLinkManager::IsVersionLimit(int32_t linkId) const {
    // _inited is tested first because _tables is empty before Init and after Dispose.
    return _inited && _tables->IsVersionLimited(linkId);
}

bool TerrainForbiddenZoneLinkManager::SyncLFZUnlockState(int2 zonePosition, const ChangeEnableUnlockStateCallback& callback) {
    if (!callback || !_inited) return false;
    const auto link = LinkAt(zonePosition);
    // The id is stored before the callbacks run, so a callback that asks GetLFZEnableUnlock
    // already sees this zone as open.
    if (!link || !_unlockLinkIDs.insert(*link).second) return false;
    const std::vector<int32_t>* next = _tables->Neighbours(*link);
    if (next == nullptr) return false;
    bool changed = false;
    // The callback stands left of the || so that it runs for each neighbour with a position; the
    // other way round, the first true would cut off the rest.
    for (int32_t n : *next)
        if (const auto pos = _tables->PositionOf(n)) changed = callback({pos->first, pos->second}) || changed;
    return changed;
}

void TerrainForbiddenZoneLinkManager::Dispose() {
    _tables.reset();
    _unlockLinkIDs.clear();
    _worldSetting.reset();
    _inited = false;
}

}  // namespace home
