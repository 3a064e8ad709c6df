#pragma once

#include <functional>
#include <memory>

#include "engine/component.h"
#include "engine/event_system.h"
#include "engine/renderer.h"
#include "engine/ui_graphics.h"
#include "home/features/ui/image_drag_item.h"
#include "ui/framework/reuse_scroll_rect.h"

namespace home {

class Field;
class InstanceObject;

// Where the feature screens find the field under a screen point, the screen
// point of a building's accelerate button and the camera that follows a
// finger near the edge: the main world's through FarmingUtils unless set
// otherwise.
struct FarmScreenLookup {
    std::function<Field*(engine::Vector2 screen)> fieldAt;
    std::function<engine::Vector2(const InstanceObject&)> accelerateBtnScreenPos;
    std::function<void(engine::Vector2 screen)> followEdge;
    static FarmScreenLookup& Current();

    Field* FieldAt(engine::Vector2 screen) const;
    engine::Vector2 AccelerateBtnScreenPos(const InstanceObject& object) const;
    // (0, 0) for a field not shown.
    engine::Vector2 AccelerateBtnScreenPos(Field& field) const;
    void FollowEdge(engine::Vector2 screen) const;
};

// A seed cell of the farming screen's list: dragged up it plants every free
// field the finger passes over, dragged sideways it scrolls the list.
class FarmSeedItem : public engine::Component,
                     public engine::IPointerDownHandler,
                     public engine::IPointerUpHandler,
                     public engine::IBeginDragHandler,
                     public engine::IDragHandler,
                     public engine::IEndDragHandler {
public:
    static constexpr float kPlantUp = 70, kScrollAcross = 131;

    DragDepth depth;
    engine::RectTransform* rectTransform = nullptr;
    engine::CanvasGroup* canvasGroup = nullptr;
    engine::RectTransform* parentRectTransform = nullptr;
    int32_t _plantId = 0;
    std::shared_ptr<const engine::Sprite> _plantSprite;
    engine::Vector2 prePos{};
    ::ReuseScrollRect* _scrollRect = nullptr;
    bool isDragScroll = false;
    bool needSetDragDirection = true;
    std::function<void(bool)> onConfirmDragDirection;
    std::function<void(engine::Vector3)> onDrag;
    std::function<void()> onEndDrag, onPointerDown, onPointerUp;

    void Init(int32_t plantId, std::shared_ptr<const engine::Sprite> plantSprite, ::ReuseScrollRect* scrollRect);
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;
    bool Planting() const { return !needSetDragDirection && !isDragScroll; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void TryPlantAt(engine::Vector2 screen);
    void SetAlpha(float a);
};

// A locked seed cell: taps only, drags go to the list.
class FarmLockedSeedItem : public engine::Component,
                           public engine::IPointerDownHandler,
                           public engine::IPointerUpHandler {
public:
    ::ReuseScrollRect* _scrollRect = nullptr;
    std::function<void()> onPointerDown, onPointerUp;

    void Init(::ReuseScrollRect* scrollRect) { _scrollRect = scrollRect; }
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;

protected:
    void OnDestroy() override;
};

}  // namespace home
