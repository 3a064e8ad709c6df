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
    // The materials, plate mesh and outline clip named by the edit-mode
    // asset (its text form); the plain ones when it gives none.
    explicit HomeSceneDrawParts(const engine::AssetRequestPtr& editModeAsset);
    ~HomeSceneDrawParts() override;

    IFoundationDrawer* FoundationDrawer() override { return &_foundation; }
    void ReloadBuildingOutLine(InstanceObject& object) override { _outline.Reload(object); }
    void DisposeBuildingOutLine() override { _outline.Dispose(false); }
    bool BuildingOutLineActive() const override { return _outline.Active(); }

    ::FoundationRenderer& Foundation() { return _foundation; }
    ::BuildingOutLine& OutLine() { return _outline; }

    static std::unique_ptr<ISceneDrawParts> Make(const engine::AssetRequestPtr& editModeAsset) {
        return std::make_unique<HomeSceneDrawParts>(editModeAsset);
    }

private:
    class Tables;
    std::unique_ptr<Tables> _tables;
    ::FoundationRenderer _foundation;
    ::BuildingOutLine _outline;
};

}  // namespace home
