#pragma once
// The instance object of one wall piece: its template's
// WallpaperStyleController shows the wallpaper the wall block records for
// the wall's box. Main thread.

#include "home/render/instance_object.h"
#include "home/render/wallpaper_style_controller.h"

namespace home {

class WallInstanceObject : public InstanceObject {
public:
    // Where the controller finds its material paths and loads materials.
    static inline WallpaperStyleController::PathOf DefaultPathOf;
    static inline WallpaperStyleController::MaterialLoader DefaultLoader;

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
