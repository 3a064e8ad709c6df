#pragma once
// Keeps only the furniture near the camera loaded: the view (plus a margin)
// becomes a rectangle of grid cells; furniture bound to newly seen cells is
// asked for through render-grid style patches; cells seen are remembered
// with reference counts per furniture slot; after a load, slots no
// remembered cell references are released within a per-frame time budget.
// Without render grid rows in the world it is disabled and allows all.
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/vector.h"
#include "runtime/core/task.h"
#include "storyworld/camera/base_camera_controller.h"
#include "storyworld/render_grid/isometric_render_grid_table.h"
#include "storyworld/render_grid/render_grid_performance.h"
#include "storyworld/scene/isometric_scene_data.h"

namespace engine {
class Camera;
}

namespace storyworld {

enum class FurnitureRenderState : int32_t { Nil = 0, Loading = 1, Ready = 2 };

struct FRSData {
    FurnitureRenderState state = FurnitureRenderState::Nil;
    uint32_t refCount = 0;
    int64_t reqFid = 0;
};

struct ReleaseFnInfo {
    int32_t fnIndex = 0;
    int64_t fid = 0;
};

class IsometricRenderGridManager;

class FurnitureRenderStateManager {
public:
    FurnitureRenderStateManager(const IsometricSceneData& sceneData, const IsometricSceneTable& sceneTable, int32_t slotNum)
        : _sceneData(&sceneData), _sceneTable(&sceneTable), _states(static_cast<size_t>(slotNum)) {}

    // -1 for a fid of no slot of the scene.
    int32_t GetRenderStateIndex4Fid(int64_t fid) const;
    int64_t GetSlotFid(int32_t slot) const { return _sceneData->GetFnProperty(slot, FnPropertyType::Style); }
    FurnitureRenderState GetRenderState(int32_t slot) const { return Valid(slot) ? At(slot).state : FurnitureRenderState::Nil; }
    uint32_t GetRefCount(int32_t slot) const { return Valid(slot) ? At(slot).refCount : 0; }
    // False when nothing changes, and for Loading asked of a Ready slot with the same fid.
    bool ChangeRenderState(int32_t slot, FurnitureRenderState state, int64_t fid);
    void IncreaseRefCount(int32_t slot) {
        if (Valid(slot)) ++At(slot).refCount;
    }
    void DecreaseRefCount(int32_t slot) {
        if (Valid(slot) && At(slot).refCount > 0) --At(slot).refCount;
    }
    void CorrectRefCount(int32_t slot) {
        if (Valid(slot) && At(slot).state == FurnitureRenderState::Ready && At(slot).refCount == 0) At(slot).refCount = 1;
    }
    // The slots the release would free, with the same state changes, releasing nothing.
    std::vector<ReleaseFnInfo> GetNeedReleaseFnIndex(const IsometricRenderGridManager& manager);
    // Frees the slots no remembered cell references, yielding a frame each
    // time the release actions have used budgetMs (0: no limit). Ends, touching
    // nothing, once the cancel flag is set.
    Framework::Tasks::Task<void> ReleaseFnIndex(const IsometricRenderGridManager& manager, int32_t budgetMs,
                                                std::function<void(int32_t slot)> release, std::shared_ptr<const bool> cancel);
    void Reset() {
        _states.assign(_states.size(), FRSData{});
        NilChanged();
    }
    void Dispose() {
        _states = {};
        NilChanged();
    }
    // Changes whenever a slot may have become unloaded (never 0).
    uint32_t NilEpoch() const { return _nilEpoch; }
    int32_t SlotCount() const { return static_cast<int32_t>(_states.size()); }

private:
    bool Valid(int32_t slot) const { return slot >= 0 && static_cast<size_t>(slot) < _states.size(); }
    FRSData& At(int32_t slot) { return _states[static_cast<size_t>(slot)]; }
    const FRSData& At(int32_t slot) const { return _states[static_cast<size_t>(slot)]; }
    // Whether a slot takes part in the release, and whether it stays (changed by the game, in view).
    bool Releasable(const IsometricRenderGridManager& manager, int32_t slot, int64_t& fid);
    void NilChanged() {
        if (++_nilEpoch == 0) _nilEpoch = 1;
    }

    const IsometricSceneData* _sceneData;
    const IsometricSceneTable* _sceneTable;
    std::vector<FRSData> _states;
    uint32_t _nilEpoch = 1;
};

class IsometricRenderGridManager final : public ISceneRenderGrid, public ICameraMotion {
public:
    IsometricRenderGridManager(IsometricSceneData& sceneData, const IsometricSceneTable& sceneTable);
    ~IsometricRenderGridManager() override;
    IsometricRenderGridManager(const IsometricRenderGridManager&) = delete;
    IsometricRenderGridManager& operator=(const IsometricRenderGridManager&) = delete;

    RenderGridPerformance& Performance() { return _performance; }
    const GridManager& GridMgr() const { return _gridManager; }
    FurnitureRenderStateManager& FRenderStateMgr() { return _fRenderStateMgr; }
    bool Enabled() const { return _enable; }

    bool FRGInView(int64_t fid) const;
    bool FRGInView(int64_t fid, GridCell min, GridCell max) const;
    bool SingleRequsetFn(int64_t fid) const;
    bool UpdateFurnitureRenderState(int64_t fid, FurnitureRenderState state);
    void BindRenderGrid(int64_t fid);
    void UnbindRenderGrid(int64_t fid);

