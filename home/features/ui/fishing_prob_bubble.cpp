/*
 * Notes touches in two flags as they arrive and settles them in LateUpdate, where a touch noted
 * without a hit on _bubbleGO deactivates the object. The touch-start subscription lasts from
 * OnEnable to OnDisable.
 */
#include "home/features/ui/fishing_prob_bubble.h"

#include "engine/game_object.h"
#include "runtime/input/gesture.h"
#include "runtime/input/skivan.h"

namespace home {

void FishingProbBubble::OnEnable() {
    _selfTouched = _otherTouched = false;
    touchHandle_ = Core::TouchSystem::Skivan::On_TouchStart.Add([this](const auto&) { _otherTouched = true; });
}

void FishingProbBubble::OnDisable() {
    if (touchHandle_ != 0) Core::TouchSystem::Skivan::On_TouchStart.Remove(touchHandle_);
    touchHandle_ = 0;
}

void FishingProbBubble::OnPointerClick(engine::PointerEventData& e) {
    _otherTouched = true;
    _raycastResults.clear();
    if (engine::EventSystem* events = engine::EventSystem::current()) events->RaycastAll(e, _raycastResults);
    // The whole hit list is searched, so _bubbleGO counts as touched even when another object is
    // listed before it.
    for (const engine::RaycastResult& r : _raycastResults)
        if (r.gameObject != nullptr && r.gameObject == _bubbleGO) _selfTouched = true;
}

void FishingProbBubble::LateUpdate() {
    if (_otherTouched && !_selfTouched) gameObject()->SetActive(false);
    _selfTouched = _otherTouched = false;
}

}  // namespace home
