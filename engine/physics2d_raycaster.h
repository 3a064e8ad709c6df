#pragma once
// Lets pointers reach world objects: the screen point becomes a world point
// through the camera on the same object (else the main camera), and every
// active 2D collider holding it on the event layers is a hit, the one made
// last first. The hits carry the collider's object.

#include <vector>

#include "engine/event_system.h"
#include "engine/physics.h"

namespace engine {

class Camera;

class Physics2DRaycaster : public BaseRaycaster {
public:
    int eventMask = Physics2D::kAllLayers;
    const Camera* eventCamera() const;
    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) override;
};

}  // namespace engine
