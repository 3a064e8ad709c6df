/*
 * Turns a screen position into a world point with the main camera and returns the object of the 2D
 * collider there; Install hands this function to the gesture picking code.
 */
#include "storyworld/camera/world_object_picker.h"

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "runtime/input/gesture_picking.h"

namespace storyworld {

engine::GameObject* WorldObjectPicker::Pick(engine::Vector2 screenPosition, int layerMask) {
    const engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) return nullptr;
    const engine::Vector3 world = camera->ScreenToWorldPoint({screenPosition.x, screenPosition.y, 0});
    // Only x and y are passed on, as the overlap test is two-dimensional.
    engine::Collider2D* hit = engine::Physics2D::OverlapPoint({world.x, world.y}, layerMask);
    return hit != nullptr ? hit->gameObject() : nullptr;
}

void WorldObjectPicker::Install() { Core::TouchSystem::GesturePicking::SetWorldPicker(&WorldObjectPicker::Pick); }
void WorldObjectPicker::Uninstall() { Core::TouchSystem::GesturePicking::SetWorldPicker(nullptr); }

}  // namespace storyworld
