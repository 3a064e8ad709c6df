#pragma once
// What a home scene draws with but cannot make itself: the foundation
// plates under its buildings and the selection outline. Both are drawn by
// the effects layer above the home; the world's entry installs their maker,
// and a scene without one draws neither. Main thread only.

#include <functional>
#include <memory>

#include "engine/asset_package.h"
#include "engine/renderer.h"

namespace home {

class IFoundationDrawer;
class InstanceObject;

class ISceneDrawParts {
public:
    virtual ~ISceneDrawParts() = default;
    // Handed to the world renderer once, by the scene's set-up.
    virtual IFoundationDrawer* FoundationDrawer() = 0;
    // A tap on a building: outlines it, or ends the outline of the one tapped again.
    virtual void ReloadBuildingOutLine(InstanceObject& object) = 0;
    virtual void DisposeBuildingOutLine() = 0;
    virtual bool BuildingOutLineActive() const = 0;
    // The edit pad's textures named by the edit-mode asset; none: untextured.
    virtual std::shared_ptr<engine::Texture> BottomPadTexture() const { return nullptr; }
    virtual std::shared_ptr<engine::Texture> ArrowTexture() const { return nullptr; }
};

// Given the scene's edit-mode asset request (none or failed: the maker's
// own defaults) and the scene's foundation mesh, which the plates are built
// from and the edit pad shares.
using SceneDrawPartsMaker = std::function<std::unique_ptr<ISceneDrawParts>(
    const engine::AssetRequestPtr& editModeAsset, std::shared_ptr<engine::Mesh> foundationMesh)>;
void SetSceneDrawPartsMaker(SceneDrawPartsMaker maker);
bool HasSceneDrawPartsMaker();
std::unique_ptr<ISceneDrawParts> MakeSceneDrawParts(const engine::AssetRequestPtr& editModeAsset,
                                                    std::shared_ptr<engine::Mesh> foundationMesh);

}  // namespace home
