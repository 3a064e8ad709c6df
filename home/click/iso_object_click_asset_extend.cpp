/*
 * Hands the click file names and the node's transform to ClickAssetFile; any asset already in the
 * list, even one added by hand, stops the load.
 */
#include "home/click/iso_object_click_asset_extend.h"

#include <optional>

#include "home/click/click_asset_file.h"

namespace home {

void IsoObjectClickAssetExtend::LoadContentAssets(HomeContentReader& reader) {
    if (!_clickAssets.empty()) return;
    ClickAssetFile::ReadFiles(reader, _clickAssetFiles, transform(), _clickAssets);
}

}  // namespace home
