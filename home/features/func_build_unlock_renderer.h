#pragma once
// The bubble over a locked building, or one whose unlock waits for its
// confirmation: the template's mesh drawn in this frame only, with the
// state's material, over the centre of the building's box (the port's one
// cell further along x), on the main world's render layer.

#include <memory>
#include <string>

#include "engine/component.h"
#include "home/features/func_build_types.h"
#include "home/tables/home_asset_bytes.h"

namespace engine {
class Material;
struct Mesh;
}  // namespace engine

namespace home {

class InstanceObject;

class FuncBuildUnlockRenderer : public engine::Component, public IHomeContentAssets {
public:
    bool EnableRenderer = true;
    std::shared_ptr<engine::Mesh> _meshTemplate;
    std::shared_ptr<engine::Material> _lockMat;
    std::shared_ptr<engine::Material> _unlockConfirmMat;
    // The asset names the object template gives for the three, read when
    // the building is placed.
    std::string _meshTemplateName;
    std::string _lockMatName;
    std::string _unlockConfirmMatName;

    void LoadContentAssets(HomeContentReader& reader) override;
    FuncBuildState State() const { return _state; }

    void SetData(InstanceObject* object, FuncBuildState state) {
        _instanceObject = object;
        _state = state;
    }
    void UpdateRenderer() {
        if (EnableRenderer) DrawBubble();
    }
    void DrawBubble();

private:
    InstanceObject* _instanceObject = nullptr;
    FuncBuildState _state = FuncBuildState::Lock;
};

}  // namespace home
