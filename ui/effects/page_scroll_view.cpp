/*
 * Lays pages out in equal slots along the content and turns the normalized scroll position into a
 * current slot, which drives page visibility, the page callback and the dots. Reload must run
 * after the fields are set; it builds the cells and registers the listener through which position
 * changes reach OnValueChange. With loop on, slots 0 and n + 1 are spare places where the last and
 * first page are shown briefly before the position jumps to the real slot. Drags end in
 * CorrectPosition, which starts the same tween that GotoIndex and the automatic advance use, and
 * Step moves that tween forward.
 */
#include "ui/effects/page_scroll_view.h"

#include <cmath>

#include "engine/animation.h"
#include "engine/game_object.h"
#include "engine/instantiate.h"
#include "engine/time.h"
#include "engine/ui_graphics.h"
#include "runtime/logging/debug.h"

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

// These bounds are taken once here, and OnDrag measures overshoot against them rather than against
// the current view rect.
void PageScrollView::Awake() {
    if (RectTransform* v = viewRect()) {
        const engine::Rect r = v->rect();
        viewBoundsAtStart = {{r.xMin(), r.yMin()}, {r.xMax(), r.yMax()}};
    }
}

void PageScrollView::OnEnable() {
    ScrollRect::OnEnable();
    curTime = 0;
}

// A stopped tween is not resumed on enable, so the content stays where the tween left it.
void PageScrollView::OnDisable() {
    ScrollRect::OnDisable();
    tween_.playing = false;
}

// Removes listeners added from outside as well, so they have to be added again after a Reload. The
// page GameObjects are not destroyed here.
void PageScrollView::Clear() {
    onValueChanged.RemoveAllListeners();
    cells.clear();
}

void PageScrollView::Reload() {
    Clear();
    const int n = pageCount;
    const int slots = n + 2 * L();
    // A page without width would put every page at one place.
    if (!(cellWidth > 0) && n > 0) {
        Debug::LogError("PageScrollView " + name() + ": the page width is zero; no pages are made");
        return;
    }
    // Three looped pages of 400 with padding 10 take 5 slots: 5 * 400 + 4 * 10 = 2040.
    scrollSize = cellWidth * static_cast<float>(slots) + padding * static_cast<float>(slots - 1);
    if (content) content->sizeDelta = {scrollSize, 0};
    for (int k = 0; k < n; ++k) {
        GameObject* obj = getCellViewDelegate ? getCellViewDelegate(k) : nullptr;
        PageCell cell;
        cell.dataIndex = k + 1;
        cell.gameObject = obj;
        if (obj) {
            RectTransform* rt = obj->GetComponent<RectTransform>();
            if (!rt) rt = obj->AddComponent<RectTransform>();
            cell.rect = rt;
            // Anchoring to the left edge makes the anchored x equal to the slot offset that
            // PlaceInSlot writes.
            if (n > 1) {
                rt->SetAnchors({0, 0.5f}, {0, 0.5f});
                rt->pivot = {0, 0.5f};
            }
            if (content) obj->transform()->SetParent(content->transform(), false);
        }
        cells.push_back(cell);
    }
    // One slot's step in normalized position: 5 slots give 0.25. A single slot has no step, and
    // the test avoids dividing by zero.
    gap = slots - 1 != 0 ? 1.0f / static_cast<float>(slots - 1) : 0.0f;
    pageIndex = 0;
    // In a loop the first real page is in slot 1, so the view starts one gap in.
    lastPos = loop ? gap : 0;
    SetHorizontalNormalizedPosition(lastPos);
    // The listener holds an object reference and checks it on each call instead of capturing a raw
    // this.
    engine::ObjectRef<PageScrollView> self(this);
    onValueChanged.AddListener([self](Vector2 p) {
        if (PageScrollView* s = self.get()) s->OnValueChange(p);
    });
    CreatePoints(n);
}

void PageScrollView::PlaceInSlot(PageCell& cell, int slot) {
    if (RectTransform* rt = cell.rect.get())
        rt->SetAnchoredPosition({static_cast<float>(slot) * (cellWidth + padding), rt->anchoredPosition.y});
}

