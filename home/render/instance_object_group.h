#pragma once
// The streamed instance objects of one sub-block type around the view: a
// load pass turns the records of the ready blocks in view into activated
// objects (new ones from the pool, known ones re-placed), a display pass
// shows the activated and hides the rest, and an unload pass recycles what
// left the unload box. Main thread only.

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "home/render/instance_object.h"
#include "home/world_data/object_block_type.h"
#include "home/world_data/streaming_data_operator.h"

namespace engine {
class Transform;
}

namespace home {

class ObjectBlock;
class WorldData;
class WorldRenderer;

class InstanceObjectGroup {
public:
    using OnStreamingInsObjDisplayCallBack = std::function<void(InstanceObject*)>;
    using OnStreamingInsObjHideCallBack = std::function<void(InstanceObject*)>;

    InstanceObjectGroup() = default;
    ~InstanceObjectGroup() { Dispose(); }
    InstanceObjectGroup(const InstanceObjectGroup&) = delete;
    InstanceObjectGroup& operator=(const InstanceObjectGroup&) = delete;

    // `setChanges`, when given, is moved along with this group's set version
    // (the renderer's one counter over all its groups).
    void Init(ObjectBlockType type, WorldData* worldData, WorldRenderer* worldRenderer, engine::Transform* root,
              uint64_t* setChanges = nullptr);
    // True while every ready block of the type that meets the box keeps the version of the last load pass.
    bool IsInCache(int4 viewAabb) const;
    // Every activated object ready or settled on a failed load (an empty set is ready).
    bool InstanceObjectAllReady() const;
    bool LoadInstanceObject(int4 viewAabb);
    void UnloadInstanceObject(int4 unloadAabb) {
        _streamingDataOperator.UnloadUnactivated(unloadAabb);
        SetChanged();
    }
    // The sub-updates of the objects that take them (the readiness scan's list).
    void UpdateInstanceObj() {
        if (!CacheCurrent()) Rescan();
        for (InstanceObject* o : _updaters) o->Update();
    }
    InstanceObject* GetInstanceObject(uint64_t instanceId) const {
        return _streamingDataOperator.GetActivated(instanceId);
    }
    const StreamingDataOperator<uint64_t, InstanceObject>& GetInstanceObjFoundation() const {
        return _streamingDataOperator;
    }
    void SetInstanceObjVisible(uint64_t instanceId, bool visible);
    void Dispose();
    static void RecycleInstanceObject(InstanceObject* o);

    ObjectBlockType Type() const { return _objectBlockType; }
    bool Foundation() const { return _foundation; }
    void Foundation(bool f) { _foundation = f; }
    const StreamingDataOperator<uint64_t, InstanceObject>& Streaming() const { return _streamingDataOperator; }
    // Moves whenever the streamed set may have changed (a load, unload or dispose).
    uint64_t SetVersion() const { return _setVersion; }
    // The objects with sub-updates as the last readiness scan found them,
    // and whether that scan still stands.
    const std::vector<InstanceObject*>& Updaters() const { return _updaters; }
    bool ScanCurrent() const { return CacheCurrent(); }
    // Load passes since Init (the tool and tests).
    int64_t LoadPasses() const { return _loadPasses; }
    // Objects taken from the pool since Init.
    int64_t CreatedObjects() const { return _createdObjects; }

    OnStreamingInsObjDisplayCallBack OnStreamingInsObjDisplay;
    OnStreamingInsObjHideCallBack OnStreamingInsObjHide;

private:
    enum class TerrainPiece { Surface, Road, ForbiddenZone };
    struct PieceEntry {
        InstanceObjData data;
        size_t blockIndex;
    };
    void LoadListed(const std::vector<InstanceObjData>& list);
    // The surface, road or locked-zone objects of the terrain blocks met.
    void LoadTerrainPieces(TerrainPiece kind, const std::vector<PieceEntry>& entries);
    static bool IsTerrainPiece(const InstanceObject* o);
    void UpdateDisplay();

    ObjectBlockType _objectBlockType = ObjectBlockType::Terrain;
    WorldData* _worldData = nullptr;
    WorldRenderer* _worldRenderer = nullptr;
    engine::Transform* _root = nullptr;
    StreamingDataOperator<uint64_t, InstanceObject> _streamingDataOperator;
    bool _inited = false;
    std::unordered_map<uint64_t, int64_t> _blockVersions;
    bool _foundation = false;
    std::unordered_set<uint64_t> _loadInstanceTemp;
    // The terrain sub-blocks the last load pass met (terrain group only).
    std::vector<ObjectBlock*> _viewportBlocks;
    std::vector<PieceEntry> _surfaceTemp, _roadTemp, _zoneTemp;
    std::vector<uint64_t> _deleteInstanceObjectsTemp;
    int64_t _loadPasses = 0;
    // What the last readiness scan saw: the set's version and the asset
    // state generation; while both stand, the answer and the objects with
    // sub-updates are reused without a scan.
    bool CacheCurrent() const {
        return _scanSetVersion == _setVersion && _scanGeneration == AssetObject::StateGeneration();
    }
    void Rescan() const;
    void SetChanged() {
        ++_setVersion;
        if (_setChanges != nullptr) ++*_setChanges;
    }
    uint64_t _setVersion = 0;
    uint64_t* _setChanges = nullptr;
    // The last version check: its box, the world's block stamp and answer.
    struct CacheCheck {
        bool valid = false;
        int4 view{};
        uint64_t stamp = 0;
        bool same = false;
    };
    mutable CacheCheck _cacheCheck;
    mutable uint64_t _scanSetVersion = ~0ull, _scanGeneration = ~0ull;
    mutable bool _scanReady = false;
    mutable std::vector<InstanceObject*> _updaters;
    int64_t _createdObjects = 0;
};

}  // namespace home
