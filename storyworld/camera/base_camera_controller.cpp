/*
 * Drives the world camera from touch gestures and scripted moves, keeping two sizes apart:
 * _cameraOrthographicSize is the wanted size, RealSize the one in effect. InitCamera fills the
 * zoom and inertia limits from the camera map table; OnEnable hooks up the gesture handlers, which
 * turn drags and pinches into CameraPos calls and new wanted sizes. FixedStep then advances the
 * manual tweens, eases the real size toward the wanted one, measures the visible corners and lets
 * UpdateCamera push the view back inside leftBottom and rightTop. Tween callbacks hold an
 * ObjectRef and check it before they touch the controller.
 */
#include "storyworld/camera/base_camera_controller.h"

#include <algorithm>
#include <cmath>

#include "data/tables/flatbuffer_obj_manager.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/screen.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "runtime/core/event_manager.h"
#include "runtime/input/gesture.h"
#include "runtime/input/skivan.h"
#include "runtime/logging/zb_debug.h"

namespace storyworld {

using engine::Vector3;
using Core::TouchSystem::Gesture;
using Core::TouchSystem::Skivan;

namespace {
constexpr uint32_t kCancelBuildingSelect = 12108;
constexpr float kMinRealSize = 0.01f;

engine::ObjectRef<BaseCameraController>& RootRef() {
    static engine::ObjectRef<BaseCameraController> root;
    return root;
}

// Kills a tween and forgets it (its kill callback may clear the handle too).
void KillHandle(engine::TweenPtr& t) {
    // The handle is emptied before Kill runs, so a kill callback that compares it with its own
    // tween finds no match, and the local pointer keeps the tween alive until Kill returns.
    engine::TweenPtr held = std::move(t);
    t.reset();
    if (held) held->Kill();
}
}  // namespace

BaseCameraController* BaseCameraController::Root() { return RootRef().get(); }

void BaseCameraController::OnEnable() {
    RootRef() = this;
    SubscribeEvent();
}

void BaseCameraController::OnDisable() {
    // Another controller may have been enabled, and become the root, before this one is disabled;
    // the check keeps that newer root in place.
    if (RootRef().get() == this) RootRef() = nullptr;
    UnsubscribeEvent();
}

void BaseCameraController::OnDestroy() {
    UnsubscribeEvent();
    for (engine::TweenPtr* t : {&_moveTweener, &_dragInertiaTweener, &_doMoveTweener, &_resizeTweener, &_notHomeSizeTweener, &_pinchZoomTweener})
        KillHandle(*t);
    // Catches tweens that were given this object as target but are held in no handle, such as
    // those from moveCameraSizeTo and the tweened MoveCamera.
    engine::Tweening::Kill(this);
}

void BaseCameraController::SubscribeEvent() {
    // Dropping earlier subscriptions first keeps a repeated call from running each handler twice
    // per gesture.
    UnsubscribeEvent();
    engine::ObjectRef<BaseCameraController> self(this);
    // Wraps a member handler so that a gesture arriving after the controller is gone finds an
    // empty reference and does nothing.
    auto bind = [self](void (BaseCameraController::*fn)(const Gesture&)) {
        return [self, fn](const Gesture& g) {
            if (BaseCameraController* c = self.get()) (c->*fn)(g);
        };
    };
    // The order here is a contract with UnsubscribeEvent, which picks the event for each id by its
    // index. A new gesture needs an entry in both places and a new count in the size check there.
    _subscriptions = {
        Skivan::On_TouchStart.Add(bind(&BaseCameraController::On_TouchStart)),
        Skivan::On_DragStart.Add(bind(&BaseCameraController::On_DragStart)),
        Skivan::On_Drag.Add(bind(&BaseCameraController::On_Drag)),
        Skivan::On_DragEnd.Add(bind(&BaseCameraController::On_DragEnd)),
        Skivan::On_Pinch.Add(bind(&BaseCameraController::On_Pinch)),
        Skivan::On_PinchEnd.Add(bind(&BaseCameraController::On_PinchEnd)),
        Skivan::On_DoubleTap.Add(bind(&BaseCameraController::OnDoubleTap)),
    };
}

void BaseCameraController::UnsubscribeEvent() {
    // An empty list is the normal case when nothing is subscribed, which makes the call harmless
    // to repeat: OnDisable, OnDestroy and SubscribeEvent can each make it in turn.
    if (_subscriptions.size() != 7) {
        _subscriptions.clear();
        return;
    }
    Skivan::On_TouchStart.Remove(_subscriptions[0]);
    Skivan::On_DragStart.Remove(_subscriptions[1]);
    Skivan::On_Drag.Remove(_subscriptions[2]);
    Skivan::On_DragEnd.Remove(_subscriptions[3]);
    Skivan::On_Pinch.Remove(_subscriptions[4]);
    Skivan::On_PinchEnd.Remove(_subscriptions[5]);
    Skivan::On_DoubleTap.Remove(_subscriptions[6]);
    _subscriptions.clear();
}

// ---- set-up ----

void BaseCameraController::LoadData() {
    _cameraMapLoaded = false;
    _cameraMapTable.emplace(tables ? *tables : config::FlatbufferObjManager::Instance());
    // Without an isTablet hook the aspect ratio decides: 2048 by 1536 gives 1.33 and counts as a
    // pad, while 1920 by 1080 gives about 1.778 and does not. The height test comes first to avoid
    // dividing by zero, and a height of zero counts as no pad.
    bool pad = isTablet ? isTablet()
                        : engine::Screen::height() > 0 &&
                              static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height()) < 1.77f;
    if (!_cameraMapTable->Load(pad)) {
        ZBDebug::LogError("FlatBufferObjManager.GetObject Warning: CameraData/camera_map.bin");
        return;
    }
    _cameraMapLoaded = true;
    for (int32_t id : _cameraMapTable->Duplicates())
        ZBDebug::LogError("BaseCameraController: camera map lists MapID " + std::to_string(id) + " again; the first row is kept");
}

