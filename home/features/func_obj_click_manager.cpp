/*
 * Turns a simple tap into at most one reaction on the home scene. The tap subscription feeds the
 * gesture's position into a chain of checks that ends at the first one that applies: refusals come
 * first, then the unlock switch, custom clicks, a picked building and last the zone under the
 * finger. Custom clicks get the screen position, while building and zone lookups use the world
 * position derived from it. The scene must be set with Init before taps can get past the checks.
 */
#include "home/features/func_obj_click_manager.h"

#include "home/features/func_build_types.h"
#include "home/render/instance_object.h"
#include "home/scene_world/scene_world.h"
#include "home/scene_world/scene_world_operator.h"
#include "home/terrain/terrain_forbidden_zone_data.h"
#include "home/terrain/terrain_forbidden_zone_link_manager.h"
#include "home/world_data/func_data_adapter_manager.h"
#include "home/world_data/utility.h"
#include "home/world_data/world_data.h"
#include "runtime/core/event_manager.h"
#include "runtime/input/skivan.h"
#include "runtime/logging/zb_debug.h"

namespace home {

void FuncObjClickManager::OnEnable() {
    // A handle of 0 means not subscribed, so enabling twice still leaves one subscription and one
    // reaction for each tap.
    if (_tapHandle != 0) return;
    _tapHandle = Core::TouchSystem::Skivan::On_SimpleTap.Add(
        [this](const Core::TouchSystem::Gesture& g) { OnSimpleTap(g); });
}

void FuncObjClickManager::OnDisable() {
    // The handler captures this, so it has to be removed before the component goes. OnDestroy runs
    // this again, and the zeroed handle makes the second run do nothing.
    if (_tapHandle != 0) Core::TouchSystem::Skivan::On_SimpleTap.Remove(_tapHandle);
    _tapHandle = 0;
}

void FuncObjClickManager::OnSimpleTap(const Core::TouchSystem::Gesture& gesture) {
    ZBDebug::Log(Tag, "OnSimpleTap");
    CheckClickFuncObj(gesture.position);
}

void FuncObjClickManager::DebugForceForbiddenZoneUnlock(bool on) { _debugForceForbiddenZoneUnlock = on; }

void FuncObjClickManager::CheckClickFuncObj(engine::Vector2 screenPosition) {
    IFuncObjClickScene* scene = _sceneWorldBehavior;
    // Tolerates a null scene, so a tap before Init falls through to the logged refusal below.
    if (scene != nullptr && scene->PureMode()) return;
    if (_forbiddenClickFuncObj) {
        ZBDebug::Log(Tag, "CheckClickFuncObj__forbiddenClickFuncObj");
        return;
    }
    if (scene == nullptr || scene->SceneWorld() == nullptr) {
        ZBDebug::Log(Tag, "CheckClickFuncObj__sceneWorldBehavior");
        return;
    }
    if (!scene->HasSceneWorldController()) {
        ZBDebug::Log(Tag, "CheckClickFuncObj_sceneWorldManager.SceneWorldController");
        return;
    }
    if (scene->EditModeOrSelection()) {
        ZBDebug::Log(Tag, "CheckClickFuncObj_EditMode");
        return;
    }
    // The scene in front acts: the main world with no room entered, else the room.
    if ((scene->CurRoomId() < 0) != scene->IsMainWorld()) return;
    home::SceneWorld* world = scene->SceneWorld();
    SceneWorldOperator* op = world->Operator();
    if (op == nullptr) return;
    const engine::Vector3 worldPos = scene->ScreenToWorld({screenPosition.x, screenPosition.y, 0});
    // Comes after the refusals, so edit mode or a scene that is not in front still blocks the
    // unlock.
    if (_debugForceForbiddenZoneUnlock) {
        op->ForceForbiddenZoneUnlock(worldPos);
        return;
    }
    FuncDataAdapterManager* adapters = world->WorldData() != nullptr ? world->WorldData()->FuncDataAdapterManager() : nullptr;
    if (adapters != nullptr) {
        ZBDebug::Log(Tag, "CheckClickFuncObj_FuncDataAdapterManager_Start");
        if (adapters->OnCustomClick({screenPosition.x, screenPosition.y, 0})) return;
    }
    if (InstanceObject* picked = op->IsoQtSelect(ObjectBlockType::Build, worldPos)) {
        if (adapters != nullptr) adapters->OnClick(*picked);
        const ObjectData& d = picked->Data().data;
        // Type 0 means no function. A farm field gets the outline too, in addition to its
        // adapter's click.
        if (Utility::UnpackObjectIdToConfigObjectId(d.objectId) == kFarmFieldConfigObjectId ||
            Utility::UnpackFuncId(d.funcInstanceId, FuncUnpackMode::Type).type == 0)
            scene->ReloadBuildingOutLine(*picked);
        return;
    }
    // Reached only when no building was picked, so a building standing in a zone takes the tap.
    const ForbiddenZoneInstance zone = op->GetForbiddenZoneInstance(worldPos, false);
    const auto state = static_cast<ForbiddenZoneState>(zone.zone.state);
    if (zone == ForbiddenZoneInstance::InvalidForbiddenZoneInstance || state == ForbiddenZoneState::Unlock ||
        scene->FriendAccess()) {
        scene->DisposeBuildingOutLine();
        return;
    }
    uint32_t event = 0;
    if (state == ForbiddenZoneState::EnableUnLock) {
        TerrainForbiddenZoneLinkManager* links = world->ForbiddenZoneLinkManager();
        // An unlockable zone can still be held back by the version limit, and then shows the same
        // tip as a locked one.
        event = links != nullptr && links->IsVersionLimit(int2{zone.aabb.x, zone.aabb.y}) ? FeatureEvent::ShowLockedExtendTip
                                                                                         : FeatureEvent::OpenNewHomeExtendView;
    } else if (state == ForbiddenZoneState::Lock) {
        event = FeatureEvent::ShowLockedExtendTip;
    } else {
        scene->DisposeBuildingOutLine();
        return;
    }
    // Only the first slot is filled; the other two go out as empty values, so listeners always get
    // three arguments.
    _eventData[0] = zone.aabb;
    Core::Event::EventManager::Instance()->DispatchEvent(event, _eventData[0], _eventData[1], _eventData[2]);
}

}  // namespace home
