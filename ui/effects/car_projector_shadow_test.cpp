/*
 * Checks the effect components through what they leave behind: blit and camera records in
 * Graphics, shader globals, GL lines and the count of live temporary textures. The tests build
 * their objects, run frames or render a camera by hand, and then read those records. Since the
 * records are shared engine state, the shadow test clears them before the render it measures.
 */
#include "ui/effects/car_projector_shadow.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/graphics.h"
#include "engine/render_texture.h"
#include "engine/resources.h"
#include "engine/screen.h"
#include "engine/testing/engine_fixture.h"
#include "engine/testing/scratch_dir.h"
#include "engine/transform.h"
#include "ui/effects/testing/effect_assets.h"

namespace {
namespace car_projector_shadow_test {

using engine::GameObject;
using engine::Graphics;
using engine::RenderTexture;

class RenderUtilityTest : public engine::testing::EngineTest {};

TEST_F(RenderUtilityTest, ShadowIsBlurredAtHalfSizeWithGrowingSteps) {
    GameObject* go = GameObject::Create("shadowCam");
    auto* cam = go->AddComponent<engine::Camera>();
    auto* s = go->AddComponent<CarProjectorShadow>();
    s->replaceshader = engine::Shader::Find("Custom/ShadowCaster");
    s->gaussBlurMaterial = std::make_shared<engine::Material>("blur");
    // Shader and material are in place before this frame, the first in which the component can
    // create its texture and publish it.
    engine::FrameDriver::RunFrame(0.1f);
    ASSERT_NE(s->shadowRT, nullptr);
    EXPECT_EQ(s->shadowRT->name, "RoleShadowRT");
    EXPECT_EQ(s->shadowRT->format, "R8");
    EXPECT_EQ(cam->replacementShader, s->replaceshader);
    EXPECT_EQ(engine::Shader::GetGlobalTexture("_CarShadowTexture"), s->shadowRT->colorBuffer);
    EXPECT_TRUE(engine::Shader::HasGlobal("_CarShadowProjMatrix"));
    // Drops what the frame above recorded, so that the passes gathered below come from this single
    // render.
    Graphics::ClearRecords();
    cam->Render();
    std::vector<std::pair<int, float>> passes;
    // Plain copies carry no material and are left out; the blur passes remain.
    for (const auto& b : Graphics::blits())
        if (b.material) {
            EXPECT_EQ(b.destinationWidth, 512);
            passes.emplace_back(b.pass, b.material->GetFloat("_BlurSize"));
        }
    // Two iterations, both running pass 0 and then pass 1. The step starts at 1.0 and grows by
    // blurSize: 1.0 + 0.6 = 1.6 the second time.
    EXPECT_EQ(passes, (std::vector<std::pair<int, float>>{{0, 1.0f}, {1, 1.0f}, {0, 1.6f}, {1, 1.6f}}));
    // The blurred result has to end in the texture published as _CarShadowTexture, not in a
    // temporary.
    EXPECT_EQ(Graphics::blits().back().destination, s->shadowRT.get());
    EXPECT_EQ(Graphics::cameraRenders().back().replacementShader, "Custom/ShadowCaster");
    EXPECT_EQ(RenderTexture::temporaryLiveCount(), 0);
}

TEST_F(RenderUtilityTest, CoverCameraFollowsTheMainCameraAndGivesItsTargetBack) {
    GameObject* mainGo = GameObject::Create("Main");
    mainGo->SetTag("MainCamera");
    auto* main = mainGo->AddComponent<engine::Camera>();
    main->depth = 5;
    main->orthographicSize = 4;
    auto* post = mainGo->AddComponent<HomeCoverCameraPost>();
    post->material = std::make_shared<engine::Material>("cover");
    engine::FrameDriver::RunFrame(0.1f);
    engine::Camera* cover = post->homeCoverCamera.get();
    ASSERT_NE(cover, nullptr);
    // A single bit is set, so the cover camera draws layer 28 and nothing else.
    EXPECT_EQ(cover->cullingMask, 1 << 28);
    // 5 - 1: the cover camera's depth is tied to the main camera's.
    EXPECT_EQ(cover->depth, 4);
    EXPECT_EQ(cover->replacementTag, "RenderType");
    EXPECT_EQ(post->material->shader->name, "Custom/HomeCoverCamraShader");
    EXPECT_EQ(engine::Shader::GetGlobalTexture("_CoverMap"), post->rt->colorBuffer);
    // Moved after the cover camera exists, so a match proves that the position is followed and not
    // just copied at creation.
    mainGo->transform()->SetPosition({3, 4, -10});
    engine::FrameDriver::RunFrame(0.1f);
    EXPECT_EQ(cover->transform()->position(), (engine::Vector3{3, 4, -10}));
    EXPECT_FLOAT_EQ(cover->orthographicSize, 4);
    // Still one after two frames: the target is either kept or handed back before another is
    // taken.
    EXPECT_EQ(RenderTexture::temporaryLiveCount(), 1);
    post->SetEnabled(false);
    EXPECT_EQ(RenderTexture::temporaryLiveCount(), 0);
}

TEST_F(RenderUtilityTest, LightIsPublishedAndLinesAreDrawnForTheirCameraOnly) {
    auto* light = GameObject::Create("light")->AddComponent<VirtualLight>();
    light->UseFlowLight = true;
    light->LightIntensity = 2;
    engine::FrameDriver::RunFrame(0.1f);
    EXPECT_EQ(engine::Shader::GetGlobalFloat("_UseFlowLight"), 1);
    EXPECT_EQ(engine::Shader::GetGlobalFloat("_WorldSpaceLightIntensity"), 2);
    // A second frame with the flag cleared shows that 0 is published too, not just the switch to
    // 1.
    light->UseFlowLight = false;
    engine::FrameDriver::RunFrame(0.1f);
    EXPECT_EQ(engine::Shader::GetGlobalFloat("_UseFlowLight"), 0);

    GameObject* mainGo = GameObject::Create("Main");
    mainGo->SetTag("MainCamera");
    auto* main = mainGo->AddComponent<engine::Camera>();
    mainGo->transform()->SetPosition({0, 0, -10});
    auto* other = GameObject::Create("other")->AddComponent<engine::Camera>();
    GameObject* lines = GameObject::Create("lines");
    // Inactive while being built, so that lineMaterial is set by the time activation wakes the
    // component; that material is expected to end up marked dontSave.
    lines->SetActive(false);
    auto* d = lines->AddComponent<DrawLineInRuntime>();
    d->lineMaterial = std::make_shared<engine::Material>("line");
    lines->SetActive(true);
    // A lone point has no segment to draw, so the three segments counted below belong to the
    // triangle, closing edge included.
    d->polys.push_back({{5, 5}});
    d->polys.push_back({{0, 0}, {1, 0}, {1, 1}});
    other->Render();
    EXPECT_TRUE(engine::GL::lines().empty());
    main->Render();
    ASSERT_EQ(engine::GL::lines().size(), 3u);
    // The lines lie 0.4 in front of the camera at z -10, hence at -9.6.
    EXPECT_FLOAT_EQ(engine::GL::lines()[0].from.z, -10 + 0.3f + 0.1f);
    EXPECT_EQ(engine::GL::lines()[0].color, (engine::Color{1, 0, 0, 1}));
    EXPECT_TRUE(d->lineMaterial->dontSave);
}

TEST_F(RenderUtilityTest, NoiseLoadsOnlyAWholeCubeOfSlices) {
    const auto dir = engine::testing::ScratchDir("noise");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "CloudNoiseGen");
    auto put = [&](const char* name, const std::vector<uint8_t>& bytes) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before anything loads it. Binary mode keeps newline-valued bytes from being
        // expanded on some platforms.
        std::ofstream(dir / "CloudNoiseGen" / (std::string(name) + ".bytes"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    put("clouds", effects_testing::NoiseBytes(64, 64));
    // One slice short of the 64 that the load asks for.
    put("short", effects_testing::NoiseBytes(63, 64));
    put("mixed", effects_testing::NoiseBytes(64, 64, 10));
    engine::Resources::SetRoot(dir.string());
    std::unique_ptr<engine::Texture3D> noise;
    ASSERT_TRUE(CloudNoiseGen::InitializeNoise(noise, "clouds", 64, CloudNoiseGen::Mode::ForceGenerate));
    ASSERT_NE(noise, nullptr);
    EXPECT_EQ(noise->depth, 64);
    EXPECT_EQ(noise->pixels.size(), 64u * 64 * 64);
    // Index 64 * 64 * 7 is the first pixel of slice 7, so a red of 7 and a green of 255 - 7 = 248
    // show that slices are stacked in depth order.
    EXPECT_EQ(noise->pixels[64 * 64 * 7], (engine::Color32{7, 248, 0, 255}));
    EXPECT_TRUE(noise->applied);
    EXPECT_FALSE(CloudNoiseGen::LoadNoise(noise, "short", 64));
    // A failed load also clears the texture an earlier call had put there, so a caller can't go on
    // using old noise.
    EXPECT_EQ(noise, nullptr);
    EXPECT_FALSE(CloudNoiseGen::LoadNoise(noise, "mixed", 64));
    EXPECT_FALSE(CloudNoiseGen::LoadNoise(noise, "missing", 64));

    CloudNoiseGen::perlin = {4, 8, 0.5f, 1.5f};
    RenderTexture* slice = RenderTexture::GetTemporary(8, 8);
    CloudNoiseGen::GetSlice(slice, 0.25f, CloudNoiseGen::NoiseMode::WorleyOnly);
    const auto& b = Graphics::blits().back();
    // No source image: the slice comes from the material and its parameters alone.
    EXPECT_EQ(b.source, nullptr);
    EXPECT_EQ(b.destination, slice);
    EXPECT_FLOAT_EQ(b.material->GetFloat("_Slice"), 0.25f);
    EXPECT_EQ(b.material->GetInt("_Mode"), 2);
    EXPECT_EQ(b.material->GetVector("_PerlinParams").y, 8);
    engine::Resources::Reset();
    std::filesystem::remove_all(dir);
}

}  // namespace car_projector_shadow_test
}  // namespace
