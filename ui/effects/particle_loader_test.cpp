/*
 * Feeds atlas and noise descriptions, built as bytes by the test helpers, to their readers and
 * checks what a particle system looks like once its loader has run. The first test goes the whole
 * way: a bundle file on disk, Initialize, the static atlases, then a loader being enabled. The
 * second sets the static atlases directly to reach a refusal. Loaders read that shared static, so
 * it must be in place before one is enabled, and it is dropped after each test.
 */
#include "ui/effects/particle_loader.h"

#include <gtest/gtest.h>

#include "engine/asset_bundle.h"
#include "engine/particle_system.h"
#include "engine/testing/bundle_writer.h"
#include "engine/testing/engine_fixture.h"
#include "engine/testing/scratch_dir.h"
#include "ui/effects/testing/effect_assets.h"

namespace {
namespace particle_loader_test {

using effects_testing::AtlasBytes;

class ParticleLoaderTest : public engine::testing::EngineTest {
protected:
    void TearDown() override {
        // The atlases are static and would outlive the test; left set, they would be applied to
        // loaders of the next one.
        ParticleLoader::m_atlases = nullptr;
        EngineTest::TearDown();
    }
    // A disabled particle system with a loader for that texture and shader.
    ParticleLoader* System(const char* texture, const char* shader) {
        auto* go = engine::GameObject::Create("fx");
        auto* ps = go->AddComponent<engine::ParticleSystem>();
        // Two different ends, so that a tint reaching just one of them would show.
        ps->main.startColor = engine::MinMaxGradient({0.5f, 0.5f, 0.5f, 1}, {1, 1, 1, 1});
        renderer = go->AddComponent<engine::ParticleSystemRenderer>();
        own = std::make_shared<engine::Material>("own");
        renderer->SetSharedMaterial(own);
        auto* l = go->AddComponent<ParticleLoader>();
        // Enabling runs Load through OnEnable, so the names have to be filled in first; the tests
        // enable the loader themselves.
        l->SetEnabled(false);
        l->m_textureName = texture;
        l->m_shaderName = shader;
        return l;
    }
    engine::ParticleSystemRenderer* renderer = nullptr;
    std::shared_ptr<engine::Material> own;
};

TEST_F(ParticleLoaderTest, BundleAtlasAppliesTileColourAndDepth) {
    const auto dir = engine::testing::ScratchDir("atlas");
    // A failed ASSERT returns before the removal at the end, so an earlier run may have left its
    // files here.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "atlases");
    engine::testing::BundleWriter("particlesystematlas")
        .AddBytes("ParticleSystemAtlas", "ParticleAtlases",
                  [] {
                      auto b = AtlasBytes({{"fx_atlas_a", {{"spark", "Add", 4, 4, 5, 1, 0.5f, 0.5f, 1, 3000}}},
                                           {"fx_atlas_b", {{"smoke", "Blend", 2, 2, 3, 1, 1, 1, 1, 3200}}}});
                      return std::string(b.begin(), b.end());
                  }())
        .WriteFile((dir / "atlases" / "ParticleSystemAtlas").string());
    ParticleLoader::Initialize(dir.string());
    // Initialize just starts the load; this finishes it here, without running frames.
    engine::AssetBundle::CompletePendingRequests();
    ASSERT_NE(ParticleLoader::m_atlases, nullptr);
    ASSERT_EQ(ParticleLoader::m_atlases->m_atlases.size(), 2u);

    ParticleLoader* spark = System("spark", "Add");
    spark->SetEnabled(true);
    auto* ps = spark->GetComponent<engine::ParticleSystem>();
    EXPECT_EQ(renderer->sharedMaterial()->name, "fx_atlas_a");
    EXPECT_TRUE(ps->textureSheetAnimation.enabled);
    // Tile 5 of a 4 by 4 sheet: 5 / 16 = 0.3125.
    EXPECT_FLOAT_EQ(ps->textureSheetAnimation.frameOverTime.constant, 0.3125f);
    EXPECT_EQ(ps->main.startColor.mode, engine::ParticleSystemGradientMode::TwoColors);
    // The item's green is 0.5, so the two ends go from 0.5 and 1 to 0.25 and 0.5. The tint lands
    // in the start colour, which is why the material's _TintColor is expected to stay white.
    EXPECT_FLOAT_EQ(ps->main.startColor.colorMin.g, 0.25f);
    EXPECT_FLOAT_EQ(ps->main.startColor.colorMax.g, 0.5f);
    EXPECT_EQ(renderer->sharedMaterial()->GetColor("_TintColor"), engine::Color::white());
    EXPECT_EQ(renderer->sharedMaterial()->renderQueue, 3100);  // depth 3000 below the queue

    ParticleLoader* smoke = System("smoke", "Blend");
    smoke->GetComponent<engine::ParticleSystem>()->main.startColor = engine::MinMaxGradient(engine::Color{0.5f, 1, 1, 1});
    smoke->SetEnabled(true);
    // A depth of 3200 is above the material's queue and replaces it, where 3000 above left 3100
    // alone.
    EXPECT_EQ(renderer->sharedMaterial()->renderQueue, 3200);
    // A single-colour gradient is tinted too; the item is white, so the red stays at 0.5.
    EXPECT_FLOAT_EQ(smoke->GetComponent<engine::ParticleSystem>()->main.startColor.color.r, 0.5f);

    ParticleLoader* other = System("spark", "Blend");  // texture matches, shader does not
    other->SetEnabled(true);
    // System made a new own material for this object, so the comparison is with the one it started
    // with.
    EXPECT_EQ(renderer->sharedMaterial(), own);
    std::filesystem::remove_all(dir);
}

// An item with no tiles across has no valid tile fraction. The loader must leave the material and
// the sheet animation as they were and name the texture in the log.
TEST_F(ParticleLoaderTest, ZeroTilesAndBadBytesAreRefused) {
    ParticleLoader::m_atlases = std::make_shared<ParticleAtlases>(
        *ParticleAtlases::Read(AtlasBytes({{"a", {{"flare", "Add", 0, 4, 1}}}})));
    ParticleLoader* l = System("flare", "Add");
    l->SetEnabled(true);
    EXPECT_EQ(renderer->sharedMaterial(), own);
    EXPECT_TRUE(log_.Contains("flare"));
    EXPECT_FALSE(l->GetComponent<engine::ParticleSystem>()->textureSheetAnimation.enabled);

    std::vector<uint8_t> bytes = AtlasBytes({{"a", {{"flare", "Add"}}}});
    std::string error;
    // The first 20 bytes are a cut-off description: the result is empty and the reason is filled
    // in.
    EXPECT_FALSE(ParticleAtlases::Read({bytes.begin(), bytes.begin() + 20}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(ParticleAtlases::Read(effects_testing::NoiseBytes(1, 2)));  // another schema
    ParticleLoader::Initialize("/nonexistent");
    engine::AssetBundle::CompletePendingRequests();
    EXPECT_TRUE(log_.Contains("Unable to load bundle from location : atlases/ParticleSystemAtlas"));
}

TEST_F(ParticleLoaderTest, NoiseSlicesAreCheckedAgainstTheirSize) {
    auto slices = ReadNoiseSlices(effects_testing::NoiseBytes(3, 4));
    ASSERT_TRUE(slices);
    ASSERT_EQ(slices->size(), 3u);
    EXPECT_EQ((*slices)[2].pixels[5], (engine::Color32{2, 253, 0, 255}));
    std::string error;
    // The reason must name the slice that failed, here the first, counted from 0.
    EXPECT_FALSE(ReadNoiseSlices(effects_testing::NoiseBytes(2, 4, -1, true), &error));
    EXPECT_NE(error.find("slice 0"), std::string::npos);
}

}  // namespace particle_loader_test
}  // namespace
