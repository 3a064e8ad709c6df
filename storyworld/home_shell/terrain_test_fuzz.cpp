// The terrain test views' grid reader over arbitrary bytes: it refuses them
// or gives rows of surface types 0 to 4, from which both views build one
// unit per cell, nine UV pieces inside the atlas per unit and corner weights
// that sum to 1 (or 0 where only water meets).
// Seeds reach: GridAccepted

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/log_console.h"
#include "storyworld/home_shell/terrain_test_views.h"

namespace {

volatile size_t g_sink;

[[gnu::noinline]] void GridAccepted() { g_sink = g_sink + 1; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::ScopedLogCapture quiet;
    auto grid = storyworld::TerrainTestGrid::Parse(std::string_view(reinterpret_cast<const char*>(data), size), nullptr);
    if (!grid) return 0;
    GridAccepted();
    size_t cells = 0;
    for (const auto& row : grid->rows) {
        for (uint8_t t : row)
            if (t > 4) __builtin_trap();
        cells += row.size();
    }
    storyworld::TerrainSurfaceRenderQuickTest nine;
    nine.GeneratePredefinedUVs();
    nine.Rebuild(*grid);
    if (nine.units.size() != cells || nine.uvs.size() != cells * 18) __builtin_trap();
    for (const auto& uv : nine.uvs)
        if (!(uv.x > 0 && uv.x < 0.625f && uv.y > 0 && uv.y < 0.625f)) __builtin_trap();
    storyworld::TerrainSurfaceVexSplatRenderQuickTest splat;
    splat.Rebuild(*grid);
    if (splat.weights.size() != cells) __builtin_trap();
    for (const auto& unit : splat.weights)
        for (const auto& w : unit) {
            const float sum = w.x + w.y + w.z + w.w;
            if (std::fabs(sum - 1.0f) > 1e-5f && sum != 0.0f) __builtin_trap();
        }
    return 0;
}
