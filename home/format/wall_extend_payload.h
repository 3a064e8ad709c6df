#pragma once
// The wall payload of a wall sub-block: its wallpapered wall stretches. The
// writer always puts in the wallpaper table with its version and leaves the
// list out when it is empty; the reader takes only a verified buffer and
// skips a wallpaper without its box.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "home/world_data/math_types.h"

namespace home {

struct WallpaperEntry {
    int4 Aabb;
    int32_t WallpaperId = 0;
    friend bool operator==(const WallpaperEntry&, const WallpaperEntry&) = default;
};

struct WallExtendPayload {
    int32_t Version = 0;
    std::vector<WallpaperEntry> Wallpapers;
    friend bool operator==(const WallExtendPayload&, const WallExtendPayload&) = default;

    std::vector<uint8_t> ToBytes() const;
    static std::optional<WallExtendPayload> Read(std::span<const uint8_t> bytes, std::string* error = nullptr);
};

}  // namespace home
