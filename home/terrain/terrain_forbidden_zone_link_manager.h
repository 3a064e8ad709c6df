#pragma once
// Which locked zones may be bought: each linked zone has a link id, the
// connection table joins link ids, and a zone becomes unlockable once a
// zone linked to it is unlocked. The unlocked set starts from the server's
// stored terrain blocks and grows as zones open. Version-limited links stay
// shown as locked. Every query answers false until Init found all three
// tables. Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_set>
#include <vector>

#include "home/world_data/math_types.h"
#include "home/world_data/world_setting.h"
#include "tables/locked_zone_links.h"

namespace home {

class TerrainForbiddenZoneLinkManager {
public:
    // True when the zone at the position changed its state.
    using ChangeEnableUnlockStateCallback = std::function<bool(int2 zonePosition)>;
    // The stored server bytes of a persistent block id of a world, if any.
    using BlockBytesSource = std::function<std::optional<std::vector<uint8_t>>(int32_t worldId, uint64_t persistentBlockId)>;

    explicit TerrainForbiddenZoneLinkManager(
        config::FlatbufferObjManager& manager = config::FlatbufferObjManager::Instance())
        : _manager(&manager) {}
    virtual ~TerrainForbiddenZoneLinkManager() = default;
    TerrainForbiddenZoneLinkManager(const TerrainForbiddenZoneLinkManager&) = delete;
    TerrainForbiddenZoneLinkManager& operator=(const TerrainForbiddenZoneLinkManager&) = delete;

    void Init(int32_t worldId, const WorldSetting& setting, const BlockBytesSource& blockBytes = nullptr);
    virtual bool GetLFZEnableUnlock(int2 zonePosition);
    // Zones a later version of the game opens: shown with no marker.
    virtual bool IsVersionLimit(int2 zonePosition);
    bool IsVersionLimit(int32_t linkId) const;
    bool SyncLFZUnlockState(int2 zonePosition, const ChangeEnableUnlockStateCallback& callback);
    void Dispose();

    bool Inited() const { return _inited; }
    bool IsUnlocked(int32_t linkId) const { return _unlockLinkIDs.count(linkId) != 0; }

private:
    std::optional<int32_t> LinkAt(int2 p) const;

    config::FlatbufferObjManager* _manager;
    int32_t _worldId = 0;
    std::optional<WorldSetting> _worldSetting;
    std::optional<tables::LockedZoneLinks> _tables;
    std::unordered_set<int32_t> _unlockLinkIDs;
    bool _inited = false;
};

}  // namespace home
