#pragma once
// The selection effect on a land-extension building: its clip restarts
// from the beginning when the plot is selected, and its object hides when
// the plot is unselected. Without an animation set, nothing happens.

#include <string>

#include "engine/animation.h"
#include "engine/component.h"
#include "engine/game_object.h"

namespace home {

class ExtendSelectEffect : public engine::Component {
public:
    engine::Animation* effectAnimation = nullptr;
    std::string animName;

    void ShowEffect() {
        if (effectAnimation == nullptr) return;
        _animationState = effectAnimation->GetState(animName);
        if (_animationState != nullptr) _animationState->time = 0;
        effectAnimation->gameObject()->SetActive(true);
    }
    void HideEffect() {
        if (effectAnimation != nullptr) effectAnimation->gameObject()->SetActive(false);
    }

private:
    engine::AnimationState* _animationState = nullptr;
};

}  // namespace home
