/*
 * Moves a content rectangle inside a view and reports where it stands. Drag events place the
 * content directly from the drag's start point, while Step, run each LateUpdate, applies spring
 * and inertia when no drag is on and samples velocity while one is. Both paths rely on
 * CalculateOffset, which measures how far the content has left an edge bare, and on the bounds it
 * compares. The setters and drags raise no event themselves: Step compares content and view with
 * its last snapshot and raises onValueChanged once for whatever moved.
 */
#include "engine/scroll_rect.h"

#include <cmath>
#include <limits>

#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/ui_graphics.h"

namespace engine {

namespace {

float Axis(Vector2 v, int a) { return a == 0 ? v.x : v.y; }
void SetAxis(Vector2& v, int a, float x) { (a == 0 ? v.x : v.y) = x; }

// Moves current towards target like a critically damped spring, using a polynomial in place of the
// exponential. The caller must keep velocity between calls, since it is both read and updated
// here.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // The floor keeps the division below finite when the smooth time is zero.
    smoothTime = std::fmax(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // A step that reaches or passes the target lands exactly on it with zero velocity, so the
    // spring does not oscillate.
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        velocity = dt > 0 ? (out - target) / dt : 0;
    }
    return out;
}

}  // namespace

RectTransform* ScrollRect::viewRect() const { return viewport ? viewport : GetComponent<RectTransform>(); }

bool ScrollRect::IsActive() const { return isActiveAndEnabled() && content != nullptr; }

ScrollRect::Bounds ScrollRect::viewBounds() const {
    const RectTransform* v = viewRect();
    if (!v) return {};
    const Rect r = v->rect();
    return {{r.xMin(), r.yMin()}, {r.xMax(), r.yMax()}};
}

ScrollRect::Bounds ScrollRect::contentBounds() const {
    if (!content) return {};
    const Rect r = content->rectInParent();
    Bounds b{{r.xMin(), r.yMin()}, {r.xMax(), r.yMax()}};
    // A content smaller than the view counts as the view's size around its pivot.
    const Bounds view = viewBounds();
    // The padding keeps the pivot's edge in place. With a view of -200 to 200 and a content of 100
    // to 200 with pivot 1, the excess is 300, the shift 150 and the centre 0, so the result is
    // -200 to 200 and the top stays at 200.
    for (int a = 0; a < 2; ++a) {
        const float excess = Axis(view.size(), a) - Axis(b.size(), a);
        if (excess > 0) {
            const float shift = excess * (Axis(content->pivot, a) - 0.5f);
            const float centre = Axis(b.center(), a) - shift;
            const float half = Axis(view.size(), a) / 2;
            SetAxis(b.min, a, centre - half);
            SetAxis(b.max, a, centre + half);
        }
    }
    return b;
}

Vector2 ScrollRect::normalizedPosition() const {
    const Bounds view = viewBounds();
    const Bounds c = contentBounds();
    Vector2 out{};
    for (int a = 0; a < 2; ++a) {
        const float hidden = Axis(c.size(), a) - Axis(view.size(), a);
        // With nothing hidden there is no range to divide by, so the answer is one end or the
        // other.
        if (hidden <= 0.0001f)
            SetAxis(out, a, Axis(view.min, a) > Axis(c.min, a) ? 1.0f : 0.0f);
        else
            SetAxis(out, a, (Axis(view.min, a) - Axis(c.min, a)) / hidden);
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    SetNormalizedPositionAxis(p.x, 0);
    SetNormalizedPositionAxis(p.y, 1);
}

// Works out where the content's lower edge must lie and shifts the anchored position by the
// difference, which holds for any pivot or anchor. With a view from -200 to 200 and a content from
// -1000 to 200, 800 is hidden; value 0 wants the lower edge at -200, so the position rises by 800.
void ScrollRect::SetNormalizedPositionAxis(float value, int axis) {
    if (!content) return;
    const Bounds view = viewBounds();
    const Bounds c = contentBounds();
    const float hidden = Axis(c.size(), axis) - Axis(view.size(), axis);
    const float minPos = Axis(view.min, axis) - value * hidden;
    Vector2 pos = content->anchoredPosition;
    const float next = Axis(pos, axis) + minPos - Axis(c.min, axis);
    // Moves of 0.01 or less are dropped and leave the velocity alone; a real jump stops the
    // coasting on this axis.
    if (std::fabs(Axis(pos, axis) - next) > 0.01f) {
        SetAxis(pos, axis, next);
        content->SetAnchoredPosition(pos);
        SetAxis(velocity_, axis, 0);
    }
}

// Returns zero on an axis that is switched off or still covers the view. It changes nothing, so
// callers can test a move before making it.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset{};
    if (movementType == MovementType::Unrestricted) return offset;
    const Bounds view = viewBounds();
    const Bounds c = contentBounds();
    Vector2 min = c.min, max = c.max;
    if (horizontal) {
        min.x += delta.x;
        max.x += delta.x;
        // contentBounds is at least as large as the view, so at most one edge per axis can be
        // inside it and the else is enough.
        if (min.x > view.min.x) offset.x = view.min.x - min.x;
        else if (max.x < view.max.x) offset.x = view.max.x - max.x;
    }
    if (vertical) {
        min.y += delta.y;
        max.y += delta.y;
        if (max.y < view.max.y) offset.y = view.max.y - max.y;
        else if (min.y > view.min.y) offset.y = view.min.y - min.y;
    }
    return offset;
}

