#pragma once
// The user interface's event system: finds what lies under a screen point by
// asking every active raycaster component. Headless, RectRaycaster stands in
// for drawn widgets: screen rectangles that catch pointers.

#include <vector>

#include "engine/component.h"
#include "engine/vector.h"

namespace engine {

struct PointerEventData {
    Vector2 position{};
};

struct RaycastResult {
    GameObject* gameObject = nullptr;
};

class BaseRaycaster : public Component {
public:
    virtual void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) = 0;
};

class EventSystem : public Component {
public:
    // The first enabled event system on an active object, or null.
    static EventSystem* current();
    // Clears the list, then asks every active raycaster in search order.
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& raycastResults) const;
};

// Screen rectangles (pixels, half-open) that catch pointers.
class RectRaycaster : public BaseRaycaster {
public:
    std::vector<Rect> rects;
    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) override;
};

}  // namespace engine