void BaseCameraController::InitCamera(int32_t worldId, bool /*isBranchRoom*/) {
    // FixedStep does nothing while isStart is true, so clearing it here lets the per-step work
    // run.
    isStart = false;
    LoadData();
    // If the table failed to load, the limits keep the values they already have and the camera
    // still gets DefaultSize. If it loaded but has no row for this world, the method leaves early
    // and neither limits nor size change.
    if (_cameraMapLoaded) {
        std::optional<tables::CameraMapSettings> row = _cameraMapTable->Get(worldId);
        if (!row) {
            ZBDebug::LogError("BaseCameraController.InitCamera: no camera map row for world " + std::to_string(worldId));
            return;
        }
        returnCameraSize = row->ReturnCameraSize;
        returnCameraDuration = row->ReturnCameraDuration;
        _enterEndSize = row->EnterEndSize;
        DefaultSize = row->DefaultSize;
        maxZoom = row->MaxZoom;
        minZoom = row->MinZoom;
        flexMaxZoom = row->FlexMaxZoom;
        flexMinZoom = row->FlexMinZoom;
        zoomDuration = row->ZoomDuration;
        inertiaMax = row->InertiaMax;
        inertiaScaleFactor = row->InertiaScaleFactor;
    }
    // The wanted and the real size are set together; with only one of them changed, FixedStep
    // would visibly ease between the two.
    _cameraOrthographicSize = DefaultSize;
    SetCamOrthographicSize(DefaultSize);
}

HomeCameraControllerData BaseCameraController::getCameraData() const {
    // The values are matched to the struct by position, so their order must follow the order of
    // its members.
    return {maxZoom, minZoom, flexMaxZoom, flexMinZoom, zoomDuration, inertiaMax, inertiaScaleFactor, leftBottom, rightTop};
}

// Takes over limits only and moves nothing itself; the new bounds and zoom range show at the next
// UpdateCamera or gesture. The default, enter and return sizes are not part of the data.
void BaseCameraController::applyData(const HomeCameraControllerData& d) {
    maxZoom = d.maxZoom;
    minZoom = d.minZoom;
    flexMaxZoom = d.flexMaxZoom;
    flexMinZoom = d.flexMinZoom;
    zoomDuration = d.zoomDuration;
    inertiaMax = d.inertiaMax;
    inertiaScaleFactor = d.inertiaScaleFactor;
    leftBottom = d.leftBottom;
    rightTop = d.rightTop;
}

void BaseCameraController::SyncCameraMaskAndFlags(int mask, engine::CameraClearFlags clearFlags, engine::Color color) {
    if (engine::Camera* c = Cam()) {
        c->cullingMask = mask;
        c->clearFlags = clearFlags;
        c->backgroundColor = color;
    }
}

// ---- position ----

engine::Camera* BaseCameraController::Cam() const { return homeCamera ? homeCamera : GetComponent<engine::Camera>(); }

