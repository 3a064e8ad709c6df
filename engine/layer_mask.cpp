#include "engine/layer_mask.h"

#include <array>
#include <mutex>

namespace engine {

namespace {
std::array<std::string, 32> Defaults() {
    std::array<std::string, 32> n{};
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
}
std::mutex g_mutex;
std::array<std::string, 32> g_names = Defaults();
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    std::lock_guard lock(g_mutex);
    for (int i = 0; i < 32; ++i)
        if (g_names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer > 31) return {};
    std::lock_guard lock(g_mutex);
    return g_names[static_cast<size_t>(layer)];
}

bool LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer > 31) return false;
    std::lock_guard lock(g_mutex);
    g_names[static_cast<size_t>(layer)] = std::move(name);
    return true;
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    for (auto n : names) {
        int l = NameToLayer(n);
        if (l >= 0) mask |= 1u << l;
    }
    return static_cast<int>(mask);
}

void LayerMask::ResetNames() {
    std::lock_guard lock(g_mutex);
    g_names = Defaults();
}

}  // namespace engine
