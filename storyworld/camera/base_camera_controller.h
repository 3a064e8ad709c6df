#pragma once
// The orthographic camera of the home worlds: one-finger drags pan and leave
// an inertia glide, pinches zoom about the pinch point within hard limits and
// spring back into soft ones, a double tap zooms to the middle of the soft
// range. Each fixed step smooths the real size toward the target size and
// keeps the view inside the world rectangle. Scripts drive it with moves and
// size tweens. The enabled controller is Root. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/color.h"
#include "engine/component.h"
#include "engine/tween.h"
#include "engine/tween_ease.h"
#include "engine/vector.h"
#include "home/scene_world/iso_scene_slots.h"
#include "tables/world_tables.h"

namespace engine {
class Camera;
enum class CameraClearFlags;
}  // namespace engine
namespace config {
class FlatbufferObjManager;
}
namespace Core::TouchSystem {
struct Gesture;
}

namespace storyworld {

enum class CameraMoveEndType : int32_t {
    Nil = 0,
    MoveCameraEnd = 1,
    MoveCameraSetEnd = 2,
    DoMoveAndSetEaseEnd = 3,
    DoMoveEnd = 4,
    OnDrag = 5,
    DragEnd = 6,
    OnPinchEnd = 7,
};

// The one listener of the controller's motions (the story world's render grid).
class ICameraMotion {
public:
    virtual ~ICameraMotion() = default;
    virtual void OnMoveEnd(CameraMoveEndType type) = 0;
    virtual void OnMoveStart(CameraMoveEndType type, std::optional<engine::Vector3> targetPos) = 0;
};

// What the camera asks of the world switcher (installed by it while it lives).
class ICameraWorldGate {
public:
    virtual ~ICameraWorldGate() = default;
    virtual bool NeedCheckCamera() const = 0;
    virtual bool canSetMerinPos() const = 0;
};

struct HomeCameraControllerData {
    float maxZoom = 8.7f;
    float minZoom = 3.7f;
    float flexMaxZoom = 8;
    float flexMinZoom = 4;
    float zoomDuration = 0.25f;
    float inertiaMax = 15;
    float inertiaScaleFactor = 45;
    engine::Vector2 leftBottom{-37, -36};
    engine::Vector2 rightTop{13, 18};
};

class BaseCameraController : public engine::Component, public home::IIsoBaseCamera {
public:
    static constexpr float DefaultZ = -10.0f;
    using OnDragEndDelegate = std::function<void(engine::Vector3)>;
    using OnReTurnCamera = std::function<void()>;
    using PositionListener = std::function<void(engine::Vector3)>;

    // --- settings ---
    float maxZoom = 8.7f;
    float minZoom = 3.7f;
    float flexMaxZoom = 8;
    float flexMinZoom = 4;
    float zoomDuration = 0.25f;
    float inertiaMax = 15;
    float inertiaScaleFactor = 45;
    engine::Vector2 leftBottom{-37, -36};
    engine::Vector2 rightTop{13, 18};
    engine::Camera* homeCamera = nullptr;  // none: the Camera on this object
    float returnCameraSize = 3.5f;
    float returnCameraDuration = 1.5f;
    float DefaultSize = 0;
    int32_t ForbidCameraController = 0;

    // --- statics ---
    static BaseCameraController* Root();
    static inline bool isStart = false;
    static inline bool EnableLog = false;
    static inline OnReTurnCamera onReTurnCameraStart;
    static inline OnReTurnCamera onReTurnCameraEnd;
    static inline ICameraWorldGate* worldGate = nullptr;
    // The story world's recorded camera (x, y, size) of a furniture id.
    static inline std::function<std::optional<std::vector<float>>(int64_t)> fidCameraPos;
    // The gift service's preview camera (x, y, size) of a reward furniture; none when unknown.
    static inline std::function<std::optional<std::vector<float>>(int32_t)> previewCameraPos;
    // The table cache the camera map is read from (default: the shared one).
    static inline config::FlatbufferObjManager* tables = nullptr;
    // The run's tablet decision (the UI layer installs PadCheck's); without
    // one, the screen's width over height below 1.77.
    static inline std::function<bool()> isTablet;
    static float getDefaultZ() { return DefaultZ; }

    // --- set-up ---
    void InitCamera(int32_t worldId, bool isBranchRoom);
    void LoadData();
    bool HasCameraMap() const { return _cameraMapLoaded; }

    HomeCameraControllerData getCameraData() const;
    // The camera it drives (homeCamera, else the one on its object).
    engine::Camera* HomeCamera() const { return Cam(); }
    void applyData(const HomeCameraControllerData& d);

    void pauseCameraController() override { ForbidCameraController = 1; }
    void resumeCameraController() override { ForbidCameraController = 0; }
    bool canCameraController() const override { return ForbidCameraController < 1; }

    void UseNewBoundsDetection(std::function<engine::Vector3(engine::Vector3)> fn) override { boundsDetection = std::move(fn); }
    void ResumeBoundsDetection() override { boundsDetection = nullptr; }
    bool UseBoundsDetection() const override { return static_cast<bool>(boundsDetection); }
    void SyncCameraMaskAndFlags(int mask, engine::CameraClearFlags clearFlags, engine::Color color) override;

    // --- position ---
    engine::Vector3 CameraPos() const override;
    void CameraPos(engine::Vector3 v) override;
    void setPosition(float x, float y);
    void SetCameraPosition(engine::Vector3 v);
    void SetCameraPositionToMerinPos(engine::Vector3 pos);
    void ModifyCameraPosByDirection(engine::Vector3 dir, float speed) override;
    void lerpPosition(engine::Vector3 position, engine::Vector3 target, float t);
    engine::Vector3 GetCurCameraPos() const { return CameraPos(); }

