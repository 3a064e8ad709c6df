/*
 * Dresses a wall's instance object in the wallpaper recorded for its box. The controller found
 * under the instance is given the static default sources, then the id read from the wall block
 * goes to its ChangeWallpaper. UseContentSources therefore has to run before a wall finds its
 * controller: one already found keeps its sources until a recycle makes the object look again.
 */
#include "home/render/wall_instance_object.h"

#include "content/loading/bundle_asset_loader.h"
#include "engine/asset_bundle.h"
#include "engine/asset_package.h"
#include "engine/game_object.h"
#include "home/tables/wallpaper_style_manager.h"
#include "home/terrain/persistent_wall_extend_data.h"
#include "home/terrain/wall_block.h"
#include "home/world_data/world_data.h"

namespace home {

// The path source captures the raw table pointer, so `styles` must outlive every controller that
// still holds a copy; a later call with null replaces the default, not those copies.
void WallInstanceObject::UseContentSources(WallpaperStyleManager* styles) {
    DefaultPathOf = styles != nullptr
                        ? WallpaperStyleController::PathOf([styles](int32_t id) { return styles->MaterialPath(id); })
                        : WallpaperStyleController::PathOf();
    DefaultLoader = &WallInstanceObject::LoadContentMaterial;
}

std::optional<WallpaperStyleController::MaterialRequest> WallInstanceObject::LoadContentMaterial(const std::string& path) {
    engine::AssetRequestPtr request = AssetBundleMgr::BundleAssetLoader::LoadAssetSync(path, "material", {});
    if (!request) return std::nullopt;
    WallpaperStyleController::MaterialRequest out;
    const auto* asset = dynamic_cast<const engine::Asset*>(request->asset());
    if (asset != nullptr && asset->kind() == "material") out.material = std::make_shared<engine::Material>(asset->name());
    // Set even when the material stays empty, because the request is held either way and the
    // caller has to give it back.
    out.release = [request] { request->Release(); };
    return out;
}

void WallInstanceObject::OnApplyExtendData() {
    if (_wallpaperStyleController == nullptr && _instance != nullptr) {
        _wallpaperStyleController = _instance->GetComponentInChildren<WallpaperStyleController>(true);
        if (_wallpaperStyleController != nullptr) _wallpaperStyleController->SetSources(DefaultPathOf, DefaultLoader);
    }
    if (_wallpaperStyleController == nullptr || _worldData == nullptr) return;
    const int4 box = _data.data.aabb;
    // The block is looked up by the first corner of the box alone.
    const BlockData* block = _worldData->GetActivatedBlockData(_worldData->Setting().LogicGridLocationToBlockId({box.x, box.y}));
    if (block == nullptr) return;
    const auto* wall = dynamic_cast<const WallBlock*>(block->GetBlock(ObjectBlockType::Wall));
    if (wall == nullptr || wall->WallExtendData() == nullptr) return;
    const WallpaperInstance& paper = wall->WallExtendData()->WallpaperData().GetData(box);
    if (paper.instanceId != 0) _wallpaperStyleController->ChangeWallpaper(paper.wallpaperInfo.wallpaperId);
}

}  // namespace home
