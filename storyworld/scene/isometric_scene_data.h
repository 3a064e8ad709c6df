#pragma once
// The runtime state of a loaded story world: per area its state fid, ability
// and last changed version; per node (all areas back to back in one flat
// array) the fids it shows and its own values. Changes are queued as patches
// and applied together at the next Update as one numbered version, then
// handed to the registered receivers. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "storyworld/furniture/furniture_world.h"
#include "storyworld/scene/fn_state.h"
#include "storyworld/scene/id_generator.h"
#include "storyworld/scene/isometric_scene_table.h"
#include "storyworld/scene/native_fn_slice.h"

namespace storyworld {

class TaskFidGenerator;
class IsometricRenderGridManager;
class FurnitureSelectedDataManager;
class FurnitureSlotMutexExtend;
class SoloFurnitureDLCExtend;

using FnStatePatch = FnPatch;

struct Int2Range {
    int32_t x = 0;  // first node in the flat array
    int32_t y = 0;  // node count
};

class ISceneDataResponse {
public:
    virtual ~ISceneDataResponse() = default;
    virtual void OnSceneDataUpdate(std::span<const int32_t> updatedList, std::span<const FnStatePatch> patches, int32_t version) = 0;
};

// What the state tells the render grid while a batch applies and an area sets up.
class ISceneRenderGrid {
public:
    virtual ~ISceneRenderGrid() = default;
    virtual void BeginGridUpdate() = 0;
    virtual void EndGridUpdate() = 0;
    virtual bool IsFidInView(int64_t fid) const = 0;
    virtual void OnStyleChange(int32_t area, int32_t fn, int64_t oldFid, int64_t newFid, bool fromGrid) = 0;
    virtual void BindFid(int32_t area, int32_t fn, int64_t fid) = 0;
    virtual void Update() = 0;
    // After areas were set up again: forget the cells and take the view anew.
    virtual void ResetAndBind() = 0;
};

// What the state asks of the world around it.
struct SceneDataWorld {
    FurnitureSlotMutexExtend* slotMutex = nullptr;
    SoloFurnitureDLCExtend* solo = nullptr;
    // Whether an area's content is downloaded; all are when unset.
    std::function<bool(int32_t area)> isAreaDownloaded;
    // The areas whose solo content has still to be downloaded.
    std::function<std::vector<int32_t>()> soloAreasToDownload;
    std::function<bool(int32_t area)> isUnlock4Task;
};

class IsometricSceneData final : public IFurnitureWorld {
public:
    IsometricSceneData(IsometricSceneTable& table, TaskFidGenerator* taskFidGenerator,
                       FurnitureSelectedDataManager* furnitureSelectedDataMgr, SceneDataWorld world = {});
    ~IsometricSceneData() override;
    IsometricSceneData(const IsometricSceneData&) = delete;
    IsometricSceneData& operator=(const IsometricSceneData&) = delete;

    // IFurnitureWorld
    int32_t WorldId() const override { return _sceneTable->WorldId(); }
    int32_t SceneTableLength() const override { return _sceneTable->Length(); }
    const IsometricAreaTable* AreaTable(int32_t areaId) const override { return _sceneTable->Item(areaId); }
    int64_t GetFnProperty(int32_t area, int32_t fn, FnPropertyType type) const override;
    // Inline: scripts queue patches by the hundred per frame.
    void ChangeFnProperty(const FnStatePatch& patch, bool enableMutex, bool isPreview) override {
        if (_nextVersion != _curVersion) [[unlikely]]
            StartPatchBatch();
        _fnPatchCaches.push_back(patch);
        _batchHasReload |= patch.FnIndex < 0;
        if (enableMutex && _world.slotMutex) ChangeToMutex(patch.NewValue, isPreview);
    }
    void ForceSetFnProperty(int32_t areaId, int32_t fn, FnPropertyType type, int64_t value) override;
    bool IsLockFn(int32_t areaId, int32_t fn) const override;
    void SetFnPermission(int32_t areaId, int32_t fn, int32_t value) override;
    bool IsUnlock4Task(int32_t areaId) const override { return _world.isUnlock4Task && _world.isUnlock4Task(areaId); }
    int32_t CurVersion() const override { return _curVersion; }
    int AddEndPatchLoadListener(std::function<void(int32_t)> listener) override;
    void RemoveEndPatchLoadListener(int id) override;
    // Raised by the scene once the assets of a version's patches have loaded.
    void RaiseEndPatchLoadAsset(int32_t version);

