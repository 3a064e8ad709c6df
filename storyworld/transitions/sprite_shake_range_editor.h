#pragma once
// The shake settings authored on a sprite object; kept with the section
// for the authoring side, nothing reads them while the game runs.

#include "engine/component.h"

namespace storyworld {

class SpriteShakeRangeEditor : public engine::Component {
public:
    float ShakeRangeMin = 0.0f;
    float ShakeRangeMax = 1.0f;
    float ShakeRangePow = 1.0f;
    float ShakeAmpStrength = 1.0f;
    float ShakeFrequencyStrength = 1.0f;
    float ShakeCycleStrength = 1.0f;
};

}  // namespace storyworld
