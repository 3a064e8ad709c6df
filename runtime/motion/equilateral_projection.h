#pragma once
// Keeps a sprite tilted for the isometric view: after every frame's updates
// its local rotation is the tilt of `slope` degrees about x followed by the
// turn of `rotationY` degrees about y.

#include "engine/component.h"

namespace Core {

class EquilateralProjection : public engine::Component {
public:
    float rotationY = 0;
    float slope = -30;

    void setRotation(float rotation) { rotationY = rotation; }
    void SpotTurn(float /*targetRotation*/) {}

protected:
    void LateUpdate() override;
};

}  // namespace Core
