#pragma once
// What lies under the first finger when it goes down: the first user
// interface element hit by the event system, and (with 2D collider picking
// on) the world object the installed world picker finds among the pickable
// layers. The touch system picks at every touch start of touch 0.

#include <functional>

#include "engine/object.h"
#include "engine/vector.h"

namespace engine {
class GameObject;
}

namespace Core::TouchSystem {

class GesturePicking {
public:
    using WorldPicker = std::function<engine::GameObject*(engine::Vector2 screenPosition, int layerMask)>;

    static void SetEnable2DCollider(bool on);
    static bool enable2DCollider();
    static int pickableLayers2D();
    static void SetPickableLayers2D(int mask);
    // Finds world objects under a screen point (the world scenes install one).
    static void SetWorldPicker(WorldPicker picker);
    static bool HasWorldPicker();

    static void Pick(engine::Vector2 screenPosition);
    static engine::GameObject* currentPickedUIElement();
    static engine::GameObject* currentPickedObject();
    static void Reset();
};

}  // namespace Core::TouchSystem
