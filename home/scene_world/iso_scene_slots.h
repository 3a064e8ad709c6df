#pragma once
// What the new home's scenes ask of the shared home camera controller and
// of the world switcher. Both live in the story world, above this layer, and
// implement these slots; the switcher makes itself the current one while it
// is alive. Main thread only.

#include <functional>

#include "engine/camera.h"
#include "engine/color.h"
#include "engine/tween_ease.h"
#include "engine/vector.h"
#include "home/world_data/math_types.h"

namespace home {

class IIsoBaseCamera {
public:
    using PositionListener = std::function<void(engine::Vector3)>;
    virtual ~IIsoBaseCamera() = default;

    virtual engine::Vector3 CameraPos() const = 0;
    // Passes the custom bounds function (when set) and the position listeners.
    virtual void CameraPos(engine::Vector3 v) = 0;
    virtual float CameraOrthographicSize() const = 0;
    // The current size, the one the controller eases the camera to each
    // fixed step (not the camera's own size, which that step would undo).
    virtual void SetCameraOrthographicSize(float size) = 0;
    virtual void SetZoomLimits(float minZoom, float maxZoom, float flexMinZoom, float flexMaxZoom) = 0;
    virtual void pauseCameraController() = 0;
    virtual void resumeCameraController() = 0;
    virtual bool canCameraController() const = 0;
    virtual void UseNewBoundsDetection(std::function<engine::Vector3(engine::Vector3)> fn) = 0;
    virtual void ResumeBoundsDetection() = 0;
    virtual bool UseBoundsDetection() const = 0;
    virtual void SyncCameraMaskAndFlags(int mask, engine::CameraClearFlags clearFlags, engine::Color color) = 0;
    virtual void KillDragInertiaTweener() = 0;
    virtual void KillAllTweens() = 0;
    virtual int AddCameraPosEventCallback(PositionListener fn) = 0;
    virtual void RemoveCameraPosEventCallback(int id) = 0;
    virtual void doMove(engine::Vector3 newPosition, float duration, std::function<void()> callback, bool killDrag) = 0;
    virtual float DoOrthoSize(float newSize, float duration, engine::Ease ease, std::function<void()> callback) = 0;
    virtual void ModifyCameraPosByDirection(engine::Vector3 dir, float speed) = 0;
};

class IIsoWorldSwitcher {
public:
    virtual ~IIsoWorldSwitcher() = default;
    virtual IIsoBaseCamera* BaseCamera() const = 0;
    virtual engine::Camera* HomeCamera() const = 0;
    // While true the switcher watches the view centre for world changes.
    virtual void NeedCheckCamera(bool v) = 0;
    virtual void ResetRoomId() = 0;
};

// The live switcher, or none.
IIsoWorldSwitcher* CurrentIsoWorldSwitcher();
void SetCurrentIsoWorldSwitcher(IIsoWorldSwitcher* switcher);

}  // namespace home
