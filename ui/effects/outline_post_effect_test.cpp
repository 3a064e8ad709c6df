/*
 * Renders a camera with the outline effect and runs characters with foot shadows, then checks the
 * recorded blits, the live temporary textures and the objects found by name. Frames are stepped by
 * hand so that Start, Update and deferred destruction happen at known points. Screen size, layer
 * names and resource templates are global, so the fixture sets them up for each test.
 */
#include "ui/effects/outline_post_effect.h"

#include <gtest/gtest.h>

#include "engine/graphics.h"
#include "engine/layer_mask.h"
#include "engine/render_texture.h"
#include "engine/resources.h"
#include "engine/screen.h"
#include "engine/testing/engine_fixture.h"
#include "engine/transform.h"

namespace {
namespace outline_post_effect_test {

using engine::GameObject;
using engine::Graphics;
using engine::RenderTexture;

class OutlineEffectTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Screen::SetResolution(1920, 1080);
        // The layer number decides the expected culling mask: 12 gives 1 << 12.
        engine::LayerMask::SetLayerName(12, "Outline");
        engine::LayerMask::SetLayerName(13, "RoleShadow");
        engine::Resources::RegisterTemplate("RoleFootShadow", [] { return GameObject::Create("RoleFootShadow"); });
        // The template's object is called "projector", so finding "ShadowProjector" in a test
        // depends on the rename in SetDoubleShadow.
        engine::Resources::RegisterTemplate("ShadowProjector", [] { return GameObject::Create("projector"); });
    }
    void TearDown() override {
        engine::Resources::Reset();
        engine::Screen::SetResolution(1080, 1920);
        EngineTest::TearDown();
    }
    // Returns after one frame, so Start has already built the silhouette camera and its texture.
    // It also sets cam, which the tests use to render.
    OutlinePostEffect* MainWithEffect() {
        GameObject* go = GameObject::Create("Main");
        cam = go->AddComponent<engine::Camera>();
        auto* e = go->AddComponent<OutlinePostEffect>();
        e->shader = engine::Shader::Find("Hidden/Outline");
        engine::FrameDriver::RunFrame(0.1f);
        return e;
    }
    // Returns pointers into the recorded list, so they must be used before the records are cleared
    // or another render adds to them. Plain copies without a material are left out.
    std::vector<const engine::BlitRecord*> BlitsWithPass(int pass) const {
        std::vector<const engine::BlitRecord*> out;
        for (const auto& b : Graphics::blits())
            if (b.material && b.pass == pass) out.push_back(&b);
        return out;
    }
    // A character with the two shadow children and the foot bones.
    GameObject* Character(const char* name) {
        GameObject* c = GameObject::Create(name);
        for (const char* kid : {"npc-shadow", "npc-shadow3"}) {
            GameObject* k = GameObject::Create(kid);
            k->transform()->SetParent(c->transform(), false);
        }
        c->transform()->Find("npc-shadow3")->gameObject()->AddComponent<engine::MeshRenderer>();
        engine::Transform* at = c->transform();
        // Each bone becomes the child of the one before, giving the path that Init looks up. Only
        // the left leg is built; the right shadow is still created but has no proxy to follow.
        for (const char* bone : {"root", "Bone Pelvis", "Bone L Thigh", "Bone L Calf", "Bone L Foot", "shadow_proxy_left"}) {
            GameObject* b = GameObject::Create(bone);
            b->transform()->SetParent(at, false);
            at = b->transform();
        }
        at->SetPosition({2, 0, 0});
        c->AddComponent<RoleDoubleShadow>();
        return c;
    }
    engine::Camera* cam = nullptr;
};

