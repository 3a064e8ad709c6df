#pragma once
// What the touch system's 2D collider picking finds in the world scenes: the
// screen point through the main camera, and the 2D collider holding it on
// the pickable layers. The world entries install it and take it back.

#include "engine/vector.h"

namespace engine {
class GameObject;
}

namespace storyworld {

class WorldObjectPicker {
public:
    static engine::GameObject* Pick(engine::Vector2 screenPosition, int layerMask);
    // Makes it the touch system's world picker.
    static void Install();
    static void Uninstall();
};

}  // namespace storyworld
