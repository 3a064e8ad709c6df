/*
 * Turns pointer events into tap, click and drag callbacks, and screen points into world points for
 * the drag. The start of a drag fixes the depth once, and each drag event then reuses that depth
 * and its camera. A click needs a release within clickTapTime of the press and no drag event since
 * that press.
 */
#include "home/features/ui/image_drag_item.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/transform.h"

namespace home {

void DragDepth::Take(const engine::PointerEventData& e, const engine::Transform* item) {
    // The camera of the press wins; the main camera is only the fallback.
    const engine::Camera* cam = e.pressEventCamera != nullptr ? e.pressEventCamera : engine::Camera::main();
    if (cam == nullptr) return;
    _camera = cam;
    const engine::Vector3 forward = cam->transform()->TransformDirection(engine::Vector3::forward());
    const float len = std::sqrt(engine::Vector3::Dot(forward, forward));
    if (len < 1e-6f) {
        z = 0;
        return;
    }
    const engine::Vector3 d = cam->transform()->position() - item->position();
    // Projects the offset onto the unit view direction: a camera at z -10 looking along +z at an
    // item at z 5 gives -15, so 15.
    z = std::fabs(engine::Vector3::Dot(d, forward) / len);
}

engine::Vector3 DragDepth::WorldPoint(engine::Vector2 screen) const {
    const engine::Camera* cam = _camera != nullptr ? _camera : engine::Camera::main();
    if (cam == nullptr) return {screen.x, screen.y, z};
    return cam->ScreenToWorldPoint({screen.x, screen.y, z});
}

void ImageDragItem::Awake() { rectTransform = gameObject()->GetComponent<engine::RectTransform>(); }

void ImageDragItem::OnEnable() { eventSystem = engine::EventSystem::current(); }

// Emptying the callbacks also releases whatever they captured.
void ImageDragItem::OnDestroy() {
    eventSystem = nullptr;
    rectTransform = nullptr;
    onBeginDrag = onEndDrag = onMoved = onTapDown = onTapUp = onClick = nullptr;
    onDrag = nullptr;
}

void ImageDragItem::OnPointerDown(engine::PointerEventData& /*e*/) {
    tapTime = engine::Time::realtimeSinceStartup();
    draggedSinceDown_ = false;
    if (onTapDown) onTapDown();
}

void ImageDragItem::OnPointerUp(engine::PointerEventData& /*e*/) {
    if (onTapUp) onTapUp();
    if (!draggedSinceDown_ && !isMoved && engine::Time::realtimeSinceStartup() - tapTime <= clickTapTime && onClick)
        onClick();
}

void ImageDragItem::OnBeginDrag(engine::PointerEventData& e) {
    cancelDrag = false;
    isLongTap = false;
    isMoved = false;
    depth.Take(e, transform());
    if (onBeginDrag) onBeginDrag();
}

void ImageDragItem::OnDrag(engine::PointerEventData& e) {
    const engine::Vector3 p = depth.WorldPoint(e.position);
    if (!isMoved) {
        isMoved = true;
        // Outlives the isMoved reset in OnEndDrag, so a pointer up that follows the drag end still
        // gives no click.
        draggedSinceDown_ = true;
        if (onMoved) onMoved();
    }
    if (onDrag) onDrag(p);
}

void ImageDragItem::OnEndDrag(engine::PointerEventData& /*e*/) {
    cancelDrag = true;
    isMoved = false;
    if (onEndDrag) onEndDrag();
}

}  // namespace home
