/*
 * Turns pointer events into gesture events and passes them to the bound item. OnBeginDrag sets
 * dragTag, and the end, the cancel in Update or Unbind clears it, so a drag closes once and late
 * events are dropped. At release, isMoved and tapTime decide whether the press was a tap.
 */
#include "merge/merge_drag_item.h"

#include "engine/camera.h"
#include "engine/input.h"
#include "engine/time.h"
#include "merge/merge_item.h"

namespace merge {

engine::Vector3 MergeDragItem::WorldPoint(const engine::PointerEventData& eventData) const {
    // The camera of the press wins over the main one; with neither, the screen point itself is
    // returned.
    const engine::Camera* camera = eventData.pressEventCamera ? eventData.pressEventCamera : engine::Camera::main();
    engine::Vector3 screen{eventData.position.x, eventData.position.y, 0.0f};
    return camera ? camera->ScreenToWorldPoint(screen) : screen;
}

void MergeDragItem::OnBeginDrag(engine::PointerEventData&) {
    dragTag = true;
    isMoved = false;
    onBeginDrag.Invoke();
}

void MergeDragItem::OnDrag(engine::PointerEventData& eventData) {
    if (!dragTag) return;
    if (!isMoved) {
        isMoved = true;
        onMoved.Invoke();
    }
    onDrag.Invoke(WorldPoint(eventData));
}

void MergeDragItem::OnEndDrag(engine::PointerEventData&) {
    if (!dragTag) return;
    dragTag = false;
    onEndDrag.Invoke();
}

void MergeDragItem::OnPointerDown(engine::PointerEventData&) {
    tapTime = engine::Time::realtimeSinceStartup();
    // Without this reset the drag before would swallow the next tap.
    isMoved = false;
}

void MergeDragItem::OnPointerUp(engine::PointerEventData&) {
    if (isMoved) return;
    if (engine::Time::realtimeSinceStartup() - tapTime <= clickTapTime) onTap.Invoke();
}

void MergeDragItem::Update() {
    if (dragTag && engine::Input::touchCount() == 0) {
        // Cleared before the event goes out, so an OnEndDrag that still arrives does nothing.
        dragTag = false;
        onCancelDrag.Invoke();
    }
}

// The handlers keep the raw item pointer, so Unbind has to run before the item dies. With piece
// false, as for a box, only taps are routed.
void MergeDragItem::Bind(MergeItem* item, bool piece) {
    Unbind();
    item_ = item;
    if (!item) return;
    handles_[0] = onTap.Add([item] { item->OnTap(); });
    if (!piece) return;
    handles_[1] = onBeginDrag.Add([item] { item->OnBeginDrag(); });
    handles_[2] = onDrag.Add([item](engine::Vector3 p) { item->OnDrag(p); });
    handles_[3] = onEndDrag.Add([item] { item->OnEndDrag(); });
    handles_[4] = onCancelDrag.Add([item] { item->OnCancelDrag(); });
}

void MergeDragItem::Unbind() {
    // Only the handlers Bind added are removed; listeners others put on the events stay.
    onTap.Remove(handles_[0]);
    onBeginDrag.Remove(handles_[1]);
    onDrag.Remove(handles_[2]);
    onEndDrag.Remove(handles_[3]);
    onCancelDrag.Remove(handles_[4]);
    for (int& h : handles_) h = 0;
    item_ = nullptr;
    dragTag = false;
}

}  // namespace merge
