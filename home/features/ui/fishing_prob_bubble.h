#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/event_system.h"

namespace home {

// A bubble of the fishing screen that hides at the next touch not on it.
class FishingProbBubble : public engine::Component, public engine::IPointerClickHandler {
public:
    engine::GameObject* _bubbleGO = nullptr;
    std::vector<engine::RaycastResult> _raycastResults;
    bool _selfTouched = false;
    bool _otherTouched = false;

    void OnPointerClick(engine::PointerEventData& e) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    int touchHandle_ = 0;
};

}  // namespace home