Vector3 BaseCameraController::CameraPos() const {
    engine::Camera* c = Cam();
    return c ? c->transform()->position() : transform()->position();
}

// Common path for position changes from gestures, setters and PosTween. boundsDetection may
// replace the position first, then listeners hear the result, and only then does the transform
// move, so a listener that reads CameraPos() still gets the old place. The written z is _cameraZ,
// whatever z the caller passed.
void BaseCameraController::CameraPos(Vector3 v) {
    if (boundsDetection) v = boundsDetection(v);
    // Iterating over a copy lets a listener add or remove listeners during the call without
    // invalidating the loop; such changes count from the next move on.
    auto listeners = _posListeners;
    for (auto& [id, fn] : listeners) fn(v);
    engine::Camera* c = Cam();
    (c ? c->transform() : transform())->SetPosition({v.x, v.y, _cameraZ});
}

void BaseCameraController::setPosition(float x, float y) { CameraPos(Vector3{x, y, _cameraZ}); }

void BaseCameraController::SetCameraPosition(Vector3 v) {
    // A glide still running would write its own position at the next step and undo this one.
    KillDragInertiaTweener();
    CameraPos(Vector3{v.x, v.y, _cameraZ});
}

void BaseCameraController::SetCameraPositionToMerinPos(Vector3 pos) {
    // The glide ends even when worldGate is absent or refuses the move.
    KillDragInertiaTweener();
    if (worldGate && worldGate->canSetMerinPos()) CameraPos(Vector3{pos.x, pos.y, _cameraZ});
}

void BaseCameraController::ModifyCameraPosByDirection(Vector3 dir, float speed) {
    Vector3 p = CameraPos();
    CameraPos(Vector3{p.x + dir.x * speed, p.y + dir.y * speed, _cameraZ});
}

// Starts from the current camera position, not from the first argument, so repeated calls with the
// same t close in by shrinking steps: from 0 toward 10 with t at 0.5, x becomes 5, then 7.5.
void BaseCameraController::lerpPosition(Vector3 /*position*/, Vector3 target, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    Vector3 p = CameraPos();
    CameraPos(Vector3{p.x + (target.x - p.x) * t, p.y + (target.y - p.y) * t, _cameraZ});
}

// ---- size ----

float BaseCameraController::RealSize() const {
    engine::Camera* c = Cam();
    return c ? c->orthographicSize : _ownSize;
}

void BaseCameraController::SetCamOrthographicSize(float size) {
    // The floor keeps a tween or smoothing step from giving the camera a zero or negative size,
    // which an orthographic projection cannot use.
    size = std::max(size, kMinRealSize);
    if (engine::Camera* c = Cam())
        c->orthographicSize = size;
    else
        _ownSize = size;
}

// ---- tweens ----

std::shared_ptr<engine::Tweener<float>> BaseCameraController::SizeTween(float endSize, float duration, engine::Ease ease, bool manual) {
    engine::ObjectRef<BaseCameraController> self(this);
    auto t = engine::Tweening::To<float>([self] { return self ? self->_cameraOrthographicSize : 0.0f; },
                                         [self](float v) {
                                             if (self) self->_cameraOrthographicSize = v;
                                         },
                                         endSize, duration);
    t->SetEase(ease).SetManualUpdate(manual).SetTarget(this);
    return t;
}

// Each step goes through the CameraPos setter, so bounds detection and position listeners apply
// during the move as they do for a drag.
std::shared_ptr<engine::Tweener<Vector3>> BaseCameraController::PosTween(Vector3 end, float duration) {
    engine::ObjectRef<BaseCameraController> self(this);
    auto t = engine::Tweening::To<Vector3>([self] { return self ? self->CameraPos() : Vector3{}; },
                                           [self](Vector3 v) {
                                               if (self) self->CameraPos(v);
                                           },
                                           end, duration);
    t->SetTarget(this);
    return t;
}

void BaseCameraController::MotionStart(CameraMoveEndType t, std::optional<Vector3> target) {
    if (_cameraMotion) _cameraMotion->OnMoveStart(t, target);
}

void BaseCameraController::MotionEnd(CameraMoveEndType t) {
    if (_cameraMotion) _cameraMotion->OnMoveEnd(t);
}

