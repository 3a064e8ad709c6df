#pragma once
// The loaded assets one section object is made from, taken from a scene's
// request pack set. Each asset taken counts one use of its pack entry; a
// failed instantiation gives every use back, a successful one hands them to
// the attachment as handles it owns, and the getter starts afresh. Main thread.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "content/requests/asset_request_handle.h"
#include "content/requests/asset_request_pack.h"
#include "storyworld/sections/atomic_prefab.h"

namespace storyworld {

class SectionAssetGetter final : public sections::ISectionAssetGetter {
public:
    void Setup(int64_t id, AssetBundleMgr::AssetRequestPackSet* assetRequestPackSet);
    engine::Object* GetAsset(const std::string& path) override;
    // Gives back every use taken since Setup, then clears.
    void ReleaseAssetRequestPackSet();
    // The uses taken, as handles the caller now owns; the getter keeps none.
    std::vector<AssetBundleMgr::AssetRequestHandle*> TakeRequests();
    void Clear();
    size_t UseCount() const { return _uses.size(); }

private:
    AssetBundleMgr::AssetRequestPackSet* _assetRequestPackSet = nullptr;
    int64_t _id = 0;
    // Each use: its pack, its key and the request it handed out.
    struct Use {
        AssetBundleMgr::AssetRequestPack* pack;
        std::string key;
        engine::AssetRequestPtr request;
    };
    std::vector<Use> _uses;
};

}  // namespace storyworld
