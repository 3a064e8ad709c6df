#pragma once
// The camera the board is seen and touched through: orthographic, wide
// enough for the nine columns, tagged as the main camera, with the event
// system, its touch input and a 2D raycaster, so that touches become
// pointer events on the piece views.

#include "engine/camera.h"
#include "engine/vector.h"

namespace merge {

class MergeBoardCamera {
public:
    // Made in the active scene.
    static engine::Camera* Create();
    // Where a world point (a cell centre) lies on the screen.
    static engine::Vector2 ScreenPoint(const engine::Camera& camera, engine::Vector3 world);
};

}  // namespace merge
