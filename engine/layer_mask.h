#pragma once
// The 32 object layers and their names. Layers 0, 1, 2, 4 and 5 carry the
// built-in names; the game names its own (SetLayerName) at start-up.

#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class LayerMask {
public:
    static constexpr int kLayerCount = 32;

    // -1 for an unknown or empty name.
    static int NameToLayer(std::string_view name);
    // Empty for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    // Bit mask of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
    // False for an index outside 0..31.
    static bool SetLayerName(int layer, std::string name);
    // Back to the built-in names only.
    static void ResetNames();
};

}  // namespace engine
