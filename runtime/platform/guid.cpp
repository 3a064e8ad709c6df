#include "runtime/platform/guid.h"

#include <random>

namespace Core {

std::array<std::byte, 16> NewGuidBytes() {
    std::random_device rd;
    std::array<std::byte, 16> g{};
    for (size_t i = 0; i < g.size(); i += 4) {
        unsigned v = rd();
        for (size_t j = 0; j < 4; ++j) g[i + j] = static_cast<std::byte>((v >> (8 * j)) & 0xFFu);
    }
    g[7] = static_cast<std::byte>((static_cast<unsigned>(g[7]) & 0x0Fu) | 0x40u);
    g[8] = static_cast<std::byte>((static_cast<unsigned>(g[8]) & 0x3Fu) | 0x80u);
    return g;
}

std::string NewGuidHex() {
    static constexpr char kHex[] = "0123456789abcdef";
    auto g = NewGuidBytes();
    std::string s;
    s.reserve(32);
    for (std::byte b : g) {
        unsigned v = static_cast<unsigned>(b);
        s.push_back(kHex[v >> 4]);
        s.push_back(kHex[v & 0xF]);
    }
    return s;
}

}  // namespace Core
