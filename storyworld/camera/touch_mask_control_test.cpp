/*
 * Drives the touch mask and the yaw helper through whole engine frames and checks the state they
 * leave. The mask tests share a fixture that treats x below 500 as UI and feeds in one touch list
 * per frame, so each frame builds on the finger and mask state of the one before. The yaw test
 * needs no touches and resets the frame driver itself.
 */
#include "storyworld/camera/touch_mask_control.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/testing/engine_fixture.h"
#include "engine/transform.h"
#include "engine/ui_graphics.h"
#include "runtime/input/skivan.h"
#include "storyworld/camera/home_object_transform_helper.h"

namespace storyworld {
namespace {

using engine::TouchPhase;

class TouchMaskTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Controls cover the left half of the screen.
        Core::TouchSystem::Skivan::Instance()->overUiTest = [](engine::Vector2 p) { return p.x < 500; };
        auto* go = engine::GameObject::Create("TopMask");
        // The image goes on first so that the control's Awake can find it on the same object.
        image = go->AddComponent<engine::Image>();
        image->raycastTarget = false;
        mask = go->AddComponent<TouchMaskControl>();
    }
    void TearDown() override {
        // FingerOnBoard is static, so a callback left set would reach the next test.
        TouchMaskControl::FingerOnBoard = nullptr;
        EngineTest::TearDown();
    }
    void Frame(std::vector<engine::Touch> touches) {
        engine::FrameDriver::SetTouches(std::move(touches));
        engine::FrameDriver::RunFrame(0.016f);
    }
    static engine::Touch T(int id, float x, TouchPhase phase = TouchPhase::Began) {
        engine::Touch t;
        t.fingerId = id;
        t.position = {x, 100};
        t.phase = phase;
        return t;
    }
    engine::Image* image = nullptr;
    TouchMaskControl* mask = nullptr;
};

TEST_F(TouchMaskTest, SecondFingerOnAControlSwitchesTheMaskOn) {
    Frame({T(1, 100)});
    EXPECT_EQ(mask->currFingerId(), 1);
    EXPECT_FALSE(image->raycastTarget);
    Frame({T(1, 100, TouchPhase::Stationary), T(2, 900)});  // outside the controls
    EXPECT_FALSE(image->raycastTarget);
    // Finger 3 at x 200 is on a control and differs from tracked finger 1, so the mask comes on.
    Frame({T(1, 100, TouchPhase::Stationary), T(3, 200)});
    EXPECT_TRUE(image->raycastTarget);
    Frame({});
    EXPECT_FALSE(image->raycastTarget);
    EXPECT_EQ(mask->currFingerId(), -1);
}

// The tracked finger outlives its touch: only switching the mask off forgets it.
TEST_F(TouchMaskTest, ALiftedFingerStaysTrackedUntilTheMaskSwitchesOff) {
    Frame({T(1, 100)});
    Frame({});
    Frame({T(1, 100)});
    EXPECT_FALSE(image->raycastTarget);
    Frame({});
    EXPECT_EQ(mask->currFingerId(), 1);
    // Finger 4 is alone on the screen, yet 1 is still remembered, so it counts as a second finger.
    Frame({T(4, 100)});
    EXPECT_TRUE(image->raycastTarget);
    EXPECT_EQ(mask->currFingerId(), 1);
    Frame({});
    EXPECT_FALSE(image->raycastTarget);
    EXPECT_EQ(mask->currFingerId(), -1);
    Frame({T(4, 100)});
    EXPECT_FALSE(image->raycastTarget);
    EXPECT_EQ(mask->currFingerId(), 4);
}

TEST_F(TouchMaskTest, FingerOnTheBoardKeepsTheMaskOff) {
    Frame({T(1, 100)});
    Frame({T(1, 100, TouchPhase::Stationary), T(2, 200)});
    ASSERT_TRUE(image->raycastTarget);
    // Two touches are down in the next frame, but the board callback sends it to the reset branch.
    TouchMaskControl::FingerOnBoard = [] { return true; };
    Frame({T(1, 100, TouchPhase::Stationary), T(5, 200)});
    EXPECT_FALSE(image->raycastTarget);
    EXPECT_EQ(mask->currFingerId(), -1);
}

TEST(HomeObjectTransformHelperTest, TiltsOnlyWhenTheYawChanges) {
    engine::FrameDriver::Reset();
    auto* go = engine::GameObject::Create("Sofa");
    auto* helper = go->AddComponent<HomeObjectTransformHelper>();
    const engine::Quaternion untouched = engine::Quaternion::AngleAxis(10, {0, 0, 1});
    go->transform()->SetLocalRotation(untouched);
    engine::FrameDriver::RunFrames(2, 0.016f);
    // Both yaws are 0, so the 10 degree roll stays; applying the tilt would have made z 0.
    EXPECT_NEAR(go->transform()->localRotation().z, untouched.z, 1e-6);
    helper->rotateY = 90;
    engine::FrameDriver::RunFrame(0.016f);
    const engine::Quaternion want =
        engine::Quaternion::AngleAxis(-30, {1, 0, 0}) * engine::Quaternion::AngleAxis(90, {0, 1, 0});
    const engine::Quaternion got = go->transform()->localRotation();
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_NEAR(std::fabs(got.x * want.x + got.y * want.y + got.z * want.z + got.w * want.w), 1, 1e-5);
    engine::FrameDriver::Reset();
}

}  // namespace
}  // namespace storyworld
