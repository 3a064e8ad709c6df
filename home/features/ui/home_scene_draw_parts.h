#pragma once
// A home scene's foundation plates and selection outline, as the effects
// layer draws them: the maker the world's entry installs for every scene.

#include <memory>

#include "home/scene_world/scene_draw_parts.h"
#include "ui/effects/building_out_line.h"
#include "ui/effects/foundation_renderer.h"

namespace home {

class HomeSceneDrawParts final : public ISceneDrawParts {
public:
    // The materials, pad textures and outline clip named by the edit-mode
    // asset (its text form), the plain ones when it gives none; the plates
    // are built from the scene's foundation mesh.
    HomeSceneDrawParts(const engine::AssetRequestPtr& editModeAsset, std::shared_ptr<engine::Mesh> foundationMesh);
    ~HomeSceneDrawParts() override;

    IFoundationDrawer* FoundationDrawer() override { return &_foundation; }
    void ReloadBuildingOutLine(InstanceObject& object) override { _outline.Reload(object); }
    void DisposeBuildingOutLine() override { _outline.Dispose(false); }
    bool BuildingOutLineActive() const override { return _outline.Active(); }
    std::shared_ptr<engine::Texture> BottomPadTexture() const override { return _bottomPadTexture; }
    std::shared_ptr<engine::Texture> ArrowTexture() const override { return _arrowTexture; }

    ::FoundationRenderer& Foundation() { return _foundation; }
    ::BuildingOutLine& OutLine() { return _outline; }

    static std::unique_ptr<ISceneDrawParts> Make(const engine::AssetRequestPtr& editModeAsset,
                                                 std::shared_ptr<engine::Mesh> foundationMesh) {
        return std::make_unique<HomeSceneDrawParts>(editModeAsset, std::move(foundationMesh));
    }

private:
    class Tables;
    std::unique_ptr<Tables> _tables;
    ::FoundationRenderer _foundation;
    ::BuildingOutLine _outline;
    std::shared_ptr<engine::Texture> _bottomPadTexture, _arrowTexture;
};

}  // namespace home