    // --- size ---
    float CameraOrthographicSize() const override { return _cameraOrthographicSize; }
    float GetCurCameraSize() const { return _cameraOrthographicSize; }
    float RealSize() const;
    void setOrthographicSize(float size) { _cameraOrthographicSize = size; }
    void SetCamOrthographicSize(float size);
    void SetCameraOrthographicSize(float size) override { setOrthographicSize(size); }
    void SetZoomLimits(float min, float max, float flexMin, float flexMax) override {
        minZoom = min;
        maxZoom = max;
        flexMinZoom = flexMin;
        flexMaxZoom = flexMax;
    }
    void setOrthographicSizeNotInHome(float size) { SetCamOrthographicSize(size); }
    float getZoomRatio() const { return DefaultSize / _cameraOrthographicSize; }

    // --- scripted moves ---
    void MoveCamera(engine::Vector3 endPos, float endSize, float time, engine::Ease ease, std::function<void()> completeCallback);
    void MoveCamera(engine::Vector3 position, float time, std::function<void()> callback);
    void doMove(engine::Vector3 newPosition, float duration, std::function<void()> callback, bool killDrag) override;
    void doMoveAndSetEase(engine::Vector3 target, float duration, engine::Ease ease);
    void moveCameraSizeTo(float endSize, float duration, engine::Ease ease, OnReTurnCamera onReTurnCamera);
    void moveCameraSizeNotInHome(float endSize, float duration, engine::Ease ease);
    float DoOrthoSize(float newSize, float duration, engine::Ease ease, std::function<void()> callback) override;
    void doOrthoSizeAndSetEase(float endSize, float duration, engine::Ease ease);
    void ReturnDefaultCamera();
    void MoveToBeforeCameraSize(float size) { moveCameraSizeNotInHome(size, 0.5f, engine::Ease::Linear); }
    bool MoveToFurnitureIdPos(int64_t fid);
    void MoveToPreviewPos(int32_t rewardFurnitureId, std::function<void()> moveFinish);
    void ApplyReturnCamera();
    void KillDragInertiaTweener() override;
    void KillExternalZoomTweener();
    void KillAllTweens() override;
    void ChangeDragInertiaTweener(engine::Vector3 offset);
    bool IsGliding() const { return static_cast<bool>(_dragInertiaTweener); }
    bool IsPinching() const { return _isPinching; }
    bool IsResizing() const { return _isResize; }

    // --- listeners ---
    ICameraMotion* CameraMotion() const { return _cameraMotion; }
    void CameraMotion(ICameraMotion* m) { _cameraMotion = m; }
    int AddCameraPosEventCallback(PositionListener fn) override;
    void RemoveCameraPosEventCallback(int id) override;
    int AddOnDragEndDelegate(OnDragEndDelegate fn);
    void RemoveOnDragEndDelegate(int id);
    void LogFunc(const std::function<std::string()>& builder) const;

    // --- gestures (public for the touch system and tests) ---
    void On_TouchStart(const Core::TouchSystem::Gesture& g);
    void On_DragStart(const Core::TouchSystem::Gesture& g);
    void On_Drag(const Core::TouchSystem::Gesture& g);
    void On_DragEnd(const Core::TouchSystem::Gesture& g);
    void On_Pinch(const Core::TouchSystem::Gesture& g);
    void On_PinchEnd(const Core::TouchSystem::Gesture& g);
    void OnDoubleTap(const Core::TouchSystem::Gesture& g);

    // One fixed step of dt seconds (FixedUpdate calls it with the engine's step).
    void FixedStep(float dt, float unscaledDt);
    // Keeps the view in the rectangle (while the switcher asks for it).
    void UpdateCamera();

    std::function<engine::Vector3(engine::Vector3)> boundsDetection;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    virtual void SubscribeEvent();
    virtual void UnsubscribeEvent();

private:
    engine::Camera* Cam() const;
    engine::Vector3 ScreenToWorld(float x, float y) const;
    engine::Vector3 DragStep(const Core::TouchSystem::Gesture& g) const;
    void MotionStart(CameraMoveEndType t, std::optional<engine::Vector3> target);
    void MotionEnd(CameraMoveEndType t);
    std::shared_ptr<engine::Tweener<float>> SizeTween(float endSize, float duration, engine::Ease ease, bool manual);
    std::shared_ptr<engine::Tweener<engine::Vector3>> PosTween(engine::Vector3 end, float duration);

    float _cameraZ = DefaultZ;
    float _cameraOrthographicSize = 4;
    float _enterEndSize = 0;
    engine::Vector3 _cameraLeftBottom{};
    engine::Vector3 _cameraRightTop{};
    bool _isPinching = false;
    float _onPinchStartFingerDistance = 0;
    float _onPinchStartOrthographicSize = 0;
    engine::Vector3 _onPinchStartPos{};
    engine::Vector3 _onPinchStartCameraPos{};
    bool _isResize = false;
    float _ownSize = 5;  // without a camera

    engine::TweenPtr _moveTweener, _dragInertiaTweener, _doMoveTweener, _resizeTweener, _notHomeSizeTweener, _pinchZoomTweener;
    std::vector<std::pair<int, PositionListener>> _posListeners;
    std::vector<std::pair<int, OnDragEndDelegate>> _dragEndListeners;
    int _nextListener = 1;
    ICameraMotion* _cameraMotion = nullptr;
    std::optional<tables::CameraMapTable> _cameraMapTable;
    bool _cameraMapLoaded = false;
    std::vector<int> _subscriptions;
};

}  // namespace storyworld
