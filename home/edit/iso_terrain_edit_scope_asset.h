#pragma once
// What the terrain edit scope overlay draws with: the mesh of one square,
// the place and demolition colours and their materials. Content gives it as
// a template (AssetPath): an IsoTerrainEditScopeAsset with its colours and
// shader names, and the square's mesh on the node's MeshFilter. Loaded once by the terrain edit
// controller; without the template the built-in square, colours and
// "Custom/Blink" material are used.

#include <memory>
#include <string>

#include "engine/color.h"
#include "engine/component.h"

namespace engine {
class Material;
struct Mesh;
}  // namespace engine

namespace home {

class IsoTerrainEditScopeAsset final : public engine::Component {
public:
    static constexpr const char* AssetPath =
        "Assets/Code/IsometricEngine/NewHomeSystem/Subsystem/EditMode/Terrain/EditScope/IsoTerrainEditScopeAsset.prefab";
    static constexpr const char* DefaultShader = "Custom/Blink";

    // The content's asset, or the built-in one when content has none.
    static std::shared_ptr<const IsoTerrainEditScopeAsset> Load();
    static std::shared_ptr<IsoTerrainEditScopeAsset> BuiltIn();

    engine::Color placeColor{0.2f, 0.8f, 0.3f, 0.5f};
    engine::Color demolitionColor{0.9f, 0.2f, 0.2f, 0.5f};
    // Content fields: the materials' shaders by name.
    std::string placeShader = DefaultShader;
    std::string demolitionShader = DefaultShader;

    std::shared_ptr<engine::Mesh> templateMesh;
    std::shared_ptr<engine::Material> placeMaterial;
    std::shared_ptr<engine::Material> demolitionMaterial;
    // True when read from content.
    bool fromContent = false;

    std::unique_ptr<engine::Component> CloneComponent() const override;

private:
    // The materials from the shader names; the built-in square where no mesh was given.
    void Complete();
};

}  // namespace home
