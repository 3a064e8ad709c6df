/*
 * Relays a scene's camera requests to the shared base camera, holding per scene the position,
 * default size and bounds function to put back when the scene takes the camera over. Awake finds
 * the camera through the current switcher, and the calls that need it become no-ops or return zero
 * values while there is none. Binding a scene also registers an event observer that ends the
 * scene's building outline. The main-world subclass refreshes the remembered position from a
 * camera listener held between OnEnable and OnDisable.
 */
#include "home/scene_world/iso_camera_controller.h"

#include <cmath>

#include "home/scene_world/isometric_scene_base.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/game_event_def.h"

namespace home {

namespace {
// The slot is a function-local static, so it exists on first use, whatever the order in which
// globals are initialised.
IIsoWorldSwitcher*& Switcher() {
    static IIsoWorldSwitcher* s = nullptr;
    return s;
}
}  // namespace

IIsoWorldSwitcher* CurrentIsoWorldSwitcher() { return Switcher(); }
void SetCurrentIsoWorldSwitcher(IIsoWorldSwitcher* switcher) { Switcher() = switcher; }

// The observer's callback captures this, so it has to be gone before the object is.
IsoCameraController::~IsoCameraController() { UnregisterEvent(); }

// A base camera assigned beforehand is kept; the switcher is asked only when there is none. The
// position read here is what SyncCameraPosition goes back to until SetCameraPos or a listener
// replaces it.
void IsoCameraController::Awake() {
    if (IIsoWorldSwitcher* s = CurrentIsoWorldSwitcher(); s != nullptr && baseCameraController == nullptr)
        baseCameraController = s->BaseCamera();
    if (baseCameraController != nullptr) _cameraPos = baseCameraController->CameraPos();
}

engine::Vector3 IsoCameraController::CameraPos() const {
    return baseCameraController != nullptr ? baseCameraController->CameraPos() : engine::Vector3{};
}

void IsoCameraController::CameraPos(engine::Vector3 v) {
    if (baseCameraController != nullptr) baseCameraController->CameraPos(v);
}

// Takes x and y from the remembered position but the depth from CameraZ: a remembered {1, 2, 55}
// is handed over as {1, 2, -10}.
void IsoCameraController::SyncCameraPosition() { CameraPos({_cameraPos.x, _cameraPos.y, CameraZ}); }

float IsoCameraController::OrthographicSize() const {
    return baseCameraController != nullptr ? baseCameraController->CameraOrthographicSize() : 0.0f;
}

void IsoCameraController::OrthographicSize(float size) {
    if (baseCameraController != nullptr) baseCameraController->SetCameraOrthographicSize(size);
}

// The default is stored even without a base camera, so a later SyncCameraOrthographicSize can
// still apply it.
void IsoCameraController::DefaultOrthographicSize(float size) {
    defaultOrthographicSize = size;
    OrthographicSize(size);
}

void IsoCameraController::SyncCameraOrthographicSize() { OrthographicSize(defaultOrthographicSize); }

void IsoCameraController::SetZoom(float min, float max, float flexMin, float flexMax) {
    if (baseCameraController != nullptr) baseCameraController->SetZoomLimits(min, max, flexMin, flexMax);
}

void IsoCameraController::SyncCameraMaskAndFlags(int mask, engine::CameraClearFlags flags, engine::Color color) {
    if (baseCameraController != nullptr) baseCameraController->SyncCameraMaskAndFlags(mask, flags, color);
}

// Valid is recorded even with no base camera. Once WillBeDestroyed was called nothing changes,
// Valid included.
void IsoCameraController::ApplyCamController(bool valid) {
    if (_willBeDestroyed) return;
    Valid = valid;
    if (baseCameraController != nullptr) {
        if (valid)
            baseCameraController->resumeCameraController();
        else
            baseCameraController->pauseCameraController();
    }
    SetBoundsDetection(valid);
}

// Without a bounds function, true has the same effect as false: the base camera returns to its own
// detection, so a function left by another scene does not linger.
void IsoCameraController::SetBoundsDetection(bool valid) {
    if (_willBeDestroyed || baseCameraController == nullptr) return;
    if (valid && BoundsDetection)
        baseCameraController->UseNewBoundsDetection(BoundsDetection);
    else
        baseCameraController->ResumeBoundsDetection();
}

bool IsoCameraController::BaseCamControllerUseNewBoundsDetection() const {
    return baseCameraController != nullptr && baseCameraController->UseBoundsDetection();
}

void IsoCameraController::SetSceneWorldBehavior(IsometricSceneBase* scene) {
    _scene = scene;
    RegisterEvent();
}

// Dropping the previous observer first keeps rebinding from stacking callbacks. Id 0 stands for no
// observer.
void IsoCameraController::RegisterEvent() {
    UnregisterEvent();
    _cancelBuildingSelectObserverId = Core::Event::EventManager::Instance()->RegisterObserver(
        static_cast<uint32_t>(Core::Event::GameEventDef::CancelBuildingSelect),
        [this](Core::Event::GameEvent&) { CancelBuildingSelect(); });
}

void IsoCameraController::UnregisterEvent() {
    if (_cancelBuildingSelectObserverId == 0) return;
    Core::Event::EventManager::Instance()->UnRegisterObserver(_cancelBuildingSelectObserverId);
    _cancelBuildingSelectObserverId = 0;
}

void IsoCameraController::CancelBuildingSelect() {
    if (_scene != nullptr) _scene->BuildingOutLineDispose();
}

void IsoCameraController::DoMoveByDuration(engine::Vector3 target, float duration, std::function<void()> onComplete,
                                           bool stopDragInertia, bool) {
    if (baseCameraController != nullptr)
        baseCameraController->doMove(target, duration, std::move(onComplete), stopDragInertia);
}

// Derives the duration from the straight-line distance, depth included, and returns it: an offset
// of {3, 4, 0} at speed 2 is 5 / 2 = 2.5.
float IsoCameraController::DoMoveBySpeed(engine::Vector3 target, float speed, std::function<void()> onComplete,
                                         bool stopDragInertia) {
    const engine::Vector3 p = CameraPos();
    const float dx = target.x - p.x, dy = target.y - p.y, dz = target.z - p.z;
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    // A zero distance is no move whatever the speed.
    const float duration = distance > 0.0f ? distance / speed : 0.0f;
    DoMoveByDuration(target, duration, std::move(onComplete), stopDragInertia, false);
    return duration;
}

float IsoCameraController::DoOrthoSize(float size, float duration, std::function<void()> onComplete) {
    if (baseCameraController == nullptr) return 0.0f;
    return baseCameraController->DoOrthoSize(size, duration, engine::Ease::InOutSine, std::move(onComplete));
}

void IsoCameraController::ModifyCameraPosByDirection(engine::Vector3 direction, float speed) {
    if (baseCameraController != nullptr) baseCameraController->ModifyCameraPosByDirection(direction, speed);
}

void IsoCameraController::KillDragInertiaTweener() {
    if (baseCameraController != nullptr) baseCameraController->KillDragInertiaTweener();
}

// The listener captures this, so it must be removed in OnDisable; the id check keeps a repeated
// enable from adding a second one.
void MainWorldIsoCameraController::OnEnable() {
    if (baseCameraController == nullptr || _listener != 0) return;
    _listener = baseCameraController->AddCameraPosEventCallback([this](engine::Vector3 p) { CameraPosEventCallback(p); });
}

void MainWorldIsoCameraController::OnDisable() {
    if (baseCameraController == nullptr || _listener == 0) return;
    baseCameraController->RemoveCameraPosEventCallback(_listener);
    _listener = 0;
}

}  // namespace home
