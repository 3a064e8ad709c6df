/*
 * Builds the overlay's drawing data from the content template or, where that is missing or lacks
 * the component, from built-in defaults. Load copies colours, shader names and mesh out of the
 * loaded template, and both ways end in Complete, which fills in a missing mesh and creates the
 * two materials. The result is a plain shared object that does not lean on the asset request.
 */
#include "home/edit/iso_terrain_edit_scope_asset.h"

#include "content/loading/bundle_asset_loader.h"
#include "engine/asset_package.h"
#include "engine/game_object.h"
#include "engine/renderer.h"

namespace home {

std::shared_ptr<IsoTerrainEditScopeAsset> IsoTerrainEditScopeAsset::BuiltIn() {
    auto a = std::make_shared<IsoTerrainEditScopeAsset>();
    a->Complete();
    return a;
}

std::shared_ptr<const IsoTerrainEditScopeAsset> IsoTerrainEditScopeAsset::Load() {
    if (!engine::AssetPackage::isInitialized() || !engine::AssetPackage::ContainsAsset(AssetPath)) return BuiltIn();
    // Filled by the callback through a reference to this local, which works because the load is
    // synchronous.
    std::shared_ptr<IsoTerrainEditScopeAsset> out;
    const engine::AssetRequestPtr request = AssetBundleMgr::BundleAssetLoader::LoadAssetSync(
        AssetPath, "template", [&out](engine::Object* asset, const engine::AssetRequestPtr&) {
            const auto* t = dynamic_cast<const engine::GameObject*>(asset);
            const auto* held = t != nullptr ? t->GetComponent<IsoTerrainEditScopeAsset>() : nullptr;
            if (held == nullptr) return;
            out = std::make_shared<IsoTerrainEditScopeAsset>();
            out->placeColor = held->placeColor;
            out->demolitionColor = held->demolitionColor;
            out->placeShader = held->placeShader;
            out->demolitionShader = held->demolitionShader;
            // The mesh is copied by value, so it stays valid whatever becomes of the template
            // after the request is released below.
            if (const auto* filter = t->GetComponent<engine::MeshFilter>(); filter != nullptr && filter->mesh)
                out->templateMesh = std::make_shared<engine::Mesh>(*filter->mesh);
            out->fromContent = true;
        });
    if (request) request->Release();
    // Still null when the template has no such component.
    if (!out) return BuiltIn();
    out->Complete();
    return out;
}

// Must run after the shader names are set, since the materials are made from them once; an empty
// name falls back to DefaultShader.
void IsoTerrainEditScopeAsset::Complete() {
    if (!templateMesh) {
        // One unit square; the overlay's units scale it to the scope size.
        templateMesh = std::make_shared<engine::Mesh>();
        templateMesh->vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        templateMesh->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        templateMesh->triangles = {0, 1, 2, 0, 2, 3};
        templateMesh->RecalculateBounds();
    }
    placeMaterial = std::make_shared<engine::Material>(engine::Shader::Find(placeShader.empty() ? DefaultShader : placeShader));
    demolitionMaterial =
        std::make_shared<engine::Material>(engine::Shader::Find(demolitionShader.empty() ? DefaultShader : demolitionShader));
}

// The clone shares the mesh and materials with its source, so a change to one of those shows in
// both.
std::unique_ptr<engine::Component> IsoTerrainEditScopeAsset::CloneComponent() const {
    auto c = std::make_unique<IsoTerrainEditScopeAsset>();
    c->placeColor = placeColor;
    c->demolitionColor = demolitionColor;
    c->placeShader = placeShader;
    c->demolitionShader = demolitionShader;
    c->templateMesh = templateMesh;
    c->placeMaterial = placeMaterial;
    c->demolitionMaterial = demolitionMaterial;
    c->fromContent = fromContent;
    return c;
}

}  // namespace home