    // ISceneRenderGrid, as the state applies a batch and sets areas up.
    void BeginGridUpdate() override { StartUpdateGrid(); }
    void EndGridUpdate() override { EndUpdateGrid(); }
    bool IsFidInView(int64_t fid) const override { return FRGInView(fid); }
    void OnStyleChange(int32_t area, int32_t fn, int64_t oldFid, int64_t newFid, bool fromGrid) override {
        RecordUpdateFurniture(area, fn, oldFid, newFid, fromGrid);
    }
    void BindFid(int32_t, int32_t, int64_t fid) override { BindRenderGrid(fid); }
    void Update() override;
    void ResetAndBind() override;

    void StartUpdateGrid();
    void RecordUpdateFurniture(int32_t area, int32_t fn, int64_t oldFid, int64_t newFid, bool fromGrid);
    void EndUpdateGrid();

    // The view comes from this camera (none: no view is evaluated).
    void BindCamera(engine::Camera* camera);
    engine::Camera* BoundCamera() const { return _camera; }
    // The first view of a world, bound before its areas load; none in a branch room.
    void StartBindCamera(engine::Camera* camera, std::optional<engine::Vector3> position = std::nullopt);
    std::vector<int64_t> GetBindCameraFids() const;
    bool ContainsBindCameraFid(int64_t fid) const;
    // The grid table tags the area: the grid streams its furniture.
    bool HadAreaRGTag(int32_t areaId) const { return _grid != nullptr && _grid->HadAreaRGTag(areaId); }
    void EndBindCamera();
    // Waits frame by frame while a first-view or camera load runs.
    Framework::Tasks::Task<void> AwaitBindCameraFinish();

    void UpdateScene(std::optional<engine::Vector3> target = std::nullopt);
    bool UpdateViewFrustumGrid(GridCell start, GridCell end);

    // ICameraMotion
    void OnMoveStart(CameraMoveEndType type, std::optional<engine::Vector3> targetPos) override;
    void OnMoveEnd(CameraMoveEndType type) override;

    // The scene's patch load callbacks.
    void OnCameraLoadStart(int32_t version);
    Framework::Tasks::Task<void> OnCameraLoadEnd(int32_t version);
    void OnBindCameraLoadEnd(int32_t version);

    void RefreshInvalidGrid();
    Framework::Tasks::Task<void> ReleaseAllInvalidFn();
    // What frees a slot's loaded furniture (the scene's attachment release).
    std::function<void(int32_t slot)> ReleaseSlot;
    // What turns the loaders' split loading off (no awaited first part, no
    // split sync) once the load of a view bound after a reload ends.
    std::function<void()> ResetLoaderSplit;

    void Clear(bool clearGrid);
    void Reset();
    void Dispose();

    // Read by tests and tools.
    GridCell CacheStartCoords() const { return _cacheStartCoords; }
    GridCell CacheEndCoords() const { return _cacheEndCoords; }
    int32_t BindCamSceneVersion() const { return _bindCamSceneVersion; }
    size_t RememberedCells() const { return _remembered; }
    bool IsRemembered(GridCell c) const { return _gridManager.IsRemembered(c); }
    int32_t SlotOf(int64_t fid) const { return _fRenderStateMgr.GetRenderStateIndex4Fid(fid); }

private:
    struct UpdateGridInfo {
        int32_t AreaId, Fn;
        int64_t OldFid, NewFid;
    };
    struct ViewRect {
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
    };
    ViewRect ViewAt(engine::Vector3 p) const;
    void CellsOf(const ViewRect& v, int32_t offset, GridCell& start, GridCell& end) const;
    // A newly remembered cell adds a reference to its slots.
    void Remember(size_t cell);
    // Adds the fids of the cell's unloaded slots; false when it holds none.
    bool CollectNil(const GridManager::GridNode& n, std::vector<int64_t>& out, std::unordered_set<int64_t>& seen) const;
    // The rectangle's part that holds cells; false when none.
    bool Clamp(GridCell& start, GridCell& end) const;
    int64_t ControlVariant(int32_t area, int32_t fn, int64_t fid) const;
    void Bind(int64_t fid, bool bind);

    IsometricSceneData* _sceneData;
    const IsometricSceneTable* _sceneTable;
    const IsometricRenderGridTable* _grid;
    GridManager _gridManager;
    FurnitureRenderStateManager _fRenderStateMgr;
    RenderGridPerformance _performance;
    std::vector<UpdateGridInfo> _updateGridInfos;
    std::unordered_set<int64_t> _singleFnGridInfos;
    std::vector<int64_t> _singleFns;
    engine::Camera* _camera = nullptr;
    engine::Vector3 _cacheCamPos{};
    GridCell _cacheStartCoords, _cacheEndCoords;
    int32_t _bindCamSceneVersion = -1;
    bool _enable = false;
    std::optional<std::unordered_set<int64_t>> _bindCameraFIdsCache;
    size_t _remembered = 0;
    // The clamped rectangle of the last evaluation, whose cells stay remembered.
    std::optional<std::pair<GridCell, GridCell>> _lastView;
    uint32_t _nilEpochSeen = 0;  // the render state epoch of the last evaluation
    bool _needUpdateScene = false;
    CameraMoveEndType _cameraMoveEndType = CameraMoveEndType::Nil;
    int _bindEndListener = 0;
    // Set when disposed: a release or wait resumed after it ends untouched.
    std::shared_ptr<bool> _cancel = std::make_shared<bool>(false);
    // Reused per evaluation so a warm frame allocates nothing.
    std::vector<int64_t> _collected;
    std::unordered_set<int64_t> _collectedSeen;
};

}  // namespace storyworld
