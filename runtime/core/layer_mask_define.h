#pragma once
// Names of the object layers the world scenes use, and their lookups.

#include <string_view>

namespace Global {

struct LayerMaskDefine {
    static constexpr const char* ClickArea = "ClickArea";
    static constexpr const char* ClickFurniture = "ClickFurniture";
    static constexpr const char* Role = "Role";
    static constexpr const char* HideNode = "HideNodeLayer";
    static constexpr const char* RoleShadow = "RoleShadow";
    static constexpr const char* Cloud = "Cloud";
    static constexpr const char* Outline = "Outline";
    static constexpr const char* CoverCollider = "CoverCollider";

    // The engine's layer index of the name, -1 when no layer has it.
    static int GetLayer(std::string_view layerName);
    // 1 << (index mod 32): an unknown name (-1) gives bit 31, not 0.
    static int GetMask(std::string_view layerName);
};

}  // namespace Global