void BaseCameraController::MoveCamera(Vector3 endPos, float endSize, float time, engine::Ease ease, std::function<void()> completeCallback) {
    Vector3 from = CameraPos();
    // When both size and place are already within 0.1 of the goal, the callback runs right away,
    // before this method returns, and _cameraMotion hears neither a start nor an end. Size 5.05
    // with goal 5, at a distance of 0.05, takes this path.
    if (std::fabs(RealSize() - endSize) < 0.1f && Vector3::Distance(from, endPos) < 0.1f) {
        if (completeCallback) completeCallback();
        return;
    }
    engine::ObjectRef<BaseCameraController> self(this);
    auto pos = engine::Tweening::To<Vector3>([self] { return self ? self->CameraPos() : Vector3{}; },
                                             [self](Vector3 v) {
                                                 engine::Camera* c = self ? self->Cam() : nullptr;
                                                 // Writes the transform directly, so boundsDetection
                                                 // and position listeners are not consulted, and z
                                                 // travels to endPos.z instead of being held at
                                                 // _cameraZ.
                                                 if (self) (c ? c->transform() : self->transform())->SetPosition(v);
                                             },
                                             endPos, time);
    pos->SetEase(ease).SetTarget(this);
    // The tween begins at the size on screen, which can differ from the wanted size while
    // FixedStep is still easing toward it.
    float startSize = RealSize();
    auto size = engine::Tweening::To<float>([self](float v) {
        if (self) self->_cameraOrthographicSize = v;
    },
                                            startSize, endSize, time);
    size->SetEase(ease).SetTarget(this);
    // Position and size share one duration, so the size tween alone reports the end of both. The
    // caller's callback runs first and may destroy the controller, hence the check of self after
    // it.
    size->OnComplete([self, cb = std::move(completeCallback)] {
        if (cb) cb();
        if (self) self->MotionEnd(CameraMoveEndType::MoveCameraEnd);
    });
    MotionStart(CameraMoveEndType::MoveCameraEnd, endPos);
}

void BaseCameraController::MoveCamera(Vector3 /*position*/, float /*time*/, std::function<void()> /*callback*/) {
    // The real size jumps at once and the wanted size goes with it, leaving FixedStep no gap to
    // smooth.
    SetCamOrthographicSize(_enterEndSize);
    _cameraOrthographicSize = _enterEndSize;
    MotionStart(CameraMoveEndType::MoveCameraSetEnd, std::nullopt);
    MotionEnd(CameraMoveEndType::MoveCameraSetEnd);
}

void BaseCameraController::doMove(Vector3 newPosition, float duration, std::function<void()> callback, bool killDrag) {
    if (killDrag) KillDragInertiaTweener();
    // Only one of the two scripted moves may drive the position at a time. Killing the old one
    // here lets its kill callback report the end of that move before MotionStart announces the new
    // one.
    KillHandle(_moveTweener);
    KillHandle(_doMoveTweener);
    Vector3 target{newPosition.x, newPosition.y, _cameraZ};
    auto t = PosTween(target, duration);
    engine::ObjectRef<BaseCameraController> self(this);
    t->OnComplete([self, cb = std::move(callback)] {
        if (cb) cb();
        if (self) self->MotionEnd(CameraMoveEndType::DoMoveEnd);
    });
    t->OnKill([self] {
        if (self) self->MotionEnd(CameraMoveEndType::DoMoveEnd);
    });
    _moveTweener = t;
    MotionStart(CameraMoveEndType::DoMoveEnd, target);
}

void BaseCameraController::doMoveAndSetEase(Vector3 target, float duration, engine::Ease ease) {
    KillHandle(_moveTweener);
    KillHandle(_doMoveTweener);
    Vector3 end{target.x, target.y, _cameraZ};
    auto t = PosTween(end, duration);
    t->SetEase(ease);
    engine::ObjectRef<BaseCameraController> self(this);
    t->OnComplete([self] {
        if (self) self->MotionEnd(CameraMoveEndType::DoMoveAndSetEaseEnd);
    });
    t->OnKill([self] {
        if (self) self->MotionEnd(CameraMoveEndType::DoMoveAndSetEaseEnd);
    });
    _doMoveTweener = t;
    MotionStart(CameraMoveEndType::DoMoveAndSetEaseEnd, end);
}

void BaseCameraController::moveCameraSizeTo(float endSize, float duration, engine::Ease ease, OnReTurnCamera onReTurnCamera) {
    auto t = SizeTween(endSize, duration, ease, false);
    if (onReTurnCamera) t->OnComplete(std::move(onReTurnCamera));
}

