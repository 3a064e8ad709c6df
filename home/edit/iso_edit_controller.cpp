/*
 * Turns touch gestures and UI calls into edits of placed buildings on an isometric grid. A pick
 * hides the placed object and loads a preview, whose pad record holds the box being moved; the
 * world changes once a save passes PlacementError and goes through SubmitModifyData. Creating
 * works the same way but without a world record, so _onCreateMode decides which path a save,
 * cancel or drop takes. Init must run with a scene before gestures do anything, and the pad binds
 * later, once the scene's world exists. In edit mode 2 changes are held until ConfirmEditMode2
 * saves them or CancelEditMode2 resets them.
 */
#include "home/edit/iso_edit_controller.h"

#include <cmath>
#include <limits>
#include <string>
#include <unordered_set>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/log_console.h"
#include "engine/screen.h"
#include "engine/skeleton_animation.h"
#include "home/features/base_func_build.h"
#include "home/features/base_func_build_manager.h"
#include "home/features/func_data_adapter_base.h"
#include "home/edit/iso_world.h"
#include "home/render/instance_object.h"
#include "home/render/instance_object_group.h"
#include "home/render/world_renderer.h"
#include "home/scene_world/iso_camera_controller.h"
#include "home/scene_world/isometric_scene_base.h"
#include "home/scene_world/new_home_system_data_manager.h"
#include "home/scene_world/placement_utility.h"
#include "home/scene_world/scene_world.h"
#include "home/scene_world/scene_world_controller.h"
#include "home/scene_world/scene_world_manager.h"
#include "home/scene_world/scene_world_operator.h"
#include "home/tables/fm_build_manager.h"
#include "home/tables/fm_build_restriction_attributes_manager.h"
#include "home/tables/object_size_info_manager.h"
#include "home/terrain/terrain_change_count.h"
#include "home/world_data/dynamic_world_data.h"
#include "home/world_data/func_data_adapter_manager.h"
#include "home/world_data/iso_object_flip_helper.h"
#include "home/world_data/world_data.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/singleton.h"
#include "runtime/input/skivan.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/platform/sys_config.h"
#include "services/analytics/data_collect_manager.h"

