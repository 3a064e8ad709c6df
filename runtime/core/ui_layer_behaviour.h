#pragma once
// Holds the roots of the user interface layers; filled in the scene and used
// by the scripts.

#include <vector>

#include "engine/component.h"
#include "engine/transform.h"

namespace Core::Manager {

class UILayerBehaviour : public engine::Component {
public:
    std::vector<engine::Transform*> RootLayers;
    std::vector<engine::Transform*> BackGroundLayers;
    std::vector<engine::Transform*> BottomLayers;
    std::vector<engine::Transform*> MiddleLayers;
    std::vector<engine::Transform*> TopLayers;
    std::vector<engine::Transform*> OverlayLayers;
};

}  // namespace Core::Manager
