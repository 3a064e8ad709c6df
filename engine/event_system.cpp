/*
 * Finds the objects under a screen point and turns touches into pointer and drag callbacks. A
 * query runs from RaycastAll through the active raycasters, which append their hits so that the
 * front of the list is the topmost. Process keeps one PointerEventData per finger and hands it to
 * Press, Move or Release according to the touch phase. That data holds raw object pointers from
 * frame to frame, so Process first clears the ones whose objects are gone, using references saved
 * at the end of its previous run.
 */
#include "engine/event_system.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/time.h"
#include "engine/ui_graphics.h"

namespace engine {

// Searches anew on each call, so enabling or disabling a system takes effect at once. Callers have
// to handle null.
EventSystem* EventSystem::current() {
    for (EventSystem* e : FindObjectsOfType<EventSystem>())
        if (e->isActiveAndEnabled()) return e;
    return nullptr;
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const {
    results.clear();
    std::vector<BaseRaycaster*> casters;
    for (BaseRaycaster* r : FindObjectsOfType<BaseRaycaster>())
        if (r->isActiveAndEnabled()) casters.push_back(r);
    // The sort is stable so that raycasters of equal priority keep their search order: priorities
    // 0, 5, 0 are asked as 5, first 0, second 0.
    std::stable_sort(casters.begin(), casters.end(), [](const BaseRaycaster* a, const BaseRaycaster* b) {
        return a->sortOrderPriority() > b->sortOrderPriority();
    });
    for (BaseRaycaster* r : casters) r->Raycast(eventData, results);
}

void RectRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) {
    for (const Rect& r : rects)
        if (r.Contains(eventData.position)) {
            // One hit is enough: overlapping rectangles must not list the same object twice.
            resultAppendList.push_back({gameObject()});
            return;
        }
}

namespace {

// Counts the far edges as inside, so a point exactly at xMax or yMax is still a hit.
bool InsideInclusive(const Rect& r, Vector2 p) {
    return p.x >= r.xMin() && p.x <= r.xMax() && p.y >= r.yMin() && p.y <= r.yMax();
}

// Every enabled touch filter on the object takes the point.
bool FiltersPass(GameObject* go, Vector2 point) {
    // An object without filters passes, and a disabled filter has no say.
    for (Component* c : go->GetAllComponents())
        if (auto* f = dynamic_cast<ICanvasRaycastFilter*>(c); f && c->isActiveAndEnabled() && !f->IsRaycastLocationValid(point, nullptr))
            return false;
    return true;
}

// Depth first in drawing order; the hits come out bottom first.
void CollectHits(GameObject* go, Vector2 point, std::vector<GameObject*>& hits) {
    // Stops the whole subtree, not just this object.
    if (!go->activeInHierarchy()) return;
    // An enabled group that lets touches through also hides the graphic on its own object; a
    // disabled group changes nothing.
    if (const auto* g = go->GetComponent<CanvasGroup>())
        if (g->enabled() && !g->blocksRaycasts) return;
    // A miss here does not end the descent, so a child lying outside its parent's rectangle can
    // still be hit.
    if (const auto* graphic = go->GetComponent<Graphic>())
        if (graphic->isActiveAndEnabled() && graphic->raycastTarget)
            if (const auto* rt = go->GetComponent<RectTransform>())
                if (InsideInclusive(rt->ScreenRect(), point) && FiltersPass(go, point)) hits.push_back(go);
    // Parents are stored before children and earlier siblings before later ones, which is the
    // drawing order the caller reverses.
    for (Transform* c : go->transform()->children()) CollectHits(c->gameObject(), point, hits);
}

}  // namespace

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) {
    std::vector<GameObject*> hits;
    CollectHits(gameObject(), eventData.position, hits);
    for (auto it = hits.rbegin(); it != hits.rend(); ++it) resultAppendList.push_back({*it});
}

