#pragma once
// Item pictures loaded synchronously from the asset package by path. A view
// keeps each load's request until it is removed, then gives them back.

#include <memory>
#include <string>
#include <vector>

#include "engine/asset_package.h"
#include "engine/renderer.h"

namespace merge {

struct MergeSprites {
    // The sprite at the path; none when the package has no asset there or the
    // asset there is not a sprite. A load that found an asset is kept in requests.
    static std::shared_ptr<const engine::Sprite> LoadSync(const std::string& path,
                                                          std::vector<engine::AssetRequestPtr>& requests);
    static void Release(std::vector<engine::AssetRequestPtr>& requests);
};

}  // namespace merge
