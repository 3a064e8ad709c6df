#pragma once
// The wallpaper of one wall piece: swaps the material of the wall's
// wallpaper renderers for the chosen style's material and holds that
// material's request (one at a time) until it is replaced or the component
// goes. Main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/renderer.h"
#include "home/render/iso_controller.h"

namespace home {

class WallpaperStyleController : public IsoController {
public:
    // A loaded material with the release of its request.
    struct MaterialRequest {
        std::shared_ptr<engine::Material> material;  // none: the asset is not a material
        std::function<void()> release;
    };
    // The material path of a style id (WallpaperStyleManager::MaterialPath); none for no row.
    using PathOf = std::function<std::optional<std::string>(int32_t wallpaperId)>;
    // A synchronous load; none when no request came back.
    using MaterialLoader = std::function<std::optional<MaterialRequest>(const std::string& path)>;

    std::vector<engine::Renderer*> wallpaperRenderers;

    void SetSources(PathOf pathOf, MaterialLoader loader) {
        _pathOf = std::move(pathOf);
        _loader = std::move(loader);
    }
    // Nothing for the style shown, without renderers, rows or a material;
    // a failed request is released and the wall keeps its look.
    void ChangeWallpaper(int32_t wallpaperId);
    void ChangeMaterial(const std::shared_ptr<engine::Material>& material);
    const std::vector<engine::Renderer*>& GetControllerRenderer() const override { return wallpaperRenderers; }
    void OnDestroy() override;

    int32_t CurWallpaperId() const { return _curWallpaperId; }
    bool HoldsRequest() const { return _wallpaperRequest.has_value(); }

private:
    PathOf _pathOf;
    MaterialLoader _loader;
    std::optional<MaterialRequest> _wallpaperRequest;
    int32_t _curWallpaperId = -1;
};

}  // namespace home
