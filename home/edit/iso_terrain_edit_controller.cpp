/*
 * Runs a terrain edit from touches: BeginEdit picks a handler that changes the terrain and, for
 * some kinds, a scope that decides what each touched cell means. Touches become grid cells, are
 * checked by the world operator and the handler, and then go through the scope to the handler.
 * Handlers and scopes are kept in maps and reused by later edits, while _handler and _scope only
 * point at the ones in use. Init must come before any edit, Update has to be called regularly
 * during one, and Dispose drops the subscriptions and all kept objects.
 */
#include "home/edit/iso_terrain_edit_controller.h"

#include "home/edit/iso_terrain_edit_scope_asset.h"

#include <algorithm>

#include "engine/camera.h"
#include "engine/screen.h"
#include "home/edit/iso_edit_controller.h"
#include "home/edit/iso_terrain_edit_handlers.h"
#include "home/render/world_renderer.h"
#include "home/scene_world/iso_camera_controller.h"
#include "home/scene_world/isometric_scene_base.h"
#include "home/scene_world/scene_world.h"
#include "home/scene_world/scene_world_manager.h"
#include "home/scene_world/scene_world_operator.h"
#include "home/world_data/utility.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/singleton.h"
#include "runtime/input/skivan.h"

namespace home {

namespace {
using Core::TouchSystem::EvtType;
using Core::TouchSystem::Skivan;
constexpr uint8_t kTerrainEditTypeDigit = 2;
constexpr int32_t kTerrainEditSurfaceKind = 1000, kTerrainEditRoadKind = 2000, kTerrainEditFloorKind = 3000;
}  // namespace

void IsoTerrainEditController::Init(IsoCameraController* camera, IsometricSceneBase* scene, IsoEditController* objectEdit) {
    _camera = camera;
    _scene = scene;
    _objectEdit = objectEdit;
    _manager = Global::Singleton::GetInstance<SceneWorldManager>().get();
    // Lets Init be called again without each touch being handled twice.
    Unsubscribe();
    Subscribe();
}

void IsoTerrainEditController::Subscribe() {
    auto bind = [&](EvtType t, void (IsoTerrainEditController::*fn)(const Gesture&)) {
        // The callback captures this, so the handle is kept with its event type for Unsubscribe to
        // remove it before the controller goes away.
        _handles.emplace_back(t, Skivan::EventOf(t).Add([this, fn](const Gesture& g) { (this->*fn)(g); }));
    };
    bind(EvtType::On_TouchStart, &IsoTerrainEditController::OnTouchStart);
    bind(EvtType::On_TouchEnd, &IsoTerrainEditController::OnTouchEnd);
    bind(EvtType::On_Drag, &IsoTerrainEditController::OnDrag);
}

void IsoTerrainEditController::Unsubscribe() {
    for (auto& [t, h] : _handles) Skivan::EventOf(t).Remove(h);
    _handles.clear();
}

void IsoTerrainEditController::Dispose() {
    // Comes first so that no touch reaches a handler or scope that is being disposed.
    Unsubscribe();
    for (auto& [k, h] : _handlers)
        if (h) h->Dispose();
    for (auto& [k, s] : _scopes)
        if (s) s->Dispose();
    _handlers.clear();
    _scopes.clear();
    // Both pointed into the maps just cleared.
    _handler = nullptr;
    _scope = nullptr;
    _camera = nullptr;
    _scene = nullptr;
    _objectEdit = nullptr;
    _manager = nullptr;
    isEditing = isPlacing = false;
}

void IsoTerrainEditController::ApplyCamera(bool valid) {
    if (_camera != nullptr) _camera->ApplyCamController(valid);
}

// Returns false, with nothing changed, while another edit runs or when the id is not of the
// terrain type. A true result does not promise a handler: a kind that is neither road, floor nor
// surface starts an edit whose touches change nothing.
bool IsoTerrainEditController::BeginEdit(uint64_t objectId) {
    if (isEditing) return false;
    const ObjectUnpackData d = Utility::UnpackObjectId(
        objectId, ObjectUnpackMode::Type | ObjectUnpackMode::ObjectType | ObjectUnpackMode::ObjectId);
    if (d.typeId != kTerrainEditTypeDigit) return false;
    isEditing = true;
    isPlacing = false;
    // Object editing is held off until EndEdit makes the matching call with false.
    if (_objectEdit != nullptr) _objectEdit->DisActive(true);
    targetObjectID = objectId;
    // Also read by ScreenToCell, which snaps cells only for the Road type.
    targetTerrainTypeID = TerrainRoadBuilder::ConvertToRoadTypeID(static_cast<int32_t>(d.objectTypeId));
    const int32_t kind = static_cast<int32_t>(d.objectTypeId);
    // Road kinds are the road configuration's: the base kinds and those it maps to roads or floors.
    const bool road = kind == kTerrainEditRoadKind || targetTerrainTypeID == TerrainTypeID::Road;
    const bool floor = kind == kTerrainEditFloorKind || targetTerrainTypeID == TerrainTypeID::Floor;
    auto found = _handlers.find(kind);
    if (found == _handlers.end()) {
        std::unique_ptr<IIsoTerrainEditHandler> h;
        if (road || floor) h = std::make_unique<IsoTerrainRoadEditHandler>();
        if (kind == kTerrainEditSurfaceKind) h = std::make_unique<IsoTerrainSurfaceEditHandler>();
        // A kind without a handler is stored as null, so the look-up finds it next time and the
        // null checks below apply.
        found = _handlers.emplace(kind, std::move(h)).first;
    }
    _handler = found->second.get();
    if (_handler != nullptr) {
        _handler->Init(_manager, _camera, _scene);
        _handler->BeginEdit(objectId);
    }
    _scope = nullptr;
    // A key of -1 means no scope, as for floors; their cells go straight to the handler.
    int32_t key = -1, size = 0;
    if (kind == kTerrainEditSurfaceKind) key = 0, size = 1;
    // A road with asset id 1 gets key 1, the demolition scope; other roads get key 0. Both cover 2
    // by 2 cells.
    if (road && !floor) key = d.objectAssetId == 1 ? 1 : 0, size = 2;
    if (key >= 0) {
        // Surfaces and ordinary roads share the scope under key 0, which is why the size is set
        // again at each start.
        auto& slot = _scopes[key];
        if (!slot) {
            std::unique_ptr<IsoTerrainSurafceEditScopeHandler> made;
            if (key == 1)
                made = std::make_unique<IsoTerrainRoadDemolitionEditScopeHandler>();
            else
                made = std::make_unique<IsoTerrainSurafceEditScopeHandler>();
            // The overlay's look comes from content, read once.
            if (!_scopeAsset) _scopeAsset = IsoTerrainEditScopeAsset::Load();
            made->SetAsset(_scopeAsset);
            slot = std::move(made);
        }
        _scope = slot.get();
        _scope->Init(_manager, _camera, _scene);
        _scope->SetSize({size, size});
        _scope->BeginEdit();
    }
    return true;
}

void IsoTerrainEditController::EndEdit(bool confirm) {
    if (!isEditing) return;
    // Cleared before the calls below, so a repeated EndEdit returns at once.
    isEditing = isPlacing = false;
    if (_objectEdit != nullptr) _objectEdit->DisActive(false);
    if (_scope != nullptr) {
        // The batch has to be read before the scope ends, and handed over while the handler's edit
        // is still open.
        const std::optional<std::vector<int2>> batch = _scope->GetBatchLogicGrids();
        if (batch && !batch->empty() && _handler != nullptr) _handler->BatchProcessEdit(*batch);
        _scope->EndEdit();
        _scope = nullptr;
    }
    if (_handler != nullptr) {
        _handler->EndEdit(confirm);
        _handler = nullptr;
    }
    // A touch still placing may have left the camera control off.
    ApplyCamera(true);
}

// Turns a screen point into a logic grid cell by way of the world and logic positions. Gives none
// when the scene, its world, renderer, camera or settings are absent, and callers then treat the
// point as not editable.
std::optional<int2> IsoTerrainEditController::ScreenToCell(engine::Vector2 screen) const {
    SceneWorld* world = _scene != nullptr ? _scene->DynamicWorld() : nullptr;
    engine::Camera* cam = _scene != nullptr ? _scene->camera() : nullptr;
    if (world == nullptr || world->Renderer() == nullptr || cam == nullptr || _scene->Setting() == nullptr) return std::nullopt;
    engine::Vector3 w = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
    w.z = 0;
    int2 cell = _scene->Setting()->LogicPosToLogicGrid(world->Renderer()->ScreenPosToLogicPos(w));
    if (targetTerrainTypeID == TerrainTypeID::Road && world->Renderer()->RoadBuilder() != nullptr) {
        // At least 1, since the size is a divisor below.
        const int32_t s = std::max(1, world->Renderer()->RoadBuilder()->GetRoadSize(TerrainRoadMainType::Road));
        // Snaps to the road piece's first cell: with a size of 2, cell {5, 7} becomes {4, 6}.
        cell = {(cell.x / s) * s, (cell.y / s) * s};
    }
    return cell;
}

// The first point decides what the whole touch does. On an editable cell it places until the
// finger lifts; elsewhere it is left to the camera, and OnDrag ignores it even if it later crosses
// editable cells.
void IsoTerrainEditController::OnTouchStart(const Gesture& g) {
    if (!isEditing) return;
    const std::optional<int2> cell = ScreenToCell(g.position);
    SceneWorldOperator* op = _scene != nullptr ? _scene->DynamicWorldOperator() : nullptr;
    if (!cell || op == nullptr || op->CheckValidityOfEditing4Terrain(*cell, true) != EditError::None) {
        ApplyCamera(true);  // this touch moves the camera
        return;
    }
    isPlacing = true;
    ApplyCamera(false);
    // Kept for Update, which checks it against the screen edges even when no new drag arrives.
    _inputPos = {g.position.x, g.position.y, 0};
    ProcessTouchPoint(g.position);
}

void IsoTerrainEditController::OnDrag(const Gesture& g) {
    if (!isEditing || !isPlacing) return;
    _inputPos = {g.position.x, g.position.y, 0};
    ProcessTouchPoint(g.position);
}

void IsoTerrainEditController::OnTouchEnd(const Gesture&) {
    if (!isEditing) return;
    if (isPlacing) {
        ApplyCamera(true);
        isPlacing = false;
    } else {
        ApplyCamera(false);
    }
}

// Tries to edit the cell under one touch point. A refused cell sends an error event and ends this
// point only; placing goes on, so a drag can cross a blocked cell and continue behind it.
void IsoTerrainEditController::ProcessTouchPoint(engine::Vector2 screen) {
    if (_handler == nullptr) return;
    const std::optional<int2> cell = ScreenToCell(screen);
    SceneWorldOperator* op = _scene != nullptr ? _scene->DynamicWorldOperator() : nullptr;
    if (!cell || op == nullptr) return;
    EditError e = op->CheckValidityOfEditing4Terrain(*cell, true);
    // The handler is asked only once the world has accepted the cell, so the error sent is the
    // first one met.
    if (e == EditError::None) e = _handler->CanEdit(*cell);
    if (e != EditError::None) {
        if (auto* bus = Core::Event::EventManager::Instance())
            bus->DispatchEvent(kPlaceTerrainError, targetObjectID, targetTerrainTypeID, e);
        return;
    }
    if (_scope == nullptr) {
        _handler->ProcessEdit(*cell);
        return;
    }
    // The scope may turn the same touch into an edit or an erasure; any other result leaves the
    // terrain as it is.
    switch (_scope->ProcessEdit(*cell)) {
        case TerrainEditScopeResult::Edit:
            _handler->ProcessEdit(*cell);
            break;
        case TerrainEditScopeResult::Erace:
            _handler->ForceEraceEdit(*cell);
            break;
        default:
            break;
    }
}

void IsoTerrainEditController::Update() {
    if (isPlacing && _camera != nullptr) {
        // At least 1, so a screen reporting no size cannot cause a division by zero.
        const float w = static_cast<float>(std::max(1, engine::Screen::width()));
        const float h = static_cast<float>(std::max(1, engine::Screen::height()));
        // The outer tenth on each side pans: on a width of 1000, x 50 gives -1, 500 gives 0 and
        // 950 gives 1. Both axes count, so a corner pans diagonally.
        auto edge = [](float v) { return v < 0.1f ? -1.0f : v > 0.9f ? 1.0f : 0.0f; };
        const engine::Vector3 dir{edge(_inputPos.x / w), edge(_inputPos.y / h), 0};
        if (dir.x != 0 || dir.y != 0) {
            // Placing keeps the camera control off, so it is switched on just for this step and
            // off again, or the finger would drag the camera too.
            ApplyCamera(true);
            _camera->ModifyCameraPosByDirection({dir.x * CameraEdgeMoveSpeed, dir.y * CameraEdgeMoveSpeed, 0}, 1);
            ApplyCamera(false);
        }
    }
    // Runs between touches as well, for as long as the edit lasts.
    if (isEditing && _scope != nullptr) _scope->Update();
}

}  // namespace home