namespace home {

namespace {

using Core::TouchSystem::EvtType;
using Core::TouchSystem::Skivan;

constexpr int32_t kEditCellMin = std::numeric_limits<int32_t>::min();

// Converts a world bound to a cell number, cutting toward zero: 12.9 gives 12 and -3.7 gives -3.
// NaN and infinity are caught first, because casting them to an integer is undefined in C++; they
// become the lowest int32.
int32_t EditTruncBound(float v) {
    if (!std::isfinite(v)) return kEditCellMin;
    return static_cast<int32_t>(v);
}

// The facing is packed inside the object id itself, so a turned building has a different id. The
// mask keeps the value in 0 to 3 whatever the unpacked field holds.
ObjectFlipDirection EditFacingOf(uint64_t objectId) {
    return static_cast<ObjectFlipDirection>(Utility::UnpackObjectId(objectId, ObjectUnpackMode::Flip).flip & 3);
}

// Houses and fields are not valid with a function instance id of 0. InvalidFuncBuildingCorrection
// deletes such records, and TrySwitchSelectedObjects refuses to switch to them.
bool EditMustCarryFunc(uint64_t objectId) {
    const uint32_t config = Utility::UnpackObjectIdToConfigObjectId(objectId);
    return config == IsoEditController::kHouseConfigId || config == IsoEditController::kFieldConfigId;
}

void EditLogError(const std::string& text) { engine::LogConsole::Write(engine::LogType::Error, "IsoEditController: " + text); }

}  // namespace

// ---- the pad's queries over the operator ----

std::optional<PadAnswerStamp> IsoEditController::PadQueries::AnswerStamp() const {
    // The roads come from the world's terrain proxy over the same blocks.
    SceneWorld* w = op != nullptr ? op->World() : nullptr;
    WorldData* d = w != nullptr ? w->WorldData() : nullptr;
    // The stamp combines which world data is in use, its block state and the terrain change count,
    // so a change in one of them makes two stamps differ. Without world data the pointer is null
    // and the block part is 0.
    return PadAnswerStamp{d, d != nullptr ? d->BlockStateStamp() : 0, TerrainChangeCount()};
}
void IsoEditController::PadQueries::QueryArea(ObjectBlockType type, int4 aabb, std::vector<InstanceObjData>& out) const {
    // With no operator the output is emptied, not left alone, so a reused vector cannot pass old
    // results to the pad.
    if (op != nullptr) op->QueryArea(type, aabb, out);
    else out.clear();
}
void IsoEditController::PadQueries::QueryForbiddenZone(int4 aabb, std::vector<ForbiddenZoneInstance>& out) const {
    if (op != nullptr) op->QueryForbiddenZone(aabb, out);
    else out.clear();
}
void IsoEditController::PadQueries::QueryTerrainSurfaceType(int4 aabb, std::vector<uint8_t>& out) const {
    out.clear();
    if (op == nullptr) return;
    // The operator fills the intermediate surface buffer in its own enum, and the loop below
    // narrows each entry to the byte form the pad reads, keeping the order.
    op->QueryTerrainSurfaceType(aabb, surface);
    // None is 255 already, the pad's mark for no surface.
    for (TerrainSurfaceType t : surface) out.push_back(static_cast<uint8_t>(t));
}

// ---- binding ----

void IsoEditController::Attach(SceneWorldController* controller) {
    // Both callbacks hold an ObjectRef and test it on each call, so the world controller may
    // outlive this object without calling into a dead one. Passing null just forgets the old
    // controller.
    _attached = controller;
    if (controller == nullptr) return;
    engine::ObjectRef<IsoEditController> self(this);
    controller->onEnterWorld = [self](IsometricSceneBase* scene, bool editSupported) {
        if (IsoEditController* c = self.get()) {
            c->Init(scene != nullptr ? scene->CameraController : nullptr, scene, editSupported);
            // DisActive(false) does not force editing on: it works the flag out again from the
            // scene, friend access and edit support that Init has just stored.
            c->DisActive(false);
        }
    };
    controller->isEditing = [self] {
        const IsoEditController* c = self.get();
        // An open selection counts as editing even when neither edit mode is on, as after a long
        // press in normal play.
        return c != nullptr && (c->_selected || c->_editMode || c->_editMode2);
    };
}

// The scene's world steps the terrain edit; a scene that is gone holds nothing.
void IsoEditController::ReleaseTerrainEditStep() {
    // The ObjectRef test comes before any call through the raw scene pointer, as the scene may
    // already be destroyed. The step is cleared when the world is not there yet or still points at
    // this controller's terrain edit; one set by somebody else stays.
    if (_sceneWorldBehavior == nullptr || !engine::ObjectRef<IsometricSceneBase>(_sceneWorldBehavior)) return;
    SceneWorld* world = _sceneWorldBehavior->DynamicWorld();
    if (world == nullptr || world->TerrainEditController() == &_terrainEdit)
        _sceneWorldBehavior->SetupTerrainEditController(nullptr);
}

// Rebinds the controller to a scene. The old selection and terrain step must be let go before
// _sceneWorldBehavior changes, because both find their world through that pointer; afterwards the
// hidden building of the old scene could no longer be shown again.
void IsoEditController::Init(IsoCameraController* camera, IsometricSceneBase* scene, bool editSupported) {
    if (_selected) UnselectObjects();
    if (_sceneWorldBehavior != scene) ReleaseTerrainEditStep();
    _isoCameraController = camera;
    _sceneWorldBehavior = scene;
    _editSupported = editSupported;
    if (_sceneWorldManager == nullptr) _sceneWorldManager = Global::Singleton::GetInstance<SceneWorldManager>().get();
    if (!_editObject) _editObject = ::home::CreateEditObject();
    // Clearing the flag makes BindPad bind to the new scene's world. If that world has not started
    // yet, BindPad returns early and SelectObjects or CreateEditObject tries again later.
    _padInited = false;
    BindPad();
    _terrainEdit.Init(camera, scene, this);
    if (scene != nullptr) scene->SetupTerrainEditController(&_terrainEdit);
    _disactive = scene == nullptr || scene->FriendAccess() || !_editSupported;
}

// A caller can switch editing off, but false enables it only when there is a scene, it is not a
// friend's, and editing is supported there.
void IsoEditController::DisActive(bool v) {
    _disactive = v || _sceneWorldBehavior == nullptr || _sceneWorldBehavior->FriendAccess() || !_editSupported;
}

// The flag is kept even without an operator; in that case the extended range display is simply not
// changed.
void IsoEditController::EditMode(bool v) {
    _editMode = v;
    if (SceneWorldOperator* op = Operator()) op->SetDisplayExtendedRange(v);
}

void IsoEditController::Start() {
    if (_sceneWorldManager == nullptr) _sceneWorldManager = Global::Singleton::GetInstance<SceneWorldManager>().get();
}

void IsoEditController::OnEnable() {
    engine::ObjectRef<IsoEditController> self(this);
    auto bind = [&](EvtType t, void (IsoEditController::*fn)(const Gesture&)) {
        // Each handle is stored with its event type because OnDisable needs both to remove the
        // handler from the right event. The handler also checks the ObjectRef, so a late event
        // after destruction is ignored.
        _handles.emplace_back(t, Skivan::EventOf(t).Add([self, fn](const Gesture& g) {
            if (IsoEditController* c = self.get()) (c->*fn)(g);
        }));
    };
    bind(EvtType::On_TouchStart, &IsoEditController::OnTouchStart);
    bind(EvtType::On_TouchEnd, &IsoEditController::OnTouchEnd);
    bind(EvtType::On_SimpleTap, &IsoEditController::OnSimpleTap);
    bind(EvtType::On_LongTapStart, &IsoEditController::OnLongTapStart);
    bind(EvtType::On_LongTap, &IsoEditController::OnLongTap);
    bind(EvtType::On_LongTapEnd, &IsoEditController::OnLongTapEnd);
    bind(EvtType::On_DragStart, &IsoEditController::OnDragStart);
    bind(EvtType::On_Drag, &IsoEditController::OnDrag);
    bind(EvtType::On_DragEnd, &IsoEditController::OnDragEnd);
}

void IsoEditController::OnDisable() {
    for (auto& [t, h] : _handles) Skivan::EventOf(t).Remove(h);
    _handles.clear();
}

// Tears down in dependency order. The terrain step and the selection are released while the scene
// pointer is still set, since both reach the world through it, and UnselectObjects runs before the
// preview is disposed because it calls Release on it.
void IsoEditController::OnDestroy() {
    if (_attached != nullptr && engine::ObjectRef<SceneWorldController>(_attached)) {
        _attached->onEnterWorld = nullptr;
        _attached->isEditing = nullptr;
    }
    ReleaseTerrainEditStep();
    _terrainEdit.Dispose();
    if (_selected) UnselectObjects();
    if (_editObject) _editObject->Dispose();
    if (_isoEditMode2) _isoEditMode2->Dispose();
    _isoEditMode2.reset();
    _sceneWorldBehavior = nullptr;
    _isoCameraController = nullptr;
    _sceneWorldManager = nullptr;
    _padQueries.op = nullptr;
}

// ---- helpers ----

void IsoEditController::BindPad() {
    // The scene's world starts after the scene is entered: bind once it is there.
    SceneWorld* world = World();
    // Returns quietly when already bound or when the world or preview is missing, so it can be
    // called before each selection at little cost and works as a retry.
    if (_padInited || world == nullptr || !_editObject) return;
    _padQueries.op = world->Operator();
    // The pad takes a pointer to _padQueries, so its operator is set first. The preview is
    // initialised last because it is handed the pad.
    _pad.Init(world->Renderer(), _sceneWorldBehavior->GetMeshModifier(), &_padQueries, transform(),
              _sceneWorldBehavior->BottomPadTexture(), world->TerrainDataProxy());
    // The tiles are built from the scene's foundation plate mesh.
    _pad.Mesh(_sceneWorldBehavior->FoundationMesh());
    _pad.Arrow(_sceneWorldBehavior->ArrowTexture());
    _editObject->Init(world->WorldData(), transform(), &_pad);
    _padInited = true;
}

// Null means there is no scene or its dynamic world has not started. The world is looked up on
// each call and not cached, so callers test the result every time.
SceneWorld* IsoEditController::World() const {
    return _sceneWorldBehavior != nullptr ? _sceneWorldBehavior->DynamicWorld() : nullptr;
}

SceneWorldOperator* IsoEditController::Operator() const {
    SceneWorld* w = World();
    return w != nullptr ? w->Operator() : nullptr;
}

// The common gate for most gestures: closed while editing is inactive or the manager is in
// PureMode. A missing manager counts as not being in PureMode.
bool IsoEditController::GateOpen() const {
    if (_disactive) return false;
    return _sceneWorldManager == nullptr || !_sceneWorldManager->PureMode;
}

engine::Vector2 IsoEditController::ScreenCentre() const {
    // The halving is done on integers, so a width of 1125 gives 562 and not 562.5.
    return {static_cast<float>(engine::Screen::width() / 2), static_cast<float>(engine::Screen::height() / 2)};
}

// Maps a screen point into the scene and flattens it to z 0, the plane the cell and picking code
// works on. Without a camera the screen values are returned unchanged.
engine::Vector3 IsoEditController::SceneOfScreen(engine::Vector2 screen) const {
    engine::Camera* cam = _sceneWorldBehavior != nullptr ? _sceneWorldBehavior->camera() : nullptr;
    if (cam == nullptr) return {screen.x, screen.y, 0};
    engine::Vector3 w = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
    w.z = 0;
    return w;
}

// Finds the cell under a screen point by way of scene and logic positions, then pulls it inside
// the world. With bounds of -10 to 50, an x of 63 becomes 50, so a finger beyond the edge still
// yields a usable cell. No value means the world, renderer or settings are missing.
std::optional<int2> IsoEditController::ScreenToCell(engine::Vector2 screen) const {
    SceneWorld* world = World();
    if (world == nullptr || world->Renderer() == nullptr || _sceneWorldBehavior->Setting() == nullptr) return std::nullopt;
    const WorldSetting& s = *_sceneWorldBehavior->Setting();
    const float2 logic = world->Renderer()->ScreenPosToLogicPos(SceneOfScreen(screen));
    int2 cell = s.LogicPosToLogicGrid(logic);
    const float2 lb = s.WorldLeftBottom(), rt = s.WorldRightTop();
    // std::clamp requires its low bound not to exceed the high one. The inner max ensures that: if
    // the right bound is not finite it turns into the lowest int32, max lifts it back to the left
    // bound, and the cell is pinned there.
    cell.x = std::clamp(cell.x, EditTruncBound(lb.x), std::max(EditTruncBound(lb.x), EditTruncBound(rt.x)));
    cell.y = std::clamp(cell.y, EditTruncBound(lb.y), std::max(EditTruncBound(lb.y), EditTruncBound(rt.y)));
    return cell;
}

// Looks the shown instance up by id every time and does not keep a pointer, since the renderer can
// stream instances in and out during an edit. Null therefore does not mean the building is gone
// from the world; FindRecord answers that.
InstanceObject* IsoEditController::LiveSelected() const {
    SceneWorld* world = World();
    if (!_selectedObjects || world == nullptr || world->Renderer() == nullptr) return nullptr;
    InstanceObjectGroup* group = world->Renderer()->BuildingObjectGroups();
    return group != nullptr ? group->GetInstanceObject(_selectedObjects->instanceId) : nullptr;
}

// Searches the world data for an instance inside the given box and returns a copy, so the result
// stays usable after the world changes. Id 0 stands for an object not yet placed and is never
// found.
std::optional<InstanceObjData> IsoEditController::FindRecord(uint64_t instanceId, int4 box) const {
    SceneWorld* world = World();
    if (world == nullptr || world->WorldData() == nullptr || instanceId == 0) return std::nullopt;
    _scratchVersions.clear();
    for (const InstanceObjData& o : world->WorldData()->FindViewInstanceObjects(box, ObjectBlockType::Build, _scratchVersions))
        if (o.instanceId == instanceId) return o;
    return std::nullopt;
}

int4 IsoEditController::ViewBox() const {
    SceneWorld* world = World();
    return world != nullptr && world->WorldData() != nullptr ? world->WorldData()->LoadAABB() : int4{};
}

// Ends the edit when the edited building has vanished from the world data, and returns true so
// that the caller stops at once: _selectedObjects is empty by then. An object being created has no
// world record to lose, so create mode answers false.
bool IsoEditController::DropIfGone(const char* operation) {
    if (!_selectedObjects || _onCreateMode) return false;
    if (FindRecord(_selectedObjects->instanceId, _selectedObjects->data.aabb)) return false;
    // The message is built before the reset below, which clears the id it prints. UnselectObjects
    // is not used here as there is no placed object to show again.
    EditLogError(std::string(operation) + ": the edited object " + std::to_string(_selectedObjects->instanceId) +
                 " is gone; the edit ends");
    if (_editObject) _editObject->Release();
    _pad.Release();
    _selected = _isFromBuy = _infiniteCreate = _editDragging = false;
    _selectedObjects.reset();
    if (_isoCameraController != nullptr) _isoCameraController->ApplyCamController(true);
    return true;
}

std::optional<InstanceObjData> IsoEditController::PickBuilding(engine::Vector2 screen) const {
    SceneWorldOperator* op = Operator();
    if (op == nullptr) return std::nullopt;
    InstanceObject* o = op->IsoQtSelect(ObjectBlockType::Build, SceneOfScreen(screen));
    if (o == nullptr) return std::nullopt;
    return o->Data();
}

// A building may be edited only if its id is valid and its restriction row says it is movable. No
// manager, table or row means no.
bool IsoEditController::ValidForEditing(const InstanceObjData& o) const {
    if (!Utility::IsValidBuilding(o.data.objectId) || _sceneWorldManager == nullptr) return false;
    FmBuildRestrictionAttributesManager* r = _sceneWorldManager->GetFmBuildRestrictionAttributesManager();
    const auto* row = r != nullptr ? r->GetAttributes(Utility::UnpackObjectIdToConfigObjectId(o.data.objectId)) : nullptr;
    return row != nullptr && row->Movable();
}

// Only a function building that is actually found can refuse, through CheckRecyclable. If any link
// is missing on the way from world data to adapter, manager and building, the answer is true, so
// plain decorations without a function pass.
bool IsoEditController::FuncBuildingCondition(uint64_t funcInstanceId) const {
    SceneWorld* world = World();
    auto* dynamic = world != nullptr ? dynamic_cast<DynamicWorldData*>(world->WorldData()) : nullptr;
    if (dynamic == nullptr) return true;
    const FuncUnpackData f = Utility::UnpackFuncId(funcInstanceId, FuncUnpackMode::All);
    home::FuncDataAdapterManager* adapters = dynamic->FuncDataAdapterManager();
    auto* adapter = adapters != nullptr ? dynamic_cast<FuncDataAdapterBase*>(adapters->GetFuncDataAdapter(f.type)) : nullptr;
    IBaseFuncBuildManager* manager = adapter != nullptr ? adapter->GetManager(f.funcType) : nullptr;
    BaseFuncBuild* build = manager != nullptr ? manager->GetFuncBuild(funcInstanceId) : nullptr;
    return build == nullptr || build->CheckRecyclable();
}

// Unlike the function test, a missing restriction row refuses here. Both the table's flag and the
// function building must agree before an object can be stored.
bool IsoEditController::CheckRecyclable(const InstanceObjData& o) const {
    if (_sceneWorldManager == nullptr) return false;
    FmBuildRestrictionAttributesManager* r = _sceneWorldManager->GetFmBuildRestrictionAttributesManager();
    const auto* row = r != nullptr ? r->GetAttributes(Utility::UnpackObjectIdToConfigObjectId(o.data.objectId)) : nullptr;
    return row != nullptr && row->Recyclable() && FuncBuildingCondition(o.data.funcInstanceId);
}

// Removes a house or field whose function instance id is 0 and reports it to analytics. True means
// the object has been deleted and nothing is selected, so callers must return without touching it.
bool IsoEditController::InvalidFuncBuildingCorrection(const InstanceObjData& o) {
    if (!EditMustCarryFunc(o.data.objectId) || o.data.funcInstanceId != 0) return false;
    // DeleteSelectedObjectsData works on _selectedObjects, so the bad record has to be stored
    // there first.
    _selectedObjects = o;
    DeleteSelectedObjectsData(true);
    if (DataCollectManager* dc = DataCollectManager::Instance()) {
        DataCollectManager::Record fields = DataCollectManager::Record::object();
        fields["message"] = "错误数据矫正：" + std::to_string(o.data.objectId);
        dc->SendTidyEvent(DataCollectManager::ERROR_DUMP, fields, false, true);
    }
    return true;
}

void IsoEditController::Raise(uint32_t id) {
    if (auto* bus = Core::Event::EventManager::Instance()) bus->DispatchEvent(id);
}

// ---- gestures ----

void IsoEditController::OnTouchStart(const Gesture& g) {
    if (!GateOpen()) return;
    const std::optional<int2> cell = ScreenToCell(g.position);
    if (!cell || _sceneWorldBehavior->Setting() == nullptr) return;
    _touchedCell = *cell;
    // The cell and its logic position are kept separately because they are different numbers once
    // a grid cell is larger than one logic unit.
    const int2 logic = _sceneWorldBehavior->Setting()->LogicGridToLogicPos(*cell);
    _touchedIsoLogicPos = {static_cast<float>(logic.x), static_cast<float>(logic.y)};
    // Set again on every touch. It becomes true only on the origin cell of the object's saved box:
    // with that box starting at (12, 7), a touch on (12, 7) sets it and makes OnSimpleTap ignore
    // the tap, while (13, 7) does not.
    _touchSelected = false;
    if (_selected && _selectedObjects && !_onCreateMode) {
        // The hidden placed object keeps its box: its origin cell before the edit.
        _touchSelected = _selectedObjects->data.aabb.x == cell->x && _selectedObjects->data.aabb.y == cell->y;
    }
}

void IsoEditController::OnTouchEnd(const Gesture&) {
    if (_isoCameraController == nullptr) return;
    // The order of these two tests matters. A finished drag gives the camera back, but if
    // wallpaper painting is active the second call takes it away again, so painting always ends
    // with the camera held.
    if (_editDragging) _isoCameraController->ApplyCamController(true);
    if (_selectWallpaperStart) _isoCameraController->ApplyCamController(false);
}

// A tap is tried in fixed order: paint wallpaper, then act on the current selection, then pick a
// new building. The last step needs erase mode or one of the edit modes; in normal play a building
// is picked by long press.
void IsoEditController::OnSimpleTap(const Gesture& g) {
    if (_sceneWorldBehavior == nullptr || !GateOpen() || _touchSelected) return;
    if (_selectWallpaperStart) {
        OnDragSelectWallpaper(g.position);
        return;
    }
    if (_selected) {
        if (DropIfGone("tap")) return;
        // Another editable building under the finger takes over the selection; otherwise the
        // preview jumps to the cell stored by OnTouchStart.
        if (!TrySwitchSelectedObjects(g.position)) MoveSelectObjectsToTargetLogicPos(_touchedCell);
        return;
    }
    if (!_eraseMode && !_editMode2 && !_editMode) return;
    _selectedObjects = PickBuilding(g.position);
    if (!_selectedObjects) return;
    // The correction runs before ValidForEditing so that a broken house or field is cleaned up
    // even where its table row does not allow moving.
    if (InvalidFuncBuildingCorrection(*_selectedObjects)) return;
    if (!ValidForEditing(*_selectedObjects)) return;
    if (_eraseMode) {
        if (CheckRecyclable(*_selectedObjects)) StorageSelectedObjects();
        return;
    }
    SelectObjects();
    if (auto* bus = Core::Event::EventManager::Instance())
        bus->DispatchEvent(kOpenBuildingEditor, static_cast<uint64_t>(Utility::UnpackObjectIdToConfigObjectId(_selectedObjects->data.objectId)),
                           std::any{}, std::any{}, int32_t{0}, int32_t{1});
}

// Only prepares the selection: it remembers the building, resets the hold timer and announces the
// press. The building is not hidden and no preview loads until OnLongTap has counted the full hold
// time.
void IsoEditController::OnLongTapStart(const Gesture& g) {
    if (_sceneWorldBehavior == nullptr || !GateOpen() || _selectWallpaperStart || _selected) return;
    _selectedObjects = PickBuilding(g.position);
    if (!_selectedObjects) return;
    if (InvalidFuncBuildingCorrection(*_selectedObjects)) return;
    if (!ValidForEditing(*_selectedObjects)) return;
    _preSelected = true;
    _selected = false;
    _selectCounter = 0;
    _sceneWorldBehavior->BuildingOutLineDispose();
    if (auto* bus = Core::Event::EventManager::Instance()) bus->DispatchEvent(kLongTouchStart, g.position);
}

void IsoEditController::OnLongTap(const Gesture& g) {
    if (_sceneWorldBehavior == nullptr || !_preSelected || !GateOpen()) return;
    // Adds frame times up to _selectTime, and the call that reaches the limit still returns. If
    // the limit were 0.5 and each call brought 0.2, the counter would go 0.2, 0.4, 0.5, and the
    // fourth call would select.
    if (_selectCounter < _selectTime) {
        _selectCounter = std::min(_selectTime, _selectCounter + g.deltaTime);
        return;
    }
    _preSelected = false;
    if (!_selectedObjects) return;
    // The record was copied when the press began, and the building may have been removed while the
    // finger was held. Selecting it then would open an editor for nothing.
    if (!FindRecord(_selectedObjects->instanceId, _selectedObjects->data.aabb)) {
        EditLogError("long press: the object " + std::to_string(_selectedObjects->instanceId) + " is gone");
        _selectedObjects.reset();
        return;
    }
    SelectObjects();
    Raise(kLongTouchExit);
    if (auto* bus = Core::Event::EventManager::Instance())
        bus->DispatchEvent(kOpenBuildingEditor, static_cast<uint64_t>(Utility::UnpackObjectIdToConfigObjectId(_selectedObjects->data.objectId)),
                           std::any{}, std::any{}, int32_t{0}, int32_t{1});
}

void IsoEditController::OnLongTapEnd(const Gesture&) {
    if (!GateOpen()) return;
    const bool wasPre = _preSelected;
    _preSelected = false;
    // Raised only when the press is let go too early. A completed press has already cleared
    // _preSelected and raised the same event in OnLongTap, so the UI hears it once.
    if (wasPre && !_selected) Raise(kLongTouchExit);
}

void IsoEditController::OnDragStart(const Gesture& g) {
    if (!GateOpen()) return;
    if (_selectWallpaperStart) {
        _editDragging = true;
        _inputPos = {g.position.x, g.position.y, 0};
        SceneWorldOperator* op = Operator();
        // When painting starts away from any wall the camera is released, so the same gesture can
        // move the view; when it starts on a wall the camera stays held.
        if ((op == nullptr || op->IsoQtSelect(ObjectBlockType::Wall, SceneOfScreen(g.position)) == nullptr) &&
            _isoCameraController != nullptr)
            _isoCameraController->ApplyCamController(true);
        return;
    }
    if (!_selected || !_editObject || !_editObject->Loaded()) return;
    if (DropIfGone("drag")) return;
    const int4 box = _editObject->PadRecord().aabb;
    const int2 origin{box.x, box.y};
    // The drag counts as on the object when it began there.
    if (!CheckEditObjClick(g.startPosition)) return;
    if (_isoCameraController != nullptr) _isoCameraController->ApplyCamController(false);
    _editDragging = true;
    _inputPos = {g.position.x, g.position.y, 0};
    // The touch start's cell, not its logic position: they differ past grid size 1.
    const std::optional<int2> cell = ScreenToCell(g.startPosition);
    const int2 start = cell.value_or(_touchedCell);
    // Remembers where inside the object the finger took hold, so it does not jump its corner to
    // the finger. With the origin at (10, 10) and a start at (12, 11) the delta is (2, 1); a
    // finger later at (15, 14) puts the origin at (13, 13).
    _inputDelta = {start.x - origin.x, start.y - origin.y};
}

void IsoEditController::OnDrag(const Gesture& g) {
    if (_sceneWorldManager != nullptr && _sceneWorldManager->PureMode) return;
    // Wallpaper painting passes this test even while editing is inactive; moving an object needs
    // both a started drag and an active controller.
    if (!((_editDragging && !_disactive) || _selectWallpaperStart)) return;
    _inputPos = {g.position.x, g.position.y, 0};
    FollowFinger();
}

void IsoEditController::OnDragEnd(const Gesture&) {
    if (!GateOpen()) return;
    _editDragging = false;
    if (Skivan* s = Skivan::Instance()) s->needFrameUpdateOverUI = false;
}

// Applies the last finger position to the wallpaper or the preview. OnDrag calls it on movement
// and Update calls it every frame of a drag, because the cell under a still finger changes when
// the camera scrolls.
void IsoEditController::FollowFinger() {
    const engine::Vector2 p{_inputPos.x, _inputPos.y};
    if (_selectWallpaperStart) {
        OnDragSelectWallpaper(p);
        return;
    }
    if (!_selected) return;
    // Each frame of a drag: the shown object is enough; its record is looked up only once that is gone.
    if (!_onCreateMode && LiveSelected() == nullptr && DropIfGone("drag")) return;
    const std::optional<int2> cell = ScreenToCell(p);
    if (cell) MoveSelectObjectsToTargetLogicPos({cell->x - _inputDelta.x, cell->y - _inputDelta.y});
}

bool IsoEditController::CheckEditObjClick(engine::Vector2 screen) const {
    const std::optional<int2> cell = ScreenToCell(screen);
    return cell && _editObject && _editObject->Hit(SceneOfScreen(screen), *cell);
}

// Scrolls the view while an object is held near a screen edge. It runs only while the camera
// controller's Valid is false, so it does not compete with normal camera movement.
void IsoEditController::Update() {
    if (!_editDragging || !_allowScreenMove || _isoCameraController == nullptr || _isoCameraController->Valid) return;
    // At least 1, so the divisions below cannot divide by zero when the screen has no size.
    const float w = static_cast<float>(std::max(1, engine::Screen::width()));
    const float h = static_cast<float>(std::max(1, engine::Screen::height()));
    // Gives -1, 0 or 1 for each axis. With an edge zone of 0.1 and a width of 1000, x 50 is 0.05
    // and scrolls left, x 500 does nothing, and x 950 is 0.95 and scrolls right. A corner scrolls
    // on both axes.
    auto edge = [](float v) { return v < kEdgeZone ? -1.0f : v > 1 - kEdgeZone ? 1.0f : 0.0f; };
    const engine::Vector3 dir{edge(_inputPos.x / w), edge(_inputPos.y / h), 0};
    if (dir.x * dir.x + dir.y * dir.y >= 1e-10f) {
        // Camera control is switched on just for this push and off again right after, so the
        // finger goes on moving the object and not the view.
        _isoCameraController->ApplyCamController(true);
        _isoCameraController->ModifyCameraPosByDirection({dir.x * kEdgeSpeed, dir.y * kEdgeSpeed, 0}, 1);
        _isoCameraController->ApplyCamController(false);
    }
    FollowFinger();
}

void IsoEditController::LateUpdate() {
    // A count of 2 is lowered to 1, then to 0, and on the third frame NextCreate runs and the
    // count becomes -1. After that it swings between -1 and -2 and never meets 0 by itself, so
    // nothing repeats until someone sets a new count.
    if (_createCountDown == 0) NextCreate();
    _createCountDown = _createCountDown >= -1 ? _createCountDown - 1 : -1;
    if (_padInited) _pad.Update();
}

// ---- selection ----

bool IsoEditController::SelectInstance(uint64_t instanceId, int4 box) {
    // The caller's box only limits the search; the record found there is the one used, so its
    // position and ids are current.
    const std::optional<InstanceObjData> o = FindRecord(instanceId, box);
    if (!o) {
        EditLogError("select: no object " + std::to_string(instanceId) + " in the world");
        return false;
    }
    if (InvalidFuncBuildingCorrection(*o) || !ValidForEditing(*o)) return false;
    // The former selection is closed before the new record overwrites it, since UnselectObjects
    // needs the old instance id to make that building visible again.
    if (_selected) UnselectObjects();
    _selectedObjects = o;
    _onCreateMode = false;
    SelectObjects();
    return true;
}

// Swaps the placed building for the preview: the real one is hidden, not removed, and the world
// data stays as it was until a save. Needs _selectedObjects to be filled by the caller.
void IsoEditController::SelectObjects() {
    BindPad();
    if (!_selectedObjects || !_editObject) return;
    if (InstanceObject* live = LiveSelected()) live->SetDisplay(false);
    const InstanceObjData& o = *_selectedObjects;
    const int4 b = o.data.aabb;
    // The size comes from the saved box, so (10, 10, 13, 12) gives 3 by 2 cells.
    _editObject->SizeHint({b.z - b.x, b.w - b.y});
    _editObject->Reload(o.data.objectId, o.instanceId, o.data.funcInstanceId, {b.x, b.y}, EditFacingOf(o.data.objectId), false);
    _selected = true;
    _selectCounter = 0;
    SceneWorld* world = World();
    if (InstanceObjectGroup* group = world != nullptr && world->Renderer() != nullptr ? world->Renderer()->BuildingObjectGroups() : nullptr) {
        engine::ObjectRef<IsoEditController> self(this);
        // The renderer may bring the building's instance back in during the edit, with its display
        // on. This hook hides it again through SetSelected; without it the original would appear
        // next to the preview.
        group->OnStreamingInsObjDisplay = [self](InstanceObject* shown) {
            if (IsoEditController* c = self.get()) c->SetSelected(shown);
        };
    }
}

void IsoEditController::SetSelected(InstanceObject* o) {
    if (o == nullptr || !_selected || !_selectedObjects || _onCreateMode) return;
    // The hook fires for every building that is streamed in, so all but the edited one must be
    // left visible.
    if (o->Data().instanceId != _selectedObjects->instanceId) return;
    o->SetDisplay(false);
    o->Foundation(false);
}

// Ends the edit without saving. An existing building is shown again where it stood; a creation has
// nothing to show, so its preview and count are just dropped. The instance must be looked up
// before _selectedObjects is reset, as the lookup uses its id.
void IsoEditController::UnselectObjects() {
    SceneWorld* world = World();
    InstanceObjectGroup* group = world != nullptr && world->Renderer() != nullptr ? world->Renderer()->BuildingObjectGroups() : nullptr;
    if (_selectedObjects && !_onCreateMode) {
        if (InstanceObject* live = LiveSelected()) live->SetDisplay(true);
        _selected = _isFromBuy = _infiniteCreate = false;
        _pad.Release();
        if (_editObject) _editObject->Release();
        if (group != nullptr) group->OnStreamingInsObjDisplay = nullptr;
        _selectedObjects.reset();
    } else if (_onCreateMode) {
        if (_editObject) _editObject->Release();
        _selected = _onCreateMode = _isFromBuy = _infiniteCreate = false;
        _createNum = 0;
        _pad.Release();
    }
    _editDragging = false;
}

void IsoEditController::CancelSelectedObjects() {
    // In edit mode 2 the unit being placed was already taken out of storage, so it goes back here.
    // This must come before UnselectObjects, which clears _onCreateMode.
    if (_editMode2 && _onCreateMode && _isoEditMode2)
        _isoEditMode2->SetBuildingStorage(_createObjectIds.first, _createObjectIds.second, 1, true);
    UnselectObjects();
    ResetFoundation();
}

// Moves the edit over to the building under the finger. False means no switch took place, and
// OnSimpleTap then treats the tap as a move. All refusals come before the current edit is touched,
// so a bad pick costs nothing; during a purchase switching is refused outright.
bool IsoEditController::TrySwitchSelectedObjects(engine::Vector2 screen) {
    if (_isFromBuy) return false;
    const std::optional<InstanceObjData> picked = PickBuilding(screen);
    if (!picked) return false;
    if (_selectedObjects && !_onCreateMode && picked->instanceId == _selectedObjects->instanceId) return false;
    if (EditMustCarryFunc(picked->data.objectId) && picked->data.funcInstanceId == 0) return false;
    if (!ValidForEditing(*picked)) return false;
    bool saved = false;
    // A preview that collides cannot be saved, so it is abandoned and, in edit mode 2, its unit is
    // returned to storage. Otherwise it is saved first, and onSwitch learns whether that worked.
    if (HasCollision()) {
        if (_editMode2 && _onCreateMode && _isoEditMode2)
            _isoEditMode2->SetBuildingStorage(_createObjectIds.first, _createObjectIds.second, 1, true);
        UnselectObjects();
        _createNum = 0;
    } else {
        _createNum = 0;
        saved = SaveSelectedObjectsData() == EditError::None;
        if (_selected) UnselectObjects();
    }
    _onCreateMode = false;
    _selectedObjects = picked;
    SelectObjects();
    ChangeViewInstanceObjects();
    if (onSwitch) onSwitch(saved);
    return true;
}

// Moves the preview's box to a new origin and keeps its size: (10, 10, 13, 12) sent to (20, 5)
// becomes (20, 5, 23, 7). Nothing in the world data changes. The same target again returns early,
// so the mesh is not rebuilt and onDrag does not fire.
void IsoEditController::MoveSelectObjectsToTargetLogicPos(int2 target) {
    if (!_editObject || !_sceneWorldBehavior || _sceneWorldBehavior->Setting() == nullptr) return;
    EditObject& r = _editObject->PadRecord();
    if (r.aabb.x == target.x && r.aabb.y == target.y) return;
    r.aabb = {target.x, target.y, target.x + (r.aabb.z - r.aabb.x), target.y + (r.aabb.w - r.aabb.y)};
    // While the preview is still loading only the box moves, and the pad already follows it.
    if (_editObject->Loaded()) {
        const int2 logic = _sceneWorldBehavior->Setting()->LogicGridToLogicPos(target);
        const float z = _editObject->IsoPosition().z;
        _editObject->SetPosition({static_cast<float>(logic.x), static_cast<float>(logic.y), z - r.height});
    }
    _pad.UpdateMesh();
    if (onDrag) onDrag();
}

// ---- wallpaper ----

void IsoEditController::StartSelectWallpaper(int32_t wallpaperId) {
    _selectWallpaperId = wallpaperId;
    _selectWallpaperStart = true;
    if (_isoCameraController != nullptr) _isoCameraController->ApplyCamController(false);
}

void IsoEditController::OnDragSelectWallpaper(engine::Vector2 screen) {
    const std::optional<int2> cell = ScreenToCell(screen);
    // A drag sends many events within one cell. Comparing with the last painted cell limits this
    // to one wallpaper change per cell entered.
    if (!cell || *cell == _selectWallpaperGrid) return;
    _selectWallpaperGrid = *cell;
    if (SceneWorldOperator* op = Operator()) op->ChangeWallpaper(SceneOfScreen(screen), _selectWallpaperId);
}

void IsoEditController::EndSelectWallpaper(bool save) {
    _selectWallpaperStart = false;
    // Forgets the last painted cell, so the next painting session can start on that same cell.
    _selectWallpaperGrid = {-1, -1};
    if (_isoCameraController != nullptr) _isoCameraController->ApplyCamController(true);
    if (save) {
        // In edit mode 2 nothing is saved yet, because ConfirmEditMode2 makes this call for the
        // whole session.
        if (!_editMode2)
            if (SceneWorldOperator* op = Operator()) op->ApplyAutoSavePersistentChangeBlockInFrameEnd();
    } else {
        ResetChangedBlocks();
    }
}

// ---- creating ----

void IsoEditController::CreateEditObject(engine::Vector2 screen, std::function<void()> callback, bool bought, int32_t price,
                                         int32_t currencyType, bool tutorial, bool buyField, bool autoLocate) {
    // Opens a creation. The callers set _createObjectIds and _createNum beforehand, and this code
    // reads both.
    BindPad();
    if (!_editObject || _sceneWorldBehavior == nullptr) return;
    if (_selected) UnselectObjects();
    const std::optional<int2> cell = ScreenToCell(screen);
    if (!cell) return;
    _touchedCell = *cell;
    _touchSelected = false;
    int2 target = *cell;
    if (tutorial) {
        target = kTutorialCell;
        // The tutorial ignores the screen point and uses its fixed cell. The added 0.5 on both
        // axes aims the camera at the middle of the cell and not at its corner.
        const float2 w = _sceneWorldBehavior->Setting()->LogicGridToWorldPos(
            float2{static_cast<float>(kTutorialCell.x), static_cast<float>(kTutorialCell.y)});
        if (_isoCameraController != nullptr && _sceneWorldBehavior->GetIsoWorld() != nullptr) {
            const engine::Vector2 at = _sceneWorldBehavior->GetIsoWorld()->IsoToScreen({w.x + 0.5f, w.y + 0.5f, 0});
            _isoCameraController->DoMoveByDuration({at.x, at.y, IsoCameraController::CameraZ}, 0.1f, nullptr, true, false);
        }
    }
    _editObject->SizeHint({1, 1});
    // Instance id 0 marks the preview as having no placed object behind it. With no saved box to
    // measure, it starts with a size hint of 1 by 1.
    _editObject->Reload(_createObjectIds.first, 0, _createObjectIds.second, target, ObjectFlipDirection::Right, autoLocate);
    _selectedObjects.reset();
    _selected = _onCreateMode = true;
    // A count of -1 on a bought object means unlimited placing; ConfirmSelectedObjects then holds
    // the count at 1.
    _infiniteCreate = bought && _createNum == -1;
    // False only for an object that was bought and either cost something or is a field. Bought at
    // price 200 gives false, and SaveCreatedObjectData sends 0; bought at price 0 and not a field
    // gives true and sends 1.
    _wareHouseOperator = !(bought && (price > 0 || buyField));
    _isFromBuy = bought;
    if (auto* bus = Core::Event::EventManager::Instance())
        bus->DispatchEvent(kOpenBuildingEditor, _createObjectIds.first, std::move(callback), bought, price, currencyType);
}

void IsoEditController::PlacePort(std::function<void()> callback) {
    _createObjectIds = {kPortObjectId, kPortFuncInstanceId};
    auto& lua = NewHomeSystemDataManager::Instance();
    // The scripts' GM bracket around the port is the game's own, allowed
    // outside debug runs; scripts that cannot take it do not stop the port.
    bool bracketed = false;
    try {
        lua.OperationBegin(NewHomeSystemActionType::GM, true);
        bracketed = true;
    } catch (const std::exception& e) {
        EditLogError(std::string("port placement without the scripts' bracket: ") + e.what());
    }
    // The port has a fixed box and ids, so it goes straight into the world without a preview and
    // without PlacementError.
    SubmitModifyData(ModifyData::GenerateAddData(ObjectBlockType::Build, kPortAabb, kPortObjectId, kPortFuncInstanceId, 1));
    if (callback) callback();
    // The bracket is closed only if it was opened, so a failed begin is not followed by an
    // unmatched end.
    if (bracketed) {
        try {
            lua.OperationEnd(NewHomeSystemActionType::GM);
        } catch (const std::exception& e) {
            EditLogError(std::string("port placement: ") + e.what());
        }
    }
}

void IsoEditController::CreateEditObjFromWarehouse(IdPair ids, int32_t count, std::function<void()> callback, bool bought,
                                                   int32_t price) {
    // The variant for dragging an item out of the warehouse: the object appears under the last
    // known finger position, and the drag is already running, so the next OnDrag moves it.
    _createObjectIds = ids;
    if (ids.first == kPortObjectId) return PlacePort(std::move(callback));
    _createNum = count;
    const engine::Vector2 pointer = engine::Vector2{_inputPos.x, _inputPos.y};
    CreateEditObject(pointer, std::move(callback), bought, price, 1, false, false, false);
    _editDragging = true;
    if (_isoCameraController != nullptr) _isoCameraController->ApplyCamController(false);
}

void IsoEditController::CreateEditObjFromWarehouse(uint64_t objectId, uint64_t funcInstanceId, int32_t count,
                                                   std::function<void()> callback, bool bought, int32_t price,
                                                   int32_t currencyType, bool tutorial) {
    // The variant for a tap: the object starts at the screen centre and asks the preview to locate
    // itself, and the camera stays free. The ids are stored before the port check because
    // PlacePort and CreateEditObject both depend on this order of calls.
    _createObjectIds = {objectId, funcInstanceId};
    if (objectId == kPortObjectId) return PlacePort(std::move(callback));
    _createNum = count;
    CreateEditObject(ScreenCentre(), std::move(callback), bought, price, currencyType, tutorial, false, true);
}

void IsoEditController::CreateEditObjFromWarehouseField(uint64_t objectId, int32_t functionId, int32_t count,
                                                        std::function<void()> callback, bool bought, int32_t price) {
    _createObjectIds = {objectId, Utility::PackFuncId({4, 1, functionId})};
    _createNum = count;
    CreateEditObject(ScreenCentre(), std::move(callback), bought, price, 1, false, true, true);
}

uint64_t IsoEditController::CreateEditObjFromBuildHouse(uint64_t objectId, int32_t functionId, int32_t count,
                                                        std::function<void()> callback, bool bought, int32_t price,
                                                        int32_t currencyType) {
    _createObjectIds = {objectId, Utility::PackFuncId({1, 1, functionId})};
    _createNum = count;
    CreateEditObject(ScreenCentre(), std::move(callback), bought, price, currencyType, false, true, true);
    // The packed function id is handed back so the caller can refer to the house by it; it is the
    // same id that is saved with the building.
    return _createObjectIds.second;
}

// ---- saving ----

EditError IsoEditController::PlacementError(int4 box, uint64_t objectId, uint64_t ownInstanceId) const {
    // Tests a box in order: other buildings, then opened land, then the ground. The first failure
    // is returned, so an occupied and locked spot reports SpaceOccupied. Missing world, operator
    // or terrain data counts as unopened land.
    SceneWorld* world = World();
    SceneWorldOperator* op = Operator();
    if (world == nullptr || op == nullptr || world->TerrainDataProxy() == nullptr) return EditError::UnopenedAreas;
    for (const InstanceObjData& o : op->QueryArea(ObjectBlockType::Build, box))
        if (o.instanceId != ownInstanceId) return EditError::SpaceOccupied;
    const auto zones = op->QueryForbiddenZone(box);
    // A box that touches no zone at all is refused like a locked one, and a single zone that is
    // not unlocked refuses the entire box.
    if (zones.empty()) return EditError::UnopenedAreas;
    for (const ForbiddenZoneInstance& z : zones)
        if (z.zone.state != static_cast<int32_t>(ForbiddenZoneState::Unlock)) return EditError::UnopenedAreas;
    // These values apply to an object without a restriction row: any ground, sidewalks included.
    SupportSurfaceType support = SupportSurfaceType::Any;
    bool sidewalk = true;
    FmBuildRestrictionAttributesManager* r =
        _sceneWorldManager != nullptr ? _sceneWorldManager->GetFmBuildRestrictionAttributesManager() : nullptr;
    if (const auto* row = r != nullptr ? r->GetAttributes(Utility::UnpackObjectIdToConfigObjectId(objectId)) : nullptr) {
        support = GetSupportSurfaceType(row->Ground());
        sidewalk = row->Sidewalk();
    }
    if (PlacementUtility::TerrainSurfaceCollision(*world->TerrainDataProxy(), op->QueryTerrainSurfaceType(box), box, support,
                                                  sidewalk))
        return support == SupportSurfaceType::OnlyWater ? EditError::OnlyPlaceOnWater : EditError::CannotBePlacedOnWater;
    return EditError::None;
}

void IsoEditController::SubmitModifyData(const ModifyData& m) {
    // Every add, move and delete in this controller goes through here. onSubmit hears of the
    // change before the operator gets it, and not at all when there is no operator. Outside edit
    // mode 2 each change is also marked for saving at the end of the frame.
    SceneWorldOperator* op = Operator();
    if (op == nullptr) return;
    if (onSubmit) onSubmit(m);
    op->SubmitModifyData(m);
    if (!_editMode2) op->ApplyAutoSavePersistentChangeBlockInFrameEnd();
}

EditError IsoEditController::SaveSelectedObjectsData() {
    // Chooses by state: a creation, or an edit without a record, adds an object, and anything else
    // moves the existing one. The result is kept in _lastSaveError as well as returned.
    if (_onCreateMode || !_selectedObjects) return _lastSaveError = SaveCreatedObjectData();
    return _lastSaveError = SaveExistObjectData();
}

EditError IsoEditController::SaveCreatedObjectData() {
    const EditObject& r = _editObject->PadRecord();
    const EditError e = PlacementError(r.aabb, r.objectId, 0);
    if (e != EditError::None) {
        EditLogError("creating " + std::to_string(r.objectId) + " refused: error " + std::to_string(static_cast<int>(e)));
        return e;
    }
    SubmitModifyData(ModifyData::GenerateAddData(ObjectBlockType::Build, r.aabb, r.objectId, _createObjectIds.second,
                                                 _wareHouseOperator ? 1 : 0));
    if (onCreateSuccess) onCreateSuccess();
    return EditError::None;
}

EditError IsoEditController::SaveExistObjectData() {
    // A vanished building is reported as SpaceOccupied, and by then DropIfGone has already ended
    // the edit. Below this line _selectedObjects is sure to be set.
    if (DropIfGone("save")) return EditError::SpaceOccupied;
    const InstanceObjData& o = *_selectedObjects;
    // The preview stands at a logic position: its cell is the new origin (they differ past grid size 1).
    const engine::Vector3 p = _editObject->IsoPosition();
    const int2 origin = std::isfinite(p.x) && std::isfinite(p.y) && _sceneWorldBehavior->Setting() != nullptr
                            ? _sceneWorldBehavior->Setting()->LogicPosToLogicGrid({p.x, p.y})
                            : int2{EditTruncBound(p.x), EditTruncBound(p.y)};
    const EditObject& r = _editObject->PadRecord();
    const EditError e = PlacementError(r.aabb, r.objectId, o.instanceId);
    if (e != EditError::None) {
        EditLogError("moving " + std::to_string(o.instanceId) + " refused: error " + std::to_string(static_cast<int>(e)));
        return e;
    }
    const ObjectFlipDirection oldFacing = EditFacingOf(o.data.objectId), newFacing = _editObject->Flip();
    // Facing is part of the object id, so a turn needs its own kind of change. Both forms send the
    // old box along with the new origin; the choice depends only on whether the preview's facing
    // differs from the saved one.
    if (oldFacing == newFacing)
        SubmitModifyData(ModifyData::GenerateModifyPosition(o.blockType, o.instanceId, o.data.aabb, origin, o.data.objectId,
                                                            o.data.funcInstanceId));
    else
        SubmitModifyData(ModifyData::GenerateModifyPosAndFlip(o.blockType, o.instanceId, o.data.objectId, o.data.aabb, origin,
                                                              o.data.funcInstanceId, newFacing));
    return EditError::None;
}

EditError IsoEditController::ConfirmSelectedObjects() {
    if (_isoCameraController != nullptr) _isoCameraController->ApplyCamController(true);
    if (!_selected && !_onCreateMode) return EditError::None;
    // Read before saving, because a save can end the edit and clear _selectedObjects, and this
    // test would then take a move for a creation.
    const bool creating = _onCreateMode || !_selectedObjects;
    const EditError e = SaveSelectedObjectsData();
    if (e != EditError::None) {
        // A refused move leaves the object where it stood.
        if (!creating && _selected) UnselectObjects();
        return e;
    }
    ZBDebug::Log("Created Object ID" + std::to_string(_editObject->PadRecord().objectId) +
                 ", funcID: " + std::to_string(_createObjectIds.second));
    // Counts the placed object off, so 5 becomes 4. Unlimited placing is set back to 1 each time
    // and so never runs out.
    _createNum = _infiniteCreate ? 1 : _createNum - 1;
    return EditError::None;
}

// Closes the editor for good. The count is cleared here too, because UnselectObjects clears it
// only when a creation was open.
void IsoEditController::ConfirmSelectedObjectEnd() {
    UnselectObjects();
    _onCreateMode = false;
    _createNum = 0;
    ResetFoundation();
    if (auto* bus = Core::Event::EventManager::Instance()) bus->DispatchEvent(kCloseBuildingEditor);
}

bool IsoEditController::HasCollision() const { return _pad.HasCollision(); }

// Asks whether one more of the preview's object may be made, given what is already owned. Missing
// tables or world data answer true and do not block the creation.
bool IsoEditController::CheckGenerateValid() const {
    SceneWorld* world = World();
    auto* dynamic = world != nullptr ? dynamic_cast<DynamicWorldData*>(world->WorldData()) : nullptr;
    if (dynamic == nullptr || _sceneWorldManager == nullptr || !_editObject) return true;
    FMBuildManager* builds = _sceneWorldManager->GetFmBuildManager();
    if (builds == nullptr) return true;
    return ModifyData::CheckGenerateValid(_editObject->PadRecord().objectId, *builds, _sceneWorldManager->ownedBuildData);
}

EditError IsoEditController::SaveCorrectionObject(uint64_t objectId, uint64_t funcInstanceId) {
    if (!_editObject) return EditError::UnopenedAreas;
    // Adds an object with the caller's ids at the place of the current preview. The preview itself
    // stays open and unchanged.
    const int4 box = _editObject->PadRecord().aabb;
    const EditError e = PlacementError(box, objectId, 0);
    if (e != EditError::None) return e;
    SubmitModifyData(ModifyData::GenerateAddData(ObjectBlockType::Build, box, objectId, funcInstanceId, 1));
    return EditError::None;
}

// ---- storing, selling, deleting ----

void IsoEditController::DeleteSelectedObjectsData(bool toShop) {
    if (!_selectedObjects) return;
    // A full copy, since the selection is reset at the end. The last value of the delete record is
    // 0 when the object goes to the shop and 1 when it goes to storage.
    const InstanceObjData o = *_selectedObjects;
    if (InstanceObject* live = LiveSelected()) live->SetDisplay(true);
    SubmitModifyData(ModifyData::GenerateDeleteData(ObjectBlockType::Build, o.data.objectId, o.instanceId, o.data.aabb,
                                                    toShop ? 0 : 1));
    _selected = false;
    if (_editObject) _editObject->Release();
    _pad.Release();
    ResetFoundation();
    _selectedObjects.reset();
}

void IsoEditController::StorageSelectedObjects() {
    // An object still being created was never in the world, so storing it just cancels the
    // creation; in edit mode 2 that cancel returns its unit.
    if (_onCreateMode) {
        CancelSelectedObjects();
        _createNum = 0;
        _onCreateMode = false;
        return;
    }
    if (!_selectedObjects || DropIfGone("store")) return;
    // The storage entry is written first, because the delete below empties _selectedObjects and
    // with it the ids needed here.
    if (_editMode2 && _isoEditMode2)
        _isoEditMode2->SetBuildingStorage(_selectedObjects->data.objectId, _selectedObjects->data.funcInstanceId, 1, true);
    DeleteSelectedObjectsData(false);
}

void IsoEditController::StorageObject(const InstanceObjData& o) {
    // Works only inside edit mode 2 and leaves the selection alone. It passes false where the
    // single-object paths pass true; StorageAllObjInView then reloads the warehouse once after its
    // loop.
    if (!_editMode2 || !_isoEditMode2) return;
    _isoEditMode2->SetBuildingStorage(o.data.objectId, o.data.funcInstanceId, 1, false);
    SubmitModifyData(ModifyData::GenerateDeleteData(ObjectBlockType::Build, o.data.objectId, o.instanceId, o.data.aabb, 1));
}

void IsoEditController::StorageAllObjInView(int32_t index) {
    // Type 0 takes all buildings and -1 is an unknown index. Without edit mode 2 data, index 0
    // maps to 0 and every other index is refused.
    const int32_t type = _isoEditMode2 ? _isoEditMode2->GetTypeByIndex(index) : (index == 0 ? 0 : -1);
    if (type == -1) {
        engine::LogConsole::Write(engine::LogType::Error, "Invalid Index to Type ID: " + std::to_string(index));
        return;
    }
    SceneWorld* world = World();
    if (world == nullptr || world->WorldData() == nullptr) return;
    _scratchVersions.clear();
    // The records are copied into a vector before the loop, as each StorageObject call submits a
    // delete while the loop is still running.
    const std::vector<InstanceObjData> records =
        world->WorldData()->FindViewInstanceObjects(ViewBox(), ObjectBlockType::Build, _scratchVersions);
    FMBuildManager* builds = _sceneWorldManager != nullptr ? _sceneWorldManager->GetFmBuildManager() : nullptr;
    std::unordered_set<uint64_t> seen;
    for (const InstanceObjData& o : records) {
        // An instance listed twice is handled once: insert reports false for an id already in the
        // set. Otherwise storage would gain two units for one building.
        if (!seen.insert(o.instanceId).second || !Utility::IsValidBuilding(o.data.objectId)) continue;
        if (type != 0) {
            const auto* row = builds != nullptr ? builds->GetAttributes(Utility::UnpackObjectIdToConfigObjectId(o.data.objectId)) : nullptr;
            if (row == nullptr || row->Type() == nullptr || !Utility::ContainType(row->Type()->string_view(), type)) continue;
        }
        if (CheckRecyclable(o)) StorageObject(o);
    }
    if (_editMode2 && _isoEditMode2) _isoEditMode2->ReloadWareHouse();
}

std::string IsoEditController::SellSelectedObjects() {
    if (!_selectedObjects || DropIfGone("sell")) return "";
    // The config id is taken before the delete clears the selection. An empty string tells the
    // caller nothing was sold.
    const std::string id = std::to_string(Utility::UnpackObjectIdToConfigObjectId(_selectedObjects->data.objectId));
    DeleteSelectedObjectsData(true);
    return id;
}

bool IsoEditController::GMDeleteObject() {
    if (!Core::SysConfig::IsDebugMode()) {
        engine::LogConsole::Write(engine::LogType::Warning, "IsoEditController.GMDeleteObject refused outside debug mode");
        return false;
    }
    // Applies to placed objects only; a creation or a vanished building returns false.
    if (!_selectedObjects || _onCreateMode || DropIfGone("delete")) return false;
    DeleteSelectedObjectsData(true);
    return true;
}

void IsoEditController::DeletePort() {
    // The instance id is computed from the port's object id and its fixed box, so no lookup is
    // needed. It matches only while PlacePort uses the same two constants.
    SubmitModifyData(ModifyData::GenerateDeleteData(ObjectBlockType::Build, kPortObjectId,
                                                    Utility::GetInstanceCRC64ID(kPortObjectId, kPortAabb), kPortAabb, 0));
}

void IsoEditController::RotateBuilding() {
    if (!_editObject || !_editObject->Loaded()) return;
    if (DropIfGone("turn")) return;
    ObjectSizeInfoManager* sizes = _sceneWorldManager != nullptr ? _sceneWorldManager->GetObjectSizeInfoManager() : nullptr;
    const uint64_t id = _editObject->PadRecord().objectId;
    // Which facings an object can take depends on its size table entry; without the table the
    // default type is used. Only the preview turns here, and the world sees it when the move is
    // saved.
    const ObjectFlipType type = sizes != nullptr ? sizes->GetFlipType(id, false) : IsoObjectFlipHelper::DefaultFlipType;
    _editObject->SetFlip(IsoObjectFlipHelper::GetNextDirection(type, _editObject->Flip()));
}

// ---- foundation view ----

void IsoEditController::ChangeViewInstanceObjects() {
    SceneWorld* world = World();
    if (world == nullptr || world->WorldData() == nullptr || world->Renderer() == nullptr) return;
    FmBuildRestrictionAttributesManager* r = world->WorldData()->BuildRestrictionAttributesManager();
    InstanceObjectGroup* group = world->Renderer()->BuildingObjectGroups();
    if (r == nullptr || group == nullptr) return;
    _scratchVersions.clear();
    for (const InstanceObjData& o :
         world->WorldData()->FindViewInstanceObjects(ViewBox(), ObjectBlockType::Build, _scratchVersions))
        if (const auto* row = r->GetAttributes(Utility::UnpackObjectIdToConfigObjectId(o.data.objectId)))
            if (row->DisplayFoundation()) group->SetInstanceObjVisible(o.instanceId, _foundationMode);
}

void IsoEditController::FlipFoundation() {
    ZBDebug::Log("Flip Foundation");
    _foundationMode = !_foundationMode;
    SceneWorld* world = World();
    if (world != nullptr && world->Renderer() != nullptr && world->Renderer()->BuildingObjectGroups() != nullptr)
        world->Renderer()->BuildingObjectGroups()->Foundation(_foundationMode);
    ChangeViewInstanceObjects();
}

void IsoEditController::ResetFoundation() {
    // Does nothing in either edit mode, so a foundation view switched on there survives single
    // saves, cancels and deletes.
    if (_editMode || _editMode2) return;
    _foundationMode = false;
    SceneWorld* world = World();
    if (world != nullptr && world->Renderer() != nullptr && world->Renderer()->BuildingObjectGroups() != nullptr)
        world->Renderer()->BuildingObjectGroups()->Foundation(false);
    ChangeViewInstanceObjects();
}

// ---- multi-creation ----

void IsoEditController::NextCreate() {
    // Sets the preview up for another object of the same kind next to the last one. LateUpdate
    // calls it when the countdown reaches 0, and it needs a selection still open.
    if (!_editObject || !_selected) return;
    SceneWorld* world = World();
    if (world == nullptr || _sceneWorldManager == nullptr) return;
    EditObject& r = _editObject->PadRecord();
    const int2 size{r.aabb.z - r.aabb.x, r.aabb.w - r.aabb.y};
    const uint64_t id = (_onCreateMode || !_selectedObjects) ? r.objectId : _selectedObjects->data.objectId;
    FmBuildRestrictionAttributesManager* restrictions = _sceneWorldManager->GetFmBuildRestrictionAttributesManager();
    // The fallback is the same column one cell higher: a box starting at (10, 10) tries (10, 11).
    // It is used when the search finds nothing or has no table to work with.
    int2 cell{r.aabb.x, r.aabb.y + 1};
    bool found = false;
    if (restrictions != nullptr) {
        const PutBuildingSearchResult s = PlacementUtility::SearchOnePosCanPutBuilding(
            *world, *restrictions, r.aabb.x, r.aabb.y, id, {static_cast<float>(size.x), static_cast<float>(size.y)},
            kSearchRadius);
        if (s.found) {
            cell = s.cell;
            found = true;
            if (_isoCameraController != nullptr)
                _isoCameraController->DoMoveByDuration({s.scenePosition.x, s.scenePosition.y, IsoCameraController::CameraZ},
                                                       0.1f, nullptr, true, false);
        }
    }
    // The one-up fallback is tested too: nothing lands on another building.
    if (!found && PlacementError({cell.x, cell.y, cell.x + size.x, cell.y + size.y}, id, 0) != EditError::None) {
        EditLogError("no free cell for another " + std::to_string(id) + " near (" + std::to_string(r.aabb.x) + ", " +
                     std::to_string(r.aabb.y) + "); the creation ends");
        _lastSaveError = EditError::SpaceOccupied;
        CancelSelectedObjects();
        return;
    }
    const int2 logic = _sceneWorldBehavior->Setting() != nullptr ? _sceneWorldBehavior->Setting()->LogicGridToLogicPos(cell) : cell;
    _editObject->SetPosition({static_cast<float>(logic.x), static_cast<float>(logic.y), 0});
    // The size was read before the move, so the new box keeps it: 2 by 3 at (10, 14) becomes (10,
    // 14, 12, 17). The pad mesh is rebuilt after the box is set, because it is drawn from that
    // record.
    r.aabb = {cell.x, cell.y, cell.x + size.x, cell.y + size.y};
    _pad.UpdateMesh();
    // From here on the edit counts as a creation, so the next save adds an object even if the edit
    // began with an existing one.
    _onCreateMode = true;
    if (_editMode2 && _isoEditMode2) {
        // Each copy needs its own function id, so one is fetched from storage and one unit is
        // taken out. CancelSelectedObjects adds the unit back under the same pair of ids.
        _createObjectIds.second = _isoEditMode2->GetBuildingFuncId(r.objectId);
        _isoEditMode2->SetBuildingStorage(r.objectId, _createObjectIds.second, -1, true);
    }
    CreateLock = false;
    if (onDrag) onDrag();
}

// ---- edit mode 2 ----

void IsoEditController::InitEditMode2(const std::vector<WarehouseEntry>& storage) {
    if (!_isoEditMode2) _isoEditMode2 = CreateIsoEditMode2();
    // Without an attached world controller the session is taken as outdoor. An existing edit mode
    // 2 object is reused and initialised again with the new storage.
    const bool outdoor = _attached == nullptr || _attached->CurMainWorld();
    _isoEditMode2->Init(outdoor, storage);
    _editMode2 = true;
}

// Leaves edit mode 2 and erase mode without saving or discarding anything; the cancel and confirm
// functions below decide that.
void IsoEditController::EndEditMode2() {
    if (_isoEditMode2) _isoEditMode2->Dispose();
    _isoEditMode2.reset();
    _editMode2 = _eraseMode = false;
    _createNum = 0;
}

void IsoEditController::ResetChangedBlocks() {
    SceneWorld* world = World();
    if (auto* dynamic = world != nullptr ? dynamic_cast<DynamicWorldData*>(world->WorldData()) : nullptr)
        dynamic->ResetChangeBlock();
}

void IsoEditController::CancelEditMode2() {
    // The selection is closed before the blocks are reset, so the hidden building is shown again
    // first. Storage needs no correction, since its object has just been disposed.
    EndEditMode2();
    UnselectObjects();
    ResetChangedBlocks();
}

void IsoEditController::ConfirmEditMode2() {
    EndEditMode2();
    // Saves in one go the changes that SubmitModifyData only applied while the mode was on.
    if (SceneWorldOperator* op = Operator()) op->ApplyAutoSavePersistentChangeBlockInFrameEnd();
}

// ---- queries ----

uint32_t IsoEditController::GetSelectedObjId() const {
    return _selectedObjects ? Utility::UnpackObjectIdToConfigObjectId(_selectedObjects->data.objectId) : 0;
}

IsoEditController::IdPair IsoEditController::GetStorageItemID() const {
    // In edit mode 2 both ids are 0 even with a building selected.
    if (!_selectedObjects || _editMode2) return {0, 0};
    return {_selectedObjects->data.objectId, _selectedObjects->data.funcInstanceId};
}

std::pair<bool, bool> IsoEditController::GetBuildingRestrictionAtt() const {
    if (!_editObject || _sceneWorldManager == nullptr) return {false, false};
    FmBuildRestrictionAttributesManager* r = _sceneWorldManager->GetFmBuildRestrictionAttributesManager();
    const auto* row =
        r != nullptr ? r->GetAttributes(Utility::UnpackObjectIdToConfigObjectId(_editObject->PadRecord().objectId)) : nullptr;
    if (row == nullptr) return {false, false};
    const bool func = FuncBuildingCondition(_editObject->FuncInstanceId());
    // The first value is for trading, the second for recycling. Both also need the function
    // building to agree, so one refusal there turns both off.
    return {row->Tradable() && func, row->Recyclable() && func};
}

std::tuple<std::string, int32_t, int32_t> IsoEditController::GetBuildingIconPahAndNameID(uint64_t objectId) const {
    FMBuildManager* builds = _sceneWorldManager != nullptr ? _sceneWorldManager->GetFmBuildManager() : nullptr;
    const Farm::FMBuild* row = nullptr;
    // The icon, name and grade come back empty or 0 together when the object has no build row, so
    // callers always get a full tuple.
    if (builds == nullptr || !builds->GetAttributes(Utility::UnpackObjectIdToConfigObjectId(objectId), row) || row == nullptr)
        return {"", 0, 0};
    // A path that would leave the asset folders is shown as no icon.
    return {builds->GetIconPathByObjectId(objectId).value_or(""), row->NameID(), row->Grade()};
}

bool IsoEditController::CheckHouse() const {
    // Tests what stands at the screen centre, whatever is selected; an empty spot gives false.
    const std::optional<InstanceObjData> o = PickBuilding(ScreenCentre());
    return o && Utility::UnpackObjectIdToConfigObjectId(o->data.objectId) == kHouseConfigId;
}

bool IsoEditController::CheckExtend() const {
    SceneWorldOperator* op = Operator();
    const std::optional<int2> cell = ScreenToCell(ScreenCentre());
    // False is returned only when the zone at the screen centre is in the EnableUnLock state. No
    // operator, no cell and no zone there all give true.
    if (op == nullptr || !cell) return true;
    const ForbiddenZoneInstance z = op->GetForbiddenZoneInstance(*cell, false);
    if (z == ForbiddenZoneInstance::InvalidForbiddenZoneInstance) return true;
    return static_cast<ForbiddenZoneState>(z.zone.state) != ForbiddenZoneState::EnableUnLock;
}

std::vector<engine::SkeletonAnimation*> IsoEditController::GetFishingInstance() const {
    SceneWorldOperator* op = Operator();
    // Finds the port by picking at a fixed scene point, so the result is empty when no building is
    // shown there or it has no loaded instance.
    InstanceObject* port = op != nullptr ? op->IsoQtSelect(ObjectBlockType::Build, {kFishingPointX, kFishingPointY, 0}) : nullptr;
    if (port == nullptr || port->Instance() == nullptr) return {};
    return port->Instance()->GetComponentsInChildren<engine::SkeletonAnimation>(true);
}

}  // namespace home
