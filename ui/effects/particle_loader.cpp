/*
 * Reads particle atlases and noise slices from verified FlatBuffers, and applies a named atlas
 * texture to a particle system. Initialize loads the atlas bundle asynchronously and publishes the
 * result in m_atlases, which the loaders share; a Load that runs before then does nothing. Load
 * looks up the texture by name and shader, then sets material, tile, colour and depth in that
 * order, because the later steps work on the material set first.
 */
#include "ui/effects/particle_loader.h"

#include <flatbuffers/flatbuffers.h>

#include "data/tables/flat_buffer_verifier.h"
#include "engine/application.h"
#include "engine/asset_bundle.h"
#include "engine/game_object.h"
#include "engine/particle_system.h"
#include "runtime/logging/debug.h"
#include "ui/effects/noise_slices_generated.h"
#include "ui/effects/particle_atlases_generated.h"

namespace {
void SetError(std::string* error, std::string what) {
    if (error != nullptr) *error = std::move(what);
}
// An absent FlatBuffers string reads as null; here it becomes an empty string.
std::string Str(const flatbuffers::String* s) { return s != nullptr ? s->str() : std::string(); }

// The root of a whole buffer of schema Root with its file identifier, else none.
template <class Root>
const Root* VerifiedRoot(const std::vector<uint8_t>& bytes, const char* identifier, const char* what, std::string* error) {
    // Verification has to come before GetRoot, which follows offsets in the bytes without checking
    // them.
    if (!config::FlatBufferVerifier::Verify<Root>(bytes, identifier, {})) {
        SetError(error, std::string("not a ") + what);
        return nullptr;
    }
    return flatbuffers::GetRoot<Root>(bytes.data());
}
}  // namespace

// Returns nullopt only when verification fails. A valid buffer without an atlas list gives an
// empty result, in which Load finds no match.
std::optional<ParticleAtlases> ParticleAtlases::Read(const std::vector<uint8_t>& bytes, std::string* error) {
    const auto* root = VerifiedRoot<effects::fb::ParticleAtlasList>(bytes, effects::fb::ParticleAtlasListIdentifier(),
                                                                    "particle atlas list", error);
    if (root == nullptr) return std::nullopt;
    ParticleAtlases out;
    if (root->atlases() == nullptr) return out;
    for (const auto* a : *root->atlases()) {
        Atlas atlas;
        // One material is made per atlas and shared by the systems that use its textures, so a
        // later change to it shows in all of them.
        auto m = std::make_shared<engine::Material>(engine::Shader::Find(Str(a->shader())));
        m->name = Str(a->material());
        m->renderQueue = a->render_queue();
        atlas.m_material = std::move(m);
        if (a->textures() != nullptr)
            for (const auto* t : *a->textures()) {
                TextureItem item;
                item.m_name = Str(t->name());
                item.m_shaderName = Str(t->shader_name());
                item.m_numTilesX = t->num_tiles_x();
                item.m_numTilesY = t->num_tiles_y();
                item.m_index = t->index();
                // Without a stored colour the item keeps its default.
                if (const auto* c = t->color()) item.m_color = {c->r(), c->g(), c->b(), c->a()};
                item.m_depth = t->depth();
                atlas.m_textures.push_back(std::move(item));
            }
        out.m_atlases.push_back(std::move(atlas));
    }
    return out;
}

// One bad slice rejects the whole list, and the slices read before it are dropped.
std::optional<std::vector<NoiseSliceData>> ReadNoiseSlices(const std::vector<uint8_t>& bytes, std::string* error) {
    const auto* root = VerifiedRoot<effects::fb::NoiseSliceList>(bytes, effects::fb::NoiseSliceListIdentifier(),
                                                                 "noise slice list", error);
    if (root == nullptr) return std::nullopt;
    std::vector<NoiseSliceData> out;
    if (root->slices() == nullptr) return out;
    for (const auto* s : *root->slices()) {
        // The 64-bit type, together with the 4096 limit, keeps w * h * 4 from overflowing; the
        // largest product is 67,108,864.
        const int64_t w = s->width(), h = s->height();
        const size_t have = s->pixels() != nullptr ? s->pixels()->size() : 0;
        // A slice needs exactly four bytes per pixel, so 2x2 takes 16. Missing pixels count as 0
        // bytes and fail here, which is why the pointer can be used below without a null check.
        if (w <= 0 || h <= 0 || w > 4096 || h > 4096 || have != static_cast<size_t>(w * h * 4)) {
            // out.size() is the index of the failing slice, since each earlier one was added.
            SetError(error, "noise slice " + std::to_string(out.size()) + ": " + std::to_string(have) +
                                " bytes for " + std::to_string(w) + "x" + std::to_string(h));
            return std::nullopt;
        }
        NoiseSliceData d;
        d.width = static_cast<int>(w);
        d.height = static_cast<int>(h);
        d.pixels.resize(static_cast<size_t>(w * h));
        const uint8_t* p = s->pixels()->data();
        // Pixel i takes bytes 4i to 4i + 3, so pixel 1 reads bytes 4 to 7.
        for (size_t i = 0; i < d.pixels.size(); ++i) d.pixels[i] = {p[i * 4], p[i * 4 + 1], p[i * 4 + 2], p[i * 4 + 3]};
        out.push_back(std::move(d));
    }
    return out;
}

