#pragma once
// A new-home scene's facade over the one shared home camera controller: the
// position the scene returns to, its default size and its bounds function,
// applied to the shared controller when the scene becomes active. Once the
// scene is about to be destroyed, applying and bounds changes are ignored,
// since the shared controller outlives the scene. The main-world variant
// follows the camera while it is enabled, so leaving a room comes back to
// where the main world was. Main thread only.

#include <cstdint>
#include <functional>

#include "engine/component.h"
#include "engine/vector.h"
#include "home/scene_world/iso_scene_slots.h"

namespace home {

class IsometricSceneBase;

class IsoCameraController : public engine::Component {
public:
    static constexpr float CameraZ = -10.0f;

    bool Valid = false;
    float defaultOrthographicSize = 4;
    IIsoBaseCamera* baseCameraController = nullptr;
    std::function<engine::Vector3(engine::Vector3)> BoundsDetection;

    engine::Vector3 CameraPos() const;
    void CameraPos(engine::Vector3 v);
    void SetCameraPos(engine::Vector3 v) { _cameraPos = v; }
    engine::Vector3 RememberedPos() const { return _cameraPos; }
    void SyncCameraPosition();
    float OrthographicSize() const;
    void OrthographicSize(float size);
    float DefaultOrthographicSize() const { return defaultOrthographicSize; }
    void DefaultOrthographicSize(float size);
    void SyncCameraOrthographicSize();
    void SetZoom(float min, float max, float flexMin, float flexMax);
    void SyncCameraMaskAndFlags(int mask, engine::CameraClearFlags flags, engine::Color color);
    void ApplyCamController(bool valid);
    void SetBoundsDetection(bool valid);
    bool BaseCamControllerUseNewBoundsDetection() const;
    void SetSceneWorldBehavior(IsometricSceneBase* scene);
    IsometricSceneBase* SceneWorldBehavior() const { return _scene; }
    void RegisterEvent();
    void UnregisterEvent();
    void CancelBuildingSelect();
    void DoMoveByDuration(engine::Vector3 target, float duration, std::function<void()> onComplete,
                          bool stopDragInertia, bool force);
    float DoMoveBySpeed(engine::Vector3 target, float speed, std::function<void()> onComplete, bool stopDragInertia);
    float DoOrthoSize(float size, float duration, std::function<void()> onComplete);
    void ModifyCameraPosByDirection(engine::Vector3 direction, float speed);
    void KillDragInertiaTweener();
    void WillBeDestroyed() { _willBeDestroyed = true; }
    bool IsWillBeDestroyed() const { return _willBeDestroyed; }

    ~IsoCameraController() override;

protected:
    void Awake() override;

    engine::Vector3 _cameraPos{};
    bool _willBeDestroyed = false;
    IsometricSceneBase* _scene = nullptr;
    uint32_t _cancelBuildingSelectObserverId = 0;
};

class MainWorldIsoCameraController final : public IsoCameraController {
public:
    void CameraPosEventCallback(engine::Vector3 position) { _cameraPos = position; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int _listener = 0;
};

}  // namespace home