TEST_F(OutlineEffectTest, BlursTheSilhouetteAtHalfSizeThroughThreePassesEachWay) {
    OutlinePostEffect* e = MainWithEffect();
    engine::Transform* add = cam->transform()->Find("additionalCam");
    ASSERT_NE(add, nullptr);
    auto* silhouette = add->gameObject()->GetComponent<engine::Camera>();
    EXPECT_EQ(silhouette->cullingMask, 1 << 12);
    EXPECT_EQ(silhouette->depth, -999);
    ASSERT_NE(e->_renderTexture, nullptr);
    EXPECT_EQ(e->_renderTexture->width, 960);
    EXPECT_EQ(e->_renderTexture->height, 540);
    EXPECT_EQ(engine::Shader::GetGlobalColor("_OutlineColor"), (engine::Color{1, 0, 0, 1}));
    // Drops whatever was recorded during setup, so the counts below belong to a single render.
    Graphics::ClearRecords();
    cam->Render();
    const auto blur = BlitsWithPass(0);
    // One round before the loop plus two iterations, each with two steps, makes six.
    ASSERT_EQ(blur.size(), 6u);
    int vertical = 0, horizontal = 0;
    for (const auto* b : blur) {
        // With an outlineScale of 1 the vertical step has offset (0, 1) and the horizontal one (1,
        // 0), so y tells them apart.
        EXPECT_EQ(b->destinationWidth, 960);
        (b->material->GetVector("_offsets").y == 1 ? vertical : horizontal) += 1;
    }
    EXPECT_EQ(vertical, 3);
    EXPECT_EQ(horizontal, 3);
    EXPECT_EQ(BlitsWithPass(1).size(), 1u);
    ASSERT_EQ(BlitsWithPass(2).size(), 1u);
    EXPECT_FLOAT_EQ(BlitsWithPass(2)[0]->material->GetFloat("_OutlineStrength"), 1);
    // The two blur textures have been given back by the end of the render.
    EXPECT_EQ(RenderTexture::temporaryLiveCount(), 1);  // the silhouette

    e->outlineStrength = 2;
    e->StartFadeAni();
    std::vector<float> strengths;
    // Each turn is one frame of 0.1 s and one render, so the fade factor grows by 0.2 and, with a
    // strength of 2, the result by 0.4. It reaches 2.0 on the fifth turn and stays there.
    for (int i = 0; i < 7; ++i) {
        engine::FrameDriver::RunFrame(0.1f);
        Graphics::ClearRecords();
        cam->Render();
        strengths.push_back(BlitsWithPass(2)[0]->material->GetFloat("_OutlineStrength"));
        // If this call restarted the fade, the third value would be 0.4 again and not 1.2.
        if (i == 1) e->StartFadeAni();  // a fade already running goes on
    }
    const std::vector<float> want{0.4f, 0.8f, 1.2f, 1.6f, 2.0f, 2.0f, 2.0f};
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(strengths[i], want[i], 1e-4) << i;
}

TEST_F(OutlineEffectTest, SwitchesDropAndRecreateTheSilhouetteCameraAndGiveTargetsBack) {
    OutlinePostEffect* e = MainWithEffect();
    auto* pm = GameObject::Create("perf")->AddComponent<PerformanceManager>();
    // The manager's Start runs in this frame and applies both features, which creates the
    // projector.
    engine::FrameDriver::RunFrame(0.1f);
    EXPECT_NE(GameObject::Find("ShadowProjector"), nullptr);
    pm->useOutlineEffect = false;
    // Changing the flag alone does nothing to the outline; OnValidate compares it with the applied
    // state and acts.
    pm->OnValidate();
    EXPECT_EQ(cam->transform()->Find("additionalCam"), nullptr);
    EXPECT_FALSE(e->enabled());
    EXPECT_EQ(RenderTexture::temporaryLiveCount(), 0);
    pm->useOutlineEffect = true;
    pm->OnValidate();
    EXPECT_NE(cam->transform()->Find("additionalCam"), nullptr);
    EXPECT_TRUE(e->enabled());
    pm->useDoubleShadow = false;
    pm->OnValidate();
    // The projector is removed with a deferred Destroy, so a frame has to pass before it can't be
    // found. The silhouette camera above goes at once and needs no frame.
    engine::FrameDriver::RunFrame(0.1f);
    EXPECT_EQ(GameObject::Find("ShadowProjector"), nullptr);
    engine::Object::DestroyImmediate(cam->gameObject());
    EXPECT_EQ(RenderTexture::temporaryLiveCount(), 0);
}

TEST_F(OutlineEffectTest, CharactersUseDoubleShadowsByDefaultAndDropThemWhenSwitchedOff) {
    GameObject* a = Character("Anna");
    GameObject* b = Character("Ben");
    engine::FrameDriver::RunFrame(0.1f);
    GameObject* root = GameObject::Find("shadow_root");
    ASSERT_NE(root, nullptr);
    // Two characters with two foot shadows each hang under the one shared root.
    EXPECT_EQ(root->transform()->childCount(), 4);
    GameObject* left = GameObject::Find("Anna_foot_shadow_left");
    ASSERT_NE(left, nullptr);
    // The proxy stands at (2, 0, 0), and the default D1 shift adds 1 along z.
    EXPECT_EQ(left->transform()->position(), (engine::Vector3{2, 0, 1}));
    EXPECT_FALSE(a->transform()->Find("npc-shadow")->gameObject()->activeSelf());
    EXPECT_TRUE(a->transform()->Find("npc-shadow3")->gameObject()->activeSelf());

    auto* pm = GameObject::Create("perf")->AddComponent<PerformanceManager>();
    // The characters poll this flag in Update, so no OnValidate call is needed for them to react.
    pm->useDoubleShadow = false;
    engine::FrameDriver::RunFrame(0.1f);
    engine::FrameDriver::RunFrame(0.1f);
    // The root goes only after the last character has dropped its shadows, so this also shows that
    // both did.
    EXPECT_EQ(GameObject::Find("shadow_root"), nullptr);
    EXPECT_EQ(GameObject::Find("Anna_foot_shadow_left"), nullptr);
    EXPECT_TRUE(b->transform()->Find("npc-shadow")->gameObject()->activeSelf());
    EXPECT_FALSE(b->transform()->Find("npc-shadow3")->gameObject()->activeSelf());
}

}  // namespace outline_post_effect_test
}  // namespace
