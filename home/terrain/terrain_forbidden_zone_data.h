#pragma once
// A terrain block's locked zones: the instances in set-up order, their ids
// and a box index for point and area queries. Zones read from bytes stay
// unindexed (written back and copied only) until the block sets them up.

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "home/world_data/block_sap.h"
#include "home/terrain/terrain_forbidden_zone_link_manager.h"
#include "home/world_data/math_types.h"

namespace home {

class PersistentTerrainExtendData;

enum class ForbiddenZoneState : int32_t {
    Invalid = 0,
    Lock = 1,
    EnableUnLock = 2,
    Unlocking = 3,
    UnlockConfirm = 4,
    Unlock = 5,
};

struct ForbiddenZone {
    int32_t x = 0;
    int32_t y = 0;
    int32_t state = 0;
    friend bool operator==(const ForbiddenZone&, const ForbiddenZone&) = default;
};

struct ForbiddenZoneInstance {
    ForbiddenZone zone;
    int4 aabb;
    uint64_t instanceId = 0;
    // One id, one zone.
    friend bool operator==(const ForbiddenZoneInstance& a, const ForbiddenZoneInstance& b) {
        return a.instanceId == b.instanceId;
    }
    static const ForbiddenZoneInstance InvalidForbiddenZoneInstance;
};
inline const ForbiddenZoneInstance ForbiddenZoneInstance::InvalidForbiddenZoneInstance{};

// A zone as debug views show it.
struct ForbiddenZoneDebugInfo {
    int4 aabb;
    ForbiddenZoneState state = ForbiddenZoneState::Invalid;
};

class TerrainForbiddenZoneData {
public:
    explicit TerrainForbiddenZoneData(PersistentTerrainExtendData* owner = nullptr) : _terrainExtendData(owner) {}
    ~TerrainForbiddenZoneData() { Dispose(); }
    TerrainForbiddenZoneData(const TerrainForbiddenZoneData&) = delete;
    TerrainForbiddenZoneData& operator=(const TerrainForbiddenZoneData&) = delete;

    int32_t Version() const { return _version; }
    int32_t ZoneSize() const { return _zoneSize; }
    bool Inited() const { return _inited; }
    bool Valid() const { return _hasList && !_zoneInsData.empty(); }
    int32_t GetDataLength() const { return _hasList ? static_cast<int32_t>(_zoneInsData.size()) : 0; }

    void SetupData(int32_t version, int4 blockAABB, std::span<const ForbiddenZone> zoneData);
    void SetupData(int32_t version, std::span<const ForbiddenZone> zoneData);
    void SetupDataNoInit(int32_t version, std::span<const ForbiddenZone> zoneData);
    void CloneData(std::vector<ForbiddenZone>& outputZoneData) const;
    std::span<const ForbiddenZoneInstance> GetForbiddenZoneInstances() const { return _zoneInsData; }

    const ForbiddenZoneInstance& GetData(uint64_t instanceId) const;
    const ForbiddenZoneInstance& GetData(int4 aabb) const;
    std::vector<ForbiddenZoneInstance> QueryPoint(int2 logicGridPos);
    std::vector<ForbiddenZoneInstance> QueryArea(int4 logicGridAABB);
    // Appends the zones over the box to out.
    void QueryArea(int4 logicGridAABB, std::vector<ForbiddenZoneInstance>& out);
    bool SetData(uint64_t instanceId, ForbiddenZoneState state);

    // The zone size for data that belongs to no world (saved bytes read for
    // a report): the owning world's setting, which a world's own size overrides.
    void UseZoneSize(int32_t size) { _detachedZoneSize = size; }

    void AddVersion();
    void Clear();
    void Dispose();

private:
    void TakeZoneSize();

    PersistentTerrainExtendData* _terrainExtendData = nullptr;
    int32_t _version = 0;
    int32_t _zoneSize = 3;
    int32_t _detachedZoneSize = 0;
    bool _hasList = false;
    std::vector<ForbiddenZoneInstance> _zoneInsData;
    std::unordered_map<uint64_t, int32_t> _zoneMapping;
    BlockSAP* _zoneSAP = nullptr;
    std::vector<AABBObject> _queryHits;  // room kept between area queries
    bool _inited = false;
};

}  // namespace home