// Reads and writes the real size directly, in contrast to SizeTween, which animates the wanted
// size.
void BaseCameraController::moveCameraSizeNotInHome(float endSize, float duration, engine::Ease ease) {
    KillHandle(_notHomeSizeTweener);
    engine::ObjectRef<BaseCameraController> self(this);
    auto t = engine::Tweening::To<float>([self] { return self ? self->RealSize() : 0.0f; },
                                         [self](float v) {
                                             if (self) self->SetCamOrthographicSize(v);
                                         },
                                         endSize, duration);
    t->SetEase(ease).SetTarget(this);
    _notHomeSizeTweener = t;
}

// Returns the wanted size as it was before the tween, which a caller can pass back later to return
// to it.
float BaseCameraController::DoOrthoSize(float newSize, float duration, engine::Ease ease, std::function<void()> callback) {
    KillHandle(_pinchZoomTweener);
    float before = _cameraOrthographicSize;
    auto t = SizeTween(newSize, duration, ease, true);
    engine::ObjectRef<BaseCameraController> self(this);
    engine::Tween* raw = t.get();
    t->OnKill([self, raw] {
        // Clears the handle only if it still holds this very tween; a newer zoom stored in the
        // meantime must stay. An empty handle also stops FixedStep from running manual updates on
        // its account.
        if (self && self->_pinchZoomTweener.get() == raw) self->_pinchZoomTweener.reset();
    });
    if (callback) t->OnComplete(std::move(callback));
    _pinchZoomTweener = t;
    return before;
}

void BaseCameraController::doOrthoSizeAndSetEase(float endSize, float duration, engine::Ease ease) {
    _pinchZoomTweener = SizeTween(endSize, duration, ease, true);
}

void BaseCameraController::ReturnDefaultCamera() {
    // The size the fixed step smooths toward goes back too, or it would pull
    // the tweened size back to where the camera was.
    _cameraOrthographicSize = DefaultSize;
    moveCameraSizeNotInHome(DefaultSize, 0.5f, engine::Ease::Linear);
    doMove(Vector3{0, 0, DefaultZ}, 0.5f, nullptr, false);
    // Both linear, the move as the size.
    if (_moveTweener) _moveTweener->SetEase(engine::Ease::Linear);
}

bool BaseCameraController::MoveToFurnitureIdPos(int64_t fid) {
    std::optional<std::vector<float>> row = fidCameraPos ? fidCameraPos(fid) : std::nullopt;
    // A row is x, y and size, and it must have exactly three entries. With no lookup function, no
    // row or another length, the camera goes to its default view and the result is false.
    if (row && row->size() == 3) {
        doMove(Vector3{(*row)[0], (*row)[1], _cameraZ}, 0.5f, nullptr, false);
        moveCameraSizeNotInHome((*row)[2], 0.5f, engine::Ease::Linear);
        return true;
    }
    ReturnDefaultCamera();
    return false;
}

void BaseCameraController::MoveToPreviewPos(int32_t rewardFurnitureId, std::function<void()> moveFinish) {
    std::optional<std::vector<float>> row = previewCameraPos ? previewCameraPos(rewardFurnitureId) : std::nullopt;
    // A missing or short row leaves the camera where it is, and moveFinish is not called. Entries
    // beyond the third are ignored.
    if (!row || row->size() < 3) return;
    KillDragInertiaTweener();
    doMove(Vector3{(*row)[0], (*row)[1], _cameraZ}, 0.5f, std::move(moveFinish), false);
    moveCameraSizeTo((*row)[2], 0.5f, engine::Ease::Linear, nullptr);
}

void BaseCameraController::ApplyReturnCamera() {
    // The start callback is skipped when the wanted size already equals the return size, yet the
    // tween is still created and carries the end callback.
    if (_cameraOrthographicSize != returnCameraSize && onReTurnCameraStart) onReTurnCameraStart();
    moveCameraSizeTo(returnCameraSize, returnCameraDuration, engine::Ease::Linear, onReTurnCameraEnd);
}

void BaseCameraController::KillDragInertiaTweener() { KillHandle(_dragInertiaTweener); }

void BaseCameraController::KillExternalZoomTweener() { KillHandle(_pinchZoomTweener); }

void BaseCameraController::KillAllTweens() {
    KillDragInertiaTweener();
    KillExternalZoomTweener();
    if (_moveTweener) _moveTweener->Kill();
    if (_doMoveTweener) _doMoveTweener->Kill();
}

