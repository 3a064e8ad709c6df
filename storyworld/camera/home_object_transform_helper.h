#pragma once
// Keeps a home-view object tilted to the isometric camera while its yaw is
// animated or edited as one number.

#include "engine/component.h"

namespace storyworld {

class HomeObjectTransformHelper : public engine::Component {
public:
    float rotateY = 0;   // degrees
    float mRotateY = 0;  // the yaw last applied

    void UpdateRotate();

protected:
    void Start() override { mRotateY = rotateY; }
    void Update() override { UpdateRotate(); }
};

}  // namespace storyworld
