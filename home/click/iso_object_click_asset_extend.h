#pragma once
// Further click assets of an object template, bound to the node this
// component sits on.

#include <memory>
#include <vector>

#include "engine/component.h"
#include "home/click/collision_click_asset.h"

namespace home {

class IsoObjectClickAssetExtend : public engine::Component {
public:
    std::vector<std::shared_ptr<CollisionClickAsset>> _clickAssets;

    void AddClickAsset(std::shared_ptr<CollisionClickAsset> asset) { _clickAssets.push_back(std::move(asset)); }
    void Clear() { _clickAssets.clear(); }
    int GetClickAssetCount() const { return static_cast<int>(_clickAssets.size()); }
    // Null for an index outside the list.
    CollisionClickAsset* GetClickAsset(int index) const {
        if (index < 0 || index >= GetClickAssetCount()) return nullptr;
        return _clickAssets[static_cast<size_t>(index)].get();
    }

protected:
    void OnDestroy() override { Clear(); }
};

}  // namespace home