// An empty folder means the streaming assets path. The callback does not capture a loader, so none
// has to stay alive until the bundle arrives.
void ParticleLoader::Initialize(const std::string& folder) {
    const std::string root = folder.empty() ? engine::Application::streamingAssetsPath() : folder;
    auto request = engine::AssetBundle::LoadFromFileAsync(root + "/" + m_atlasesPath);
    // The request holds its callback: a weak reference keeps the two from holding each other.
    request->OnCompleted([weak = std::weak_ptr<engine::AssetBundleCreateRequest>(request)] {
        const std::shared_ptr<engine::AssetBundleCreateRequest> request = weak.lock();
        if (!request) return;
        const engine::AssetBundlePtr& bundle = request->assetBundle();
        if (!bundle) {
            Debug::LogError(std::string("Unable to load bundle from location : ") + m_atlasesPath);
            return;
        }
        // Only the first object that is an Asset is read, and the loop ends there whether or not
        // it parses. On failure m_atlases keeps its earlier value.
        for (engine::Object* o : bundle->LoadAllAssets()) {
            auto* asset = dynamic_cast<engine::Asset*>(o);
            if (asset == nullptr) continue;
            std::string error;
            std::optional<ParticleAtlases> atlases = ParticleAtlases::Read(asset->bytes(), &error);
            if (!atlases) {
                Debug::LogError("ParticleAtlases " + asset->name() + ": " + error);
                return;
            }
            m_atlases = std::make_shared<ParticleAtlases>(std::move(*atlases));
            return;
        }
        // Reached only when the bundle opened but held no Asset.
        Debug::LogError(std::string("Unable to load bundle from location : ") + m_atlasesPath);
    });
}

void ParticleLoader::Load() {
    auto* renderer = GetComponent<engine::ParticleSystemRenderer>();
    auto* ps = GetComponent<engine::ParticleSystem>();
    // The local copy keeps the atlases alive during the search, even if m_atlases is replaced.
    std::shared_ptr<ParticleAtlases> atlases = m_atlases;
    if (renderer == nullptr || ps == nullptr || !atlases) return;
    for (const Atlas& atlas : atlases->m_atlases)
        for (const TextureItem& item : atlas.m_textures) {
            // Both names must match, so one texture name can occur under several shaders. The
            // first match wins, and no match leaves the system as it was without a log entry.
            if (item.m_name != m_textureName || item.m_shaderName != m_shaderName) continue;
            if (item.m_numTilesX <= 0 || item.m_numTilesY <= 0) {
                // A zero tile count would divide by zero; the system keeps its material.
                Debug::LogError("ParticleLoader: texture " + item.m_name + " has no tiles (" +
                                std::to_string(item.m_numTilesX) + "x" + std::to_string(item.m_numTilesY) + ")");
                return;
            }
            // Must come first: SetStartColor and SetDepth both change the renderer's shared
            // material.
            renderer->SetSharedMaterial(atlas.m_material);
            SetTextureSheet(*ps, item);
            SetStartColor(*ps, *renderer, item.m_color);
            SetDepth(*renderer, item);
            return;
        }
}

void ParticleLoader::SetTextureSheet(engine::ParticleSystem& ps, const TextureItem& item) {
    auto& m = ps.textureSheetAnimation;
    m.enabled = true;
    m.numTilesX = item.m_numTilesX;
    m.numTilesY = item.m_numTilesY;
    m.animation = engine::ParticleSystemAnimationType::WholeSheet;
    m.startFrame = 0.0f;
    // Turns the tile index into a fraction of the sheet: index 5 in a 4x4 sheet gives 5 / 16 =
    // 0.3125. The casts matter, as integer division would give 0.
    m.frameOverTime = static_cast<float>(item.m_index) / static_cast<float>(item.m_numTilesX) / static_cast<float>(item.m_numTilesY);
    m.cycleCount = 1;
}

namespace {
engine::Color Mul(engine::Color a, engine::Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
}  // namespace

void ParticleLoader::SetStartColor(engine::ParticleSystem& ps, engine::ParticleSystemRenderer& r, engine::Color c) {
    engine::MinMaxGradient& g = ps.main.startColor;
    using Mode = engine::ParticleSystemGradientMode;
    switch (g.mode) {
        case Mode::TwoColors: g = engine::MinMaxGradient(Mul(c, g.colorMin), Mul(c, g.colorMax)); break;
        case Mode::Color:
        case Mode::Gradient:
        case Mode::TwoGradients:
        case Mode::RandomColor: g = engine::MinMaxGradient(Mul(c, g.color)); break;
        default: Debug::LogError("Unknown mode: " + std::string(engine::ToString(g.mode))); return;
    }
    // The item's colour is already in the start colour, so the material tint is made neutral. The
    // material is shared, and a tint there would colour other systems too.
    if (auto m = r.sharedMaterial()) m->SetColor("_TintColor", engine::Color::white());
}

// The queue is only ever raised, and on the shared material, so the largest depth applied wins for
// its users. From 3000, a depth of 3100 gives 3100, and a later 3050 changes nothing. A depth of 0
// or less is ignored.
void ParticleLoader::SetDepth(engine::ParticleSystemRenderer& r, const TextureItem& item) {
    auto m = r.sharedMaterial();
    if (item.m_depth > 0 && m && m->renderQueue < item.m_depth) m->renderQueue = item.m_depth;
}
