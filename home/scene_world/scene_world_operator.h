#pragma once
// The one facade through which every edit and query of a scene world goes:
// the world data's edit batches and view, point, area, zone and surface
// queries over the activated blocks (never a load), picking by cell and by
// the iso lookup with its click polygons and pick cache, the ground checks
// of editing with their EditError, and the locked-zone and wallpaper edits,
// whose changed blocks are saved at the frame's end. A disposed operator
// answers 0, nothing or false. Main thread only; its scratch containers make
// it non-reentrant.

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_set>
#include <vector>

#include "engine/vector.h"
#include "home/edit/iso_rect.h"
#include "home/remote/i_new_home_system_data_manager.h"
#include "home/scene_world/edit_error.h"
#include "home/scene_world/iso_qt_select_cache.h"
#include "home/terrain/terrain_forbidden_zone_data.h"
#include "home/terrain/terrain_surface_builder.h"
#include "home/world_data/modify_data.h"
#include "home/world_data/utility.h"

namespace Com::Orvane::Tessily::Protocol {
class BlockVersion;
}

namespace home {

class BlockData;
class CollisionClickAsset;
class InstanceObject;
class IsoObject;
class SceneWorld;
class TerrainBlock;
class WorldData;
class WorldSetting;

class SceneWorldOperator {
public:
    using BatchFinishCallback = std::function<void(uint64_t, bool, const std::vector<HomeSaveDataStruct>&)>;
    static constexpr float ClickRange = 0.15f;

    SceneWorldOperator() = default;
    ~SceneWorldOperator() { Dispose(); }
    SceneWorldOperator(const SceneWorldOperator&) = delete;
    SceneWorldOperator& operator=(const SceneWorldOperator&) = delete;

    void Init(SceneWorld* world);
    void Dispose();
    void Reset() { _selectCache.ResetCache(); }

    // Forwarding to the world data.
    void SetViewPosition(float2 worldPosition, float orthographicSize);
    uint32_t SubmitModifyData(const ModifyData& modifyData);
    uint32_t BeginModifyDataBatch(uint32_t batchId, BatchFinishCallback callback);
    void EndModifyDataBatch();
    void ResetModifyDataBatchId(bool success, const std::vector<HomeSaveDataStruct>& records);
    void ApplyAutoSavePersistentChangeBlockInFrameEnd();
    void SetBlockSyncFinishState(uint64_t persistentBlockId, uint32_t version, bool success);
    void SetBlockSyncFinishState(const Com::Orvane::Tessily::Protocol::BlockVersion& version);
    void SetDisplayExtendedRange(bool on);
    bool GetDisplayExtendedRange() const;

    // Queries over the activated blocks.
    std::optional<std::vector<InstanceObjData>> QueryPoint(ObjectBlockType blockType, int2 cell);
    std::vector<InstanceObjData> QueryArea(ObjectBlockType blockType, int4 box);
    std::optional<std::vector<ForbiddenZoneInstance>> QueryForbiddenZone(int2 cell);
    std::vector<ForbiddenZoneInstance> QueryForbiddenZone(int4 box);
    // Width x height entries, None where no activated block with surface answers.
    std::vector<TerrainSurfaceType> QueryTerrainSurfaceType(int4 box);
    // The same answers into a caller's vector (its contents replaced), so a
    // caller asking every frame, as a dragged preview does, keeps its room.
    void QueryArea(ObjectBlockType blockType, int4 box, std::vector<InstanceObjData>& out);
    void QueryForbiddenZone(int4 box, std::vector<ForbiddenZoneInstance>& out);
    void QueryTerrainSurfaceType(int4 box, std::vector<TerrainSurfaceType>& out);
    static int32_t GetAabbIndex(int2 size, int2 local) { return local.y * size.x + local.x; }