    // Reading
    int64_t GetFnProperty(int32_t findex, FnPropertyType type) const;
    Int2Range Item(int32_t areaId) const;
    NativeFnSlice GetReadOnlyFnStatesSlice(int32_t areaId) const;
    NativeFnSlice GetReadOnlyFnStatesSlice(Int2Range range) const;
    int64_t GetAreaState(int32_t areaId) const;
    int64_t GetAreaAbility(int32_t areaId) const;
    int32_t GetAreaVersion(int32_t areaId) const;
    int32_t TotalFnStateCount() const { return static_cast<int32_t>(_fnodeStates.size()); }
    // A batch is queued and not applied yet.
    bool NeedUpdate() const { return _nextVersion == _curVersion && !_fnPatchCaches.empty(); }
    // The patches of the open batch, or of the last applied one.
    std::span<const FnStatePatch> Patches() const { return _fnPatchCaches; }

    // Changing
    bool ApplyChange();
    void Update();
    void SetAreaState(int32_t areaId, int64_t state);
    int64_t SetAreaAbility(int32_t area, int64_t ability);
    // False for a locked node; Cover and values outside the enumeration throw.
    static bool SetFnProperty(FnState& state, FnPropertyType type, int64_t value);

    // Setting up
    void InitSceneFnState();
    void InitAreaFnState(int32_t areaId);
    void InitDefaultAreaFnState(int32_t areaId);
    void ReloadAreasFnState(std::span<const int32_t> needReloadAreaIds);

    void SetSceneDataResponse(ISceneDataResponse* response);
    void RemoveSceneDataResponse(ISceneDataResponse* response);
    // What hears of style changes and bindings: this state's own render grid
    // manager unless replaced (tests); none after Dispose.
    ISceneRenderGrid* RenderGridManager = nullptr;
    IsometricRenderGridManager* OwnRenderGridManager() const { return _renderGrid.get(); }

    int32_t CalNativeSize() const;
    void Dispose();

private:
    FnState* Node(int32_t areaId, int32_t fn);
    const FnState* Node(int32_t areaId, int32_t fn) const;
    bool AreaUsable(int32_t areaId) const;
    void StartPatchBatch();
    void ChangeToMutex(int64_t fid, bool isPreview);
    void OnSceneUpdate(std::span<const int32_t> updated);
    static void LogDropped(const FnStatePatch& p, bool outside);

    IsometricSceneTable* _sceneTable;
    TaskFidGenerator* _taskFidGenerator;
    FurnitureSelectedDataManager* _furnitureSelectedDataMgr;
    SceneDataWorld _world;
    FStyleIdGenerator _fStyleIdGenerator;
    FStateIdGenerator _fStateIdGenerator;
    AStateIdGenerator _aStateIdGenerator;
    AbilityIdGenerator _aAbilityIdGenerator;

    std::vector<int64_t> _areaStates;
    std::vector<int64_t> _areaAbilities;
    std::vector<int32_t> _areaVersions;
    std::vector<Int2Range> _areaFnRange;
    std::vector<FnState> _fnodeStates;
    std::vector<FnStatePatch> _fnPatchCaches;
    // Reused by each batch so a warm frame allocates nothing.
    std::vector<int32_t> _updatedAreas;
    std::vector<uint8_t> _reloadMarks;
    bool _batchHasReload = false;  // a patch of the open batch reloads its area
    int32_t _nextVersion = 1;
    int32_t _curVersion = 1;
    std::vector<ISceneDataResponse*> _sceneDataResponses;
    std::map<int, std::function<void(int32_t)>> _endPatchListeners;
    int _listenerId = 0;
    std::unique_ptr<IsometricRenderGridManager> _renderGrid;
};

}  // namespace storyworld
