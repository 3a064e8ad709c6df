/*
 * Adds camera bounds, taps on function buildings and locked-zone links to the shared scene base.
 * InitCamera installs BoundsDetection as the camera controller's callback; InitSubSystem connects
 * the click router and lends the link manager to the world, and Dispose undoes both. The two tap
 * setters take effect only between InitSubSystem and Dispose.
 */
#include "home/scene_world/scene_world_behavior.h"

#include "home/features/scene_func_obj_click_scene.h"
#include "home/render/world_renderer.h"
#include "home/scene_world/iso_camera_controller.h"
#include "home/scene_world/scene_world_manager.h"
#include "home/terrain/terrain_forbidden_zone_link_manager.h"
#include "runtime/core/singleton.h"

namespace home {

SceneWorldBehavior::SceneWorldBehavior() = default;
SceneWorldBehavior::~SceneWorldBehavior() { Dispose(); }

void SceneWorldBehavior::Awake() {
    if (CameraController != nullptr) CameraController->SetEnabled(false);
}

bool SceneWorldBehavior::InitCamera(bool needSetZoom) {
    if (!IsometricSceneBase::InitCamera(needSetZoom)) return false;
    CameraController->BoundsDetection = [this](engine::Vector3 t) { return BoundsDetection(t); };
    CameraController->SetBoundsDetection(FriendAccess());
    // A home started in a room (the main world then takes no zoom) has never
    // shown its main world, whose camera has no place of its own: leaving the
    // room comes back to the begin point, where the world's data streams, not
    // to the camera's position at wake.
    if (!needSetZoom && _dynamicSceneWorld && _dynamicSceneWorld->Renderer() != nullptr)
        CameraController->SetCameraPos(_dynamicSceneWorld->Renderer()->LogicPosToScreenPos(_beginPoint));
    return true;
}

void SceneWorldBehavior::InitSubSystem() {
    IsometricSceneBase::InitSubSystem();
    // Taps reach the function buildings through the scene's own click router.
    FuncObjClickManager* router = gameObject()->GetComponent<FuncObjClickManager>();
    // A router already on the object is reused, so a repeated set-up does not add a second one.
    if (router == nullptr) router = gameObject()->AddComponent<FuncObjClickManager>();
    _router = router;
    // The click scene is kept through Dispose, which only detaches the router from it, so a later
    // set-up uses the same one.
    if (!_clickScene)
        _clickScene = std::make_unique<SceneFuncObjClickScene>(*Global::Singleton::GetInstance<SceneWorldManager>(), this);
    router->Init(_clickScene.get());
    router->SetForbiddenClick(_forbiddenClick);
    _clickRouter = true;
    _terrainForbiddenZoneLinkManager = std::make_unique<TerrainForbiddenZoneLinkManager>();
    if (_dynamicSceneWorld && _dynamicSceneWorld->WorldData() != nullptr && _worldSetting) {
        // Zones the server holds unlocked make their neighbours buyable from the start.
        const SceneWorldManager& manager = *Global::Singleton::GetInstance<SceneWorldManager>();
        // The callback keeps a reference to the manager, which must outlive its use. The world is
        // handed the links only after they are initialised.
        _terrainForbiddenZoneLinkManager->Init(
            _dynamicSceneWorld->WorldData()->WorldID(), *_worldSetting,
            [&manager](int32_t worldId, uint64_t blockId) { return manager.GetServerBlockBytes(worldId, blockId); });
        _dynamicSceneWorld->SetupTerrainForbiddenZoneLinkManager(_terrainForbiddenZoneLinkManager.get());
    }
}

void SceneWorldBehavior::UpdateViewPosition() { IsometricSceneBase::UpdateViewPosition(); }

void SceneWorldBehavior::Dispose() {
    // The world holds a bare pointer to the links, so it has to let go before they are destroyed
    // below.
    if (_dynamicSceneWorld) _dynamicSceneWorld->SetupTerrainForbiddenZoneLinkManager(nullptr);
    IsometricSceneBase::Dispose();
    if (_terrainForbiddenZoneLinkManager) _terrainForbiddenZoneLinkManager->Dispose();
    _terrainForbiddenZoneLinkManager.reset();
    // The router is detached, not removed: the component stays on its object, where InitSubSystem
    // can find it again.
    if (FuncObjClickManager* router = _router.get()) router->Init(nullptr);
    _router = nullptr;
    _clickRouter = false;
}

// Moves the target just far enough to bring the view back inside the area. With an area from 0 to
// 100 and a view reaching 10 to each side, a target at 95 has its far edge at 105 and moves to 90;
// a target at 4 has its near edge at -6 and moves to 10.
engine::Vector3 SceneWorldBehavior::BoundsDetection(engine::Vector3 t) const {
    if (_willBeDestroyed || !_dynamicSceneWorld || _dynamicSceneWorld->Renderer() == nullptr || !_worldSetting) return t;
    const WorldRenderer& r = *_dynamicSceneWorld->Renderer();
    const float2 p = r.ScreenPosToLogicPos(t);
    const int4 view = r.GetViewLogicSize();
    // The view size holds offsets from the camera's position, so adding the position gives the
    // view's edges.
    const float vMinX = p.x + static_cast<float>(view.x), vMinY = p.y + static_cast<float>(view.y);
    const float vMaxX = p.x + static_cast<float>(view.z), vMaxY = p.y + static_cast<float>(view.w);
    float4 a = _worldSettingData.visitAabb;
    const float dx = a.z - a.x, dy = a.w - a.y;
    // An area whose diagonal is 0.01 or less counts as not set. A world range of 99 by 99 then
    // gives an area from 0 to 100.
    if (dx * dx + dy * dy <= 0.0001f) {
        const int2 range = _worldSetting->WorldRange();
        a = {0, 0, static_cast<float>(range.x + 1), static_cast<float>(range.y + 1)};
    }
    auto shift = [](float aMin, float aMax, float vMin, float vMax) {
        // The low edge is tested first and wins when the view sticks out at both ends: for an area
        // of 0 to 10, a view of -5 to 15 is shifted by 5.
        const float low = aMin - vMin;
        if (low >= 0) return low;
        const float high = vMax - aMax;
        return high > 0 ? -high : 0.0f;
    };
    const float2 moved{p.x + shift(a.x, a.z, vMinX, vMaxX), p.y + shift(a.y, a.w, vMinY, vMaxY)};
    engine::Vector3 out = r.LogicPosToScreenPos(moved);
    // The logic position has only x and y, so the depth is taken from the target.
    out.z = t.z;
    return out;
}

void SceneWorldBehavior::SetForbiddenClick(bool v) {
    if (!_clickRouter) return;
    _forbiddenClick = v;
    if (FuncObjClickManager* router = ClickRouter()) router->SetForbiddenClick(v);
}

void SceneWorldBehavior::DebugForceForbiddenZoneUnlock(bool v) {
    if (!_clickRouter) return;
    _debugForceUnlock = v;
    if (FuncObjClickManager* router = ClickRouter()) router->DebugForceForbiddenZoneUnlock(v);
}

}  // namespace home