int GraphicRaycaster::sortOrderPriority() const {
    const auto* c = GetComponent<Canvas>();
    return c ? c->sortingOrder : 0;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    PointerEventData p;
    p.pointerId = pointerId;
    // A negative id stands for the mouse and needs no touch. A finger id must be among this
    // frame's touches; otherwise the answer is false without a raycast.
    bool found = pointerId < 0;
    if (pointerId < 0) p.position = Input::mousePosition();
    for (const Touch& t : Input::touches())
        if (pointerId >= 0 && t.fingerId == pointerId) {
            p.position = t.position;
            found = true;
        }
    if (!found) return false;
    std::vector<RaycastResult> results;
    RaycastAll(p, results);
    return !results.empty();
}

// --- touch input ---

namespace {

// Compares addresses and does not read go, because the object may already be destroyed. A pointer
// with no match in known becomes null.
GameObject* Alive(GameObject* go, const std::vector<ObjectRef<GameObject>>& known) {
    if (!go) return nullptr;
    for (const auto& r : known)
        if (r.get() == go) return go;
    return nullptr;
}

GameObject* TopHit(const PointerEventData& p) {
    EventSystem* es = EventSystem::current();
    if (!es) return nullptr;
    std::vector<RaycastResult> results;
    es->RaycastAll(p, results);
    return results.empty() ? nullptr : results.front().gameObject;
}

// Lists go first and its root last; null gives an empty list.
std::vector<GameObject*> Chain(GameObject* go) {
    std::vector<GameObject*> out;
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) out.push_back(t->gameObject());
    return out;
}

}  // namespace

// Moves the pointer from one object to another, telling just the objects that differ between the
// two parent chains. Going from A/B/C to A/D sends exit to C then B, and enter to D; A hears
// nothing because the pointer never left it. Exits run from the inside out, enters from the
// outside in.
void TouchInputModule::HandleEnterExit(PointerEventData& p, GameObject* target) {
    if (p.pointerEnter == target) return;
    const std::vector<GameObject*> oldChain = Chain(p.pointerEnter);
    const std::vector<GameObject*> newChain = Chain(target);
    for (GameObject* o : oldChain)
        if (std::find(newChain.begin(), newChain.end(), o) == newChain.end())
            ExecuteEvents::Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(p); });
    // Exit handlers still see the old object in pointerEnter, enter handlers the new one.
    p.pointerEnter = target;
    for (auto it = newChain.rbegin(); it != newChain.rend(); ++it)
        if (std::find(oldChain.begin(), oldChain.end(), *it) == oldChain.end())
            ExecuteEvents::Execute<IPointerEnterHandler>(*it, [&](IPointerEnterHandler& h) { h.OnPointerEnter(p); });
}

void TouchInputModule::Press(PointerEventData& p) {
    p.pressPosition = p.position;
    p.delta = {};
    p.eligibleForClick = true;
    p.dragging = false;
    GameObject* target = TopHit(p);
    p.pointerCurrentRaycast = target;
    HandleEnterExit(p, target);
    GameObject* press =
        ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(target, [&](IPointerDownHandler& h) { h.OnPointerDown(p); });
    // When nothing takes the down event, the nearest click handler becomes the pressed object.
    // Without this, an object that handles clicks alone could not match in Release.
    if (!press) press = ExecuteEvents::GetEventHandler<IPointerClickHandler>(target);
    p.pointerPress = press;
    p.rawPointerPress = target;
    p.clickTime = Time::unscaledTime();
    // Chosen at the press and kept, so later drag events go to this object even when the finger is
    // over another one.
    p.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(target);
    if (p.pointerDrag)
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            p.pointerDrag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(p); });
}