void BaseCameraController::ChangeDragInertiaTweener(Vector3 offset) {
    auto* glide = dynamic_cast<engine::Tweener<Vector3>*>(_dragInertiaTweener.get());
    // The end can be shifted only on a glide that is active and has started; before that its
    // relative offset has not yet been turned into a final end position.
    if (!glide || !glide->IsActive() || !glide->IsStarted()) return;
    glide->ChangeEndValue(glide->EndValue() + offset, true);
}

// ---- listeners ----

int BaseCameraController::AddCameraPosEventCallback(PositionListener fn) {
    // Both listener lists draw ids from the same counter, so an id belongs to one list only.
    // Removing it through the other list's method finds nothing and changes nothing.
    int id = _nextListener++;
    _posListeners.emplace_back(id, std::move(fn));
    return id;
}

void BaseCameraController::RemoveCameraPosEventCallback(int id) {
    std::erase_if(_posListeners, [id](const auto& e) { return e.first == id; });
}

int BaseCameraController::AddOnDragEndDelegate(OnDragEndDelegate fn) {
    int id = _nextListener++;
    _dragEndListeners.emplace_back(id, std::move(fn));
    return id;
}

void BaseCameraController::RemoveOnDragEndDelegate(int id) {
    std::erase_if(_dragEndListeners, [id](const auto& e) { return e.first == id; });
}

void BaseCameraController::LogFunc(const std::function<std::string()>& builder) const {
    // The text is built only once both log switches are on, so gesture handlers that fire often
    // pay little for logging when it is off.
    if (!builder || !EnableLog || !ZBDebug::EnableLog.load()) return;
    ZBDebug::Log("BaseCameraController " + builder());
}

// ---- gestures ----

Vector3 BaseCameraController::ScreenToWorld(float x, float y) const {
    engine::Camera* c = Cam();
    if (!c) return Vector3{x, y, 0};
    return c->ScreenToWorldPoint(Vector3{x, y, 0});
}

// Subtracting the world position of screen point (0, 0) cancels the camera's own place and leaves
// the finger's travel in world units. The sign is reversed because the camera must go left for the
// scene to follow a finger to the right: a world travel of (2, -1) gives a step of (-2, 1).
Vector3 BaseCameraController::DragStep(const Gesture& g) const {
    Vector3 worldDelta = ScreenToWorld(g.deltaPosition.x, g.deltaPosition.y);
    Vector3 zero = ScreenToWorld(0, 0);
    return Vector3{zero.x - worldDelta.x, zero.y - worldDelta.y, 0};
}

void BaseCameraController::On_TouchStart(const Gesture&) {
    LogFunc([this] { return "On_TouchStart canCameraController: " + std::to_string(canCameraController()); });
    // Touching the screen stops a glide at once, before it is known whether a drag will follow.
    if (canCameraController()) KillDragInertiaTweener();
}

void BaseCameraController::On_DragStart(const Gesture&) {
    LogFunc([this] { return "On_DragStart canCameraController: " + std::to_string(canCameraController()); });
    if (!canCameraController()) return;
    KillDragInertiaTweener();
    Core::Event::EventManager::Instance()->DispatchEvent(kCancelBuildingSelect);
}

void BaseCameraController::On_Drag(const Gesture& g) {
    LogFunc([&] { return "On_Drag fingerCount: " + std::to_string(g.fingerCount); });
    // Two-finger movement is left to On_Pinch, which sets the position itself; handling it here
    // too would move the camera twice.
    if (g.fingerCount != 1 || !canCameraController()) return;
    Vector3 d = DragStep(g);
    Vector3 p = CameraPos();
    CameraPos(Vector3{p.x + d.x, p.y + d.y, _cameraZ});
    MotionStart(CameraMoveEndType::OnDrag, std::nullopt);
    MotionEnd(CameraMoveEndType::OnDrag);
}

