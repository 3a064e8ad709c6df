#pragma once
// What the cut-scene's screen-cover clips hand to the transitions. The clips
// fill only the black screen's type; the other values are carried along.

#include <cstdint>

#include "storyworld/scene/home_animation_data.h"

namespace storyworld {

// The line shown on the black screen: one of the two fixed lines, or a text by id.
enum class BlackScreenTextType : int32_t { AMomentLater = 0, NewDay = 1, Text = 2 };

// Same values as the home animation records use.
using AnimationType = HomeAnimationType;

struct AnimationData {
    virtual ~AnimationData() = default;
    AnimationType animationType{};
    float totalDuration = 0;
};

struct BlackScreenAnimationData : AnimationData {
    BlackScreenType type{};
    float spreadSpeed = 0;
    float duration = 0;
    float border = 0;
};

}  // namespace storyworld
