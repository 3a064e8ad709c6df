#pragma once
// The instance object of one wall piece: its template's
// WallpaperStyleController shows the wallpaper the wall block records for
// the wall's box. Main thread.

#include "home/render/instance_object.h"
#include "home/render/wallpaper_style_controller.h"

namespace home {

class WallpaperStyleManager;

class WallInstanceObject : public InstanceObject {
public:
    // Where the controller finds its material paths and loads materials.
    static inline WallpaperStyleController::PathOf DefaultPathOf;
    static inline WallpaperStyleController::MaterialLoader DefaultLoader;
    // The content layer's sources: the style table's material paths and
    // LoadContentMaterial; a null table leaves no path source.
    static void UseContentSources(WallpaperStyleManager* styles);
    // A synchronous load of a material asset through the bundle loader:
    // none without a request; a request that failed or whose asset is not a
    // material comes back without a material (its release still gives it back).
    static std::optional<WallpaperStyleController::MaterialRequest> LoadContentMaterial(const std::string& path);

    // Nothing without a controller, an activated block with wall extend
    // data, or a wallpaper record for the wall's box.
    void OnApplyExtendData() override;
    void OnRecycle() override {
        InstanceObject::OnRecycle();
        _wallpaperStyleController = nullptr;
    }
    WallpaperStyleController* StyleController() const { return _wallpaperStyleController; }

private:
    WallpaperStyleController* _wallpaperStyleController = nullptr;
};

}  // namespace home