void PageScrollView::SetPageActive(PageCell& cell, bool active) {
    if (GameObject* go = cell.gameObject.get())
        if (go->activeSelf() != active) go->SetActive(active);
}

void PageScrollView::OnValueChange(Vector2 p) {
    if (cells.empty()) return;
    // The extra padding stretches x slightly past the last slot, which the wrap at the right end
    // depends on. With 3 looped pages of 400 and padding 10, position 1 gives x = 1650 and 1650 /
    // 410 = 4.02, so second becomes 5 = n + 2. Without it the result would stop at 4 and ResetPos
    // would not jump.
    const float x = p.x * (scrollSize - cellWidth + padding);
    GetCellViewIndexAtPosition(x);
    const float f = x / (cellWidth + padding) - PRECISION;
    const int first = static_cast<int>(std::floor(f));
    const int second = static_cast<int>(std::ceil(f));
    for (int i = 0; i < static_cast<int>(cells.size()); ++i) {
        const bool visible = i == first - L() || i == second - L();
        // Placing again on each change also brings back a page that ResetPos had moved to a spare
        // slot.
        if (visible) PlaceInSlot(cells[static_cast<size_t>(i)], i + L());
        SetPageActive(cells[static_cast<size_t>(i)], visible);
    }
    if (loop) ResetPos(first, second);
    // Clearing isDraging makes OnDrag ignore the rest of this gesture, so one drag turns at most
    // one page.
    if (onePageMode && isDraging && pageIndex != lastIndex) {
        isDraging = false;
        CorrectPosition();
    }
}

// Adding half a page makes the index switch near the midpoint: with 400 wide pages and padding 10,
// slot 1 is current from x = 210.
void PageScrollView::GetCellViewIndexAtPosition(float x) {
    ChangePageIndex(static_cast<int>(std::floor((cellWidth * 0.5f + x) / (cellWidth + padding))));
}

// pageIndex is a slot, while the callback gets the page number, slot minus L(). The callback runs
// on each position change, even if the index is the same, and in a loop it can receive -1 or the
// page count while a spare slot is current.
void PageScrollView::ChangePageIndex(int num) {
    pageIndex = num;
    if (pageIndexChangedDelegate) pageIndexChangedDelegate(num - L());
    SelectPoint(pageIndex - L());
}

// Fills the spare slot that is coming into view, then jumps once the view rests on it. With 3
// pages, first == 0 borrows the last page for slot 0, and first == 3 borrows the first page for
// slot 4.
void PageScrollView::ResetPos(int first, int second) {
    if (!loop || cells.empty()) return;
    const int n = static_cast<int>(cells.size());
    if (first == 0) {
        PlaceInSlot(cells.back(), 0);
        SetPageActive(cells.back(), true);
    } else if (first == n) {
        PlaceInSlot(cells.front(), second);
        SetPageActive(cells.front(), true);
    }
    // The tween has to stop, or its next step would pull the position back to the old target.
    // Resetting the cursor and content start lets a drag in progress continue from the new place.
    // The nested OnValueChange lands on a real slot, so it does not jump again.
    auto jump = [&](float to) {
        tween_.playing = false;
        SetHorizontalNormalizedPosition(to);
        pointerStartLocalCursor = m_localCursor;
        if (content) m_ContentStartPosition = content->anchoredPosition;
        lastPos = to;
        OnValueChange({to, 0});
    };
    if (second == 0)
        jump(1 - gap);
    else if (second == n + 2)
        jump(gap);
}

void PageScrollView::CorrectPosition() {
    float pos = lastPos;
    const int k = std::abs(pageIndex - lastIndex);
    const float step = k <= 1 ? gap : gap * static_cast<float>(k);
    const float cur = horizontalNormalizedPosition();
    const float v = velocity().x;
    if (v > velocityTh || pos - cur > gap * 0.5f) {
        if (cur > 0) {
            pos -= step;
            if (pos <= PRECISION) pos = 0;
        }
    } else if ((v < -velocityTh || cur - pos > gap * 0.5f) && cur < 1) {
        pos += step;
    }
    // Leftover scroll velocity would otherwise work against the snap tween.
    SetVelocity({});
    if (std::fabs(cur - pos) > PRECISION) TweenPosition(pos, duration);
}

