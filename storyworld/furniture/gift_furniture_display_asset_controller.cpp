/*
 * Collects the image paths of gift icons, loads them in one asset request and serves them by gift
 * id. Gifts are queued first, then one load covers all of them; each gift keeps the index of its
 * path in the name list. A caller may take an icon directly or leave a callback, which runs when
 * the load ends. Since the load is a coroutine, the controller can be released or destroyed while
 * it waits, and the code after the wait checks for both.
 */
#include "storyworld/furniture/gift_furniture_display_asset_controller.h"

#include "content/requests/asset_request_pack.h"
#include "engine/asset_bundle.h"
#include "runtime/logging/debug.h"
#include "storyworld/furniture/gift_furniture_manager.h"

namespace storyworld {

GiftFurnitureDisplayAssetController::GiftFurnitureDisplayAssetController(GiftFurnitureManager& manager)
    : _giftFurnitureManager(manager) {
    _loadAssetNames.reserve(16);
}

GiftFurnitureDisplayAssetController::~GiftFurnitureDisplayAssetController() { Release(); }

// A reward path "A/B" with resource "c" gives "Assets/A/B/c.png". A missing row or an empty part
// gives an empty string, which keeps the gift out of the queue.
std::string GiftFurnitureDisplayAssetController::GetFurnitureResFurniturePath(const Gift::GiftFurniture* row) {
    if (!row || !row->FurnitureRewardPath() || !row->Res_furniture() || row->FurnitureRewardPath()->size() == 0 ||
        row->Res_furniture()->size() == 0)
        return {};
    return "Assets/" + row->FurnitureRewardPath()->str() + "/" + row->Res_furniture()->str() + ".png";
}

void GiftFurnitureDisplayAssetController::AddRequestAssetGiftId(int32_t giftId) {
    int32_t index = _giftFurnitureManager.GetGetGiftFurnitureIndex(giftId);
    if (index < 0 || _requestGiftId2LoadIndexMap.count(giftId)) return;
    std::string path = GetFurnitureResFurniturePath(_giftFurnitureManager.GetGiftFurnitureTableData(index));
    if (path.empty()) return;
    // The index is the list's size before the path is added: the first gift gets 0, the second 1.
    // Names are only appended until Release, so indices stay valid.
    _requestGiftId2LoadIndexMap[giftId] = static_cast<int32_t>(_loadAssetNames.size());
    _loadAssetNames.push_back(std::move(path));
}

Framework::Tasks::Task<void> GiftFurnitureDisplayAssetController::LoadRequestAssetAsync(std::function<void()> onFinish) {
    if (_loadAssetNames.empty()) {
        if (onFinish) onFinish();
        co_return;
    }
    // A weak pointer outlives the controller, so it can tell after the wait whether the members
    // may still be touched. That is why it is tested before _assetRequestPack is read.
    std::weak_ptr<int> life = _life;
    AssetBundleMgr::AssetRequestPack::Release(_assetRequestPack);
    AssetBundleMgr::AssetRequestPack* pack = AssetBundleMgr::AssetRequestPack::LoadAsync(_loadAssetNames, SpriteKind);
    _assetRequestPack = pack;
    auto loaded = pack->Task();
    co_await loaded;
    // Released (or replaced) meanwhile: the screen has gone.
    if (life.expired() || _assetRequestPack != pack) co_return;
    if (!_assetRequestPack->IsSuccess()) AssetBundleMgr::AssetRequestPack::Release(_assetRequestPack);
    // The map is moved out first, because a callback may register another one or call Release
    // while the loop runs.
    auto callbacks = std::move(_requestGiftId2FinishCbMap);
    _requestGiftId2FinishCbMap.clear();
    for (auto& [giftId, cb] : callbacks) {
        cb(GetGiftFurnitureIcon(giftId));
        // A callback may destroy the controller, so this is checked after each one.
        if (life.expired()) co_return;
    }
    if (onFinish) onFinish();
}

GiftFurnitureDisplayAssetController::Sprite* GiftFurnitureDisplayAssetController::GetGiftFurnitureIcon(int32_t giftId) {
    if (!_assetRequestPack || !_assetRequestPack->IsSuccess()) return nullptr;
    auto it = _requestGiftId2LoadIndexMap.find(giftId);
    if (it == _requestGiftId2LoadIndexMap.end()) return nullptr;
    const std::string& name = _loadAssetNames[static_cast<size_t>(it->second)];
    engine::AssetRequestPtr request = _assetRequestPack->Get(name, false);
    if (!request) {
        Debug::LogError("GetGiftFurnitureIcon\xE5\x8A\xA0\xE8\xBD\xBD\xE8\xB5\x84\xE6\xBA\x90\xE5\xA4\xB1\xE8\xB4\xA5\xEF\xBC\x8CloadAssetNames = " + name);
        return nullptr;
    }
    auto* sprite = dynamic_cast<engine::Asset*>(request->asset());
    return sprite && sprite->kind() == SpriteKind ? sprite : nullptr;
}

// Answers at once when the pack has loaded, with nullptr for a gift that was not queued. Otherwise
// the callback waits, and a second one for the same gift replaces the first.
void GiftFurnitureDisplayAssetController::GetGiftFurnitureIcon(int32_t giftId, IconCallback onFinish) {
    if (!onFinish) return;
    if (_assetRequestPack && _assetRequestPack->IsSuccess()) {
        onFinish(GetGiftFurnitureIcon(giftId));
        return;
    }
    _requestGiftId2FinishCbMap[giftId] = std::move(onFinish);
}

// Waiting callbacks are dropped without being called.
void GiftFurnitureDisplayAssetController::Release() {
    AssetBundleMgr::AssetRequestPack::Release(_assetRequestPack);
    _loadAssetNames.clear();
    _requestGiftId2LoadIndexMap.clear();
    _requestGiftId2FinishCbMap.clear();
}

}  // namespace storyworld
