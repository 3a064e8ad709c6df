/*
 * Loads home assets as raw bytes and decodes them into meshes and materials. The reader gets its
 * bytes from the function it was built with, and Mesh and Material both start from Bytes. A
 * failure returns nothing and adds to one fault text, so a caller can read many assets and look at
 * the faults at the end.
 */
#include "home/tables/home_asset_bytes.h"

#include "content/loading/bundle_asset_loader.h"
#include "engine/asset_bundle.h"
#include "engine/material_asset.h"
#include "engine/mesh_asset.h"

namespace home {

std::optional<std::vector<uint8_t>> LoadHomeAssetBytes(const std::string& assetPath) {
    std::optional<std::vector<uint8_t>> out;
    // The callback writes to the local out by reference, which relies on the load finishing inside
    // this call. out holds its own vector, so it outlives the release of the request below.
    engine::AssetRequestPtr request = AssetBundleMgr::BundleAssetLoader::LoadAssetSync(
        assetPath, "", [&out](engine::Object* asset, const engine::AssetRequestPtr& r) {
            if (r == nullptr || !r->succeeded()) return;
            if (const auto* a = dynamic_cast<engine::Asset*>(asset)) out = a->bytes();
        });
    if (request) request->Release();
    return out;
}

void HomeContentReader::Fault(const std::string& name, const std::string& why) {
    _faults += (_faults.empty() ? "" : "; ") + name + ": " + why;
}

std::optional<std::vector<uint8_t>> HomeContentReader::Bytes(const std::string& name) {
    // Calling an empty std::function would throw, so a reader without a source reports the asset
    // as unreadable instead. A file of zero bytes still counts as read.
    std::optional<std::vector<uint8_t>> bytes = _bytesOf ? _bytesOf(name) : std::nullopt;
    if (!bytes) Fault(name, "cannot be read");
    return bytes;
}

std::shared_ptr<engine::Mesh> HomeContentReader::Mesh(const std::string& name) {
    std::optional<std::vector<uint8_t>> bytes = Bytes(name);
    if (!bytes) return nullptr;
    std::string why;
    std::shared_ptr<engine::Mesh> mesh = engine::MeshFromText(std::string(bytes->begin(), bytes->end()), why);
    if (mesh == nullptr) Fault(name, why);
    return mesh;
}

std::shared_ptr<engine::Material> HomeContentReader::Material(const std::string& name) {
    std::optional<std::vector<uint8_t>> bytes = Bytes(name);
    if (!bytes) return nullptr;
    const engine::Asset asset(name, std::string(engine::kMaterialAssetKind), std::move(*bytes));
    std::shared_ptr<engine::Material> material = engine::LoadMaterialAsset(&asset);
    if (material == nullptr) Fault(name, "not a material");
    return material;
}

}  // namespace home
