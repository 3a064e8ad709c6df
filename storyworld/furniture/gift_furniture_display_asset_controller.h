#pragma once
// The large gift icons the Lua screens show: gifts are queued, loaded
// together as sprites in one request pack, and handed out by gift id (now,
// or to a callback once the load finishes).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/task.h"
#include "tables/gift_furniture_table_generated.h"

namespace engine {
class Asset;
}
namespace AssetBundleMgr {
class AssetRequestPack;
}

namespace storyworld {

class GiftFurnitureManager;

class GiftFurnitureDisplayAssetController {
public:
    static constexpr const char* SpriteKind = "sprite";
    // A loaded icon: an asset of the sprite kind.
    using Sprite = engine::Asset;
    using IconCallback = std::function<void(Sprite*)>;

    explicit GiftFurnitureDisplayAssetController(GiftFurnitureManager& manager);
    ~GiftFurnitureDisplayAssetController();
    GiftFurnitureDisplayAssetController(const GiftFurnitureDisplayAssetController&) = delete;
    GiftFurnitureDisplayAssetController& operator=(const GiftFurnitureDisplayAssetController&) = delete;

    void AddRequestAssetGiftId(int32_t giftId);
    Framework::Tasks::Task<void> LoadRequestAssetAsync(std::function<void()> onFinish);
    Sprite* GetGiftFurnitureIcon(int32_t giftId);
    void GetGiftFurnitureIcon(int32_t giftId, IconCallback onFinish);
    static std::string GetFurnitureResFurniturePath(const Gift::GiftFurniture* row);
    void Release();

private:
    GiftFurnitureManager& _giftFurnitureManager;
    AssetBundleMgr::AssetRequestPack* _assetRequestPack = nullptr;
    std::vector<std::string> _loadAssetNames;
    std::map<int32_t, int32_t> _requestGiftId2LoadIndexMap;
    std::map<int32_t, IconCallback> _requestGiftId2FinishCbMap;
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};

}  // namespace storyworld
