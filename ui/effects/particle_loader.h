#pragma once
// Particle systems share a few atlas materials: when enabled, a loader swaps
// in the atlas material matching the texture and shader its system was
// authored with, selects the texture's tile through the texture-sheet
// animation, tints the start colour and raises the render queue if needed.
// The atlas description comes from a bundle loaded once (Initialize).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/color.h"
#include "engine/component.h"
#include "engine/renderer.h"

namespace engine {
class ParticleSystem;
class ParticleSystemRenderer;
}  // namespace engine

struct TextureItem {
    std::string m_name;
    std::string m_shaderName;
    int m_numTilesX = 0, m_numTilesY = 0;
    int m_index = 0;
    engine::Color m_color = engine::Color::white();
    int m_depth = 0;
};

struct Atlas {
    std::shared_ptr<engine::Material> m_material;
    std::vector<TextureItem> m_textures;
};

struct ParticleAtlases {
    std::vector<Atlas> m_atlases;
    // The description from its stored bytes; none, with the reason, for
    // bytes that are not a whole description.
    static std::optional<ParticleAtlases> Read(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
};

class ParticleLoader : public engine::Component {
public:
    static constexpr const char* m_atlasesPath = "atlases/ParticleSystemAtlas";
    static inline std::shared_ptr<ParticleAtlases> m_atlases;

    std::string m_textureName;
    std::string m_shaderName;

    // Starts the bundle load from the folder (the streaming assets when empty).
    static void Initialize(const std::string& folder = {});
    void Load();
    static void SetTextureSheet(engine::ParticleSystem& ps, const TextureItem& item);
    static void SetStartColor(engine::ParticleSystem& ps, engine::ParticleSystemRenderer& r, engine::Color c);
    static void SetDepth(engine::ParticleSystemRenderer& r, const TextureItem& item);

protected:
    void OnEnable() override { Load(); }
};

// The slices of a noise folder: width, height and RGBA8 pixels each.
struct NoiseSliceData {
    int width = 0, height = 0;
    std::vector<engine::Color32> pixels;
};
// None, with the reason, for bytes that are not a whole slice list.
std::optional<std::vector<NoiseSliceData>> ReadNoiseSlices(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
