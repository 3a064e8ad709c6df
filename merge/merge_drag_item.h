#pragma once
// The gesture base of a piece or reward box view: the engine's pointer events
// on the piece become tap, drag start, first move, drag move, drag end and
// drag cancel. A tap is a release without a drag move within 0.2 s of real
// time after the press; a drag still running in a frame without any finger
// on the screen is cancelled.

#include "engine/component.h"
#include "engine/event.h"
#include "engine/event_system.h"
#include "engine/vector.h"

namespace merge {

class MergeItem;

class MergeDragItem : public engine::Component,
                      public engine::IPointerDownHandler,
                      public engine::IPointerUpHandler,
                      public engine::IBeginDragHandler,
                      public engine::IDragHandler,
                      public engine::IEndDragHandler {
public:
    static constexpr float clickTapTime = 0.2f;

    engine::Event<> onBeginDrag{"MergeDragItem.onBeginDrag"};
    engine::Event<> onEndDrag{"MergeDragItem.onEndDrag"};
    engine::Event<> onCancelDrag{"MergeDragItem.onCancelDrag"};
    engine::Event<> onTap{"MergeDragItem.onTap"};
    engine::Event<> onMoved{"MergeDragItem.onMoved"};
    engine::Event<engine::Vector3> onDrag{"MergeDragItem.onDrag"};

    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

    // Routes the gestures to a board item; a view taken by another item
    // forgets the one before, so it never calls its old handlers.
    void Bind(MergeItem* item, bool piece);
    void Unbind();
    MergeItem* boundItem() const { return item_; }
    bool dragging() const { return dragTag; }

    float tapTime = 0.0f;
    bool isMoved = false;
    bool dragTag = false;

protected:
    void Update() override;
    void OnDestroy() override { Unbind(); }

private:
    engine::Vector3 WorldPoint(const engine::PointerEventData& eventData) const;
    MergeItem* item_ = nullptr;
    int handles_[5] = {0, 0, 0, 0, 0};
};

}  // namespace merge
