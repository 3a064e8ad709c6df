/*
 * Answers a pointer event with the objects whose 2D colliders lie under it, appending to a list
 * that may already hold other results. With no camera to convert the point, it adds nothing.
 */
#include "engine/physics2d_raycaster.h"

#include "engine/camera.h"
#include "engine/game_object.h"

namespace engine {

const Camera* Physics2DRaycaster::eventCamera() const {
    const Camera* own = GetComponent<Camera>();
    return own ? own : Camera::main();
}

void Physics2DRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) {
    const Camera* camera = eventCamera();
    if (!camera) return;
    const Vector3 world = camera->ScreenToWorldPoint({eventData.position.x, eventData.position.y, 0.0f});
    std::vector<Collider2D*> hits = Physics2D::OverlapPointAll({world.x, world.y}, eventMask);
    // OverlapPointAll lists in creation order, so walking it backwards puts the newest first.
    for (auto it = hits.rbegin(); it != hits.rend(); ++it) resultAppendList.push_back({(*it)->gameObject()});
}

}  // namespace engine
