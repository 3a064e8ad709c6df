/*
 * Turns pointer events on one list cell into either list scrolling or a pull-out that ends with
 * the edit controller creating an object. OnPointerDown stores the press point, OnBeginDrag
 * compares the drag's start with it to fix the route, and OnDrag and OnEndDrag then follow that
 * route. OnDrag pauses the camera on either route, and OnEndDrag resumes it.
 */
#include "home/features/ui/storage_item.h"

#include <cmath>

#include "engine/game_object.h"
#include "home/edit/iso_edit_controller.h"
#include "home/scene_world/iso_camera_controller.h"
#include "runtime/input/skivan.h"

namespace home {

void StorageItem::Awake() { _rectTransform = gameObject()->GetComponent<engine::RectTransform>(); }

void StorageItem::OnDestroy() {
    // A cell freed in the middle of a pull-out gives the gestures back.
    if (PullingOut()) KeepGesturesOverUi(false);
    _scrollRect = nullptr;
    _isoEditController = nullptr;
    onBeginDrag = onEndDrag = onCreateObject = nullptr;
    onDrag = nullptr;
}

void StorageItem::SetIds(uint64_t objectId, uint64_t funcId, int32_t num) {
    _ids = {objectId, funcId};
    _createNum = num;
}

bool StorageItem::ScreenMoveAllowed() const {
    return _isoEditController != nullptr && _isoEditController->AllowScreenMove();
}

void StorageItem::PauseCamera(bool pause) const {
    if (_isoEditController == nullptr) return;
    IsoCameraController* cam = _isoEditController->CameraController();
    if (cam == nullptr || cam->baseCameraController == nullptr) return;
    if (pause) cam->baseCameraController->pauseCameraController();
    else cam->baseCameraController->resumeCameraController();
}

void StorageItem::KeepGesturesOverUi(bool v) {
    if (Core::TouchSystem::Skivan* s = Core::TouchSystem::Skivan::Instance()) s->needFrameUpdateOverUI = v;
}

void StorageItem::OnPointerDown(engine::PointerEventData& e) {
    orgPos = e.position;
    // Elastic lasts from press to release. Neither pointer handler looks at Active, so an inactive
    // cell switches the list too.
    if (_scrollRect != nullptr) _scrollRect->movementType = engine::ScrollRect::MovementType::Elastic;
    if (_isoEditController != nullptr)
        if (IsoCameraController* cam = _isoEditController->CameraController()) cam->KillDragInertiaTweener();
}

void StorageItem::OnPointerUp(engine::PointerEventData&) {
    if (_scrollRect != nullptr) _scrollRect->movementType = engine::ScrollRect::MovementType::Clamped;
}

void StorageItem::OnBeginDrag(engine::PointerEventData& e) {
    if (!Active) return;
    _depth.Take(e, transform());
    _dragged = true;
    _stopDrag = false;
    // Pressed at (100, 100) and begun at (110, 130), the drag moved 10 across and 30 up, so it is
    // upright. Equal distances count as upright too.
    _horizontal = std::fabs(e.position.x - orgPos.x) > std::fabs(e.position.y - orgPos.y);
    if (ScrollsList()) {
        if (_scrollRect != nullptr) _scrollRect->OnBeginDrag(e);
        return;
    }
    if (!ScreenMoveAllowed()) return;
    KeepGesturesOverUi(true);
    if (onBeginDrag) onBeginDrag();
}

void StorageItem::OnDrag(engine::PointerEventData& e) {
    if (!Active) return;
    PauseCamera(true);
    if (ScrollsList()) {
        if (_scrollRect != nullptr) _scrollRect->OnDrag(e);
        return;
    }
    if (_stopDrag || !ScreenMoveAllowed()) return;
    Core::TouchSystem::Skivan* touch = Core::TouchSystem::Skivan::Instance();
    // Without a touch instance the point counts as outside the interface, so the object is created
    // at once.
    if (touch != nullptr && touch->OverUi(e.position)) {
        if (onDrag) onDrag(_depth.WorldPoint(e.position));
        return;
    }
    PauseCamera(false);
    // The controller needs no null check here, because ScreenMoveAllowed is false without one.
    _isoEditController->CreateEditObjFromWarehouse(_ids, _createNum, nullptr, false, 0);
    // Later drag events of this pull-out stop at the check above, so one drag creates one object;
    // OnEndDrag clears the flag.
    _stopDrag = true;
    if (onCreateObject) onCreateObject();
}

void StorageItem::OnEndDrag(engine::PointerEventData& e) {
    if (!Active) return;
    PauseCamera(false);
    const bool pulledOut = !ScrollsList();
    _dragged = false;
    if (!pulledOut) {
        if (_scrollRect != nullptr) _scrollRect->OnEndDrag(e);
        return;
    }
    // Lowered before the screen-move check, so the flag drops even if moves were disallowed during
    // the drag.
    KeepGesturesOverUi(false);
    _stopDrag = false;
    if (ScreenMoveAllowed() && onEndDrag) onEndDrag();
}

}  // namespace home
