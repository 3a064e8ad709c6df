/*
 * Loads furniture as the camera's view reaches its grid cells and releases it once the view has
 * moved away. A camera position becomes a rectangle, then a range of cells; cells entering the
 * range raise the reference counts of their slots, and slots in state Nil are requested from the
 * scene data as style patches. After a load ends, cells far from the view give their counts back,
 * and Ready slots with no count left are released over several frames. _bindCamSceneVersion ties
 * these steps together: while it is 1 or more a load is pending and camera updates wait.
 */
#include "storyworld/render_grid/isometric_render_grid_manager.h"

#include "engine/camera.h"
#include "engine/transform.h"
#include "runtime/core/async_upload_controller.h"
#include "runtime/core/co_scheduler.h"
#include "storyworld/loading/task_auto_slicing.h"
#include "tables/fid_math.h"

namespace storyworld {

using Framework::Tasks::CoScheduler;
using Framework::Tasks::Task;

namespace {
constexpr int32_t kStyleFidType = 1;  // the type digit of a style fid
}  // namespace

// An area owns a run of consecutive slots, with r.x the first and r.y the count. With a run
// starting at 40 and 10 long, node 3 gives slot 43 and node 10 gives -1.
int32_t FurnitureRenderStateManager::GetRenderStateIndex4Fid(int64_t fid) const {
    if (!tables::fid::IsFid(fid)) return -1;
    const Int2Range r = _sceneData->Item(tables::fid::AreaOf(fid));
    const int32_t node = tables::fid::NodeOf(fid);
    if (r.x < 0 || node >= r.y) return -1;
    return r.x + node;
}

// Returns true only when the slot really changed, so an invalid slot or a repeated request gives
// false.
bool FurnitureRenderStateManager::ChangeRenderState(int32_t slot, FurnitureRenderState state, int64_t fid) {
    if (!Valid(slot)) return false;
    FRSData& s = At(slot);
    if (s.state == state && s.reqFid == fid) return false;
    // A Loading report for a style that is already Ready must not take the slot back; a different
    // fid may still restart it.
    if (state == FurnitureRenderState::Loading && s.state == FurnitureRenderState::Ready && s.reqFid == fid) return false;
    // UpdateViewFrustumGrid skips cells it has found free of Nil slots, so a slot falling back to
    // Nil has to be announced or it would not be requested again.
    if (state == FurnitureRenderState::Nil && s.state != FurnitureRenderState::Nil) NilChanged();
    s.state = state;
    s.reqFid = fid;
    return true;
}

// More than a query: on true the slot has already been set to Nil, so the caller must go on to
// release what it holds. The fid is written out even on some of the false paths.
bool FurnitureRenderStateManager::Releasable(const IsometricRenderGridManager& manager, int32_t slot, int64_t& fid) {
    FRSData& s = At(slot);
    if (s.state != FurnitureRenderState::Ready || s.refCount != 0) return false;
    fid = GetSlotFid(slot);
    if (fid <= 0) return false;
    const IsometricRenderGridTable* grid = _sceneTable->RenderGridTable();
    if (!grid || !grid->HadAreaRGTag(tables::fid::AreaOf(fid))) return false;
    // Furniture requested on its own rather than by the grid has no cell count to protect it.
    // While it is in view it gets a count of 1 here, which keeps later passes from releasing it.
    if (manager.SingleRequsetFn(fid)) {
        s.refCount = 1;
        return false;
    }
    s.state = FurnitureRenderState::Nil;
    s.refCount = 0;
    NilChanged();
    return true;
}

// The one-pass form of ReleaseFnIndex. Listed slots are already Nil, so a second call does not
// return them and the caller has to handle the whole result.
std::vector<ReleaseFnInfo> FurnitureRenderStateManager::GetNeedReleaseFnIndex(const IsometricRenderGridManager& manager) {
    std::vector<ReleaseFnInfo> out;
    for (int32_t slot = 0; slot < SlotCount(); ++slot) {
        int64_t fid = 0;
        if (Releasable(manager, slot, fid)) out.push_back({slot, fid});
    }
    return out;
}

// Walks the slots and pauses whenever the release callbacks have used up the budget; only their
// time is counted. With a budget of 2 ms and callbacks of 0.8 ms, the sum reaches 2.4 after the
// third and the walk yields. A budget of 0 or less runs through without a pause. The cancel flag
// is a shared pointer held by the coroutine, so it can be read after the manager is gone.
Task<void> FurnitureRenderStateManager::ReleaseFnIndex(const IsometricRenderGridManager& manager, int32_t budgetMs,
                                                       std::function<void(int32_t)> release, std::shared_ptr<const bool> cancel) {
    double spent = 0;
    const std::unique_ptr<ISliceStopwatch> watch = TaskAutoSlicing::NewStopwatch();
    for (int32_t slot = 0;; ++slot) {
        // Checked before anything of this object is read: it may be gone.
        if (*cancel || slot >= SlotCount()) co_return;
        int64_t fid = 0;
        if (!Releasable(manager, slot, fid)) continue;
        watch->Restart();
        if (release) release(slot);
        watch->Stop();
        spent += watch->ElapsedMilliseconds();
        if (budgetMs > 0 && spent >= budgetMs) {
            spent = 0;
            co_await CoScheduler::YieldTask();
        }
    }
}

// The grid table may be null; the manager is then disabled and its cell grid empty. _gridManager
// is built from _grid, so _grid must stay declared before it in the class.
IsometricRenderGridManager::IsometricRenderGridManager(IsometricSceneData& sceneData, const IsometricSceneTable& sceneTable)
    : _sceneData(&sceneData),
      _sceneTable(&sceneTable),
      _grid(sceneTable.RenderGridTable()),
      _gridManager(_grid ? GridManager(_grid->CellMin(), _grid->CellMax()) : GridManager()),
      _fRenderStateMgr(sceneData, sceneTable, sceneData.TotalFnStateCount()) {
    _enable = _grid && _grid->SupportRG();
    _singleFns.reserve(16);
    _singleFnGridInfos.reserve(16);
    _performance.SetLevel(1);
}

IsometricRenderGridManager::~IsometricRenderGridManager() { Dispose(); }

bool IsometricRenderGridManager::FRGInView(int64_t fid) const { return FRGInView(fid, _cacheStartCoords, _cacheEndCoords); }

bool IsometricRenderGridManager::FRGInView(int64_t fid, GridCell min, GridCell max) const {
    // Without a grid there is no view test, so furniture counts as visible.
    if (!_enable) return true;
    return _grid->FRGInView(fid, min, max);
}

bool IsometricRenderGridManager::SingleRequsetFn(int64_t fid) const { return _singleFnGridInfos.count(fid) && FRGInView(fid); }

// False means that the slot refused the change or already had it; a disabled grid and fids of
// other types answer true.
bool IsometricRenderGridManager::UpdateFurnitureRenderState(int64_t fid, FurnitureRenderState state) {
    if (!_enable) return true;
    // A slot's render state follows the style shown. A state or area-state fid
    // names the same node, but its attachment is placed outside the grid: marking
    // the slot for it would leave the slot loading for good, and the grid loads
    // only unloaded slots.
    if (tables::fid::TypeOf(fid) != kStyleFidType) return true;
    return _fRenderStateMgr.ChangeRenderState(SlotOf(fid), state, fid);
}

// Adds or removes the furniture's slot in the cells its fid covers. A fid of 0 or less is ignored,
// which lets EndUpdateGrid pass both sides of a change without checking them.
void IsometricRenderGridManager::Bind(int64_t fid, bool bind) {
    if (!_enable || fid <= 0) return;
    const int32_t slot = SlotOf(fid);
    if (slot < 0) return;
    _grid->ForEachCell(fid, [&](GridCell c) {
        if (bind)
            _gridManager.BindFurnitureSlot(c, slot);
        else
            _gridManager.UnbindFurnitureSlot(c, slot);
    });
}

void IsometricRenderGridManager::BindRenderGrid(int64_t fid) { Bind(fid, true); }
void IsometricRenderGridManager::UnbindRenderGrid(int64_t fid) { Bind(fid, false); }

// Picks the variant of a fid that matches the node's current state, using the last digit of the
// state value: 1234 puts 4 into post.y. Without a positive state both parts stay -1, and without
// an area table the fid comes back unchanged.
int64_t IsometricRenderGridManager::ControlVariant(int32_t area, int32_t fn, int64_t fid) const {
    const IsometricAreaTable* t = _sceneTable->Item(area);
    if (!t) return fid;
    ControlPost post{-1, -1};
    const int64_t s = _sceneData->GetFnProperty(area, fn, FnPropertyType::State);
    if (s > 0) post.y = static_cast<int32_t>(s % 10);
    return CalControlFid(fid, post, *t);
}

// Opens a batch: StartUpdateGrid, then RecordUpdateFurniture per change, then EndUpdateGrid, which
// applies them in the order recorded.
void IsometricRenderGridManager::StartUpdateGrid() { _updateGridInfos.clear(); }

void IsometricRenderGridManager::RecordUpdateFurniture(int32_t area, int32_t fn, int64_t oldFid, int64_t newFid, bool fromGrid) {
    // The variant depends on the state at the time of the call, so the old fid is resolved here
    // and the new one only in EndUpdateGrid.
    if (oldFid > 0) oldFid = ControlVariant(area, fn, oldFid);
    _updateGridInfos.push_back({area, fn, oldFid, newFid});
    // Queued under the fid as given, before any variant is chosen; OnCameraLoadStart moves it into
    // the set SingleRequsetFn reads.
    if (newFid != 0 && !fromGrid) _singleFns.push_back(newFid);
}

void IsometricRenderGridManager::EndUpdateGrid() {
    for (UpdateGridInfo& u : _updateGridInfos) {
        if (u.NewFid > 0) u.NewFid = ControlVariant(u.AreaId, u.Fn, u.NewFid);
        // Unbinding comes first because old and new furniture can share a slot and cells; the
        // other order would strip the slot from the shared cells again.
        UnbindRenderGrid(u.OldFid);
        BindRenderGrid(u.NewFid);
    }
    _updateGridInfos.clear();
}

// The rectangle reaches h along the camera's up axis and w along its right axis on both sides of
// p. An unrotated camera at (10, 0) with size 5 and aspect 2 sees x from 0 to 20 and y from -5 to
// 5.
IsometricRenderGridManager::ViewRect IsometricRenderGridManager::ViewAt(engine::Vector3 p) const {
    if (!_camera) return {};
    const float h = _camera->orthographicSize;
    const float w = h * _camera->aspect();
    const engine::Transform* t = _camera->transform();
    const engine::Vector3 u = t ? t->TransformDirection(engine::Vector3::up()) : engine::Vector3::up();
    const engine::Vector3 r = t ? t->TransformDirection(engine::Vector3::right()) : engine::Vector3::right();
    return {p.x - h * u.x - w * r.x, p.y - h * u.y - w * r.y, p.x + h * u.x + w * r.x, p.y + h * u.y + w * r.y};
}

// The offset widens the range by that many cells on each side: with step 2, x from 0 to 20 and
// offset 1 give cells -1 to 11. _grid is used unchecked, so callers test _enable or _grid first.
void IsometricRenderGridManager::CellsOf(const ViewRect& v, int32_t offset, GridCell& start, GridCell& end) const {
    const float step = _grid->GridStep();
    start = GridUtilities::GetGridCoords(step, v.minX, v.minY, {-offset, -offset});
    end = GridUtilities::GetGridCoords(step, v.maxX, v.maxY, {offset, offset});
}

// Must run once per cell until the cell is forgotten, since it adds a count to each slot there.
// Furniture covering three remembered cells holds three counts and becomes releasable only when
// the last is given back.
void IsometricRenderGridManager::Remember(size_t cell) {
    _gridManager.Remember(cell);
    ++_remembered;
    for (int32_t slot : _gridManager.NodeAt(cell)->fslotIndexs) _fRenderStateMgr.IncreaseRefCount(slot);
}

// The result tells whether the cell has a Nil slot, even if its fid was already seen or is not
// positive. The shared seen set keeps furniture that spans several cells from being requested more
// than once.
bool IsometricRenderGridManager::CollectNil(const GridManager::GridNode& n, std::vector<int64_t>& out,
                                            std::unordered_set<int64_t>& seen) const {
    bool any = false;
    for (int32_t slot : n.fslotIndexs) {
        if (_fRenderStateMgr.GetRenderState(slot) != FurnitureRenderState::Nil) continue;
        any = true;
        const int64_t fid = _fRenderStateMgr.GetSlotFid(slot);
        if (fid > 0 && seen.insert(fid).second) out.push_back(fid);
    }
    return any;
}

// Cuts the range to the grid's bounds. On an axis running 0 to 9, cells -3 to 4 become 0 to 4,
// while 12 to 15 become 12 to 9, an empty range that returns false. The arguments may be changed
// even then.
bool IsometricRenderGridManager::Clamp(GridCell& start, GridCell& end) const {
    if (_gridManager.Empty()) return false;
    start = {std::max(start.x, _gridManager.Min().x), std::max(start.y, _gridManager.Min().y)};
    end = {std::min(end.x, _gridManager.Max().x), std::min(end.y, _gridManager.Max().y)};
    return start.x <= end.x && start.y <= end.y;
}

// Returns true when at least one style was requested, which callers take as the start of a load.
bool IsometricRenderGridManager::UpdateViewFrustumGrid(GridCell start, GridCell end) {
    _collected.clear();
    _collectedSeen.clear();
    _lastView.reset();
    // Only cells the rows list can hold furniture; the rest need no memory.
    // This runs every frame the camera moves, over every cell of the view: a
    // row whose cells are all remembered and known free of unloaded slots
    // since the last change to Nil is only read.
    if (Clamp(start, end)) {
        _lastView.emplace(start, end);
        const uint32_t epoch = _fRenderStateMgr.NilEpoch();
        // A new render state manager, or the counter wrapped: old checks may match by chance.
        if (epoch < _nilEpochSeen) _gridManager.ForgetNilChecks();
        _nilEpochSeen = epoch;
        const size_t width = static_cast<size_t>(end.x - start.x + 1);
        for (int32_t y = start.y; y <= end.y; ++y) {
            const size_t row = static_cast<size_t>(_gridManager.IndexOf({start.x, y}));
            const uint32_t* const checked = _gridManager.NilCheckedAt(row);
            uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
            size_t x = 0;
            for (; x + 4 <= width; x += 4) {
                // XOR gives 0 only for equal numbers and OR keeps any difference: at epoch 7,
                // marks 7, 7, 6 give 0, 0, 1, so the row needs the slower pass.
                s0 |= checked[x] ^ epoch;
                s1 |= checked[x + 1] ^ epoch;
                s2 |= checked[x + 2] ^ epoch;
                s3 |= checked[x + 3] ^ epoch;
            }
            for (; x < width; ++x) s0 |= checked[x] ^ epoch;
            if (!(s0 | s1 | s2 | s3)) [[likely]]
                continue;
            for (x = 0; x < width; ++x) {
                if (checked[x] == epoch) continue;
                if (!_gridManager.IsRemembered(row + x)) Remember(row + x);
                // A cell with a Nil slot gets no mark, so it is looked at again on the next pass
                // until its furniture has left Nil.
                if (!CollectNil(*_gridManager.NodeAt(row + x), _collected, _collectedSeen)) _gridManager.NilCheckedAt(row)[x] = epoch;
            }
        }
    }
    for (int64_t fid : _collected)
        _sceneData->ChangeFnProperty(FnStatePatch{tables::fid::AreaOf(fid), tables::fid::NodeOf(fid), FnPropertyType::Style, fid, 1},
                                     true, false);
    return !_collected.empty();
}

void IsometricRenderGridManager::UpdateScene(std::optional<engine::Vector3> target) {
    // Returning before _needUpdateScene is cleared lets Update try again once the pending load has
    // ended.
    if (!_enable || _bindCamSceneVersion >= 1) return;
    _needUpdateScene = false;
    if (!_camera) return;
    const engine::Vector3 p = target ? *target : _camera->transform()->position();
    const float dx = p.x - _cacheCamPos.x, dy = p.y - _cacheCamPos.y, dz = p.z - _cacheCamPos.z;
    // The limit is on the squared distance, about 0.032 units: a move of 0.03 is ignored and one
    // of 0.04 passes. The cached position stays put on small moves, so a slow drift still adds up.
    if (dx * dx + dy * dy + dz * dz <= 0.001f) return;
    _cacheCamPos = p;
    GridCell start, end;
    CellsOf(ViewAt(p), static_cast<int32_t>(_performance.GetParam().LoadOffset), start, end);
    if (start == _cacheStartCoords && end == _cacheEndCoords) return;
    _cacheStartCoords = start;
    _cacheEndCoords = end;
    if (UpdateViewFrustumGrid(start, end)) {
        // The camera may move on while this load blocks updates, so Update is asked to look once
        // more afterwards.
        _needUpdateScene = true;
        _bindCamSceneVersion = _sceneData->CurVersion();
    }
}

void IsometricRenderGridManager::Update() {
    if (_cameraMoveEndType == CameraMoveEndType::Nil && _needUpdateScene) UpdateScene();
}

// Loading starts for the target position at once, before the camera has arrived there.
void IsometricRenderGridManager::OnMoveStart(CameraMoveEndType type, std::optional<engine::Vector3> targetPos) {
    _cameraMoveEndType = type;
    UpdateScene(targetPos);
}

// Only sets the flag; the next Update does the work, now that the move type is Nil again.
void IsometricRenderGridManager::OnMoveEnd(CameraMoveEndType) {
    _cameraMoveEndType = CameraMoveEndType::Nil;
    _needUpdateScene = true;
}

// Loads the view for a newly attached camera, without the load margin or the movement threshold of
// UpdateScene. If nothing has to be loaded, no listener is added and the upload mode stays as it
// is. Null just detaches the camera.
void IsometricRenderGridManager::BindCamera(engine::Camera* camera) {
    if (!_enable) return;
    _camera = camera;
    if (!_camera) return;
    _cacheCamPos = _camera->transform()->position();
    GridCell start, end;
    CellsOf(ViewAt(_cacheCamPos), 0, start, end);
    _cacheStartCoords = start;
    _cacheEndCoords = end;
    if (!UpdateViewFrustumGrid(start, end)) return;
    // The version is read after the requests; OnBindCameraLoadEnd ends the load only when it is
    // called with this same number.
    _bindCamSceneVersion = _sceneData->CurVersion();
    if (_bindEndListener) _sceneData->RemoveEndPatchLoadListener(_bindEndListener);
    // The callback holds a plain this pointer, so Dispose has to remove the listener before the
    // object goes away.
    _bindEndListener = _sceneData->AddEndPatchLoadListener([this](int32_t v) { OnBindCameraLoadEnd(v); });
    // The whole view is loading: give asset uploads the larger budget until it ends.
    Global::AsyncUploadController::SwitchMode(Global::AsyncUploadMode::High);
}

void IsometricRenderGridManager::OnBindCameraLoadEnd(int32_t version) {
    if (version != _bindCamSceneVersion || !_bindEndListener) return;
    if (ResetLoaderSplit) ResetLoaderSplit();
    _sceneData->RemoveEndPatchLoadListener(_bindEndListener);
    _bindEndListener = 0;
    _bindCamSceneVersion = -1;
    Global::AsyncUploadController::SwitchMode(Global::AsyncUploadMode::Low);
}

// Gathers the Nil furniture in view without requesting it or remembering its cells; the fids wait
// in _bindCameraFIdsCache until EndBindCamera. A second call while that cache exists does nothing.
void IsometricRenderGridManager::StartBindCamera(engine::Camera* camera, std::optional<engine::Vector3> position) {
    if (_bindCameraFIdsCache || _sceneTable->IsBranchRoom() || !_grid || _grid->GridStep() <= 0.0f || !camera) return;
    // Here 1 only marks a bind in progress, which holds back UpdateScene; if no furniture is found
    // it returns to 0 below.
    _bindCamSceneVersion = 1;
    _camera = camera;
    _cacheCamPos = position ? *position : camera->transform()->position();
    GridCell start, end;
    CellsOf(ViewAt(_cacheCamPos), 0, start, end);
    _bindCameraFIdsCache.emplace();
    std::vector<int64_t> fids;
    if (Clamp(start, end))
        for (int32_t y = start.y; y <= end.y; ++y)
            for (int32_t x = start.x; x <= end.x; ++x) CollectNil(*_gridManager.Node({x, y}), fids, *_bindCameraFIdsCache);
    if (_bindCameraFIdsCache->empty()) {
        _bindCameraFIdsCache.reset();
        _bindCamSceneVersion = 0;
    }
}

// The fids come from an unordered set, so callers cannot rely on their order.
std::vector<int64_t> IsometricRenderGridManager::GetBindCameraFids() const {
    if (!_bindCameraFIdsCache) return {};
    return {_bindCameraFIdsCache->begin(), _bindCameraFIdsCache->end()};
}

// Without a running bind nothing is filtered, so the answer is true, as it is for fid 0.
bool IsometricRenderGridManager::ContainsBindCameraFid(int64_t fid) const {
    return fid == 0 || !_bindCameraFIdsCache || _bindCameraFIdsCache->count(fid) != 0;
}

void IsometricRenderGridManager::EndBindCamera() {
    if (_bindCamSceneVersion >= 0) _bindCamSceneVersion = -1;
    _bindCameraFIdsCache.reset();
}

Task<void> IsometricRenderGridManager::AwaitBindCameraFinish() {
    // This copy keeps the flag alive across the yields, and it is tested first so that no member
    // is read after disposal.
    std::shared_ptr<const bool> cancel = _cancel;
    while (!*cancel && _enable && _bindCamSceneVersion >= 1) co_await CoScheduler::YieldTask();
}

// Single requests recorded after this point wait for the next load start.
void IsometricRenderGridManager::OnCameraLoadStart(int32_t) {
    for (int64_t f : _singleFns) _singleFnGridInfos.insert(f);
    _singleFns.clear();
}

Task<void> IsometricRenderGridManager::OnCameraLoadEnd(int32_t version) {
    std::shared_ptr<const bool> cancel = _cancel;
    // Only the load the manager is waiting for triggers a release pass, but a different version
    // still ends the waiting below.
    if (version == _bindCamSceneVersion) {
        Task<void> release = ReleaseAllInvalidFn();
        co_await release;
    }
    if (*cancel) co_return;
    _bindCamSceneVersion = -1;
}

// Cells are kept UnloadOffset further out than they are loaded, so a camera moving back and forth
// over a cell border does not unload and reload them. With a load offset of 1 and an unload offset
// of 2, cells up to three beyond the view stay.
void IsometricRenderGridManager::RefreshInvalidGrid() {
    if (!_enable) return;
    const RenderGridPerformanceParam& p = _performance.GetParam();
    GridCell keepMin, keepMax;
    CellsOf(ViewAt(_cacheCamPos), static_cast<int32_t>(p.UnloadOffset + p.LoadOffset), keepMin, keepMax);
    _gridManager.ForEachNode([&](GridCell c, GridManager::GridNode& n, size_t i) {
        if (!_gridManager.IsRemembered(i) || GridUtilities::Contains(keepMin, keepMax, c)) return;
        // The last loaded range also stays, even if the view has since shrunk, for example through
        // zooming in.
        if (_lastView && GridUtilities::Contains(_lastView->first, _lastView->second, c)) return;
        // Mirrors Remember: the counts it added are taken back before the cell is forgotten.
        for (int32_t slot : n.fslotIndexs) _fRenderStateMgr.DecreaseRefCount(slot);
        _gridManager.Forget(i);
        --_remembered;
    });
}

// Counts are lowered first so the release pass finds the slots that reached zero. The single
// requests are cleared only after it, because Releasable consults them to spare furniture in view.
Task<void> IsometricRenderGridManager::ReleaseAllInvalidFn() {
    std::shared_ptr<const bool> cancel = _cancel;
    RefreshInvalidGrid();
    Task<void> release = _fRenderStateMgr.ReleaseFnIndex(*this, _performance.GetParam().AsyncReleaseCount, ReleaseSlot, cancel);
    co_await release;
    if (*cancel) co_return;
    _singleFnGridInfos.clear();
}

void IsometricRenderGridManager::Clear(bool clearGrid) {
    // Slot counts are not lowered here, since the state manager holding them is disposed below.
    _gridManager.ForgetAll();
    _nilEpochSeen = 0;
    _remembered = 0;
    _updateGridInfos.clear();
    _singleFns.clear();
    _singleFnGridInfos.clear();
    if (clearGrid) _gridManager.Clear();
    _fRenderStateMgr.Dispose();
    _camera = nullptr;
    _cacheCamPos = {};
    _cacheStartCoords = _cacheEndCoords = {};
    _bindCamSceneVersion = -1;
    _lastView.reset();
}

// Starts over with fresh render states, while the furniture stays bound to its cells.
void IsometricRenderGridManager::Reset() {
    const int32_t slots = _sceneData->TotalFnStateCount();
    Clear(false);
    _fRenderStateMgr = FurnitureRenderStateManager(*_sceneData, *_sceneTable, slots);
}

void IsometricRenderGridManager::ResetAndBind() {
    // Clear sets _camera to null, so it is saved before Reset.
    engine::Camera* camera = _camera;
    Reset();
    BindCamera(camera);
}

// The cancel flag is raised first, so coroutines still suspended stop when they resume. The
// destructor calls this again after an explicit call; the listener id is 0 by then, so the upload
// mode is not switched twice.
void IsometricRenderGridManager::Dispose() {
    *_cancel = true;
    if (_bindEndListener) {
        // The bound view's load will not end here: hand the upload budget back.
        _sceneData->RemoveEndPatchLoadListener(_bindEndListener);
        Global::AsyncUploadController::SwitchMode(Global::AsyncUploadMode::Low);
    }
    _bindEndListener = 0;
    Clear(true);
}

}  // namespace storyworld
