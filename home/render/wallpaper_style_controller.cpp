/*
 * Changes wallpaper in a fixed order: path, load, new material on the renderers, then release of
 * the previous request, so a swap does not give back a material the renderers still show. A failed
 * step returns before the shown id or the held request changes.
 */
#include "home/render/wallpaper_style_controller.h"

#include "engine/game_object.h"
#include "runtime/logging/debug.h"

namespace home {

void WallpaperStyleController::ChangeWallpaper(int32_t wallpaperId) {
    if (wallpaperRenderers.empty() || wallpaperId == _curWallpaperId || !_pathOf || !_loader) return;
    const std::optional<std::string> path = _pathOf(wallpaperId);
    if (!path) return;
    std::optional<MaterialRequest> request = _loader(*path);
    if (!request) return;
    // The id is not recorded here, so asking for the same style again repeats the load.
    if (!request->material) {
        if (request->release) request->release();
        return;
    }
    ChangeMaterial(request->material);
    if (_wallpaperRequest && _wallpaperRequest->release) _wallpaperRequest->release();
    _wallpaperRequest = std::move(request);
    _curWallpaperId = wallpaperId;
}

void WallpaperStyleController::ChangeMaterial(const std::shared_ptr<engine::Material>& material) {
    for (engine::Renderer* r : wallpaperRenderers)
        if (r != nullptr) r->SetSharedMaterial(material);
    Debug::Log("\xE6\x9B\xB4\xE6\x8D\xA2\xE6\x9D\x90\xE8\xB4\xA8\xEF\xBC\x9A" + gameObject()->name());
}

void WallpaperStyleController::OnDestroy() {
    if (_wallpaperRequest && _wallpaperRequest->release) _wallpaperRequest->release();
    _wallpaperRequest.reset();
}

}  // namespace home
