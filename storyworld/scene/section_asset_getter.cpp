/*
 * Looks up section assets in a request pack set and remembers each successful lookup as a use, so
 * the whole batch can later be given back or passed on. Setup opens a batch, GetAsset fills it,
 * and either ReleaseAssetRequestPackSet or TakeRequests ends it.
 */
#include "storyworld/scene/section_asset_getter.h"

#include "engine/asset_bundle.h"
#include "engine/game_object.h"
#include "engine/material_asset.h"
#include "runtime/logging/debug.h"

namespace storyworld {

// Forgets earlier uses without reverting their counts, so end the previous batch first.
void SectionAssetGetter::Setup(int64_t id, AssetBundleMgr::AssetRequestPackSet* assetRequestPackSet) {
    _id = id;
    _assetRequestPackSet = assetRequestPackSet;
    _uses.clear();
}

engine::Object* SectionAssetGetter::GetAsset(const std::string& path) {
    if (_assetRequestPackSet == nullptr) return nullptr;
    AssetBundleMgr::AssetRequestPack* pack = nullptr;
    engine::AssetRequestPtr request = _assetRequestPackSet->Get(path, pack);
    const std::string head = "[SettingFnAttachment] " + std::to_string(_id) + " Instantiate Nil " + path;
    if (request == nullptr) {
        Debug::LogError(head + " assetRequest == null");
        return nullptr;
    }
    // Get has already counted a use by now, so both failure exits below revert it themselves; it
    // is not in _uses yet, and a later release would miss it.
    if (request->result() != engine::AssetRequest::Result::Success) {
        pack->RevertUseCount(path);
        Debug::LogError(head + " error=" + request->error() + ",result=" + std::to_string(static_cast<int>(request->result())) +
                        ",status=" + (request->isDone() ? "done" : "loading") + ",path=" + path);
        return nullptr;
    }
    // An object template, or the material a mask section names.
    engine::Object* asset = request->asset();
    const auto* stored = dynamic_cast<engine::Asset*>(asset);
    if (dynamic_cast<engine::GameObject*>(asset) == nullptr && (stored == nullptr || stored->kind() != engine::kMaterialAssetKind)) {
        pack->RevertUseCount(path);
        Debug::LogError(head + " the asset is not an object template");
        return nullptr;
    }
    _uses.push_back({pack, path, std::move(request)});
    return asset;
}

// After TakeRequests the list is empty, so this reverts nothing and just clears.
void SectionAssetGetter::ReleaseAssetRequestPackSet() {
    if (_assetRequestPackSet != nullptr)
        for (const Use& u : _uses) u.pack->RevertUseCount(u.key);
    Clear();
}

std::vector<AssetBundleMgr::AssetRequestHandle*> SectionAssetGetter::TakeRequests() {
    std::vector<AssetBundleMgr::AssetRequestHandle*> handles;
    handles.reserve(_uses.size());
    // The use Get handed out becomes the handle's reference.
    for (Use& u : _uses) handles.push_back(AssetBundleMgr::AssetRequestHandle::Clone(std::move(u.request)));
    _uses.clear();
    return handles;
}

// Drops the records but reverts no count.
void SectionAssetGetter::Clear() {
    _uses.clear();
    _assetRequestPackSet = nullptr;
    _id = 0;
}

}  // namespace storyworld
