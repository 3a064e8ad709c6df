#pragma once
// Names of the 32 object layers. The first layers carry the engine's fixed
// names; a project names the rest (headless: the program or tests do).

#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class LayerMask {
public:
    // -1 when no layer has the name.
    static int NameToLayer(std::string_view name);
    // Empty text for an unnamed layer or an index outside 0..31.
    static std::string LayerToName(int layer);
    static constexpr int kLayerCount = 32;
    // False for an index outside 0..31.
    static bool SetLayerName(int layer, std::string name);
    // Bits of the named layers (unknown names add nothing).
    static int GetMask(std::initializer_list<std::string_view> names);
    // Back to the built-in names only.
    static void ResetNames();
};

}  // namespace engine
