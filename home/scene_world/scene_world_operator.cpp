/*
 * Answers queries about one scene world and edits it, by cell, by box or by scene position. A
 * scene position is first turned into a cell, the cell or box into block ids, and the ids into
 * activated blocks whose sub-blocks hold the data. Object edits are handed to DynamicWorldData,
 * while zone and wallpaper edits write the block's extend data in place and mark the block id as
 * changed. Init has to supply a world first; without one, queries come back empty, null or as an
 * error. The box queries share one cached list of block ids.
 */
#include "home/scene_world/scene_world_operator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/transform.h"
#include "home/click/polygon_collision_toolkit.h"
#include "home/edit/iso_object.h"
#include "home/edit/iso_world.h"
#include "home/render/instance_object.h"
#include "home/render/world_renderer.h"
#include "home/scene_world/scene_world.h"
#include "home/terrain/iso_world_recorder.h"
#include "home/terrain/terrain_block.h"
#include "home/terrain/terrain_forbidden_zone_link_manager.h"
#include "home/terrain/wall_block.h"
#include "home/world_data/block_data.h"
#include "home/world_data/dynamic_world_data.h"
#include "runtime/logging/debug.h"

namespace home {

namespace {

// All zeros means "no box". Nothing is lost by this, since a box with an exclusive max of (0, 0)
// and a min of (0, 0) holds no cell.
constexpr int4 kNoBox{};

bool IsNoBox(int4 b) { return b == kNoBox; }

std::string Str(int4 b) {
    return "(" + std::to_string(b.x) + ", " + std::to_string(b.y) + ", " + std::to_string(b.z) + ", " +
           std::to_string(b.w) + ")";
}

std::string Str(const ForbiddenZoneInstance& z) {
    return "{zone:(" + std::to_string(z.zone.x) + ", " + std::to_string(z.zone.y) + ", " + std::to_string(z.zone.state) +
           ") aabb:" + Str(z.aabb) + " instanceId:" + std::to_string(z.instanceId) + "}";
}

// Gives null for a null block as well as for one without terrain, so lookups can be chained
// without checks in between.
TerrainBlock* TerrainOf(BlockData* block) {
    return block != nullptr ? dynamic_cast<TerrainBlock*>(block->GetBlock(ObjectBlockType::Terrain)) : nullptr;
}

PersistentTerrainExtendData* TerrainExtendOf(BlockData* block) {
    TerrainBlock* t = TerrainOf(block);
    return t != nullptr ? t->TerrainExtendData() : nullptr;
}

// Obstacles: type 1, object type 7000..7999 (config ids 17xxxxxxxx).
bool IsObstacle(uint64_t objectId) {
    const uint32_t config = Utility::UnpackObjectIdToConfigObjectId(objectId);
    return config >= 1700000000u && config <= 1799999999u;
}

// Ascending ids, so every run walks the blocks in the same order. A box
// within one block, as an edited building's mostly is, needs no set.
void CoveredInto(const WorldSetting& setting, int4 box, std::unordered_set<uint64_t>& scratch,
                 std::vector<uint64_t>& ids) {
    ids.clear();
    const uint64_t first = setting.LogicGridLocationToBlockId({box.x, box.y});
    // Both corners off the world may still hold blocks between them.
    if (first != WorldSetting::InvalidBlockId && first == setting.LogicGridLocationToBlockId({box.z, box.w})) {
        ids.push_back(first);
        return;
    }
    scratch.clear();
    setting.GetCoveredBlockIdFromLogicGridAABBInternal(box, scratch);
    ids.assign(scratch.begin(), scratch.end());
    scratch.clear();
    std::sort(ids.begin(), ids.end());
}

// Returns a list of its own rather than the cached one, so a caller may run other queries or edits
// while looping over it.
std::vector<uint64_t> Covered(const WorldSetting& setting, int4 box, std::unordered_set<uint64_t>& scratch) {
    std::vector<uint64_t> ids;
    CoveredInto(setting, box, scratch, ids);
    return ids;
}

// The blocks whose cells a box (max exclusive) occupies.
int4 OccupiedCells(int4 box) { return {box.x, box.y, std::max(box.x, box.z - 1), std::max(box.y, box.w - 1)}; }

}  // namespace

// Nulling the setting drops the block list cached for a former world, because QueryBlockIds
// compares addresses and no real setting has a null one.
void SceneWorldOperator::Init(SceneWorld* world) {
    _world = world;
    _queryBlocks.setting = nullptr;
    _selectCache.Init(ClickRange);
}

void SceneWorldOperator::Dispose() {
    _world = nullptr;
    _queryBlocks.setting = nullptr;
    _selectCache.Dispose();
    _tmpClickAssets.clear();
    _tmpBlockIdSet.clear();
}

// Null before Init and after Dispose; the methods below rely on this as their test for a usable
// world.
WorldData* SceneWorldOperator::Data() const { return _world != nullptr ? _world->WorldData() : nullptr; }

void SceneWorldOperator::SetViewPosition(float2 worldPosition, float orthographicSize) {
    if (WorldData* d = Data()) d->SetCenterPoint(worldPosition, orthographicSize);
}

// dynamic_cast of null gives null, so a missing world and a world that isn't dynamic both end in
// 0, with nothing submitted.
uint32_t SceneWorldOperator::SubmitModifyData(const ModifyData& modifyData) {
    auto* d = dynamic_cast<DynamicWorldData*>(Data());
    return d != nullptr ? d->SubmitModifyData(modifyData) : 0;
}

// When there is no dynamic world the callback is dropped without being run, and the result is 0.
uint32_t SceneWorldOperator::BeginModifyDataBatch(uint32_t batchId, BatchFinishCallback callback) {
    auto* d = dynamic_cast<DynamicWorldData*>(Data());
    return d != nullptr ? d->BeginModifyDataBatch(batchId, std::move(callback)) : 0;
}

void SceneWorldOperator::EndModifyDataBatch() {
    if (auto* d = dynamic_cast<DynamicWorldData*>(Data())) d->EndModifyDataBatch();
}

void SceneWorldOperator::ResetModifyDataBatchId(bool success, const std::vector<HomeSaveDataStruct>& records) {
    if (auto* d = dynamic_cast<DynamicWorldData*>(Data())) d->ResetModifyDataBatchId(success, records);
}

void SceneWorldOperator::ApplyAutoSavePersistentChangeBlockInFrameEnd() {
    if (auto* d = dynamic_cast<DynamicWorldData*>(Data())) d->ApplyAutoSavePersistentChangeBlockInFrameEnd();
}

// A sync result is ignored when the world data has no remote block manager to receive it.
void SceneWorldOperator::SetBlockSyncFinishState(uint64_t persistentBlockId, uint32_t version, bool success) {
    auto* d = dynamic_cast<DynamicWorldData*>(Data());
    if (d != nullptr && d->RemoteBlockManager() != nullptr)
        d->RemoteBlockManager()->SetBlockSyncFinishState(persistentBlockId, version, success);
}

void SceneWorldOperator::SetBlockSyncFinishState(const Com::Orvane::Tessily::Protocol::BlockVersion& version) {
    auto* d = dynamic_cast<DynamicWorldData*>(Data());
    if (d != nullptr && d->RemoteBlockManager() != nullptr) d->RemoteBlockManager()->SetBlockSyncFinishState(version);
}

void SceneWorldOperator::SetDisplayExtendedRange(bool on) {
    if (WorldData* d = Data()) d->DisplayExtendedRange(on);
}

bool SceneWorldOperator::GetDisplayExtendedRange() const {
    const WorldData* d = Data();
    return d != nullptr && d->DisplayExtendedRange();
}

// A cell outside the world and a cell whose block isn't activated both give null, so callers can't
// tell the two apart.
BlockData* SceneWorldOperator::ActivatedBlockOf(int2 cell) const {
    WorldData* d = Data();
    if (d == nullptr) return nullptr;
    const uint64_t id = d->Setting().LogicGridLocationToBlockId(cell);
    return id == WorldSetting::InvalidBlockId ? nullptr : d->GetActivatedBlockData(id);
}

// The pointer leads into the block's own terrain data, so it is not owned by the caller. Data that
// exists but isn't Valid counts as none.
TerrainForbiddenZoneData* SceneWorldOperator::ZoneDataOf(BlockData* block) {
    PersistentTerrainExtendData* e = TerrainExtendOf(block);
    return e != nullptr && e->ForbiddenZoneData().Valid() ? &e->ForbiddenZoneData() : nullptr;
}

// nullopt means there is no activated block or no sub-block of this type; an empty vector means
// the block was asked and holds nothing at the cell.
std::optional<std::vector<InstanceObjData>> SceneWorldOperator::QueryPoint(ObjectBlockType blockType, int2 cell) {
    BlockData* block = ActivatedBlockOf(cell);
    ObjectBlock* sub = block != nullptr ? block->GetBlock(blockType) : nullptr;
    if (sub == nullptr) return std::nullopt;
    std::vector<InstanceObjData> out;
    sub->QueryPoint(cell, out);
    return out;
}

// The returned reference is the cache itself, so a call for another box overwrites it. Repeated
// queries for one box, for example objects and then forbidden zones, work out the ids once.
const std::vector<uint64_t>& SceneWorldOperator::QueryBlockIds(const WorldSetting& setting, int4 box) {
    QueryBlocks& q = _queryBlocks;
    const WorldSettingData& data = setting.SettingData();
    // The sizes are compared as well as the address, because a setting changed in place keeps its
    // address while its cells map to other blocks.
    if (q.setting != &setting || !(q.box == box) || q.gridSize != data.gridSize || q.blockSize != setting.BlockSize() ||
        q.blockCount != data.blockCountSize) {
        CoveredInto(setting, box, _tmpBlockIdSet, q.ids);
        q.setting = &setting;
        q.box = box;
        q.gridSize = data.gridSize;
        q.blockSize = setting.BlockSize();
        q.blockCount = data.blockCountSize;
    }
    return q.ids;
}

std::vector<InstanceObjData> SceneWorldOperator::QueryArea(ObjectBlockType blockType, int4 box) {
    std::vector<InstanceObjData> out;
    QueryArea(blockType, box, out);
    return out;
}

// out is cleared once, before the world check, so old results never survive and the blocks'
// results gather in one list. Passing the same vector again reuses its memory.
void SceneWorldOperator::QueryArea(ObjectBlockType blockType, int4 box, std::vector<InstanceObjData>& out) {
    out.clear();
    WorldData* d = Data();
    if (d == nullptr) return;
    // This walks the shared cached list, so nothing inside the loop may query a different box
    // through this operator.
    for (uint64_t id : QueryBlockIds(d->Setting(), box)) {
        BlockData* block = d->GetActivatedBlockData(id);
        if (ObjectBlock* sub = block != nullptr ? block->GetBlock(blockType) : nullptr) sub->QueryArea(box, out);
    }
}

// As with QueryPoint, nullopt means no zone data could be asked, and an empty vector means that no
// zone covers the cell.
std::optional<std::vector<ForbiddenZoneInstance>> SceneWorldOperator::QueryForbiddenZone(int2 cell) {
    TerrainForbiddenZoneData* zones = ZoneDataOf(ActivatedBlockOf(cell));
    if (zones == nullptr) return std::nullopt;
    return zones->QueryPoint(cell);
}

std::vector<ForbiddenZoneInstance> SceneWorldOperator::QueryForbiddenZone(int4 box) {
    std::vector<ForbiddenZoneInstance> out;
    QueryForbiddenZone(box, out);
    return out;
}

void SceneWorldOperator::QueryForbiddenZone(int4 box, std::vector<ForbiddenZoneInstance>& out) {
    out.clear();
    WorldData* d = Data();
    if (d == nullptr) return;
    for (uint64_t id : QueryBlockIds(d->Setting(), box))
        if (TerrainForbiddenZoneData* zones = ZoneDataOf(d->GetActivatedBlockData(id))) zones->QueryArea(box, out);
}

std::vector<TerrainSurfaceType> SceneWorldOperator::QueryTerrainSurfaceType(int4 box) {
    std::vector<TerrainSurfaceType> out;
    QueryTerrainSurfaceType(box, out);
    return out;
}

// Fills one entry per cell, row by row from the box's min corner. For box {10, 20, 13, 22} the
// width is 3, so cell (11, 21) lands at (21 - 20) * 3 + (11 - 10) = 4.
void SceneWorldOperator::QueryTerrainSurfaceType(int4 box, std::vector<TerrainSurfaceType>& out) {
    out.clear();
    const int32_t width = box.z - box.x, height = box.w - box.y;
    // A box with min past max holds no cell.
    if (width <= 0 || height <= 0) return;
    // Cells in blocks that aren't activated or have no surface data keep this None. The casts come
    // before the product so that it is computed in size_t, not in 32 bits.
    out.assign(static_cast<size_t>(width) * static_cast<size_t>(height), TerrainSurfaceType::None);
    WorldData* d = Data();
    if (d == nullptr) return;
    const int32_t size = d->Setting().BlockSize();
    for (uint64_t id : QueryBlockIds(d->Setting(), box)) {
        BlockData* block = d->GetActivatedBlockData(id);
        PersistentTerrainExtendData* e = TerrainExtendOf(block);
        if (e == nullptr || !e->SurfaceData().Valid()) continue;
        const int4 b = TerrainOf(block)->BlockAabb();
        // Each block fills only its own cells. A block listed merely because the box's exclusive
        // max touches it gives an empty clip, and the loops don't run.
        const int4 clip{std::max(box.x, b.x), std::max(box.y, b.y), std::min(box.z, b.z), std::min(box.w, b.w)};
        for (int32_t x = clip.x; x < clip.z; ++x)
            for (int32_t y = clip.y; y < clip.w; ++y) {
                // floor is needed for negative cells, as integer division rounds toward zero. With
                // size 32, x = -1 gives floor(-0.03) = -1 and so local 31; plain division would
                // give 0 and a local index of -1.
                const int2 local{x - size * static_cast<int32_t>(std::floor(static_cast<float>(x) / static_cast<float>(size))),
                                 y - size * static_cast<int32_t>(std::floor(static_cast<float>(y) / static_cast<float>(size)))};
                out[static_cast<size_t>((y - box.y) * width + (x - box.x))] =
                    static_cast<TerrainSurfaceType>(e->SurfaceData().GetData(local.y * size + local.x));
            }
    }
}

// A value is returned only when both world data and renderer exist, and callers such as Select
// depend on that.
std::optional<int2> SceneWorldOperator::SceneToCell(engine::Vector3 scenePosition) const {
    WorldData* d = Data();
    WorldRenderer* r = _world != nullptr ? _world->Renderer() : nullptr;
    if (d == nullptr || r == nullptr) return std::nullopt;
    return d->Setting().LogicPosToLogicGrid(r->ScreenPosToLogicPos(scenePosition));
}

// Finds objects by the cell under the position, not by their drawn outline as IsoQtSelect does.
// Objects that aren't ready are left out, so the list can be empty although the cell has records.
std::optional<std::vector<InstanceObject*>> SceneWorldOperator::Select(ObjectBlockType blockType,
                                                                       engine::Vector3 scenePosition) {
    const auto cell = SceneToCell(scenePosition);
    if (!cell) return std::nullopt;
    const auto records = QueryPoint(blockType, *cell);
    // _world and Renderer() need no check here, because SceneToCell gives no cell without them.
    InstanceObjectGroup* group = _world->Renderer()->GetInstanceObjectGroup(blockType);
    if (!records || group == nullptr) return std::nullopt;
    std::vector<InstanceObject*> out;
    for (const InstanceObjData& r : *records)
        if (InstanceObject* o = group->GetInstanceObject(r.instanceId); o != nullptr && o->ObjectReady()) out.push_back(o);
    return out;
}

// Picks one object by its drawn shape. The iso world offers those whose rectangle meets the point,
// the filters and click outlines thin them out, and the lowest z wins. The result is null when the
// winner has no ready instance object in the group.
InstanceObject* SceneWorldOperator::IsoQtSelect(ObjectBlockType blockType, engine::Vector3 scenePosition,
                                                uint64_t filterConfigObjectId) {
    WorldRenderer* r = _world != nullptr ? _world->Renderer() : nullptr;
    IsoWorld* iso = _world != nullptr ? _world->GetIsoWorld() : nullptr;
    if (r == nullptr || iso == nullptr) return nullptr;
    const float px = scenePosition.x, py = scenePosition.y;
    _selectCache.CheckClickCacheValidity(px, py);
    const std::vector<IsoObject*>& candidates = iso->LookUpForItem(IsoRect(px, py, px, py));
    InstanceObjectGroup* group = r->GetInstanceObjectGroup(blockType);
    if (group == nullptr) return nullptr;
    IsoObject* best = nullptr;
    float bestDepth = 0;
    for (IsoObject* o : candidates) {
        if (o->ignoreClick || o->ObjectBlockType() != blockType) continue;
        if (blockType == ObjectBlockType::Build && !o->ignoreValidBuildingCheck && !Utility::IsValidBuilding(o->ObjectId()))
            continue;
        // A filter of 0 accepts every config id.
        if (filterConfigObjectId != 0 && Utility::UnpackObjectIdToConfigObjectId(o->ObjectId()) != filterConfigObjectId)
            continue;
        const float depth = o->transform()->position().z;
        // An instance in the select cache takes the lead without an outline test and whatever its
        // depth. Candidates after it are still compared with its depth.
        if (_selectCache.IsSelectInsCache(o->InstanceId())) {
            best = o;
            bestDepth = depth;
            continue;
        }
        _tmpClickAssets.clear();
        o->CollectClickAssets(_tmpClickAssets);
        // An object without click assets counts as hit by its rectangle alone. With assets, one
        // polygon containing the point is enough.
        if (!_tmpClickAssets.empty()) {
            bool hit = false;
            for (const CollisionClickAsset* a : _tmpClickAssets) {
                const engine::Vector3 at = a->GetPosition();
                if (PolygonCollisionToolkit::InOrOutPolygon(a, {at.x, at.y}, {px, py}, o->FlipX() != 1)) {
                    hit = true;
                    break;
                }
            }
            if (!hit) continue;
        }
        // On equal depth the later candidate wins: depths 3, 1, 1 in that order select the third.
        if (best == nullptr || depth <= bestDepth) {
            best = o;
            bestDepth = depth;
        }
    }
    // The buffer outlives the call, so it is emptied to avoid keeping pointers to assets whose
    // objects may go away.
    _tmpClickAssets.clear();
    if (best == nullptr || best->InstanceId() == 0) return nullptr;
    // By id: the object the id named may have been recycled since.
    const uint64_t id = best->InstanceId();
    // The pick is recorded before the readiness check, so it enters the cache even when this call
    // returns null.
    _selectCache.RecordSelectIns(id);
    InstanceObject* picked = group->GetInstanceObject(id);
    return picked != nullptr && picked->ObjectReady() ? picked : nullptr;
}

const std::vector<IsoObject*>& SceneWorldOperator::LookUpForItem(const IsoRect& rect) {
    IsoWorld* iso = _world != nullptr ? _world->GetIsoWorld() : nullptr;
    if (iso == nullptr) {
        // The method returns a reference, so the empty answer has to live in a member; a local
        // vector would be gone on return.
        _emptyLookUp.clear();
        return _emptyLookUp;
    }
    return iso->LookUpForItem(rect);
}

ForbiddenZoneInstance SceneWorldOperator::GetForbiddenZoneInstance(engine::Vector3 scenePosition, bool includeUnactivated) {
    const auto cell = SceneToCell(scenePosition);
    return cell ? GetForbiddenZoneInstance(*cell, includeUnactivated) : ForbiddenZoneInstance::InvalidForbiddenZoneInstance;
}

// includeUnactivated also reaches blocks that are cached but not activated. If several zones cover
// the cell, the first one found is returned.
ForbiddenZoneInstance SceneWorldOperator::GetForbiddenZoneInstance(int2 cell, bool includeUnactivated) {
    WorldData* d = Data();
    if (d == nullptr) return ForbiddenZoneInstance::InvalidForbiddenZoneInstance;
    const uint64_t id = d->Setting().LogicGridLocationToBlockId(cell);
    BlockData* block = id == WorldSetting::InvalidBlockId ? nullptr
                       : includeUnactivated               ? d->GetCacheBlockData(id)
                                                          : d->GetActivatedBlockData(id);
    TerrainForbiddenZoneData* zones = ZoneDataOf(block);
    if (zones == nullptr) return ForbiddenZoneInstance::InvalidForbiddenZoneInstance;
    const auto found = zones->QueryPoint(cell);
    return found.empty() ? ForbiddenZoneInstance::InvalidForbiddenZoneInstance : found.front();
}

// Instance id 0 means that the terrain block has no surface instance, so the group isn't asked for
// it.
InstanceObject* SceneWorldOperator::GetTerrainSurfaceInstanceObject(int2 cell) {
    TerrainBlock* t = TerrainOf(ActivatedBlockOf(cell));
    WorldRenderer* r = _world != nullptr ? _world->Renderer() : nullptr;
    InstanceObjectGroup* group = r != nullptr ? r->GetInstanceObjectGroup(ObjectBlockType::Terrain) : nullptr;
    if (t == nullptr || group == nullptr || t->SurfaceInsObjData().instanceId == 0) return nullptr;
    return group->GetInstanceObject(t->SurfaceInsObjData().instanceId);
}

EditError SceneWorldOperator::CheckValidityOfEditing4Terrain(int2 cell, bool allowOnWater) {
    return CheckValidityOfEditing(ActivatedBlockOf(cell), cell, allowOnWater);
}

// Every block under the box has to pass, and one that isn't activated fails as UnopenedAreas.
// Blocks are walked in ascending id order, so when several fail, the lowest id decides which error
// is reported.
EditError SceneWorldOperator::CheckValidityOfEditing4Terrain(int4 box, bool allowOnWater) {
    WorldData* d = Data();
    if (d == nullptr || box.z <= box.x || box.w <= box.y) return EditError::UnopenedAreas;
    // Only the blocks holding the box's cells: a box ending on a block edge
    // says nothing about the block beyond it.
    for (uint64_t id : Covered(d->Setting(), OccupiedCells(box), _tmpBlockIdSet)) {
        const EditError e = CheckValidityOfEditing(d->GetActivatedBlockData(id), box, allowOnWater);
        if (e != EditError::None) return e;
    }
    return EditError::None;
}

namespace {

// Ground that no zone covers counts as unopened. Otherwise the first zone in a locked or unlocking
// state decides the error, and any state not named here lets the edit through.
EditError ZoneError(const std::vector<ForbiddenZoneInstance>& zones) {
    if (zones.empty()) return EditError::UnopenedAreas;
    for (const ForbiddenZoneInstance& z : zones) {
        const auto s = static_cast<ForbiddenZoneState>(z.zone.state);
        if (s == ForbiddenZoneState::Lock || s == ForbiddenZoneState::EnableUnLock) return EditError::PurchaseExtension;
        if (s == ForbiddenZoneState::Unlocking || s == ForbiddenZoneState::UnlockConfirm) return EditError::WaitingExtension;
    }
    return EditError::None;
}

// cells has an exclusive max and must lie within the one block the surface belongs to. The first
// bad cell decides, scanning y within x, and an empty box passes.
EditError SurfaceError(const TerrainSurfaceData& surface, int32_t blockSize, int4 cells, bool allowOnWater) {
    for (int32_t x = cells.x; x < cells.z; ++x)
        for (int32_t y = cells.y; y < cells.w; ++y) {
            // Rounds down for negative cells, as in QueryTerrainSurfaceType, and the index has the
            // same y * blockSize + x layout.
            const int32_t lx = x - blockSize * static_cast<int32_t>(std::floor(static_cast<float>(x) / blockSize));
            const int32_t ly = y - blockSize * static_cast<int32_t>(std::floor(static_cast<float>(y) / blockSize));
            const auto t = static_cast<TerrainSurfaceType>(surface.GetData(ly * blockSize + lx));
            if (t == TerrainSurfaceType::None) return EditError::UnopenedAreas;
            if (t == TerrainSurfaceType::Water && !allowOnWater) return EditError::CannotBePlacedOnWater;
        }
    return EditError::None;
}

// Steps 1 to 3 of the ground check: the block's terrain data, or null.
PersistentTerrainExtendData* CheckedTerrain(BlockData* block) {
    PersistentTerrainExtendData* e = TerrainExtendOf(block);
    if (e == nullptr || !e->SurfaceData().Valid() || !e->ForbiddenZoneData().Valid()) return nullptr;
    return e;
}

}  // namespace

// Zones are checked before the surface, so a locked cell that is also water reports
// PurchaseExtension, not the water error.
EditError SceneWorldOperator::CheckValidityOfEditing(BlockData* blockData, int2 cell, bool allowOnWater) {
    PersistentTerrainExtendData* e = CheckedTerrain(blockData);
    if (e == nullptr) return EditError::UnopenedAreas;
    const EditError z = ZoneError(e->ForbiddenZoneData().QueryPoint(cell));
    if (z != EditError::None) return z;
    const int32_t size = TerrainOf(blockData)->BlockAabb().z - TerrainOf(blockData)->BlockAabb().x;
    // The cell becomes a one-cell box with an exclusive max: (5, 6) turns into {5, 6, 6, 7}.
    return SurfaceError(e->SurfaceData(), size, {cell.x, cell.y, cell.x + 1, cell.y + 1}, allowOnWater);
}

EditError SceneWorldOperator::CheckValidityOfEditing(BlockData* blockData, int4 box, bool allowOnWater) {
    PersistentTerrainExtendData* e = CheckedTerrain(blockData);
    if (e == nullptr) return EditError::UnopenedAreas;
    const EditError z = ZoneError(e->ForbiddenZoneData().QueryArea(box));
    if (z != EditError::None) return z;
    const int4 b = TerrainOf(blockData)->BlockAabb();
    // The surface data covers this block only. With block {0, 0, 32, 32}, box {30, 0, 34, 4} is
    // cut to {30, 0, 32, 4}; the caller checks the remaining cells with the next block.
    const int4 clip{std::max(box.x, b.x), std::max(box.y, b.y), std::min(box.z, b.z), std::min(box.w, b.w)};
    return SurfaceError(e->SurfaceData(), b.z - b.x, clip, allowOnWater);
}

// Each block a zone touches holds its own copy of the zone, so a state change may start only when
// all of them can be written. The operation name is used only in the warning.
bool SceneWorldOperator::ZoneWhollyActivated(const ForbiddenZoneInstance& zone, const char* operation) {
    WorldData* d = Data();
    if (d == nullptr) return false;
    for (uint64_t id : Covered(d->Setting(), OccupiedCells(zone.aabb), _tmpBlockIdSet))
        if (d->GetActivatedBlockData(id) == nullptr) {
            // Changing only the loaded copies would save a half-opened zone.
            Debug::LogWarning(std::string(operation) + " " + Str(zone) + ": block " + std::to_string(id) +
                              " is not loaded, the zone is left as it is");
            return false;
        }
    return true;
}

bool SceneWorldOperator::ChangeForbiddenZoneState(engine::Vector3 scenePosition, ForbiddenZoneState state, bool force) {
    const auto cell = SceneToCell(scenePosition);
    return cell && ChangeForbiddenZoneState(*cell, state, force);
}

// Moves every zone at the cell to the given state. For each one it collects the surrounding
// blocks, clears obstacles if the zone is opening, writes all copies and, on Unlock, makes locked
// neighbours and linked zones available. It returns true if anything changed, even if only a
// neighbour or a linked zone did.
bool SceneWorldOperator::ChangeForbiddenZoneState(int2 cell, ForbiddenZoneState state, bool force) {
    TerrainForbiddenZoneData* zones = ZoneDataOf(ActivatedBlockOf(cell));
    if (zones == nullptr) return false;
    const std::vector<ForbiddenZoneInstance> found = zones->QueryPoint(cell);
    if (found.empty()) return false;
    bool changed = false;
    std::vector<BlockData*> blocks;
    std::unordered_set<uint64_t> blockIds;
    for (const ForbiddenZoneInstance& z : found) {
        // Read again on each pass, because handling an earlier zone may already have changed this
        // one as a neighbour or through a link.
        const ForbiddenZoneInstance& current = zones->GetData(z.instanceId);
        // States only move up in number unless force is set, so a late request can't take an
        // opened zone back.
        if (!(current.zone.state < static_cast<int32_t>(state) || force)) continue;
        if (!ZoneWhollyActivated(current, "ChangeForbiddenZoneState")) continue;
        // A copy is needed: current refers into the zone data that is about to be written, while
        // the steps below still need the values from before the change.
        const ForbiddenZoneInstance zone = current;
        blocks.clear();
        blockIds.clear();
        // One cell is added on each side so that zones sharing only an edge overlap the box: {4,
        // 4, 8, 8} becomes {3, 3, 9, 9}. It also brings in the blocks of neighbours across a block
        // border.
        const int4 grown{zone.aabb.x - 1, zone.aabb.y - 1, zone.aabb.z + 1, zone.aabb.w + 1};
        // Obstacles already go when unlocking starts, but neighbours become available only once
        // the zone is fully unlocked.
        const bool opens = state == ForbiddenZoneState::Unlock || state == ForbiddenZoneState::Unlocking;
        const int4 deletion = opens ? zone.aabb : kNoBox;
        const int4 neighbours = state == ForbiddenZoneState::Unlock ? grown : kNoBox;
        ClearAreaBuildAndFindBlockData(grown, deletion, blocks, blockIds);
        if (ChangeForbiddenZoneStateInternal(neighbours, blocks, blockIds, zone, state)) changed = true;
        TerrainForbiddenZoneLinkManager* links = _world->ForbiddenZoneLinkManager();
        // The world's own link manager takes precedence; the one in the world data is used only
        // when the world has none.
        if (links == nullptr) links = Data()->ForbiddenZoneLinkManager();
        if (state == ForbiddenZoneState::Unlock && links != nullptr &&
            links->SyncLFZUnlockState({zone.zone.x, zone.zone.y},
                                      [this](int2 p) { return ChangeForbiddenZoneEnableUnlockState(p); }))
            changed = true;
    }
    // Saving is requested once, after all zones, so neighbours and linked zones changed on the way
    // are included.
    if (changed) ApplyAutoSavePersistentChangeBlockInFrameEnd();
    return changed;
}

// Gathers the activated blocks under queryAabb and, if a deletion box is given, submits deletes
// for the obstacles in it. blocks and blockIds are only added to, so callers clear both before
// each zone and can rely on them naming the same blocks.
void SceneWorldOperator::ClearAreaBuildAndFindBlockData(int4 queryAabb, int4 deletionAabb, std::vector<BlockData*>& blocks,
                                                       std::unordered_set<uint64_t>& blockIds) {
    WorldData* d = Data();
    if (d == nullptr) return;
    for (uint64_t id : Covered(d->Setting(), queryAabb, _tmpBlockIdSet)) {
        BlockData* block = d->GetActivatedBlockData(id);
        if (block == nullptr) continue;
        blocks.push_back(block);
        blockIds.insert(id);
        if (IsNoBox(deletionAabb)) continue;
        ObjectBlock* build = block->GetBlock(ObjectBlockType::Build);
        if (build == nullptr) continue;
        for (const InstanceObjData& r : build->QueryArea(queryAabb)) {
            // The records come from the larger query box, so they are narrowed here; an obstacle
            // touching only the one-cell border stays.
            if (!Utility::IntersectAABB(r.data.aabb, deletionAabb)) continue;
            const uint32_t config = Utility::UnpackObjectIdToConfigObjectId(r.data.objectId);
            // The division leaves the leading digits of the config id, for example 1700000123 /
            // 100000000 = 17 for an obstacle.
            Debug::Log("xxxxxxxxxxx ClearAreaBuildAndFindBlockData  " + std::to_string(config) + " " +
                       std::to_string(config / 100000000u));
            if (IsObstacle(r.data.objectId))
                SubmitModifyData(ModifyData::GenerateDeleteData(r.blockType, r.data.objectId, r.instanceId, r.data.aabb, 0));
        }
    }
}

// Writes the state into each listed block's copy of the zone and, if a neighbour box is given,
// raises Lock zones in it to EnableUnLock. A block is marked as changed only if something in it
// did change. Saving is left to the callers.
bool SceneWorldOperator::ChangeForbiddenZoneStateInternal(int4 neighbourAabb, const std::vector<BlockData*>& blocks,
                                                          const std::unordered_set<uint64_t>& blockIds,
                                                          const ForbiddenZoneInstance& zone, ForbiddenZoneState state) {
    WorldData* d = Data();
    bool changed = false;
    for (BlockData* block : blocks) {
        TerrainForbiddenZoneData* zones = ZoneDataOf(block);
        if (zones == nullptr) continue;
        const uint64_t blockId = block->BlockId();
        if (zones->SetData(zone.instanceId, state)) {
            d->AddChangeBlockId(blockId);
            IsoWorldRecorder::Log("ChangeForbiddenZoneStateInternal SetState " + Str(zone) + " ForbiddenZoneState:" +
                                  std::to_string(static_cast<int32_t>(state)) + " _changeBlockId:" + std::to_string(blockId));
            changed = true;
        }
        if (IsNoBox(neighbourAabb)) continue;
        bool opened = false;
        // The zone itself lies in this box too. Its new state is written first, so it no longer
        // reads as Lock and isn't set back to EnableUnLock.
        for (const ForbiddenZoneInstance& n : zones->QueryArea(neighbourAabb)) {
            if (n.zone.state != static_cast<int32_t>(ForbiddenZoneState::Lock)) continue;
            ChangeForbiddenZoneStateEnableUnLockInternal(blockIds, *zones, n);
            opened = true;
        }
        // Several neighbours may have opened in this block, but it needs marking only once.
        if (opened) {
            d->AddChangeBlockId(blockId);
            IsoWorldRecorder::Log("ChangeForbiddenZoneStateInternal set EnableUnLock " + Str(zone) +
                                  " ForbiddenZoneState:" + std::to_string(static_cast<int32_t>(state)) +
                                  " _changeBlockId:" + std::to_string(blockId));
            changed = true;
        }
    }
    return changed;
}

// Raises one neighbour zone in the block at hand and in activated blocks outside the caller's
// list, since a neighbour can reach further than the grown box.
void SceneWorldOperator::ChangeForbiddenZoneStateEnableUnLockInternal(const std::unordered_set<uint64_t>& blockIds,
                                                                      TerrainForbiddenZoneData& zoneData,
                                                                      const ForbiddenZoneInstance& zone) {
    // The result isn't needed: the caller has just read this zone as Lock and marks the block
    // itself.
    zoneData.SetData(zone.instanceId, ForbiddenZoneState::EnableUnLock);
    WorldData* d = Data();
    std::unordered_set<uint64_t> scratch;
    for (uint64_t id : Covered(d->Setting(), zone.aabb, scratch)) {
        // Blocks in the list get their own turn in the caller's loop, which updates and marks them
        // there.
        if (blockIds.count(id) != 0) continue;
        TerrainForbiddenZoneData* other = ZoneDataOf(d->GetActivatedBlockData(id));
        if (other == nullptr || !other->SetData(zone.instanceId, ForbiddenZoneState::EnableUnLock)) continue;
        d->AddChangeBlockId(id);
        IsoWorldRecorder::Log("ChangeForbiddenZoneStateEnableUnLockInternal " + Str(zone.aabb) +
                              " ForbiddenZoneState:2 _changeBlockId:" + std::to_string(id));
    }
}

// Called back while linked zones are synchronised. It doesn't request a save;
// ChangeForbiddenZoneState does that once the true returned here has set its changed flag.
bool SceneWorldOperator::ChangeForbiddenZoneEnableUnlockState(int2 cell) {
    TerrainForbiddenZoneData* zones = ZoneDataOf(ActivatedBlockOf(cell));
    if (zones == nullptr) return false;
    bool changed = false;
    std::vector<BlockData*> blocks;
    std::unordered_set<uint64_t> blockIds;
    for (const ForbiddenZoneInstance& z : zones->QueryPoint(cell)) {
        const ForbiddenZoneInstance zone = zones->GetData(z.instanceId);
        const auto s = static_cast<ForbiddenZoneState>(zone.zone.state);
        // Only zones below EnableUnLock are raised, so one that is already available, unlocking or
        // open isn't pushed back.
        if (s != ForbiddenZoneState::Invalid && s != ForbiddenZoneState::Lock) continue;
        if (!ZoneWhollyActivated(zone, "ChangeForbiddenZoneEnableUnlockState")) continue;
        blocks.clear();
        blockIds.clear();
        // Without a deletion box this only collects blocks: a zone that merely becomes available
        // keeps its obstacles. No neighbour box follows either, so the change doesn't spread from
        // zone to zone.
        ClearAreaBuildAndFindBlockData(zone.aabb, kNoBox, blocks, blockIds);
        if (ChangeForbiddenZoneStateInternal(kNoBox, blocks, blockIds, zone, ForbiddenZoneState::EnableUnLock))
            changed = true;
    }
    return changed;
}

// Takes the full path of ChangeForbiddenZoneState, so locked neighbours and linked zones become
// available as well. The cell overload opens only the zones at the cell.
bool SceneWorldOperator::ForceForbiddenZoneUnlock(engine::Vector3 scenePosition) {
    return ChangeForbiddenZoneState(scenePosition, ForbiddenZoneState::Unlock, true);
}

bool SceneWorldOperator::ForceForbiddenZoneUnlock(int2 cell) {
    TerrainForbiddenZoneData* zones = ZoneDataOf(ActivatedBlockOf(cell));
    if (zones == nullptr) return false;
    bool changed = false;
    std::vector<BlockData*> blocks;
    std::unordered_set<uint64_t> blockIds;
    for (const ForbiddenZoneInstance& z : zones->QueryPoint(cell)) {
        // Copied because the calls below write the stored zone while still reading its box and id.
        const ForbiddenZoneInstance zone = zones->GetData(z.instanceId);
        if (!ZoneWhollyActivated(zone, "ForceForbiddenZoneUnlock")) continue;
        blocks.clear();
        blockIds.clear();
        // Every copy of the zone opens and is saved: one copy alone would leave
        // copies that disagree in saved data. Its obstacles go, its neighbours stay.
        ClearAreaBuildAndFindBlockData(zone.aabb, zone.aabb, blocks, blockIds);
        if (ChangeForbiddenZoneStateInternal(kNoBox, blocks, blockIds, zone, ForbiddenZoneState::Unlock)) changed = true;
    }
    if (changed) ApplyAutoSavePersistentChangeBlockInFrameEnd();
    return changed;
}

// The cell leads to the block that stores the wallpaper, and IsoQtSelect to the wall object that
// was hit. Both are needed, so the call fails if either is missing.
bool SceneWorldOperator::ChangeWallpaper(engine::Vector3 scenePosition, int32_t wallpaperId) {
    if (Data() == nullptr || _world->Renderer() == nullptr) return false;
    const auto cell = SceneToCell(scenePosition);
    BlockData* block = cell ? ActivatedBlockOf(*cell) : nullptr;
    auto* wall = block != nullptr ? dynamic_cast<WallBlock*>(block->GetBlock(ObjectBlockType::Wall)) : nullptr;
    PersistentWallExtendData* e = wall != nullptr ? wall->WallExtendData() : nullptr;
    if (e == nullptr || !e->WallpaperData().Valid()) return false;
    InstanceObject* object = IsoQtSelect(ObjectBlockType::Wall, scenePosition, 0);
    if (object == nullptr) return false;
    const int4 aabb = object->Data().data.aabb;
    // The key is a checksum of the wall's box, not its instance id, so the entry belongs to the
    // place the wall stands on. If SetData reports false, the block isn't marked as changed.
    if (!e->WallpaperData().SetData(Utility::GetInstanceCRC64ID(aabb), wallpaperId)) return false;
    // This only marks the block; unlike the zone changes, no save is requested here.
    Data()->AddChangeBlockId(block->BlockId());
    IsoWorldRecorder::Log("ChangeWallpaper " + Str(aabb) + " wallpaperId:" + std::to_string(wallpaperId) +
                          " _changeBlockId:" + std::to_string(block->BlockId()));
    return true;
}

}  // namespace home