// The index is a slot, so in a loop page 0 is index 1.
void PageScrollView::GotoIndex(int index, float time) { TweenPosition(gap * static_cast<float>(index), time); }

void PageScrollView::TweenPosition(float pos, float time) {
    tween_.exists = true;
    tween_.playing = true;
    tween_.from = horizontalNormalizedPosition();
    tween_.to = pos;
    tween_.time = time;
    tween_.elapsed = 0;
}

void PageScrollView::StepTween(float dt) {
    if (!tween_.exists || !tween_.playing) return;
    tween_.elapsed += dt;
    // A time of zero or less finishes on the first step.
    const float t = tween_.time > 0 ? std::fmin(1.0f, tween_.elapsed / tween_.time) : 1.0f;
    SetHorizontalNormalizedPosition(tween_.from + (tween_.to - tween_.from) * t);
    if (t >= 1) {
        tween_.playing = false;
        MoveComplete();
    }
}

bool PageScrollView::CanAutoMove() const { return isActiveAndEnabled() && !isDraging && !tweenPlaying(); }

void PageScrollView::Step(float dt) {
    ScrollRect::Step(dt);
    StepTween(engine::Time::deltaTime());
    // Time spent dragging or tweening is not counted, so the wait starts again only once the view
    // is at rest.
    if (!loop || !CanAutoMove()) return;
    curTime += engine::Time::deltaTime();
    if (curTime < animTime) return;
    int target = pageIndex + 1;
    // Moves back and forth between slots 1 and pageCount without entering the spare slots. At
    // either end only the direction flips; curTime is kept, so the move itself comes on the next
    // step.
    if (isCanReverseLoop) {
        if (loopSate == LoopState::Reverse) {
            if (pageIndex < 2) {
                loopSate = LoopState::Straight;
                return;
            }
            target = pageIndex - 1;
        } else {
            if (pageIndex >= pageCount) {
                loopSate = LoopState::Reverse;
                return;
            }
            target = pageIndex + 1;
        }
    }
    // Without reversing, the step after the last page targets slot n + 1, and ResetPos then wraps
    // it to the first page.
    TweenPosition(gap * static_cast<float>(target), 0.5f);
    curTime = 0;
}

void PageScrollView::OnBeginDrag(engine::PointerEventData& e) {
    ScrollRect::OnBeginDrag(e);
    pointerStartLocalCursor = {};
    if (RectTransform* v = viewRect()) v->ScreenPointToLocal(e.pressPosition, pointerStartLocalCursor);
    curTime = 0;
    isDraging = true;
    lastIndex = pageIndex;
    lastPos = gap * static_cast<float>(pageIndex);
    tween_.playing = false;
}

void PageScrollView::OnDrag(engine::PointerEventData& e) {
    if (!isDraging || e.button != engine::PointerEventData::InputButton::Left || !IsActive()) return;
    RectTransform* v = viewRect();
    if (!v || !v->ScreenPointToLocal(e.position, m_localCursor)) return;
    Vector2 position = m_ContentStartPosition + (m_localCursor - pointerStartLocalCursor);
    const Vector2 delta = position - content->anchoredPosition;
    const Bounds c = contentBounds();
    const Vector2 mmin = c.min + delta, mmax = c.max + delta;
    const Bounds& view = viewBoundsAtStart;
    Vector2 offset{};
    if (movementType != MovementType::Unrestricted) {
        const float a = view.min.x - mmin.x, b = view.max.x - mmax.x;
        // A negative a means that the content's left edge has come inside the view, a positive b
        // that its right edge has. The offset cancels the overshoot in full; Elastic then gives
        // part of it back through RubberDelta.
        offset.x = a < -0.001f ? a : (b > 0.001f ? b : 0.0f);
        const float cc = view.max.y - mmax.y, d = view.min.y - mmin.y;
        offset.y = cc > 0.001f ? cc : (d < -0.001f ? d : 0.0f);
    }
    position += offset;
    if (movementType == MovementType::Elastic) {
        const Vector2 size = view.size();
        if (offset.x != 0) position.x -= RubberDelta(offset.x, size.x);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, size.y);
    }
    SetContentAnchoredPosition(position);
}

