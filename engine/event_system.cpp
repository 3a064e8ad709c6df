#include "engine/event_system.h"

#include "engine/game_object.h"

namespace engine {

EventSystem* EventSystem::current() {
    for (EventSystem* e : FindObjectsOfType<EventSystem>())
        if (e->isActiveAndEnabled()) return e;
    return nullptr;
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const {
    results.clear();
    for (BaseRaycaster* r : FindObjectsOfType<BaseRaycaster>())
        if (r->isActiveAndEnabled()) r->Raycast(eventData, results);
}

void RectRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) {
    for (const Rect& r : rects)
        if (r.Contains(eventData.position)) {
            resultAppendList.push_back({gameObject()});
            return;
        }
}

}  // namespace engine
