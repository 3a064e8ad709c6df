/*
 * Fills a wall sub-block from its area file, first the objects through the base block setup, then
 * the wallpapers.
 */
#include "home/terrain/wall_block_data_operator.h"

#include "home/format/home_buffer.h"
#include "home/terrain/wall_block.h"

namespace home {

void WallBlockDataOperator::SetupBlockData(ObjectBlock& block) {
    if (!_hasData || _areaData == nullptr) return;
    const auto nested = _areaData->WallBlock(_localIndex);
    if (!nested || nested->root == nullptr) return;
    // Cleared only once configured data is found, so without any the block keeps what it holds.
    block.Clear();
    block.SetupBlock(*this);
    auto* wall = dynamic_cast<WallBlock*>(&block);
    const auto* list = nested->root->Wallpapers();
    if (wall == nullptr || list == nullptr || list->size() == 0) return;
    std::vector<WallpaperInfo> infos;
    for (const auto* w : *list)
        if (w != nullptr && w->Aabb() != nullptr) infos.push_back({IEAABBToInt4(*w->Aabb()), w->WallpaperId()});
    wall->SetupWallpaperData(0, infos);
}

}  // namespace home