void TouchInputModule::Move(PointerEventData& p) {
    GameObject* target = TopHit(p);
    p.pointerCurrentRaycast = target;
    HandleEnterExit(p, target);
    if (!p.pointerDrag) return;
    if (!p.dragging) {
        const EventSystem* es = EventSystem::current();
        const float threshold = es ? static_cast<float>(es->pixelDragThreshold) : 10.0f;
        const Vector2 d = p.position - p.pressPosition;
        // Compares squares, which saves a square root, and measures from the press position, so
        // slow movement adds up over frames. With a threshold of 10, a move of (6, 8) gives 36 +
        // 64 = 100 and starts the drag.
        if (!p.useDragThreshold || d.x * d.x + d.y * d.y >= threshold * threshold) {
            ExecuteEvents::Execute<IBeginDragHandler>(p.pointerDrag, [&](IBeginDragHandler& h) { h.OnBeginDrag(p); });
            p.dragging = true;
        }
    }
    // Handlers receive p by reference and can change it, so pointerDrag is tested again after
    // OnBeginDrag.
    if (p.dragging && p.pointerDrag) {
        // A drag ends the chance of a click on what was pressed.
        if (p.pointerPress != p.pointerDrag) {
            // The pressed object gets its up event now, and clearing pointerPress keeps Release
            // from sending another. When the same object is pressed and dragged, the press stays
            // and Release can still deliver up and click.
            if (p.pointerPress)
                ExecuteEvents::Execute<IPointerUpHandler>(p.pointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(p); });
            p.eligibleForClick = false;
            p.pointerPress = nullptr;
            p.rawPointerPress = nullptr;
        }
        ExecuteEvents::Execute<IDragHandler>(p.pointerDrag, [&](IDragHandler& h) { h.OnDrag(p); });
    }
}

void TouchInputModule::Release(PointerEventData& p) {
    GameObject* target = TopHit(p);
    p.pointerCurrentRaycast = target;
    if (p.pointerPress)
        ExecuteEvents::Execute<IPointerUpHandler>(p.pointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(p); });
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(target);
    // A click needs the handler under the release point to be the object that was pressed; sliding
    // off to another one gives up without click.
    if (p.pointerPress && p.pointerPress == clickHandler && p.eligibleForClick)
        ExecuteEvents::Execute<IPointerClickHandler>(p.pointerPress,
                                                     [&](IPointerClickHandler& h) { h.OnPointerClick(p); });
    if (p.pointerDrag && p.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(p.pointerDrag, [&](IEndDragHandler& h) { h.OnEndDrag(p); });
    p.eligibleForClick = false;
    p.pointerPress = nullptr;
    p.rawPointerPress = nullptr;
    p.dragging = false;
    p.pointerDrag = nullptr;
    // A lifted finger is over nothing, so the whole remaining chain gets exit, after up, click and
    // end drag.
    HandleEnterExit(p, nullptr);
}

void TouchInputModule::Process() {
    // Drop what was removed since the last frame.
    for (auto& [id, p] : pointers_) {
        // Must come before any touch is handled, since the handlers below follow these pointers.
        p.pointerEnter = Alive(p.pointerEnter, tracked_);
        p.pointerPress = Alive(p.pointerPress, tracked_);
        p.rawPointerPress = Alive(p.rawPointerPress, tracked_);
        p.pointerDrag = Alive(p.pointerDrag, tracked_);
        p.pointerCurrentRaycast = Alive(p.pointerCurrentRaycast, tracked_);
    }
    for (const Touch& t : Input::touches()) {
        PointerEventData& p = pointers_[t.fingerId];
        p.pointerId = t.fingerId;
        // Taken before position is overwritten. A new finger starts from a default entry at (0,
        // 0), so its first delta is meaningless, and Press resets it.
        p.delta = t.position - p.position;
        p.position = t.position;
        switch (t.phase) {
            case TouchPhase::Began:
                Press(p);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                Move(p);
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                Release(p);
                // p refers into the map and is invalid after this, so the erase comes last. The
                // id's next touch starts from a fresh entry.
                pointers_.erase(t.fingerId);
                break;
        }
    }
    // Rebuilt after all events, so the list matches the pointers as the handlers left them.
    tracked_.clear();
    for (const auto& [id, p] : pointers_)
        for (GameObject* go : {p.pointerEnter, p.pointerPress, p.rawPointerPress, p.pointerDrag, p.pointerCurrentRaycast})
            if (go) tracked_.push_back(go);
}

// Forgets the fingers without sending up, end drag or exit.
void TouchInputModule::OnDisable() { pointers_.clear(); }

}  // namespace engine
