#pragma once

#include "engine/component.h"

namespace home {

// Lays its children on a circle, child 0 at the start angle, counter-clockwise.
class CircleLayoutGroup : public engine::Component {
public:
    float Radius = 300;
    float StartAngle = 90;
    bool IsAutoRotateSelfToCenter = true;

    void SetCycleLayout();
};

}  // namespace home
