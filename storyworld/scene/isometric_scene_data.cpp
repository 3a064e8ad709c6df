/*
 * Fills the nodes of a story world from its area tables and then changes them in numbered batches.
 * The set-up methods write the arrays at once and bind styles to the render grid, while
 * ChangeFnProperty only queues a patch. ApplyChange then checks each queued patch, writes it,
 * tells the grid of style changes and hands the kept patches to the receivers. Two counters carry
 * the batch state: _curVersion equals _nextVersion while a batch is open, and lags it by one once
 * the batch is applied. Direct setters such as ForceSetFnProperty and SetAreaState bypass all
 * this, so they raise no version and notify no receiver.
 */
#include "storyworld/scene/isometric_scene_data.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "runtime/logging/debug.h"
#include "storyworld/render_grid/isometric_render_grid_manager.h"
#include "storyworld/furniture/furniture_selected_data_manager.h"
#include "storyworld/furniture/furniture_slot_mutex.h"
#include "storyworld/furniture/solo_furniture_dlc.h"
#include "storyworld/navigation/navigation_map_manager.h"
#include "storyworld/task_areas/task_fid_generator.h"

namespace storyworld {

namespace {

// A fresh node has 0 in every field, permission included, so it starts unlocked.
constexpr FnState kClearState{0, 0, 0, 0, 0, 0};

}  // namespace

IsometricSceneData::IsometricSceneData(IsometricSceneTable& table, TaskFidGenerator* taskFidGenerator,
                                       FurnitureSelectedDataManager* furnitureSelectedDataMgr, SceneDataWorld world)
    : _sceneTable(&table),
      _taskFidGenerator(taskFidGenerator),
      _furnitureSelectedDataMgr(furnitureSelectedDataMgr),
      _world(std::move(world)),
      _fStyleIdGenerator(taskFidGenerator),
      _fStateIdGenerator(taskFidGenerator),
      _aStateIdGenerator(taskFidGenerator),
      _aAbilityIdGenerator(taskFidGenerator) {
    const size_t areas = static_cast<size_t>(table.Length());
    _areaStates.assign(areas, 0);
    _areaAbilities.assign(areas, 0);
    _areaVersions.assign(areas, 0);
    _areaFnRange.assign(areas, Int2Range{});
    _reloadMarks.assign(areas, 0);
    _updatedAreas.reserve(areas);
    _fnPatchCaches.reserve(10);
    // Running sum that gives each area its first flat index. With four nodes in area 1 and three
    // in area 2, the ranges become {0, 4} and {4, 3} and the total is 7.
    int32_t total = 0;
    for (size_t a = 0; a < areas; ++a) {
        const IsometricAreaTable* t = table.Item(static_cast<int32_t>(a));
        // A skipped area keeps the range {0, 0}, which AreaUsable treats like an area that does
        // not exist.
        if (!t || !t->Initialized) continue;
        _areaFnRange[a] = {total, t->FidSet.FnCount};
        total += t->FidSet.FnCount;
    }
    _fnodeStates.assign(static_cast<size_t>(total), kClearState);
    // Built after the arrays, because it is handed this object and they must already have their
    // sizes.
    _renderGrid = std::make_unique<IsometricRenderGridManager>(*this, table);
    RenderGridManager = _renderGrid.get();
}

IsometricSceneData::~IsometricSceneData() {
    if (_renderGrid) _renderGrid->Dispose();
}

// An area without nodes is as unusable as an unknown one. After Dispose the range array is empty,
// so every area fails here.
bool IsometricSceneData::AreaUsable(int32_t areaId) const {
    return areaId >= 0 && static_cast<size_t>(areaId) < _areaFnRange.size() && _areaFnRange[static_cast<size_t>(areaId)].y > 0;
}

// Checks against the area's own count, not the size of the flat array: with ranges {0, 4} and {4,
// 3}, node 4 of area 1 would otherwise be node 0 of area 2. Returns null for anything outside.
FnState* IsometricSceneData::Node(int32_t areaId, int32_t fn) {
    if (!AreaUsable(areaId)) return nullptr;
    const Int2Range r = _areaFnRange[static_cast<size_t>(areaId)];
    if (fn < 0 || fn >= r.y) return nullptr;
    return &_fnodeStates[static_cast<size_t>(r.x + fn)];
}

const FnState* IsometricSceneData::Node(int32_t areaId, int32_t fn) const {
    return const_cast<IsometricSceneData*>(this)->Node(areaId, fn);
}

// A negative node gives -1 for every type, area values included. Otherwise area values ignore the
// node number, and an unknown area reads as ability -1 but state 0.
int64_t IsometricSceneData::GetFnProperty(int32_t area, int32_t fn, FnPropertyType type) const {
    if (fn < 0) return -1;
    const bool inArray = area >= 0 && static_cast<size_t>(area) < _areaStates.size();
    if (type == FnPropertyType::AreaAbility) return inArray ? _areaAbilities[static_cast<size_t>(area)] : -1;
    if (type == FnPropertyType::AreaState) return inArray ? _areaStates[static_cast<size_t>(area)] : 0;
    const FnState* s = Node(area, fn);
    if (!s) return -1;
    switch (type) {
        case FnPropertyType::State: return s->State;
        case FnPropertyType::Style: return s->Style;
        case FnPropertyType::Obstacle: return s->Obstacle;
        case FnPropertyType::Click: return s->Click;
        case FnPropertyType::Animation: return s->Animation;
        default: return -1;
    }
}

// Takes an index into the flat array, so it knows no area: area state and ability end in the
// default and give -1.
int64_t IsometricSceneData::GetFnProperty(int32_t findex, FnPropertyType type) const {
    if (findex < 0 || findex >= TotalFnStateCount()) return -1;
    const FnState& s = _fnodeStates[static_cast<size_t>(findex)];
    switch (type) {
        case FnPropertyType::State: return s.State;
        case FnPropertyType::Style: return s.Style;
        case FnPropertyType::Obstacle: return s.Obstacle;
        case FnPropertyType::Click: return s.Click;
        case FnPropertyType::Animation: return s.Animation;
        default: return -1;
    }
}

// Tells an unknown area, {-1, -1}, from a known one without nodes, whose count is 0.
Int2Range IsometricSceneData::Item(int32_t areaId) const {
    if (areaId < 0 || static_cast<size_t>(areaId) >= _areaFnRange.size()) return {-1, -1};
    return _areaFnRange[static_cast<size_t>(areaId)];
}

NativeFnSlice IsometricSceneData::GetReadOnlyFnStatesSlice(int32_t areaId) const {
    if (areaId < 0 || static_cast<size_t>(areaId) >= _areaFnRange.size()) return {};
    return GetReadOnlyFnStatesSlice(_areaFnRange[static_cast<size_t>(areaId)]);
}

NativeFnSlice IsometricSceneData::GetReadOnlyFnStatesSlice(Int2Range range) const {
    // Summed in 64 bits so that a large start and count cannot overflow before the check. With 7
    // nodes, {5, 3} ends at 8 and yields an empty slice.
    const int64_t end = int64_t{range.x} + range.y;
    if (range.x < 0 || range.y < 0 || end > TotalFnStateCount()) return {};
    return NativeFnSlice(_fnodeStates, range.x, range.y);
}

int64_t IsometricSceneData::GetAreaState(int32_t areaId) const {
    return areaId >= 0 && static_cast<size_t>(areaId) < _areaStates.size() ? _areaStates[static_cast<size_t>(areaId)] : 0;
}

int64_t IsometricSceneData::GetAreaAbility(int32_t areaId) const {
    return areaId >= 0 && static_cast<size_t>(areaId) < _areaAbilities.size() ? _areaAbilities[static_cast<size_t>(areaId)] : -1;
}

int32_t IsometricSceneData::GetAreaVersion(int32_t areaId) const {
    return areaId >= 0 && static_cast<size_t>(areaId) < _areaVersions.size() ? _areaVersions[static_cast<size_t>(areaId)] : -1;
}

// A node that does not exist counts as locked, so callers need no separate range check before they
// leave it alone.
bool IsometricSceneData::IsLockFn(int32_t areaId, int32_t fn) const {
    const FnState* s = Node(areaId, fn);
    return !s || s->Permission == static_cast<int64_t>(FnPermission::Lock);
}

void IsometricSceneData::SetFnPermission(int32_t areaId, int32_t fn, int32_t value) {
    if (FnState* s = Node(areaId, fn)) s->Permission = value;
}

namespace {
bool SceneDataWritable(FnPropertyType type) {
    const int32_t t = static_cast<int32_t>(type);
    return type != FnPropertyType::Cover && t >= 1 && t <= 10;
}
}  // namespace

// The type is checked before the lock, so an unwritable type throws even on a locked node. A type
// that passes the check but has no case leaves the node as it was and still returns true.
bool IsometricSceneData::SetFnProperty(FnState& state, FnPropertyType type, int64_t value) {
    if (!SceneDataWritable(type)) throw std::out_of_range("type");
    if (state.Permission == static_cast<int64_t>(FnPermission::Lock)) return false;
    switch (type) {
        case FnPropertyType::State: state.State = value; break;
        case FnPropertyType::Style: state.Style = value; break;
        case FnPropertyType::Obstacle: state.Obstacle = value; break;
        case FnPropertyType::Click: state.Click = value; break;
        case FnPropertyType::Animation: state.Animation = value; break;
        default: break;
    }
    return true;
}

// Runs when the first patch after an applied batch is queued. The applied patches are cleared only
// here, which is why Patches can still show them until then. Making the counters equal marks the
// new batch as open.
void IsometricSceneData::StartPatchBatch() {
    _fnPatchCaches.clear();
    _batchHasReload = false;
    _curVersion = _nextVersion;
}

// Does not test slotMutex itself; ChangeFnProperty calls it only when one is set.
void IsometricSceneData::ChangeToMutex(int64_t fid, bool isPreview) { _world.slotMutex->ChangeToMutexFurniture(fid, isPreview); }

// Prints NewValue as the fid whatever the patch's type, so for a click or animation patch it is
// that value.
void IsometricSceneData::LogDropped(const FnStatePatch& p, bool outside) {
    if (outside)
        Debug::LogError("IsometricSceneData: patch dropped: area " + std::to_string(p.Area) + ", node " + std::to_string(p.FnIndex) +
                        ", fid " + std::to_string(p.NewValue) + " is outside the scene");
    else
        Debug::LogError("IsometricSceneData: patch dropped: area " + std::to_string(p.Area) + ", node " + std::to_string(p.FnIndex) +
                        ": type " + std::to_string(static_cast<int32_t>(p.Type)) + " is not writable");
}

bool IsometricSceneData::ApplyChange() {
    // The second test stops a batch from being applied twice: its patches stay in the cache
    // afterwards, but the counters already differ.
    if (_fnPatchCaches.empty() || _nextVersion != _curVersion) return false;
    _updatedAreas.clear();
    const bool reloads = _batchHasReload;
    _batchHasReload = false;
    if (reloads) {
        // Marks are gathered in a pass of their own because a reload closes its area to the whole
        // batch. A patch queued ahead of the marker must be dropped too, or it would write over
        // the values the reload has just set up.
        std::fill(_reloadMarks.begin(), _reloadMarks.end(), uint8_t{0});
        for (const FnStatePatch& p : _fnPatchCaches)
            if (p.FnIndex < 0 && p.Area >= 0 && static_cast<size_t>(p.Area) < _reloadMarks.size())
                _reloadMarks[static_cast<size_t>(p.Area)] = 1;
    }
    ISceneRenderGrid* const grid = RenderGridManager;
    if (grid) grid->BeginGridUpdate();
    // Kept patches are compacted in place, in their order: moving the last into a
    // dropped one's place would write a node's later change before its earlier.
    // Locals hold the arrays and the current area's nodes: this runs over
    // hundreds of patches a frame, mostly runs of one area.
    FnStatePatch* const patches = _fnPatchCaches.data();
    FnStatePatch* const patchEnd = patches + _fnPatchCaches.size();
    const Int2Range* const ranges = _areaFnRange.data();
    const size_t areaCount = _areaFnRange.size();
    FnState* const nodes = _fnodeStates.data();
    int32_t* const versions = _areaVersions.data();
    const int32_t version = _curVersion;
    // Where the next kept patch goes. It never runs ahead of p, so no unread patch is overwritten.
    FnStatePatch* out = patches;
    size_t area = SIZE_MAX;  // the area the next four describe
    FnState* areaNodes = nullptr;
    int32_t areaNodeCount = 0;
    bool areaSeen = false;  // a patch naming one of its nodes (or reloading it) came
    // A node below this is written at once: nonzero only once the area was
    // seen, and never in an area this batch reloads.
    uint32_t directBelow = 0;
    for (FnStatePatch* p = patches; p != patchEnd; ++p) {
        // The unsigned cast turns a negative area into a huge index: -2 becomes 4294967294, and
        // the one comparison with areaCount rejects it.
        const size_t a = static_cast<size_t>(static_cast<uint32_t>(p->Area));
        if (a != area) [[unlikely]] {
            // Patches come from scripts and stored data: one naming no node of its
            // area is dropped, or it would write into the next area's nodes.
            if (a >= areaCount) {
                LogDropped(*p, true);
                // The current area's locals are left as they are, so a following patch of that
                // area carries on without setting them up again.
                continue;
            }
            area = a;
            areaNodes = nodes + ranges[a].x;
            areaNodeCount = ranges[a].y;
            areaSeen = false;
            directBelow = 0;
        }
        // One unsigned comparison sends three cases to the slow path: the first patch of an area's
        // run, a node past the end, and a negative node. For an area of four nodes, the first
        // patch sets directBelow to 4; nodes 0 to 3 then pass straight through, while 4 and -1 (as
        // 4294967295) do not.
        if (static_cast<uint32_t>(p->FnIndex) >= directBelow) [[unlikely]] {
            // Compared as signed, so a reload marker's negative node gets past this check and
            // still marks its area as updated.
            if (p->FnIndex >= areaNodeCount) {
                LogDropped(*p, true);
                continue;
            }
            const bool areaReloads = reloads && _reloadMarks[a];
            if (!areaSeen) {
                areaSeen = true;
                // The area may come up in several runs of one batch; its stored version keeps it
                // from being listed twice. This happens before the lock and type checks, so an
                // area is reported even if all its patches are then dropped.
                if (versions[a] != version) {
                    versions[a] = version;
                    _updatedAreas.push_back(p->Area);
                }
                if (!areaReloads) directBelow = static_cast<uint32_t>(areaNodeCount);
            }
            // Neither the marker nor any patch of a reloaded area is kept. Receivers learn of the
            // reload from the area list alone.
            if (p->FnIndex < 0 || areaReloads) continue;
        }
        FnState& node = areaNodes[p->FnIndex];
        // The lock drops every type of patch, even an area state or ability sent through this
        // node.
        if (node.Permission == static_cast<int64_t>(FnPermission::Lock)) [[unlikely]]
            continue;
        switch (p->Type) {
            case FnPropertyType::State: node.State = p->NewValue; break;
            case FnPropertyType::Style:
                // The grid is not told when it sent the change itself (RGTag 1) and the new
                // nonzero fid is out of view. Emptying a node to 0 is always reported. The call
                // comes before the write because it needs the old style.
                if (grid && !(p->NewValue != 0 && p->RGTag == 1 && !grid->IsFidInView(p->NewValue)))
                    grid->OnStyleChange(p->Area, p->FnIndex, node.Style, p->NewValue, p->RGTag == 1);
                node.Style = p->NewValue;
                break;
            case FnPropertyType::Obstacle: node.Obstacle = p->NewValue; break;
            case FnPropertyType::Click: node.Click = p->NewValue; break;
            case FnPropertyType::Animation: node.Animation = p->NewValue; break;
            // Area values also travel through a node, so the patch must name an existing, unlocked
            // one.
            case FnPropertyType::AreaAbility: _areaAbilities[a] = p->NewValue; break;
            case FnPropertyType::AreaState: _areaStates[a] = p->NewValue; break;
            default:
                // Writable types without a case are kept for the receivers though nothing is
                // stored here.
                if (!SceneDataWritable(p->Type)) [[unlikely]] {
                    LogDropped(*p, false);
                    continue;
                }
                break;
        }
        if (out != p) *out = *p;
        ++out;
    }
    _fnPatchCaches.resize(static_cast<size_t>(out - patches));
    // The grid's update is closed before receivers run, so they find nodes, areas and grid reports
    // complete. They are called even when no patch was kept.
    if (grid) grid->EndGridUpdate();
    OnSceneUpdate(_updatedAreas);
    // From here the batch counts as applied, and the next queued patch opens a new one.
    ++_nextVersion;
    return true;
}

void IsometricSceneData::OnSceneUpdate(std::span<const int32_t> updated) {
    // A copy, so that a receiver may register or remove receivers during the call. One removed in
    // this round is still called, so it must live until the round ends.
    const std::vector<ISceneDataResponse*> receivers = _sceneDataResponses;
    for (ISceneDataResponse* r : receivers) r->OnSceneDataUpdate(updated, _fnPatchCaches, _curVersion);
}

// Patches go in first so the grid's own update works with the new nodes. The grid is updated even
// when no batch was open.
void IsometricSceneData::Update() {
    ApplyChange();
    if (RenderGridManager) RenderGridManager->Update();
}

void IsometricSceneData::SetAreaState(int32_t areaId, int64_t state) {
    if (areaId >= 0 && static_cast<size_t>(areaId) < _areaStates.size()) _areaStates[static_cast<size_t>(areaId)] = state;
}

int64_t IsometricSceneData::SetAreaAbility(int32_t area, int64_t ability) {
    if (area < 0 || static_cast<size_t>(area) >= _areaAbilities.size()) return -1;
    return _areaAbilities[static_cast<size_t>(area)] = ability;
}

// An unusable area is ignored silently, a bad node number is logged. The lock and the type check
// of SetFnProperty still hold, so this can leave the node unchanged or throw.
void IsometricSceneData::ForceSetFnProperty(int32_t areaId, int32_t fn, FnPropertyType type, int64_t value) {
    if (!AreaUsable(areaId)) return;
    FnState* s = Node(areaId, fn);
    if (!s) {
        Debug::LogError("[ForceSetFnProperty] out of range : " + std::to_string(fn) + " in " +
                        std::to_string(_areaFnRange[static_cast<size_t>(areaId)].y));
        return;
    }
    SetFnProperty(*s, type, value);
}

// Sets up one area from its table. A negative fid from a generator means there is none, and the
// value already held then stays.
void IsometricSceneData::InitAreaFnState(int32_t areaId) {
    if (!AreaUsable(areaId)) return;
    const IsometricAreaTable* t = _sceneTable->Item(areaId);
    if (!t || !t->Initialized) return;
    const size_t a = static_cast<size_t>(areaId);
    const int64_t fidBase = t->FidSet.FidBase;
    FurnitureSelectedDataOperator* choice = _furnitureSelectedDataMgr ? _furnitureSelectedDataMgr->GetOperator(areaId) : nullptr;
    ControlPost post;
    const int64_t areaState = _aStateIdGenerator.GetFid(fidBase, 0, *t, post);
    if (areaState >= 0) _areaStates[a] = areaState;
    if (_taskFidGenerator) {
        const int64_t v = _taskFidGenerator->GetFid(areaId, 0, static_cast<int32_t>(FnPropertyType::AreaAbility));
        // A task's ability replaces the stored one, while the navigation default below only adds
        // to whatever is there.
        if (v > 0) _areaAbilities[a] = AreaAbilityHelper::Add(v, AreaAbility::Navigation);
    }
    NavigationMapManager* nav = _sceneTable->NavigationManager();
    if (nav) {
        auto it = nav->AreaNavIsDefaultExist.find(IsometricSceneUtility::WorldAreaId(WorldId(), areaId));
        if (it != nav->AreaNavIsDefaultExist.end() && it->second)
            _areaAbilities[a] = AreaAbilityHelper::Add(_areaAbilities[a], AreaAbility::Navigation);
    }
    const Int2Range r = _areaFnRange[a];
    for (int32_t n = 0; n < r.y; ++n) {
        FnState& node = _fnodeStates[static_cast<size_t>(r.x + n)];
        const bool locked = node.Permission == static_cast<int64_t>(FnPermission::Lock);
        // One post serves the whole area: y starts at 0 again for each node, x is not reset.
        post.y = 0;
        const int64_t state = _fStateIdGenerator.GetFid(fidBase, n, *t, post);
        if (state >= 0) {
            // Skips the binding as well. In the set-up test one of seven nodes is locked and has a
            // state, so six are bound.
            if (locked) continue;
            node.State = state;
        }
        int64_t style = _fStyleIdGenerator.GetFid(fidBase, n, *t, post);
        // The order decides which style wins: a stored choice of 1 or more replaces the generated
        // style, and the solo adjustment comes last so that it also sees the chosen one.
        if (choice) {
            const int64_t chosen = choice->GetSelected(n, post.x, post.y, t);
            if (chosen >= 1) style = chosen;
        }
        if (_world.solo) style = _world.solo->AdjustSoloFid4DLC(style, *t);
        // Without a style the node is neither written nor bound, though its state may have been
        // set above.
        if (style < 0) continue;
        if (!locked) node.Style = style;
        if (RenderGridManager) RenderGridManager->BindFid(areaId, n, style);
    }
}

// The counterpart for areas whose content is not there yet: it uses default ids and asks neither
// tasks nor stored choices. Unlike InitAreaFnState it overwrites the area state and clears the
// ability before adding navigation.
void IsometricSceneData::InitDefaultAreaFnState(int32_t areaId) {
    if (!AreaUsable(areaId)) return;
    const IsometricAreaTable* t = _sceneTable->Item(areaId);
    if (!t || !t->Initialized) return;
    const size_t a = static_cast<size_t>(areaId);
    const int64_t fidBase = t->FidSet.FidBase;
    _areaStates[a] = _aStateIdGenerator.GenerateDefaultId(fidBase, 0);
    _areaAbilities[a] = 0;
    if (NavigationMapManager* nav = _sceneTable->NavigationManager()) {
        auto it = nav->AreaNavIsDefaultExist.find(IsometricSceneUtility::WorldAreaId(WorldId(), areaId));
        if (it != nav->AreaNavIsDefaultExist.end() && it->second)
            _areaAbilities[a] = AreaAbilityHelper::Add(_areaAbilities[a], AreaAbility::Navigation);
    }
    const Int2Range r = _areaFnRange[a];
    for (int32_t n = 0; n < r.y; ++n) {
        FnState& node = _fnodeStates[static_cast<size_t>(r.x + n)];
        if (node.Permission == static_cast<int64_t>(FnPermission::Lock)) continue;
        node.State = _fStateIdGenerator.GenerateDefaultId(fidBase, n);
        node.Style = _fStyleIdGenerator.GenerateDefaultId(fidBase, n);
        if (RenderGridManager) RenderGridManager->BindFid(areaId, n, node.Style);
    }
}

void IsometricSceneData::InitSceneFnState() {
    std::vector<int32_t> soloAreas;
    if (_world.soloAreasToDownload) soloAreas = _world.soloAreasToDownload();
    // Begin and End enclose the whole loop, so all areas are set up within one pass of the task
    // generator.
    if (_taskFidGenerator) _taskFidGenerator->Begin();
    for (int32_t a = 0; a < SceneTableLength(); ++a) {
        const bool downloaded = !_world.isAreaDownloaded || _world.isAreaDownloaded(a);
        if (!downloaded || std::find(soloAreas.begin(), soloAreas.end(), a) != soloAreas.end()) {
            InitDefaultAreaFnState(a);
        } else {
            InitAreaFnState(a);
            // Comes after the area's set-up, once its nodes hold their fids.
            if (_world.slotMutex) _world.slotMutex->InitAreaSlotMutexState(a);
        }
    }
    if (_taskFidGenerator) _taskFidGenerator->End();
}

void IsometricSceneData::ReloadAreasFnState(std::span<const int32_t> needReloadAreaIds) {
    if (needReloadAreaIds.empty()) return;
    if (_taskFidGenerator) _taskFidGenerator->Begin();
    for (int32_t a : needReloadAreaIds) {
        if (a < 0 || a >= SceneTableLength()) continue;
        // Queues a marker with node -1, so the next ApplyChange reports the area and drops its
        // other patches. The nodes themselves are rewritten right below, without waiting. The
        // mutex is off because the marker carries no fid.
        ChangeFnProperty(FnStatePatch{a, -1, static_cast<FnPropertyType>(0), 0, 0}, true, false);
        if (!_world.isAreaDownloaded || _world.isAreaDownloaded(a)) {
            InitAreaFnState(a);
            if (_world.slotMutex) _world.slotMutex->InitAreaSlotMutexState(a);
        } else {
            InitDefaultAreaFnState(a);
        }
    }
    if (_taskFidGenerator) _taskFidGenerator->End();
    // Done once after all areas, so the grid takes its view from finished nodes.
    if (RenderGridManager) RenderGridManager->ResetAndBind();
}

// Receivers are not owned and must be removed before they are destroyed. One added twice is called
// twice, and each removal takes out one entry.
void IsometricSceneData::SetSceneDataResponse(ISceneDataResponse* response) {
    if (response) _sceneDataResponses.push_back(response);
}

void IsometricSceneData::RemoveSceneDataResponse(ISceneDataResponse* response) {
    auto it = std::find(_sceneDataResponses.begin(), _sceneDataResponses.end(), response);
    if (it != _sceneDataResponses.end()) _sceneDataResponses.erase(it);
}

// Ids start at 1 and are not reused, even after Dispose, so an old id cannot remove a newer
// listener.
int IsometricSceneData::AddEndPatchLoadListener(std::function<void(int32_t)> listener) {
    _endPatchListeners[++_listenerId] = std::move(listener);
    return _listenerId;
}

void IsometricSceneData::RemoveEndPatchLoadListener(int id) { _endPatchListeners.erase(id); }

void IsometricSceneData::RaiseEndPatchLoadAsset(int32_t version) {
    // Listeners may add or remove others while they run, so the ids are taken first and looked up
    // again. One removed meanwhile is skipped; one added waits for the next call.
    std::vector<int> ids;
    for (const auto& [id, f] : _endPatchListeners) ids.push_back(id);
    for (int id : ids) {
        auto it = _endPatchListeners.find(id);
        if (it == _endPatchListeners.end()) continue;
        // Called through a copy, since a listener that removes itself would otherwise destroy the
        // function being run.
        auto f = it->second;
        f(version);
    }
}

// Counts 28 bytes an area (8 + 8 + 4 + 8) plus the nodes. Patches count by capacity, because that
// memory stays between batches.
int32_t IsometricSceneData::CalNativeSize() const {
    return static_cast<int32_t>(_areaStates.size() * 8 + _areaAbilities.size() * 8 + _areaVersions.size() * 4 +
                                _areaFnRange.size() * 8 + _fnodeStates.size() * sizeof(FnState) +
                                _fnPatchCaches.capacity() * sizeof(FnStatePatch));
}

void IsometricSceneData::Dispose() {
    // The grid goes first, while the arrays it may read still stand. The destructor calls its
    // Dispose again, so that must bear a second call.
    if (_renderGrid) _renderGrid->Dispose();
    _areaStates = {};
    _areaAbilities = {};
    _areaVersions = {};
    _areaFnRange = {};
    _fnodeStates = {};
    _fnPatchCaches = {};
    _updatedAreas = {};
    _reloadMarks = {};
    // Equal counters leave the queue open, so a later patch is still accepted; with no areas left,
    // ApplyChange logs and drops it.
    _nextVersion = 0;
    _curVersion = 0;
    _sceneDataResponses.clear();
    _endPatchListeners.clear();
    _fStyleIdGenerator.Dispose();
    _fStateIdGenerator.Dispose();
    _aStateIdGenerator.Dispose();
    _aAbilityIdGenerator.Dispose();
    _taskFidGenerator = nullptr;
    _furnitureSelectedDataMgr = nullptr;
    RenderGridManager = nullptr;
}

}  // namespace storyworld
