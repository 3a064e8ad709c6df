/*
 * Runs the direction components on started objects and compares what is visible, assigned or
 * playing after each call. Besides the plain directions it covers corners, objects shared by two
 * directions, and Dir::None, whose effect differs between the components.
 */
#include "match3/view/dir_line_view_com.h"

#include <gtest/gtest.h>

#include "match3/view/testing/component_fixture.h"

namespace Core {
namespace {
namespace dir_line_view_com_test {

using view_testing::ComponentTest;
using view_testing::NameOf;
using view_testing::Spr;

class DirLines : public ComponentTest {
protected:
    // The frame lets Start run, so that a later Set is applied at once instead of being stored.
    template <class C>
    C* Started() {
        auto* c = Obj("piece")->AddComponent<C>();
        engine::FrameDriver::RunFrame(0.02f);
        return c;
    }
};

// The order matters: the expected names of the four-line test are matched to it by index.
constexpr Dir kAll[] = {Dir::None,         Dir::Top,         Dir::Bottom,      Dir::Left,      Dir::Right,
                        Dir::Top_Left,     Dir::Top_Right,   Dir::Bottom_Left, Dir::Bottom_Right, Dir::Left_Top,
                        Dir::Left_Bottom,  Dir::Right_Top,   Dir::Right_Bottom};

TEST_F(DirLines, FourLinesShowTheSideTheTurnStartsFrom) {
    auto* c = Started<DirFourLineViewCom>();
    c->left = Obj("left"), c->right = Obj("right"), c->top = Obj("top"), c->bottom = Obj("bottom");
    // An empty string stands for no visible line; corners such as Top_Left repeat the name of
    // their first side.
    const char* expected[] = {"", "top", "bottom", "left", "right", "top", "top", "bottom", "bottom", "left", "left", "right", "right"};
    for (size_t i = 0; i < std::size(kAll); ++i) {
        c->Set(kAll[i]);
        const auto shown = Active({c->left, c->right, c->top, c->bottom});
        EXPECT_EQ(shown, *expected[i] ? std::vector<std::string>{expected[i]} : std::vector<std::string>{}) << i;
    }
}

TEST_F(DirLines, LineShowsExactlyTheDirectionsObjectAndKeepsSharedObjectsShown) {
    auto* c = Started<DirLineViewCom>();
    std::vector<engine::GameObject*> all;
    // Names count up in list order, so top_right, the sixth, becomes "o5".
    for (auto* f : {&c->left_top, &c->left_bottom, &c->right_top, &c->right_bottom, &c->top_left, &c->top_right,
                    &c->bottom_left, &c->bottom_right, &c->top, &c->bottom})
        all.push_back(*f = Obj("o" + std::to_string(all.size())));
    c->left = c->right = Obj("horizontal");
    all.push_back(c->left);
    // Right and Left go through different halves of the pair: Right has the second half show the
    // object, Left must keep the second half from hiding it again.
    c->Set(Dir::Right);
    EXPECT_EQ(Active(all), std::vector<std::string>{"horizontal"});
    c->Set(Dir::Left);
    EXPECT_EQ(Active(all), std::vector<std::string>{"horizontal"});
    c->Set(Dir::Top_Right);
    EXPECT_EQ(Active(all), std::vector<std::string>{"o5"});
    // None matches neither side of a pair, so the shared object goes dark as well.
    c->Set(Dir::None);
    EXPECT_TRUE(Active(all).empty());
}

TEST_F(DirLines, SpritesTexturesRotationsAndSkeletons) {
    auto* sprite = Started<DirSpriteLineViewCom>();
    sprite->target = Ren("t");
    sprite->bottom_left = Spr("bl");
    sprite->Set(Dir::Bottom_Left);
    sprite->Set(Dir::None);  // no field: unchanged
    EXPECT_EQ(NameOf(sprite->target), "bl");

    auto* material = Started<DirMaterialLineViewCom>();
    material->target = Ren("m");
    material->left = std::make_shared<engine::Texture>("leftTex");
    material->Set(Dir::Left);
    material->Set(Dir::None);
    EXPECT_EQ(material->target->material()->mainTexture->name(), "leftTex");

    auto* rot = Started<DirRotationViewCom>();
    rot->toLeftVector3 = {0, 0, 90};
    rot->Set(Dir::Left);
    EXPECT_NEAR(rot->transform()->localEulerAngles().z, 90, 1e-3f);
    // A corner resets the angle to zero and does not reuse the 90 degrees of the left side.
    rot->Set(Dir::Top_Left);
    EXPECT_NEAR(rot->transform()->localEulerAngles().z, 0, 1e-3f);

    auto* spine = Started<DirSpineLineViewCom>();
    // No skeleton is assigned yet, which gives the single empty name.
    EXPECT_EQ(spine->GetAniName(), std::vector<std::string>{""});
    spine->target = Obj("skeleton")->AddComponent<engine::SkeletonAnimation>();
    spine->target->AddAnimation("run_top", 1);
    spine->top = "run_top";
    // Switched off beforehand to show that SetDir enables the skeleton itself.
    spine->target->SetEnabled(false);
    spine->Set(Dir::Top);
    EXPECT_TRUE(spine->target->enabled());
    EXPECT_EQ(spine->target->currentAnimation(), "run_top");
    EXPECT_TRUE(spine->target->AnimationState().GetCurrent(0)->loop);
    // The track now holds the empty animation, so its name is "" although an entry still exists.
    spine->Set(Dir::None);
    EXPECT_EQ(spine->target->currentAnimation(), "");
    EXPECT_NE(spine->target->AnimationState().GetCurrent(0), nullptr);

    auto* skin = Started<DirSpineSkinLineViewCom>();
    skin->target = Obj("skinned")->AddComponent<engine::SkeletonAnimation>();
    skin->target->AddSkin("a");
    skin->right_top = "corner";
    skin->Set(Dir::Right_Top);
    // None has no skin field: "corner" stays, but the setup pose is applied a second time, hence
    // the count of 2.
    skin->Set(Dir::None);
    EXPECT_EQ(skin->target->skin(), "corner");
    EXPECT_EQ(skin->target->setupPoses(), 2);
    // The list comes from the skins added to the skeleton, not from the direction fields.
    EXPECT_EQ(skin->GetAniName(), std::vector<std::string>{"a"});
}

}  // namespace dir_line_view_com_test
}  // namespace
}  // namespace Core
