#pragma once
// The cool-down badge of a generator: a radially filled dial and its hand.

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/ui_graphics.h"

namespace merge {

class MergeConerClock : public engine::Component {
public:
    engine::Image* bg = nullptr;
    float bgFill = 0.0f;  // bg's radial fill: 1 at the start of a cool-down
    engine::Transform* clock1 = nullptr;

    // progress 0 to 1 of the cool-down.
    void ShowProgress(float progress) {
        bgFill = 1.0f - progress;
        if (clock1) clock1->SetLocalEulerAngles({0.0f, 0.0f, bgFill * 360.0f - 180.0f});
    }
};

}  // namespace merge
