/*
 * Turns a layer name into the engine's index, and that index into a one-bit mask: 9 gives 512.
 */
#include "runtime/core/layer_mask_define.h"

#include "engine/layer_mask.h"

namespace Global {

int LayerMaskDefine::GetLayer(std::string_view layerName) { return engine::LayerMask::NameToLayer(layerName); }

int LayerMaskDefine::GetMask(std::string_view layerName) {
    int layer = GetLayer(layerName);
    return static_cast<int>(1u << (static_cast<unsigned>(layer) & 31u));
}

}  // namespace Global
