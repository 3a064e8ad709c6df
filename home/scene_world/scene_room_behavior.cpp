/*
 * Applies one row of the room camera table to the camera and the streaming when a room is entered,
 * and keeps the camera inside that room's box. InitSubSystem prepares the table, EnterRoom stores
 * the row's box and hands sound, sea and edit choices back to the caller, and BoundsDetection,
 * hooked to the camera controller by InitCamera, tests later moves against the stored box.
 */
#include "home/scene_world/scene_room_behavior.h"

#include <cmath>

#include "home/edit/iso_world.h"
#include "home/format/home_formats_generated.h"
#include "home/scene_world/iso_camera_controller.h"

namespace home {

// The base destructor could no longer reach this class's Dispose through a virtual call, so it is
// called here.
SceneRoomBehavior::~SceneRoomBehavior() { Dispose(); }

bool SceneRoomBehavior::InitCamera(bool needSetZoom) {
    if (!IsometricSceneBase::InitCamera(needSetZoom)) return false;
    // The callback holds a bare this, so it must not be called once the scene is gone.
    CameraController->BoundsDetection = [this](engine::Vector3 t) { return BoundsDetection(t); };
    return true;
}

void SceneRoomBehavior::InitSubSystem() {
    IsometricSceneBase::InitSubSystem();
    _roomCameraRestrictionManager = std::make_unique<RoomCameraRestrictionManager>();
    _roomCameraRestrictionManager->Init(worldId);
}

void SceneRoomBehavior::Dispose() {
    IsometricSceneBase::Dispose();
    if (_roomCameraRestrictionManager) _roomCameraRestrictionManager->Dispose();
    _roomCameraRestrictionManager.reset();
}

RoomEnterResult SceneRoomBehavior::EnterRoom(int32_t roomId) {
    RoomEnterResult out;
    const IsometricEngine::RoomCameraRestrictionData* row =
        _roomCameraRestrictionManager ? _roomCameraRestrictionManager->Get(roomId) : nullptr;
    // Without a row or its box nothing is changed, and the caller gets the defaults: no music, no
    // ambient sound, no sea, editing allowed.
    if (row == nullptr || row->Aabb() == nullptr) return out;
    const engine::Vector3 cameraNow = CameraController != nullptr ? CameraController->CameraPos() : engine::Vector3{};
    if (const auto* b = row->BeginPoint(); b != nullptr && _isoWorld != nullptr) {
        const engine::Vector2 s = _isoWorld->IsoToScreen({b->X(), b->Y(), 0});
        _curRoomBeginPos = {s.x, s.y, cameraNow.z};
    }
    const auto* a = row->Aabb();
    // The order is min x, min y, max x, max y, as BoundsDetection reads it.
    _curRoomAABB = {a->X(), a->Y(), a->Z(), a->W()};
    if (CameraController != nullptr) {
        CameraController->SetCameraPos(_curRoomBeginPos);
        const float zoom = row->DefaultZoom();
        CameraController->DefaultOrthographicSize(zoom == 0 || std::isnan(zoom) ? _worldSettingData.defaultZoom : zoom);
        if (const auto* z = row->MinmaxZoom(); z != nullptr) {
            // A range of all zeros leaves the controller's present zoom limits; only a row with no
            // range at all takes the world's.
            if (z->X() > 0 || z->Y() > 0 || z->Z() > 0 || z->W() > 0) CameraController->SetZoom(z->X(), z->Y(), z->Z(), z->W());
        } else {
            const float4 w = _worldSettingData.minmaxZoom;
            CameraController->SetZoom(w.x, w.y, w.z, w.w);
        }
    }
    WorldData* data = _dynamicSceneWorld ? _dynamicSceneWorld->WorldData() : nullptr;
    if (data != nullptr) {
        // Zero means not given, and each size falls back on its own: a row with 0 and 40 in a
        // world with 30 and 50 gives 30 and 40.
        const int32_t load = row->StreamLoadHalfSize() != 0 ? row->StreamLoadHalfSize() : _worldSettingData.streamLoadHalfSize;
        const int32_t unload =
            row->StreamUnloadHalfSize() != 0 ? row->StreamUnloadHalfSize() : _worldSettingData.streamUnloadHalfSize;
        data->SetStreamHalfSize(load, unload);
    }
    out.music = row->BackgroundMusic() >= 1 ? row->BackgroundMusic() : _worldSettingData.DefaultBackgroundMusic;
    out.ambient = row->AmbientSound() >= 1 ? row->AmbientSound() : _worldSettingData.DefaultAmbientSound;
    out.sea = row->SupportSea();
    out.edit = row->SupportIsoEdit();
    if (data != nullptr && CameraController != nullptr) {
        const engine::Vector3 p = CameraController->CameraPos();
        data->SetCenterPoint({p.x, p.y}, CameraController->OrthographicSize());
        data->UpdateCenterPoint();
        // The ready flag stays up once raised, so without this the previous room's readiness would
        // stand for the new one.
        _dynamicSceneWorld->ResetWorldReadyState();
        data->ResetWorldBlockInitReady();
        if (_dynamicSceneWorld->Renderer() != nullptr) _dynamicSceneWorld->Renderer()->ResetStartUpState();
    }
    return out;
}

// Accepts a target inside the box, edges included, and otherwise answers with the camera's present
// position, so a refused move stops instead of sliding along the edge. With a box from 0 to 10, x
// = 10 passes and x = 10.5 does not.
engine::Vector3 SceneRoomBehavior::BoundsDetection(engine::Vector3 t) const {
    if (_willBeDestroyed) return t;
    const float4 r = _curRoomAABB;
    if ((r.z - r.x != 0 || r.w - r.y != 0) && _dynamicSceneWorld && _dynamicSceneWorld->Renderer() != nullptr) {
        const float2 p = _dynamicSceneWorld->Renderer()->ScreenPosToLogicPos(t);
        if (p.x >= r.x && p.x <= r.z && p.y >= r.y && p.y <= r.w) return t;
    }
    return CameraController != nullptr ? CameraController->CameraPos() : t;
}

}  // namespace home
