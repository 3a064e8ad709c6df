#pragma once

#include <functional>

#include "engine/camera.h"
#include "engine/component.h"
#include "engine/event_system.h"
#include "engine/ui_graphics.h"
#include "engine/vector.h"

namespace home {

// The depth of an item in front of the event's camera (or the main camera),
// and screen points turned into world points at that depth.
struct DragDepth {
    const engine::Camera* _camera = nullptr;
    float z = 0;

    // Without any camera the depth stays as it was.
    void Take(const engine::PointerEventData& e, const engine::Transform* item);
    engine::Vector3 WorldPoint(engine::Vector2 screen) const;
};

// A draggable image of the board-game screens: tap, click and drag callbacks.
class ImageDragItem : public engine::Component,
                      public engine::IPointerDownHandler,
                      public engine::IPointerUpHandler,
                      public engine::IBeginDragHandler,
                      public engine::IDragHandler,
                      public engine::IEndDragHandler {
public:
    static constexpr float clickTapTime = 0.2f;
    using Action = std::function<void()>;

    DragDepth depth;
    engine::RectTransform* rectTransform = nullptr;
    bool isLongTap = false;
    float tapTime = 0;
    bool isMoved = false;
    engine::EventSystem* eventSystem = nullptr;
    bool cancelDrag = false;
    Action onBeginDrag, onEndDrag, onMoved, onTapDown, onTapUp, onClick;
    std::function<void(engine::Vector3)> onDrag;

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;
    void RegisterEvent() {}
    void UnregisterEvent() {}

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    // A drag event since the pointer went down: no click, whichever of the
    // pointer up and the drag end comes first.
    bool draggedSinceDown_ = false;
};

}  // namespace home