// Turns an overshoot into a smaller one that grows ever more slowly and stays below the view size.
// An overshoot of 200 in a view of 400 gives (1 - 1 / 1.275) * 400, about 86, with the sign kept.
float ScrollRect::RubberDelta(float overStretching, float viewSize) {
    if (viewSize == 0) return 0;
    const float s = overStretching < 0 ? -1.0f : 1.0f;
    return (1 - (1 / ((std::fabs(overStretching) * 0.55f / viewSize) + 1))) * viewSize * s;
}

// An axis that is switched off keeps its present coordinate, whatever the caller asks for.
void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    if (!content) return;
    if (!horizontal) position.x = content->anchoredPosition.x;
    if (!vertical) position.y = content->anchoredPosition.y;
    if (position != content->anchoredPosition) content->SetAnchoredPosition(position);
}

// A press alone halts a coasting content. An elastic return still runs, because dragging_ is not
// set until the drag begins.
void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !IsActive()) return;
    m_PointerStartLocalCursor = {};
    if (RectTransform* v = viewRect()) v->ScreenPointToLocal(e.position, m_PointerStartLocalCursor);
    // OnDrag measures from this pair of start points instead of adding up small moves, so the
    // rubber band's resistance does not build up from one event to the next.
    m_ContentStartPosition = content->anchoredPosition;
    dragging_ = true;
}

// The velocity is kept, so that the next Step can coast with it.
void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    dragging_ = false;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || e.button != PointerEventData::InputButton::Left || !IsActive()) return;
    Vector2 local;
    RectTransform* v = viewRect();
    if (!v || !v->ScreenPointToLocal(e.position, local)) return;
    Vector2 position = m_ContentStartPosition + (local - m_PointerStartLocalCursor);
    const Vector2 offset = CalculateOffset(position - content->anchoredPosition);
    // The offset first puts the content exactly on the edge; the elastic case then lets it out
    // again by the reduced amount. Pulled 200 too far in a view of 400, it ends about 86 past the
    // edge.
    position += offset;
    if (movementType == MovementType::Elastic) {
        const Bounds view = viewBounds();
        if (offset.x != 0) position.x -= RubberDelta(offset.x, view.size().x);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, view.size().y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::LateUpdate() { Step(Time::unscaledDeltaTime()); }

void ScrollRect::Step(float dt) {
    if (!content) return;
    const Vector2 offset = CalculateOffset({});
    if (!dragging_ && (offset != Vector2{} || velocity_ != Vector2{}) && dt > 0) {
        Vector2 position = content->anchoredPosition;
        for (int a = 0; a < 2; ++a) {
            // The spring takes an axis that is out of bounds even when inertia is off; inertia
            // handles the axis only once it is back inside.
            if (movementType == MovementType::Elastic && Axis(offset, a) != 0) {
                float speed = Axis(velocity_, a);
                const float cur = Axis(content->anchoredPosition, a);
                SetAxis(position, a, SmoothDamp(cur, cur + Axis(offset, a), speed, elasticity, dt));
                if (std::fabs(speed) < 1) speed = 0;
                SetAxis(velocity_, a, speed);
            } else if (inertia) {
                // Raising the rate to dt makes the decay independent of the frame rate: at 0.135,
                // 13.5 percent of the speed is left after one second. Speeds below 1 snap to zero,
                // as decay alone would only approach it.
                float v = Axis(velocity_, a) * std::pow(decelerationRate, dt);
                if (std::fabs(v) < 1) v = 0;
                SetAxis(velocity_, a, v);
                SetAxis(position, a, Axis(position, a) + v * dt);
            } else {
                SetAxis(velocity_, a, 0);
            }
        }
        if (movementType == MovementType::Clamped) position += CalculateOffset(position - content->anchoredPosition);
        SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia && dt > 0) {
        const Vector2 nv = (content->anchoredPosition - prevPosition_) / dt;
        // Blending evens out jerky pointer samples. A 0.02 second frame takes 20 percent of the
        // new speed, and one of 0.1 seconds or more takes all of it.
        const float k = std::fmin(1.0f, dt * 10);
        velocity_ = velocity_ + (nv - velocity_) * k;
    }
    const Bounds view = viewBounds();
    const Bounds c = contentBounds();
    // The snapshot is stored before the event is raised, so a listener that moves the content
    // causes another event in the next Step and no recursion here. It must come after the velocity
    // sampling, which needs the old prevPosition_.
    if (!havePrev_ || !(view == prevView_) || !(c == prevContent_) || content->anchoredPosition != prevPosition_) {
        havePrev_ = true;
        prevView_ = view;
        prevContent_ = c;
        prevPosition_ = content->anchoredPosition;
        onValueChanged.Invoke(normalizedPosition());
    }
}

// Dropping the snapshot makes the first Step after enabling raise the event even if nothing moved.
void ScrollRect::OnEnable() { havePrev_ = false; }

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = {};
}

}  // namespace engine
