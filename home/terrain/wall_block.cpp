/*
 * Creates a wall's wallpaper data on the first non-empty list, reuses it for later lists and drops
 * it on recycle; an empty list changes nothing.
 */
#include "home/terrain/wall_block.h"

namespace home {

void WallBlock::SetupWallpaperData(int32_t version, std::span<const WallpaperInfo> wallpaperInfos) {
    if (wallpaperInfos.empty()) return;
    if (_wallExtendData == nullptr) {
        _wallExtendData = std::make_unique<PersistentWallExtendData>();
        _wallExtendData->Init(this);
    }
    _wallExtendData->WallpaperData().SetupData(version, wallpaperInfos);
}

void WallBlock::OnRecycle() {
    ObjectBlock::OnRecycle();
    _wallExtendData.reset();
}

}  // namespace home
