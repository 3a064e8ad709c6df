/*
 * Each pointer override passes its own kind to Fire, which walks the entry list and invokes the
 * callbacks whose eventID matches. All of them get the same event object by reference, so a change
 * one listener makes to it is seen by the next.
 */
#pragma once
// A component that forwards pointer events of chosen kinds to listener
// lists (entries), for objects that handle events without code of their own.

#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/event_system.h"
#include "engine/ui_event.h"

namespace engine {

enum class EventTriggerType {
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    Drag = 5,
    Drop = 6,
    Scroll = 7,
    UpdateSelected = 8,
    Select = 9,
    Deselect = 10,
    Move = 11,
    InitializePotentialDrag = 12,
    BeginDrag = 13,
    EndDrag = 14,
    Submit = 15,
    Cancel = 16,
};

class EventTrigger : public Component,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
public:
    struct Entry {
        // An entry whose kind is left unset listens for clicks.
        EventTriggerType eventID = EventTriggerType::PointerClick;
        UIEvent<PointerEventData&> callback;
    };
    std::vector<std::shared_ptr<Entry>> triggers;

    void OnPointerEnter(PointerEventData& e) override { Fire(EventTriggerType::PointerEnter, e); }
    void OnPointerExit(PointerEventData& e) override { Fire(EventTriggerType::PointerExit, e); }
    void OnPointerDown(PointerEventData& e) override { Fire(EventTriggerType::PointerDown, e); }
    void OnPointerUp(PointerEventData& e) override { Fire(EventTriggerType::PointerUp, e); }
    void OnPointerClick(PointerEventData& e) override { Fire(EventTriggerType::PointerClick, e); }
    void OnBeginDrag(PointerEventData& e) override { Fire(EventTriggerType::BeginDrag, e); }
    void OnDrag(PointerEventData& e) override { Fire(EventTriggerType::Drag, e); }
    void OnEndDrag(PointerEventData& e) override { Fire(EventTriggerType::EndDrag, e); }

private:
    // Several entries may name the same kind; they run in list order, and null entries are
    // skipped.
    void Fire(EventTriggerType id, PointerEventData& e) {
        // A callback may add or remove triggers, which would invalidate a walk over the member
        // itself. The copy holds the entries alive until the walk ends: if the first callback
        // clears the list, a matching second one still runs. Only the pointers are copied, so a
        // changed eventID counts at once.
        const auto entries = triggers;
        for (const auto& t : entries)
            if (t && t->eventID == id) t->callback.Invoke(e);
    }
};

}  // namespace engine
