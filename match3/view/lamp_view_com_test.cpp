/*
 * Checks the colour-following components through the state they leave on renderers, materials,
 * transforms and particle systems. The cases build objects with the fixture's helpers, wire them
 * into a component's public fields, then pass a ViewDatabases to initView or call the colour
 * setter directly. Wiring comes first because the components work on those objects during the
 * call. Where a colour is faded, the test steps the frame driver by hand, so the outcome depends
 * on simulated frames and not on real time.
 */
#include "match3/view/lamp_view_com.h"

#include <gtest/gtest.h>

#include "match3/core/view_databases.h"
#include "match3/view/testing/component_fixture.h"

namespace Core {
namespace {
namespace lamp_view_com_test {

using view_testing::ComponentTest;

class Tints : public ComponentTest {};

// Compares on the 0 to 255 scale, so expectations can be whole channel values: 37 / 255.0f comes
// back as 37 within the tolerance. Alpha is not compared.
void ExpectRgb(engine::Color c, float r, float g, float b) {
    EXPECT_NEAR(c.r * 255, r, 1e-3f);
    EXPECT_NEAR(c.g * 255, g, 1e-3f);
    EXPECT_NEAR(c.b * 255, b, 1e-3f);
}

// Lamp table by colour: red, green, blue.
TEST_F(Tints, LampTableAndInitialisedLampsTakeTheirColourAtOnce) {
    const struct {
        int32_t color;
        float r, g, b;
    } rows[] = {{1, 255, 37, 237}, {2, 0, 0, 0}, {3, 94, 255, 0}, {4, 255, 175, 0}, {5, 0, 221, 255}, {6, 255, 10, 0}, {9, 0, 0, 0}};
    for (const auto& row : rows) {
        auto* c = root->AddComponent<LampViewCom>();
        c->lamp = Obj("lamp");
        // No frame is run in this test, so with a 5 second fade the colour can match only if
        // IsInit makes initView apply it at once.
        c->fadeTime = 5;
        ViewDatabases d;
        d.AddValue(ViewDatabasesKey::LampColor, row.color);
        d.AddValue(ViewDatabasesKey::IsInit, true);
        c->initView(d);
        ExpectRgb(c->lamp->GetComponent<engine::SpriteRenderer>()->color, row.r, row.g, row.b);
    }
}

TEST_F(Tints, LampsFadeWhenNotInitialised) {
    auto* c = root->AddComponent<LampViewCom>();
    c->lamp = Obj("lamp");
    c->fadeTime = 0.5f;
    c->initView(ViewDatabases{});  // no colour: towards black
    auto* r = c->lamp->GetComponent<engine::SpriteRenderer>();
    // Red still at full before a frame has run shows that initView began a fade and did not jump
    // to black.
    EXPECT_FLOAT_EQ(r->color.r, 1.0f);
    // 60 frames of 0.02 s make 1.2 s, well past the 0.5 s fade.
    engine::FrameDriver::RunFrames(60, 0.02f);
    ExpectRgb(r->color, 0, 0, 0);
}

TEST_F(Tints, RainbowTubePiecesFollowTheirData) {
    auto* tube = root->AddComponent<RainbowTubeViewCom>();
    tube->track1 = Obj("t1"), tube->track2 = Obj("t2"), tube->sprite1 = Ren("s1"), tube->sprite2 = Ren("s2");
    ViewDatabases d;
    d.AddValue(ViewDatabasesKey::RainbowTubeColor, 5);
    d.AddValue(ViewDatabasesKey::isEnd, true);
    tube->initView(d);
    EXPECT_EQ(Active({tube->track1, tube->track2}), std::vector<std::string>{"t2"});
    ExpectRgb(tube->sprite1->color, 0, 221, 255);

    auto* scale = root->AddComponent<RainbowTubeScaleCom>();
    scale->scaleControlPoint = Obj("point");
    scale->lastOneHitScaleX = 2;
    auto* bubble = root->AddComponent<RainbowTubeBubbleCom>();
    // The holder starts inactive, so the later check proves that initView also activates the
    // particle system's parent.
    auto* holder = Obj("holder", nullptr, false);
    bubble->bubblesPS = Obj("bubbles", holder)->AddComponent<engine::ParticleSystem>();
    scale->initView(ViewDatabases{});
    bubble->initView(ViewDatabases{});
    EXPECT_FLOAT_EQ(scale->scaleControlPoint->transform()->localScale().x, 1.0f);
    EXPECT_TRUE(holder->activeSelf());
    EXPECT_TRUE(bubble->bubblesPS->isPlaying());
    d.AddValue(ViewDatabasesKey::IsLastOne, true);
    scale->initView(d);
    EXPECT_FLOAT_EQ(scale->scaleControlPoint->transform()->localScale().x, 2.0f);
}

TEST_F(Tints, LightBoxPaletteAndLightning) {
    auto* box = root->AddComponent<LightBoxViewCom>();
    box->LightBoxGo = Obj("box");
    box->SetColor(3, 0);
    // Light boxes have their own table: colour 3 is 147, 255, 0 here but 94, 255, 0 for lamps.
    ExpectRgb(box->LightBoxGo->GetComponent<engine::SpriteRenderer>()->color, 147, 255, 0);
    EXPECT_EQ(box->_material->GetVector("_AddBaseColor"), (engine::Vector4{147 / 255.0f, 1, 0, 0.5f}));
    // Colour 2 must clear the whole vector, w included, once the 0.2 s fade is over; the frames
    // below cover 0.6 s.
    box->SetColor(2, 0.2f);
    engine::FrameDriver::RunFrames(30, 0.02f);
    EXPECT_EQ(box->_material->GetVector("_AddBaseColor"), (engine::Vector4{0, 0, 0, 0}));

    auto* splash = Obj("splash")->AddComponent<PaletteSplashCom>();
    auto* node = Obj("node");
    splash->nodes = {{node, "_Color"}};
    // Neither of these two values may write the property, so the material must still lack _Color
    // afterwards.
    splash->SetColorType(ColorType::None);
    splash->SetColorType(ColorType::ColorButterFly);
    EXPECT_FALSE(node->GetComponent<engine::SpriteRenderer>()->material()->HasProperty("_Color"));
    EXPECT_FLOAT_EQ(splash->transform()->localEulerAngles().z, 0.0f);
    splash->SetColorType(ColorType::Color2);
    ExpectRgb(node->GetComponent<engine::SpriteRenderer>()->material()->GetColor("_Color"), 253, 160, 1);

    auto* lightning = Obj("lightning")->AddComponent<SuperFiveLightningShapeViewCom>();
    auto* ani = Obj("Ani", lightning->gameObject());
    auto* line = Obj("line", ani)->AddComponent<engine::MeshRenderer>();
    lightning->SetColorType(ColorType::Color6);
    EXPECT_NEAR(line->material()->GetColor("_TintColor").a, 200 / 255.0f, 1e-6f);
}

}  // namespace lamp_view_com_test
}  // namespace
}  // namespace Core
