/*
 * Keeps the streamed objects of one block type in step with the view. A pass in LoadInstanceObject
 * asks the world for the records in view, sets the current objects aside, takes back those still
 * listed, creates the rest from the pools, and finally shows or hides them. Two answers are cached
 * between passes: whether the view's block versions are unchanged, and whether the activated
 * objects have settled, the latter gathered together with the list of objects to update. Init must
 * run before a pass, since without a world no pass is made.
 */
#include "home/render/instance_object_group.h"

#include <exception>
#include <string>

#include "engine/log_console.h"
#include "home/edit/iso_object.h"
#include "home/render/terrain_forbidden_zone_instance_object.h"
#include "home/render/terrain_road_instance_object.h"
#include "home/render/terrain_surface_instance_object.h"
#include "home/render/wall_instance_object.h"
#include "home/terrain/terrain_block.h"
#include "home/world_data/ref_pool_manager.h"
#include "home/world_data/world_data.h"

namespace home {

void InstanceObjectGroup::Init(ObjectBlockType type, WorldData* worldData, WorldRenderer* worldRenderer,
                               engine::Transform* root, uint64_t* setChanges) {
    // Init may run again for another world or type; the flag keeps the recycle callback from being
    // added a second time.
    if (!_inited) _streamingDataOperator.AddDataTypeRecycleCallback(&InstanceObjectGroup::RecycleInstanceObject);
    _inited = true;
    _objectBlockType = type;
    _worldData = worldData;
    _worldRenderer = worldRenderer;
    _root = root;
    _setChanges = setChanges;
    _cacheCheck = {};
}

bool InstanceObjectGroup::IsInCache(int4 viewAabb) const {
    if (_worldData == nullptr) return false;
    // The walk over the blocks runs only when a version can have changed.
    const uint64_t stamp = _worldData->BlockStateStamp();
    // The stored answer holds only for the same view and the same stamp; if either differs, the
    // block versions are compared again. Init, Dispose and each pass drop it.
    if (_cacheCheck.valid && _cacheCheck.stamp == stamp && _cacheCheck.view == viewAabb) return _cacheCheck.same;
    const bool same = _worldData->CheckBlockVersionInCache(viewAabb, _objectBlockType, _blockVersions);
    _cacheCheck = {true, viewAabb, stamp, same};
    return same;
}

// One walk answers readiness and rebuilds the update list. It cannot stop at the first unsettled
// object, because later ones may still need updates; only the Settled question is skipped from
// there on.
void InstanceObjectGroup::Rescan() const {
    bool ready = true;
    _updaters.clear();
    _streamingDataOperator.ForEachActivated([&](uint64_t, InstanceObject* o) {
        if (ready && !o->Settled()) ready = false;
        if (o->SupportUpdate()) _updaters.push_back(o);
    });
    _scanReady = ready;
    _scanSetVersion = _setVersion;
    // Settled may log a failed load, which changes no state.
    _scanGeneration = AssetObject::StateGeneration();
}

bool InstanceObjectGroup::InstanceObjectAllReady() const {
    if (!CacheCurrent()) Rescan();
    // With no activated objects a scan answers true, so an empty group does not hold up readiness.
    return _scanReady;
}

// Rebuilds the set for a view. The result is false on each path, so callers learn about readiness
// from InstanceObjectAllReady instead.
bool InstanceObjectGroup::LoadInstanceObject(int4 viewAabb) {
    if (_worldData == nullptr) return false;
    ++_loadPasses;
    SetChanged();
    _cacheCheck = {};
    // The query receives this emptied list, and IsInCache later compares against it, so entries
    // from an earlier view must not remain.
    _blockVersions.clear();
    _viewportBlocks.clear();
    const bool terrain = _objectBlockType == ObjectBlockType::Terrain;
    // Only the terrain type asks for the blocks themselves. For other types _viewportBlocks stays
    // empty, and so do the three piece lists below.
    const std::vector<InstanceObjData> list =
        _worldData->FindViewInstanceObjects(viewAabb, _objectBlockType, _blockVersions, terrain ? &_viewportBlocks : nullptr);
    _surfaceTemp.clear();
    _roadTemp.clear();
    _zoneTemp.clear();
    for (size_t i = 0; i < _viewportBlocks.size(); ++i) {
        const auto* block = dynamic_cast<const TerrainBlock*>(_viewportBlocks[i]);
        if (block == nullptr) continue;
        // An instance id of 0 means the block has no such piece, and one block can add an entry to
        // each list. The entry keeps an index into _viewportBlocks, so that vector must stay
        // unchanged until the pieces are loaded.
        if (block->SurfaceInsObjData().instanceId != 0) _surfaceTemp.push_back({block->SurfaceInsObjData(), i});
        if (block->RoadInsObjData().instanceId != 0) _roadTemp.push_back({block->RoadInsObjData(), i});
        if (block->ForbiddenZoneInsObjData().instanceId != 0) _zoneTemp.push_back({block->ForbiddenZoneInsObjData(), i});
    }
    // From here an object counts as in view only if a step below takes it back; whatever remains
    // set aside is hidden or removed in UpdateDisplay.
    _streamingDataOperator.ResetAllActivated();
    if (!list.empty() || !_surfaceTemp.empty()) {
        LoadTerrainPieces(TerrainPiece::Surface, _surfaceTemp);
        LoadTerrainPieces(TerrainPiece::Road, _roadTemp);
        LoadTerrainPieces(TerrainPiece::ForbiddenZone, _zoneTemp);
        if (!list.empty()) LoadListed(list);
    }
    UpdateDisplay();
    SetChanged();  // the pass changed the set: the next readiness question scans
    return false;
}

bool InstanceObjectGroup::IsTerrainPiece(const InstanceObject* o) {
    return dynamic_cast<const TerrainSurfaceInstanceObject*>(o) != nullptr ||
           dynamic_cast<const TerrainRoadInstanceObject*>(o) != nullptr ||
           dynamic_cast<const TerrainForbiddenZoneInstanceObject*>(o) != nullptr;
}

// For each entry, takes back the object already held under its id and applies the block's data
// again, or creates one of the given kind. A block without extend data, or whose data for this
// kind is not valid, gets no new object.
void InstanceObjectGroup::LoadTerrainPieces(TerrainPiece kind, const std::vector<PieceEntry>& entries) {
    for (const PieceEntry& e : entries) {
        auto* block = dynamic_cast<TerrainBlock*>(_viewportBlocks[e.blockIndex]);
        const uint64_t id = e.data.instanceId;
        // Asked before the move, because afterwards the id is no longer among the set-aside
        // objects.
        const bool reentered = _streamingDataOperator.GetUnactivated(id) != nullptr;
        InstanceObject* o = nullptr;
        if (_streamingDataOperator.UnactivatedToActivated(id, o)) {
            if (reentered) o->OnReenterView();
            if (o->IsoObject() == nullptr) continue;
            // Every kind follows the block of this pass: a pooled sub-block
            // may have been recycled and reused since the object was made.
            if (auto* surface = dynamic_cast<TerrainSurfaceInstanceObject*>(o))
                surface->SetTerrainBlock(block);
            else if (auto* road = dynamic_cast<TerrainRoadInstanceObject*>(o))
                road->SetTerrainBlock(block);
            else if (auto* zone = dynamic_cast<TerrainForbiddenZoneInstanceObject*>(o))
                zone->SetTerrainBlock(block);
            try {
                o->OnApplyExtendData();
            } catch (const std::exception& ex) {
                engine::LogConsole::Write(engine::LogType::Error, ex.what());
            }
            continue;
        }
        const PersistentTerrainExtendData* extend = block != nullptr ? block->TerrainExtendData() : nullptr;
        if (extend == nullptr) continue;
        // The block is bound before Init: a template that loads at once
        // applies the block's data in the same call.
        switch (kind) {
            case TerrainPiece::Surface: {
                // Inside the switch, continue goes on to the next entry of the loop, so no object
                // is taken from the pool for invalid data.
                if (!extend->SurfaceData().Valid()) continue;
                auto* surface = TakeFromIsoPool<TerrainSurfaceInstanceObject>();
                surface->SetTerrainBlock(block);
                o = surface;
                break;
            }
            case TerrainPiece::Road: {
                if (!extend->RoadData().Valid()) continue;
                auto* road = TakeFromIsoPool<TerrainRoadInstanceObject>();
                road->SetTerrainBlock(block);
                o = road;
                break;
            }
            case TerrainPiece::ForbiddenZone: {
                if (!extend->ForbiddenZoneData().Valid()) continue;
                auto* zone = TakeFromIsoPool<TerrainForbiddenZoneInstanceObject>();
                zone->SetTerrainBlock(block);
                o = zone;
                break;
            }
        }
        ++_createdObjects;
        o->Init(_worldData, _worldRenderer, e.data, _root);
        // Added only after Init, so a template that loads at once runs its hooks before the object
        // is in the activated set.
        _streamingDataOperator.AddToActivated(id, o);
    }
}

// Handles ordinary records and walls. An object already held gets the new record and is moved or
// flipped only where it differs; the others are created.
void InstanceObjectGroup::LoadListed(const std::vector<InstanceObjData>& list) {
    _loadInstanceTemp.clear();
    for (const InstanceObjData& rec : list) {
        if (!_loadInstanceTemp.insert(rec.instanceId).second) continue;  // listed twice: once
        const bool reentered = _streamingDataOperator.GetUnactivated(rec.instanceId) != nullptr;
        InstanceObject* o = nullptr;
        if (_streamingDataOperator.UnactivatedToActivated(rec.instanceId, o)) {
            o->RefreshInsObjData(rec);
            if (reentered) o->OnReenterView();
            // Without a scene object there is nothing to move yet; a load that finishes later
            // places the object from the record refreshed above.
            if (o->IsoObject() == nullptr) continue;
            // A wall that is already loaded only applies its extend data again and skips the
            // position and flip steps.
            if (rec.blockType == ObjectBlockType::Wall) {
                try {
                    o->OnApplyExtendData();
                } catch (const std::exception& e) {
                    engine::LogConsole::Write(engine::LogType::Error, e.what());
                }
                continue;
            }
            const ObjectUnpackData u =
                Utility::UnpackObjectId(rec.data.objectId, ObjectUnpackMode::Height | ObjectUnpackMode::Flip |
                                                               ObjectUnpackMode::DecorIndex | ObjectUnpackMode::DecorSlot);
            const float3 t = _worldData->Setting().LogicGridAABB2IsoObjectPosition(rec.data.aabb, u.height);
            const engine::Vector3 now = o->IsoObject()->position();
            const float dx = now.x - t.x, dy = now.y - t.y, dz = now.z - t.z;
            // The limit applies to the squared distance, so it is about 0.032 units: a shift of
            // 0.03 gives 0.0009 and is left alone, while 0.04 gives 0.0016 and moves the object.
            if (dx * dx + dy * dy + dz * dz >= 0.001f) o->SetPosition({t.x, t.y, t.z});
            // Costs little when nothing changed, since SetFlip returns at once for the current
            // direction.
            o->SetFlip(static_cast<ObjectFlipDirection>(u.flip & 3));
            continue;
        }
        // The class chosen here decides which pool takes the object back in RecycleInstanceObject.
        if (rec.blockType == ObjectBlockType::Wall)
            o = TakeFromIsoPool<WallInstanceObject>();
        else
            o = TakeFromIsoPool<InstanceObject>();
        ++_createdObjects;
        o->Init(_worldData, _worldRenderer, rec, _root);
        _streamingDataOperator.AddToActivated(rec.instanceId, o);
    }
    _loadInstanceTemp.clear();
}

// Goes over the activated objects first, then those set aside. The hide callback runs only when an
// object changes from shown to hidden, and a throwing callback is logged without ending the walk.
void InstanceObjectGroup::UpdateDisplay() {
    _streamingDataOperator.ForEachActivated([&](uint64_t, InstanceObject* o) {
        o->Foundation(_foundation);
        if (!o->IsDisplay()) o->SetDisplay(true);
        if (OnStreamingInsObjDisplay) {
            try {
                OnStreamingInsObjDisplay(o);
            } catch (const std::exception& e) {
                engine::LogConsole::Write(engine::LogType::Error,
                                          std::string("OnStreamingInsObjDisplay Exception:") + e.what());
            }
        }
    });
    _deleteInstanceObjectsTemp.clear();
    _streamingDataOperator.ForEachUnactivated([&](uint64_t id, InstanceObject* o) {
        // Terrain pieces that left the view stay shown until they are unloaded.
        if (_objectBlockType == ObjectBlockType::Terrain && IsTerrainPiece(o)) return;
        if (o->IsDisplay()) {
            o->SetDisplay(false);
            if (OnStreamingInsObjHide) {
                try {
                    OnStreamingInsObjHide(o);
                } catch (const std::exception& e) {
                    engine::LogConsole::Write(engine::LogType::Error,
                                              std::string("OnStreamingInsObjHide Exception:") + e.what());
                }
            }
        }
        // Ids are only collected here and removed after the walk, so the container is not changed
        // while it is being iterated.
        if (_worldData->SyncDeleteInstanceId(id)) _deleteInstanceObjectsTemp.push_back(id);
    });
    for (uint64_t id : _deleteInstanceObjectsTemp) _streamingDataOperator.RemoveUnactivated(id);
    _deleteInstanceObjectsTemp.clear();
}

// The flag goes straight to Foundation, so true asks for the foundation state, in which the
// renderers are off. An id that is not activated is ignored.
void InstanceObjectGroup::SetInstanceObjVisible(uint64_t instanceId, bool visible) {
    InstanceObject* o = _streamingDataOperator.GetActivated(instanceId);
    if (o != nullptr && o->Foundation() != visible) o->Foundation(visible);
}

// The update list holds plain pointers, so it is emptied before the operator lets the objects go.
// With the world cleared, IsInCache and LoadInstanceObject return false until the next Init.
void InstanceObjectGroup::Dispose() {
    SetChanged();
    _updaters.clear();
    _cacheCheck = {};
    _worldData = nullptr;
    _streamingDataOperator.Dispose();
}

// Each call tries one pool and reports whether it took the object, so the first match ends the
// search. An object that no pool takes is deleted here.
void InstanceObjectGroup::RecycleInstanceObject(InstanceObject* o) {
    if (o == nullptr) return;
    // The most derived pool first: a wall is also an InstanceObject.
    if (GiveBackToIsoPool<TerrainForbiddenZoneInstanceObject>(o) || GiveBackToIsoPool<TerrainRoadInstanceObject>(o) ||
        GiveBackToIsoPool<TerrainSurfaceInstanceObject>(o) || GiveBackToIsoPool<WallInstanceObject>(o))
        return;
    if (!GiveBackToIsoPool<InstanceObject>(o)) delete o;
}

}  // namespace home
