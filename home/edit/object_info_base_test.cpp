/*
 * Checks the facing and anchor rules of ObjectInfoBase on plain values, then the label box of
 * IsoObjectInfoShowName inside the engine fixture. The label test compares the box with the
 * camera's own projection, so it holds at whatever pixel size the fixture gives.
 */
#include "home/edit/object_info_base.h"

#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/testing/engine_fixture.h"
#include "engine/transform.h"
#include "home/edit/iso_object_info_show_name.h"

namespace home {
namespace {

TEST(ObjectInfoBase, FacingsFollowThePicturesAndTheAnchorTheFront) {
    struct Case {
        const char* front;
        const char* back;
        bool rightFront;
        ObjectFlipType flip;
        std::pair<int32_t, int32_t> anchor;
    };
    // One picture alone, front or back, still gives two directions. The anchor follows rightFront
    // only: (2, 5) stays when it is true and becomes (5, 2) when it is false.
    const Case cases[] = {
        {"f", "b", true, ObjectFlipType::FourDirection, {2, 5}},
        {"f", "", true, ObjectFlipType::DoubleDirection, {2, 5}},
        {"", "b", false, ObjectFlipType::DoubleDirection, {5, 2}},
        {"", "", false, ObjectFlipType::DoubleDirection, {5, 2}},
    };
    for (const Case& c : cases) {
        ObjectInfoBase o;
        o.frontPicture = c.front;
        o.backPicture = c.back;
        o.isRightFront = c.rightFront;
        o.anchorX = 2;
        o.anchorY = 5;
        EXPECT_EQ(o.GetFlipType(), c.flip) << c.front << "|" << c.back;
        EXPECT_EQ(o.GetConvertedAnchor(), c.anchor);
    }
}

using ShowNameTest = engine::testing::EngineTest;

TEST_F(ShowNameTest, TheLabelBoxSitsAboveTheObjectAndNotBehindTheCamera) {
    auto* camObject = engine::GameObject::Create("Camera");
    auto* cam = camObject->AddComponent<engine::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 5;
    // The camera stands at z -10 and looks towards positive z, so the label at z 0 is in front of
    // it.
    camObject->transform()->SetPosition({0, 0, -10});
    auto* label = engine::GameObject::Create("Label")->AddComponent<IsoObjectInfoShowName>();
    label->otherName = "house";
    label->transform()->SetPosition({0, 0, 0});
    const auto d = label->DrawData(cam);
    ASSERT_TRUE(d);
    const engine::Vector3 s = cam->WorldToScreenPoint({0, 0, 0});
    // Half of the 140 width to the left centres the box on the projected point.
    EXPECT_FLOAT_EQ(d->box.x, s.x - 70);
    // Screen y counts up from the bottom and box y down from the top, hence the subtraction. The
    // top edge is 40 above the point and the box is 20 high, so 20 pixels stay free beneath it.
    EXPECT_FLOAT_EQ(d->box.y, static_cast<float>(cam->pixelHeight()) - s.y - 40);
    EXPECT_FLOAT_EQ(d->box.width, 140);
    EXPECT_FLOAT_EQ(d->box.height, 20);
    EXPECT_EQ(d->text, "house");
    label->transform()->SetPosition({0, 0, -20});  // behind the camera
    // An orthographic projection gives the same x and y from behind, so only the depth can make
    // this result empty.
    EXPECT_FALSE(label->DrawData(cam));
    EXPECT_FALSE(label->DrawData(nullptr));
}

}  // namespace
}  // namespace home