void BaseCameraController::On_DragEnd(const Gesture& g) {
    LogFunc([&] { return "On_DragEnd fingerCount: " + std::to_string(g.fingerCount); });
    if (g.fingerCount != 1 || !canCameraController()) return;
    Vector3 d = DragStep(g);
    // The lower limit avoids dividing by zero below when the finger was still; the step is then
    // zero, and so is the glide.
    float m = std::max(std::sqrt(d.x * d.x + d.y * d.y), 0.01f);
    // Glide length grows with the last drag step, within 0.1 and inertiaMax. A step of (0.3, 0.4)
    // has length 0.5; with a factor of 4 and a maximum of 1.5 the product 2 is cut to 1.5, giving
    // a glide of (0.9, 1.2). The inner max keeps the upper limit from falling below the lower one,
    // which std::clamp does not allow.
    float s = std::clamp(m * inertiaScaleFactor, 0.1f, std::max(inertiaMax, 0.1f));
    Vector3 glide{d.x * s / m, d.y * s / m, 0};
    KillDragInertiaTweener();
    auto t = PosTween(glide, 2.0f);
    // The end value given above is an offset, so it must be marked relative; otherwise the camera
    // would head for a point near the world origin.
    t->SetRelative(true);
    t->SetEase(engine::Ease::OutQuint).SetManualUpdate(true);
    engine::ObjectRef<BaseCameraController> self(this);
    engine::Tween* raw = t.get();
    t->OnKill([self, raw] {
        if (self && self->_dragInertiaTweener.get() == raw) self->_dragInertiaTweener.reset();
    });
    _dragInertiaTweener = t;
    Vector3 p = CameraPos();
    // Listeners get the planned resting point while the glide is only starting; bounds or a new
    // touch may still stop it short.
    Vector3 end{p.x + glide.x, p.y + glide.y, p.z};
    MotionStart(CameraMoveEndType::DragEnd, end);
    MotionEnd(CameraMoveEndType::DragEnd);
    auto listeners = _dragEndListeners;
    for (auto& [id, fn] : listeners) fn(end);
}

void BaseCameraController::On_Pinch(const Gesture& g) {
    LogFunc([this] { return "On_Pinch canCameraController: " + std::to_string(canCameraController()) + ", isPinching: " + std::to_string(_isPinching); });
    if (!canCameraController()) return;
    if (!_isPinching) {
        // The first event of a pinch only records the starting state. A running zoom tween has to
        // go first, since it would keep writing the wanted size against the fingers.
        KillExternalZoomTweener();
        _isPinching = true;
        _onPinchStartFingerDistance = g.twoFingerDistance;
        _onPinchStartOrthographicSize = RealSize();
        // Aligning the wanted size with the real one prevents a jump, because FixedStep stops
        // smoothing and applies the wanted size directly while _isPinching is set.
        _cameraOrthographicSize = _onPinchStartOrthographicSize;
        _onPinchStartPos = ScreenToWorld(g.startPosition.x, g.startPosition.y);
        _onPinchStartCameraPos = CameraPos();
        return;
    }
    // Fingers moving apart make the ratio and the size smaller, which zooms in. A distance of zero
    // gives ratio 0, which the clamp below raises to minZoom.
    float ratio = g.twoFingerDistance == 0 ? 0.0f : _onPinchStartFingerDistance / g.twoFingerDistance;
    float size = std::clamp(ratio * _onPinchStartOrthographicSize, minZoom, std::max(minZoom, maxZoom));
    _cameraOrthographicSize = size;
    // Keeps the pinched world point in place on screen by moving the camera toward it in step with
    // the zoom. Fingers going from 100 to 200 apart halve a size of 10 to 5, so t is 0.5 and the
    // camera goes halfway to the point. Zooming out from 10 to 15 gives t of -0.5 and moves it
    // away. Each event works from the recorded start, so errors do not add up.
    float t = _onPinchStartOrthographicSize == 0 ? 0.0f : 1 - size / _onPinchStartOrthographicSize;
    Vector3 a = _onPinchStartCameraPos;
    Vector3 b = _onPinchStartPos;
    CameraPos(Vector3{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, _cameraZ});
}

void BaseCameraController::On_PinchEnd(const Gesture&) {
    LogFunc([this] { return "On_PinchEnd canCameraController: " + std::to_string(canCameraController()); });
    if (!canCameraController()) return;
    _isPinching = false;
    MotionStart(CameraMoveEndType::OnPinchEnd, std::nullopt);
    MotionEnd(CameraMoveEndType::OnPinchEnd);
    // A pinch may reach minZoom and maxZoom, but the view settles inside the flex range. With a
    // flexMinZoom of 4, letting go at 3 eases back to 4; a size already inside the range needs no
    // tween.
    float target = 0;
    if (_cameraOrthographicSize < flexMinZoom)
        target = flexMinZoom;
    else if (_cameraOrthographicSize > flexMaxZoom)
        target = flexMaxZoom;
    else
        return;
    KillExternalZoomTweener();
    auto t = SizeTween(target, zoomDuration, engine::Ease::InOutSine, true);
    engine::ObjectRef<BaseCameraController> self(this);
    engine::Tween* raw = t.get();
    t->OnKill([self, raw] {
        if (self && self->_pinchZoomTweener.get() == raw) self->_pinchZoomTweener.reset();
    });
    _pinchZoomTweener = t;
}