void PageScrollView::OnEndDrag(engine::PointerEventData& e) {
    ScrollRect::OnEndDrag(e);
    isDraging = false;
    CorrectPosition();
}

namespace {

void WhitenImages(GameObject* go) {
    for (auto* g : go->GetComponentsInChildren<engine::Graphic>(true)) g->color = engine::Color::white();
}

}  // namespace

// Dots are reused across reloads: missing ones are added and surplus ones hidden. Going from 5
// pages to 3 keeps 5 entries with 2 inactive, and a single page shows none.
void PageScrollView::CreatePoints(int n) {
    engine::Transform* parent = pointParent ? pointParent->transform() : nullptr;
    GameObject* image = pointImage.get();
    if (!parent || !image) return;
    const int shown = n == 1 ? 0 : n;
    for (int i = static_cast<int>(pointList.size()); i < shown; ++i) {
        GameObject* dot = engine::Instantiate(image, parent);
        ViewPoint p;
        p.point = dot;
        if (engine::Transform* s = dot->transform()->Find("SelectPoint")) p.selectPoint = s->gameObject();
        if (engine::Transform* u = dot->transform()->Find("UnSelectPoint")) p.unSelectPoint = u->gameObject();
        p.pointani = dot->GetComponent<engine::Animation>();
        pointList.push_back(p);
    }
    for (int i = 0; i < static_cast<int>(pointList.size()); ++i)
        if (GameObject* dot = pointList[static_cast<size_t>(i)].point.get()) dot->SetActive(i < shown && n > 1);
}

// A dot lit by LightPoint keeps its selected look in both states; being selected only stops its
// animation and turns it white.
void PageScrollView::SetPointState(ViewPoint& p, bool s) {
    engine::Animation* a = p.pointani.get();
    if (a && p.isaniplaying) {
        if (s) {
            a->SetEnabled(false);
            if (GameObject* dot = p.point.get()) WhitenImages(dot);
        } else {
            a->SetEnabled(true);
        }
        if (GameObject* sel = p.selectPoint.get()) sel->SetActive(true);
        if (GameObject* un = p.unSelectPoint.get()) un->SetActive(false);
        return;
    }
    if (GameObject* sel = p.selectPoint.get()) sel->SetActive(s);
    if (GameObject* un = p.unSelectPoint.get()) un->SetActive(!s);
}

// A j outside the list, as on a spare slot, leaves no dot selected.
void PageScrollView::SelectPoint(int j) {
    for (int i = 0; i < static_cast<int>(pointList.size()); ++i) SetPointState(pointList[static_cast<size_t>(i)], i == j);
}

// The index is 1-based, and values outside the list are ignored. An empty animation name ends the
// effect and clears whatever tint it left.
void PageScrollView::LightPoint(int index, const std::string& animation) {
    if (index < 1 || index > static_cast<int>(pointList.size())) return;
    ViewPoint& p = pointList[static_cast<size_t>(index - 1)];
    engine::Animation* a = p.pointani.get();
    if (!animation.empty()) {
        p.isaniplaying = true;
        if (a) {
            a->SetEnabled(true);
            a->Play(animation);
        }
    } else {
        p.isaniplaying = false;
        if (a) a->SetEnabled(false);
        if (GameObject* dot = p.point.get()) WhitenImages(dot);
    }
}

void PageScrollView::DescribeUI(nlohmann::json& node) const {
    node["listeners"]["onValueChanged"] = onValueChanged.count();
    node["page"] = {{"pageIndex", pageIndex}, {"pageCount", pageCount}, {"gap", gap}, {"loop", loop}};
}
