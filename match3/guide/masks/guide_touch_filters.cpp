/*
 * Answers, for a screen point, whether a dark layer takes the touch: true keeps it on the layer,
 * false inside a hole lets it through to what lies beneath.
 */
#include "match3/guide/masks/guide_touch_filters.h"

#include "engine/game_object.h"
#include "engine/transform.h"

namespace Core {

void GrayBg::Start() {
    if (engine::Transform* hole = transform()->Find("CircleMask"))
        _targetArea = hole->gameObject()->GetComponent<engine::RectTransform>();
}

bool GrayBg::IsRaycastLocationValid(engine::Vector2 screenPoint, const engine::Camera* eventCamera) {
    if (_targetArea == nullptr) return eventCamera != nullptr;
    return !engine::RectangleContainsScreenPoint(*_targetArea, screenPoint);
}

bool ShieldingRays::IsRaycastLocationValid(engine::Vector2 screenPoint, const engine::Camera* eventCamera) {
    if (targetArea == nullptr) return eventCamera != nullptr;
    engine::Transform* area = targetArea->transform();
    // The children are read again on each call, so holes added, moved or removed later count at
    // once. A child without a rectangle is passed over.
    for (int i = 0; i < area->childCount(); ++i) {
        const auto* hole = area->GetChild(i)->gameObject()->GetComponent<engine::RectTransform>();
        if (hole != nullptr && engine::RectangleContainsScreenPoint(*hole, screenPoint)) return false;
    }
    return true;
}

}  // namespace Core
