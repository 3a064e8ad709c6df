#pragma once
// A stored material: the asset of kind "material" whose text is a JSON object
//
//   {"name": "FadeInMask", "shader": "Story/SliceMask", "renderQueue": 3000,
//    "floats": {"_Radius": 0}, "ints": {"_b_dir": 0},
//    "vectors": {"_MaskArgs": [0, 0, 0, 0]}, "colors": {"_Color": [1, 1, 1, 1]}}
//
// Every member is optional; the name defaults to the asset's. Each load makes
// a material of its own, so users that change its properties do not share them.

#include <memory>
#include <string_view>

#include "engine/object.h"
#include "engine/renderer.h"

namespace engine {

inline constexpr std::string_view kMaterialAssetKind = "material";

// The material an asset of kind "material" describes; null for any other
// object, and null with an error line on the log console for a damaged text.
std::shared_ptr<Material> LoadMaterialAsset(const Object* asset);

}  // namespace engine
