/*
 * Each helper builds one flatbuffer bottom-up, strings and items first and the list last, because
 * flatbuffers cannot nest one table's construction in another's. What comes back is a copy of the
 * finished bytes, since the builder frees its own buffer when the helper returns.
 */
#pragma once
// Test support: particle atlas lists and noise slice lists as stored bytes.

#include <flatbuffers/flatbuffers.h>

#include <string>
#include <vector>

#include "ui/effects/noise_slices_generated.h"
#include "ui/effects/particle_atlases_generated.h"

namespace effects_testing {

// The defaults describe a 4 x 4 tiling at index 0 with all colour channels at 1.
struct AtlasItemSpec {
    std::string name, shader;
    int tilesX = 4, tilesY = 4, index = 0;
    float r = 1, g = 1, b = 1, a = 1;
    int depth = 0;
};

// One atlas material per entry, each with its items.
inline std::vector<uint8_t> AtlasBytes(const std::vector<std::pair<std::string, std::vector<AtlasItemSpec>>>& atlases,
                                       int renderQueue = 3100) {
    flatbuffers::FlatBufferBuilder fb;
    std::vector<flatbuffers::Offset<effects::fb::Atlas>> list;
    for (const auto& [material, items] : atlases) {
        std::vector<flatbuffers::Offset<effects::fb::TextureItem>> ts;
        for (const AtlasItemSpec& i : items) {
            const effects::fb::AtlasColor c(i.r, i.g, i.b, i.a);
            ts.push_back(effects::fb::CreateTextureItemDirect(fb, i.name.c_str(), i.shader.c_str(), i.tilesX, i.tilesY,
                                                              i.index, &c, i.depth));
        }
        list.push_back(effects::fb::CreateAtlasDirect(fb, material.c_str(), "Particles/Atlas", renderQueue, &ts));
    }
    fb.Finish(effects::fb::CreateParticleAtlasListDirect(fb, &list), "PATL");
    return {fb.GetBufferPointer(), fb.GetBufferPointer() + fb.GetSize()};
}

// count slices of size x size, slice k filled with (k, 255 - k, 0, 255); bad
// gives slice 0 one byte less.
inline std::vector<uint8_t> NoiseBytes(int count, int size, int otherSizeAt = -1, bool bad = false) {
    flatbuffers::FlatBufferBuilder fb;
    std::vector<flatbuffers::Offset<effects::fb::NoiseSlice>> slices;
    for (int k = 0; k < count; ++k) {
        // The slice at otherSizeAt has half the side: size 8 makes it 4 x 4, 64 bytes instead of
        // 256. The default -1 matches no slice.
        const int s = k == otherSizeAt ? size / 2 : size;
        std::vector<uint8_t> px(static_cast<size_t>(s) * s * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            // Byte i + 2 keeps its initial 0. The casts wrap, so slice 256 has the same pixels as
            // slice 0.
            px[i] = static_cast<uint8_t>(k);
            px[i + 1] = static_cast<uint8_t>(255 - k);
            px[i + 3] = 255;
        }
        // The stored width and height stay s, so size 4 leaves 63 bytes where they imply 64.
        if (bad && k == 0) px.pop_back();
        slices.push_back(effects::fb::CreateNoiseSliceDirect(fb, s, s, &px));
    }
    fb.Finish(effects::fb::CreateNoiseSliceListDirect(fb, &slices), "NSLC");
    return {fb.GetBufferPointer(), fb.GetBufferPointer() + fb.GetSize()};
}

}  // namespace effects_testing
