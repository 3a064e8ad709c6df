/*
 * Declares the dragged farming tools: the base keeps the press and drag state and raises
 * callbacks, and the harvest tool adds field look-ups while dragging, relying on the base for the
 * depth and the end-of-drag flag.
 */
#pragma once

#include <functional>

#include "engine/component.h"
#include "engine/event_system.h"
#include "engine/ui_graphics.h"
#include "home/features/ui/image_drag_item.h"

namespace home {

class Field;

// A tool of the farming screen dragged over the fields.
class FarmDragItem : public engine::Component,
                     public engine::IPointerDownHandler,
                     public engine::IPointerUpHandler,
                     public engine::IBeginDragHandler,
                     public engine::IDragHandler,
                     public engine::IEndDragHandler {
public:
    static constexpr float longTapTime = 0.0f;
    using Action = std::function<void()>;

    DragDepth depth;
    engine::RectTransform* rectTransform = nullptr;
    engine::CanvasGroup* canvasGroup = nullptr;
    engine::RectTransform* parentRectTransform = nullptr;
    bool isLongTap = false;
    // Real time of the last press, compared in Update.
    float tapTime = 0;
    bool isMoved = false;
    // True from the press until the release or the start of a drag; Update raises nothing without
    // it.
    bool startLongTap = false;
    // Set when a drag ends and cleared when one begins; the base does not read it, FarmHarvestItem
    // does, to drop late events.
    bool cancelDrag = false;
    Action onBeginDrag, onEndDrag, onLongTap, onLongTapOver, onMoved;
    std::function<void(engine::Vector3)> onDrag;

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void SetAlpha(float a);
};

// The harvest tool: every ripe field it passes over is harvested, the crop
// flying to the warehouse counter.
class FarmHarvestItem : public FarmDragItem {
public:
    // The last point looked up; it is kept from one drag to the next.
    engine::Vector2 prePos{};

    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;

private:
    void HarvestAt(engine::Vector2 screen);
};

}  // namespace home
