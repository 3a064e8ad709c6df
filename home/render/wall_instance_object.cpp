#include "home/render/wall_instance_object.h"

#include "engine/game_object.h"
#include "home/terrain/persistent_wall_extend_data.h"
#include "home/terrain/wall_block.h"
#include "home/world/world_data.h"

namespace home {

void WallInstanceObject::OnApplyExtendData() {
    if (_wallpaperStyleController == nullptr && _instance != nullptr) {
        _wallpaperStyleController = _instance->GetComponentInChildren<WallpaperStyleController>(true);
        if (_wallpaperStyleController != nullptr) _wallpaperStyleController->SetSources(DefaultPathOf, DefaultLoader);
    }
    if (_wallpaperStyleController == nullptr || _worldData == nullptr) return;
    const int4 box = _data.data.aabb;
    const BlockData* block = _worldData->GetActivatedBlockData(_worldData->Setting().LogicGridLocationToBlockId({box.x, box.y}));
    if (block == nullptr) return;
    const auto* wall = dynamic_cast<const WallBlock*>(block->GetBlock(ObjectBlockType::Wall));
    if (wall == nullptr || wall->WallExtendData() == nullptr) return;
    const WallpaperInstance& paper = wall->WallExtendData()->WallpaperData().GetData(box);
    if (paper.instanceId != 0) _wallpaperStyleController->ChangeWallpaper(paper.wallpaperInfo.wallpaperId);
}

}  // namespace home
