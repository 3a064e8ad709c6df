#include "home/click/iso_object_click_asset_extend.h"

#include <optional>

#include "home/click/click_asset_file.h"

namespace home {

void IsoObjectClickAssetExtend::LoadContentAssets(HomeContentReader& reader) {
    if (!_clickAssets.empty()) return;
    for (const std::string& f : _clickAssetFiles) {
        const std::optional<std::vector<uint8_t>> bytes = reader.Bytes(f);
        if (!bytes) continue;
        std::string why = "not a click file";
        std::optional<CollisionClickAsset> asset = ClickAssetFile::Read(*bytes, &why);
        if (!asset) {
            reader.Fault(f, why);
            continue;
        }
        auto shared = std::make_shared<CollisionClickAsset>(std::move(*asset));
        shared->SetTransform(transform());
        _clickAssets.push_back(std::move(shared));
    }
}

}  // namespace home
