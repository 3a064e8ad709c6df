#pragma once
// Further click assets of an object template, bound to the node this
// component sits on. A template names them by click file; they are read
// when the object is placed.

#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "home/click/collision_click_asset.h"
#include "home/tables/home_asset_bytes.h"

namespace home {

class IsoObjectClickAssetExtend : public engine::Component, public IHomeContentAssets {
public:
    std::vector<std::shared_ptr<CollisionClickAsset>> _clickAssets;
    // The click files the template names, read by LoadContentAssets.
    std::vector<std::string> _clickAssetFiles;

    // Reads the named files when the list is empty; a file that cannot be
    // read or decoded is left out and told to the reader.
    void LoadContentAssets(HomeContentReader& reader) override;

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
