#pragma once
// The edit mode's asset of the new home: the foundation renderer's
// materials and mesh, the edit pad's textures and the clip the building
// outline scales by. The home scene set-up loads it from Path.

#include <memory>
#include <string>

#include "engine/animation.h"
#include "engine/renderer.h"

namespace storyworld {

struct MeshAssetScript {
    static constexpr const char* Path = "Assets/Code/IsometricEngine/NewHomeSystem/Subsystem/EditMode/EditMode.asset";

    std::shared_ptr<engine::Material> material;
    std::shared_ptr<engine::Material> iconMaterial;
    std::shared_ptr<engine::Mesh> foundationMesh;
    std::shared_ptr<engine::Texture> arrowTexture;
    std::shared_ptr<engine::Texture> bottomPadTexture;
    // The outline's scale clip: its name and length in seconds.
    engine::AnimationState furnitureScale;
};

}  // namespace storyworld