    // The cell under a scene position (the renderer's inverse projection).
    std::optional<int2> SceneToCell(engine::Vector3 scenePosition) const;
    std::optional<std::vector<InstanceObject*>> Select(ObjectBlockType blockType, engine::Vector3 scenePosition);
    InstanceObject* IsoQtSelect(ObjectBlockType blockType, engine::Vector3 scenePosition, uint64_t filterConfigObjectId = 0);
    const std::vector<IsoObject*>& LookUpForItem(const IsoRect& rect);
    ForbiddenZoneInstance GetForbiddenZoneInstance(engine::Vector3 scenePosition, bool includeUnactivated);
    ForbiddenZoneInstance GetForbiddenZoneInstance(int2 cell, bool includeUnactivated);
    InstanceObject* GetTerrainSurfaceInstanceObject(int2 cell);

    // Ground checks of editing.
    EditError CheckValidityOfEditing4Terrain(int2 cell, bool allowOnWater);
    EditError CheckValidityOfEditing4Terrain(int4 box, bool allowOnWater);
    static EditError CheckValidityOfEditing(BlockData* blockData, int2 cell, bool allowOnWater);
    static EditError CheckValidityOfEditing(BlockData* blockData, int4 box, bool allowOnWater);

    // Locked zones and wallpapers.
    bool ChangeForbiddenZoneState(engine::Vector3 scenePosition, ForbiddenZoneState state, bool force);
    bool ChangeForbiddenZoneState(int2 cell, ForbiddenZoneState state, bool force);
    bool ForceForbiddenZoneUnlock(engine::Vector3 scenePosition);
    bool ForceForbiddenZoneUnlock(int2 cell);
    // A developer's shortcut: the zones at the cell unlocked as a purchase would.
    bool DebugForceForbiddenZoneUnlock(int2 cell) { return ChangeForbiddenZoneState(cell, ForbiddenZoneState::Unlock, true); }
    bool ChangeForbiddenZoneEnableUnlockState(int2 cell);
    bool ChangeWallpaper(engine::Vector3 scenePosition, int32_t wallpaperId);

    SceneWorld* World() const { return _world; }
    const IsoQtSelectCache& SelectCache() const { return _selectCache; }

private:
    home::WorldData* Data() const;
    // The activated block of a cell; null outside the world.
    BlockData* ActivatedBlockOf(int2 cell) const;
    static TerrainForbiddenZoneData* ZoneDataOf(BlockData* block);
    void ClearAreaBuildAndFindBlockData(int4 queryAabb, int4 deletionAabb, std::vector<BlockData*>& blocks,
                                        std::unordered_set<uint64_t>& blockIds);
    bool ChangeForbiddenZoneStateInternal(int4 neighbourAabb, const std::vector<BlockData*>& blocks,
                                          const std::unordered_set<uint64_t>& blockIds, const ForbiddenZoneInstance& zone,
                                          ForbiddenZoneState state);
    void ChangeForbiddenZoneStateEnableUnLockInternal(const std::unordered_set<uint64_t>& blockIds,
                                                      TerrainForbiddenZoneData& zoneData,
                                                      const ForbiddenZoneInstance& zone);
    // Every block the zone touches is activated; else logged with the zone.
    bool ZoneWhollyActivated(const ForbiddenZoneInstance& zone, const char* operation);

    SceneWorld* _world = nullptr;
    std::unordered_set<uint64_t> _tmpBlockIdSet;
    // The covered block ids of the box the filling queries last met, with
    // what the ids depend on: a dragged preview asks all three of one box on
    // every move. The queries call nothing that queries again.
    struct QueryBlocks {
        const WorldSetting* setting = nullptr;
        int4 box{};
        int32_t gridSize = 0, blockSize = 0, blockCount = 0;
        std::vector<uint64_t> ids;
    };
    const std::vector<uint64_t>& QueryBlockIds(const WorldSetting& setting, int4 box);
    QueryBlocks _queryBlocks;
    IsoQtSelectCache _selectCache;
    std::vector<CollisionClickAsset*> _tmpClickAssets;
    std::vector<IsoObject*> _emptyLookUp;
};

}  // namespace home
