// The particle atlas list and the noise slice list as the loaders read them
// from a bundle or the built-in resources: whatever the bytes, each reader
// refuses them or hands back only what the schema and the slice sizes allow.
// Seeds reach: AtlasAccepted NoiseAccepted

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/log_console.h"
#include "ui/effects/particle_loader.h"

namespace {

volatile size_t g_sink;

[[gnu::noinline]] void AtlasAccepted(size_t n) { g_sink = n; }
[[gnu::noinline]] void NoiseAccepted(size_t n) { g_sink = n; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::LogConsole::SetEcho(false), true);
    (void)quiet;
    const std::vector<uint8_t> bytes(data, data + size);
    if (auto atlases = ParticleAtlases::Read(bytes)) {
        size_t items = 0;
        for (const Atlas& a : atlases->m_atlases) items += a.m_textures.size() + a.m_material->name.size();
        AtlasAccepted(items);
    }
    if (auto slices = ReadNoiseSlices(bytes)) {
        size_t texels = 0;
        for (const NoiseSliceData& s : *slices) {
            if (s.pixels.size() != static_cast<size_t>(s.width) * static_cast<size_t>(s.height)) __builtin_trap();
            texels += s.pixels.size();
        }
        NoiseAccepted(texels);
    }
    return 0;
}
