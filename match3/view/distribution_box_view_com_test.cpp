/*
 * Puts the view components through the component fixture and checks how clip values and activation
 * change them. The root objects are built inactive, so fields can be filled in before
 * SetActive(true) wakes the components. After that SetCustomValue hands in strings as a clip
 * would, and frames run by hand move the eased arrow on.
 */
#include "match3/view/distribution_box_view_com.h"

#include <gtest/gtest.h>

#include "engine/component_registry.h"
#include "engine/skeleton_animation.h"
#include "match3/view/testing/component_fixture.h"

namespace Core {
namespace {
namespace distribution_box_view_com_test {

using view_testing::ComponentTest;

class CustomValues : public ComponentTest {};

// Angles above 180.5 come down by 360, so 270 reads as -90. The half degree of slack keeps a half
// turn that comes back as 180.001 from flipping to about -180.
float Z(engine::Transform* t) {
    float z = t->localEulerAngles().z;
    return z > 180.5f ? z - 360.0f : z;
}

TEST_F(CustomValues, DistributionBoxPlacesAndEasesItsArrow) {
    auto* box = Obj("box", nullptr, false);
    auto* ani = Obj("Ani", box);
    auto* dial = Obj("DistributionBox03", ani);
    auto* c = box->AddComponent<DistributionBoxViewCom>();
    c->arrow = Obj("arrow", box)->transform();
    auto* spine = c->arrow->gameObject()->AddComponent<engine::SkeletonAnimation>();
    spine->AddAnimation("animation01", 1);
    box->SetActive(true);
    // AngleOf turns level 4 into 4 * 90 - 360 = 0 degrees and level 6 into 180.
    c->SetCustomValue({"4"});
    EXPECT_FLOAT_EQ(c->currentProgress, 0.0f);
    c->SetCustomValue({"6"});
    EXPECT_NEAR(Z(c->arrow), 180, 1e-3f);
    EXPECT_FLOAT_EQ(dial->GetComponent<engine::SpriteRenderer>()->material()->GetFloat("_Angle"), 180.0f);
    // A single value places the arrow at once and starts no animation.
    EXPECT_EQ(spine->currentAnimation(), "");
    c->SetCustomValue({"5"});
    c->SetCustomValue({"5", "7"});
    // Two values ease from the first level to the second, here from 90 to 270 degrees, so after
    // one frame the arrow lies strictly between them.
    engine::FrameDriver::RunFrame(0.02f);
    EXPECT_GT(c->currentProgress, 90.0f);
    EXPECT_LT(c->currentProgress, 270.0f);
    engine::FrameDriver::RunFrames(20, 0.02f);
    EXPECT_FLOAT_EQ(c->currentProgress, 270.0f);
    EXPECT_EQ(spine->currentAnimation(), "animation01");
    // Text that is not a number logs one error per call, in the first place or the second.
    c->SetCustomValue({"x"});
    c->SetCustomValue({"1", "y"});
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_FALSE(c->GetCustomDetails().empty());
}

TEST_F(CustomValues, ParticleSpeedAndPinwheelDistortion) {
    auto* go = Obj("fx", nullptr, false);
    auto* ps = Obj("ps", go)->AddComponent<engine::ParticleSystem>();
    ps->main.duration = 2;
    // Set while the object is inactive, because OnEnable runs on activation.
    go->AddComponent<DistributionBoxSpeedCom>()->frameCount = 25;
    go->SetActive(true);
    EXPECT_FLOAT_EQ(ps->main.simulationSpeed, 0.5f);

    // The grab switch is a kind of a higher layer: a stand-in registered under its kind name.
    struct GrabSwitch : engine::Component {};
    engine::ComponentRegistry::Register<GrabSwitch>("UseGrapCamera");
    auto* effect = Obj("pinwheel", nullptr, false);
    auto* cam = engine::ComponentRegistry::Add(effect, "UseGrapCamera");
    ASSERT_NE(cam, nullptr);
    auto* dis = Obj("dis", Obj("Ani", effect));
    auto* c = effect->AddComponent<Eff_SuperpinwheelSuperCom>();
    effect->SetActive(true);
    EXPECT_FALSE(cam->enabled());
    EXPECT_FALSE(dis->activeSelf());
    // A value of 1 shows the distortion and leaves the grab switch off, while an empty list turns
    // the switch on.
    c->SetCustomValue({"1"});
    EXPECT_FALSE(cam->enabled());
    EXPECT_TRUE(dis->activeSelf());
    c->SetCustomValue({});
    EXPECT_TRUE(cam->enabled());
}

}  // namespace distribution_box_view_com_test
}  // namespace
}  // namespace Core
