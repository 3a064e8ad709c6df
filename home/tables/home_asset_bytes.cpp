#include "home/tables/home_asset_bytes.h"

#include "content/loading/bundle_asset_loader.h"
#include "engine/asset_bundle.h"

namespace home {

std::optional<std::vector<uint8_t>> LoadHomeAssetBytes(const std::string& assetPath) {
    std::optional<std::vector<uint8_t>> out;
    engine::AssetRequestPtr request = AssetBundleMgr::BundleAssetLoader::LoadAssetSync(
        assetPath, "", [&out](engine::Object* asset, const engine::AssetRequestPtr& r) {
            if (r == nullptr || !r->succeeded()) return;
            if (const auto* a = dynamic_cast<engine::Asset*>(asset)) out = a->bytes();
        });
    if (request) request->Release();
    return out;
}

}  // namespace home
