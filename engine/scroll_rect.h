#pragma once
// The user interface's scroll rectangle, headless: a content rectangle moved
// inside a viewport by drags, with elastic or clamped edges, inertia that
// decays by decelerationRate per second, a normalized position (0 left or
// bottom, 1 right or top) and a value-changed event raised in LateUpdate
// whenever the content or the view moved or changed size. Positions are in
// the viewport's space; the content is a child of the viewport.

#include <memory>

#include "engine/component.h"
#include "engine/event_system.h"
#include "engine/ui_event.h"
#include "engine/vector.h"

namespace engine {

class RectTransform;

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    RectTransform* content = nullptr;
    // Null: the scroll rectangle's own RectTransform.
    RectTransform* viewport = nullptr;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    UIEvent<Vector2> onValueChanged;

    Vector2 velocity() const { return velocity_; }
    void SetVelocity(Vector2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = {}; }
    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedPositionAxis(v, 0); }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPositionAxis(v, 1); }
    RectTransform* viewRect() const;
    // Active and enabled, with a content.
    bool IsActive() const;
    bool isDragging() const { return dragging_; }

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    // The per-frame step (inertia, elastic return, value-changed); LateUpdate.
    virtual void Step(float unscaledDeltaTime);

    // The view's and the content's bounds in the viewport's space.
    struct Bounds {
        Vector2 min{};
        Vector2 max{};
        Vector2 size() const { return max - min; }
        Vector2 center() const { return (min + max) * 0.5f; }
        bool operator==(const Bounds& o) const { return min == o.min && max == o.max; }
    };
    Bounds viewBounds() const;
    Bounds contentBounds() const;

protected:
    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;
    void SetContentAnchoredPosition(Vector2 position);
    void SetNormalizedPositionAxis(float value, int axis);
    // The offset that brings the content, moved by delta, back inside the view.
    Vector2 CalculateOffset(Vector2 delta) const;
    static float RubberDelta(float overStretching, float viewSize);

    Vector2 m_ContentStartPosition{};
    Vector2 m_PointerStartLocalCursor{};
    bool dragging_ = false;
    Vector2 velocity_{};

private:
    Vector2 prevPosition_{};
    Bounds prevContent_{};
    Bounds prevView_{};
    bool havePrev_ = false;
};

}  // namespace engine
