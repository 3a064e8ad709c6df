/*
 * Loads a picture by path in one blocking call and passes the load's request to the caller's list.
 * The requests in that list stay with the caller until it hands the list to Release.
 */
#include "merge/merge_sprites.h"

#include "content/loading/bundle_asset_loader.h"

namespace merge {

namespace {
constexpr const char* kSpriteKind = "sprite";
}

std::shared_ptr<const engine::Sprite> MergeSprites::LoadSync(const std::string& path,
                                                             std::vector<engine::AssetRequestPtr>& requests) {
    std::shared_ptr<const engine::Sprite> sprite;
    // The callback writes to a local variable by reference, so it has to run before this call
    // returns.
    engine::AssetRequestPtr request = AssetBundleMgr::BundleAssetLoader::LoadAssetSync(
        path, {}, [&sprite](engine::Object* asset, const engine::AssetRequestPtr& r) {
            if (r == nullptr || !r->succeeded()) return;
            const auto* a = dynamic_cast<const engine::Asset*>(asset);
            if (a != nullptr && a->kind() == kSpriteKind) sprite = std::make_shared<const engine::Sprite>(a->name());
        });
    if (request) {
        if (request->succeeded())
            requests.push_back(std::move(request));
        else
            request->Release();
    }
    return sprite;
}

void MergeSprites::Release(std::vector<engine::AssetRequestPtr>& requests) {
    for (const engine::AssetRequestPtr& r : requests) r->Release();
    // Emptied so that a second call, such as MergeTips makes from its destructor after Hide,
    // releases nothing twice.
    requests.clear();
}

}  // namespace merge