void BaseCameraController::OnDoubleTap(const Gesture&) {
    LogFunc([this] { return "OnDoubleTap canCameraController: " + std::to_string(canCameraController()); });
    if (!canCameraController()) return;
    _isResize = true;
    KillHandle(_resizeTweener);
    // The goal is the middle of the flex range, so limits of 4 and 10 give a size of 7, whatever
    // the zoom was before.
    auto t = SizeTween((flexMinZoom + flexMaxZoom) / 2, zoomDuration, engine::Ease::OutQuint, true);
    engine::ObjectRef<BaseCameraController> self(this);
    engine::Tween* raw = t.get();
    t->OnKill([self, raw] {
        if (!self) return;
        self->_isResize = false;
        if (self->_resizeTweener.get() == raw) self->_resizeTweener.reset();
    });
    _resizeTweener = t;
    // Set again because killing an earlier resize tween above runs its kill callback, which clears
    // the flag. Left false, it would not keep the manual updates in FixedStep going for the new
    // tween.
    _isResize = true;
}

// ---- fixed step ----

void BaseCameraController::FixedUpdate() { FixedStep(engine::Time::deltaTime(), engine::Time::unscaledDeltaTime()); }

void BaseCameraController::FixedStep(float dt, float unscaledDt) {
    if (isStart) return;
    // Tweens made with manual update advance here, ahead of the smoothing, so this step already
    // uses their new values.
    if (_pinchZoomTweener || _dragInertiaTweener || _isResize) engine::Tweening::ManualUpdate(dt, unscaledDt);
    // A wanted size below 0.5, including an unset zero, is replaced by DefaultSize.
    if (_cameraOrthographicSize < 0.5f) _cameraOrthographicSize = DefaultSize;
    float real = RealSize();
    // Closes a share of the gap on each step: with dt at 0.02 the share is 0.1, so a real size of
    // 10 with a goal of 5 becomes 9.5. From dt 0.2 upward the clamp makes it a full jump rather
    // than an overshoot. A pinch skips this so the picture stays with the fingers.
    float next = _isPinching ? _cameraOrthographicSize : real + (_cameraOrthographicSize - real) * std::clamp(5 * dt, 0.0f, 1.0f);
    SetCamOrthographicSize(next);
    // The corners are measured after the size is applied, since they depend on it, and before
    // UpdateCamera, which compares them with the bounds.
    _cameraLeftBottom = ScreenToWorld(0, 0);
    _cameraRightTop = ScreenToWorld(static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()));
    UpdateCamera();
}

void BaseCameraController::UpdateCamera() {
    if (!worldGate || !worldGate->NeedCheckCamera()) return;
    bool leftOut = _cameraLeftBottom.x < leftBottom.x;
    bool rightOut = _cameraRightTop.x > rightTop.x;
    bool bottomOut = _cameraLeftBottom.y < leftBottom.y;
    bool topOut = _cameraRightTop.y > rightTop.y;
    // A glide pressing against an edge would move the view out again at each step, so it ends at
    // the first contact.
    if (leftOut || rightOut || bottomOut || topOut) KillDragInertiaTweener();
    if (leftOut) {
        Vector3 p = CameraPos();
        // Shifts the camera by exactly the overshoot: with a bound at -10 and the visible edge at
        // -10.5, x grows by 0.5. The position is read afresh for each edge so that a sideways
        // correction is kept when a vertical one follows.
        CameraPos(Vector3{p.x + (leftBottom.x - _cameraLeftBottom.x), p.y, _cameraZ});
    }
    if (rightOut) {
        Vector3 p = CameraPos();
        CameraPos(Vector3{p.x - (_cameraRightTop.x - rightTop.x), p.y, _cameraZ});
    }
    if (bottomOut) {
        Vector3 p = CameraPos();
        CameraPos(Vector3{p.x, p.y + (leftBottom.y - _cameraLeftBottom.y), _cameraZ});
    }
    if (topOut) {
        Vector3 p = CameraPos();
        CameraPos(Vector3{p.x, p.y - (_cameraRightTop.y - rightTop.y), _cameraZ});
    }
}

}  // namespace storyworld
