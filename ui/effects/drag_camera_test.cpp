/*
 * Drives DragCamera with simulated touches and fixed frame times, then reads the camera's position
 * and size. Expected distances follow from the set-up: 1080 pixels cover a height of 4 units, and
 * one pixel of pinch is worth 0.01 of size. Touch changes take effect at the next Frame, so a step
 * moves a finger and then runs one.
 */
#include "ui/effects/drag_camera.h"

#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/testing/ui_fixture.h"
#include "engine/transform.h"

namespace {
namespace drag_camera_test {

using engine::Vector2;
using engine::Vector3;

// A camera of size 2 over a 1920 x 1080 screen (270 pixels a unit), looking
// at a picture at the origin; centres allowed in (-5, -3)-(5, 3).
class DragCameraTest : public engine::testing::UITest {
protected:
    // The trailing frame lets the component pick up its camera and the screen ratio before a test
    // touches anything.
    DragCamera* Make() {
        auto* go = engine::GameObject::Create("cam");
        cam = go->AddComponent<engine::Camera>();
        cam->orthographicSize = 2;
        go->transform()->SetPosition({0, 0, -10});
        auto* d = go->AddComponent<DragCamera>();
        d->uitrans = engine::GameObject::Create("picture");
        d->moverect = {-5, -3, 10, 6};
        Frame();
        return d;
    }
    Vector3 pos() const { return cam->transform()->position(); }
    engine::Camera* cam = nullptr;
};

TEST_F(DragCameraTest, DragOvershootsByHalfAUnitAtMostAndEasesBackWithinASecond) {
    DragCamera* d = Make();
    touches.Down(0, {1500, 540});
    Frame();
    float maxX = 0;
    for (int i = 0; i < 10; ++i) {
        // 300 pixels are about 1.11 units, so ten moves would carry the camera past 11 without the
        // limit of 5 + 0.5.
        touches.MoveTo(0, {1500 - 300.0f * static_cast<float>(i + 1), 540});
        Frame();
        maxX = std::max(maxX, pos().x);
    }
    EXPECT_FLOAT_EQ(maxX, 5.5f);
    touches.Up(0);
    Frame(0.0f);
    Frames(10, 0.1f);
    EXPECT_FLOAT_EQ(pos().x, 5.0f);
    (void)d;
}

TEST_F(DragCameraTest, ProgrammaticMovesClampStrictlyAndEdgesAreLeftAsTheyAre) {
    DragCamera* d = Make();
    // Far outside on both axes, so the result is a corner of the allowed area with no drag margin.
    d->SetDragPos({100, -100, 0});
    EXPECT_EQ(pos().x, 5.0f);
    EXPECT_EQ(pos().y, -3.0f);
    // Right and top edges: outside for the half-open clamp, inside for the ease; both keep them.
    EXPECT_EQ(d->CalValidPos({5, 3, 1}, true), (Vector3{5, 3, 1}));
    EXPECT_EQ(d->CalValidPos({6, 0, 0}, false), (Vector3{5.5f, 0, 0}));
    Frames(3);
    EXPECT_EQ(pos().x, 5.0f);
    EXPECT_EQ(pos().y, -3.0f);
}

TEST_F(DragCameraTest, PinchStaysInItsLimitsAndASizeOutsideEasesBack) {
    Make();
    touches.Down(0, {900, 540});
    touches.Down(1, {1000, 540});
    Frame();
    touches.MoveTo(1, {1800, 540});  // 700 pixels apart: -7
    Frame();
    // The fingers go from 100 to 900 apart: 2 - 8 would be -6, held at 1.5.
    EXPECT_FLOAT_EQ(cam->orthographicSize, 1.5f);
    touches.MoveTo(1, {905, 540});  // back together: +7.95
    Frame();
    EXPECT_FLOAT_EQ(cam->orthographicSize, 3.85f);
    touches.Up(0);
    touches.Up(1);
    Frame();
    cam->orthographicSize = 5;
    Frames(20, 0.1f);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 3.85f);
}

TEST_F(DragCameraTest, ZoomingOutShrinksTheAllowedAreaByTheGrowthOfTheView) {
    // Set before Make, because the ratio is read once, in the first frame.
    engine::Screen::SetResolution(2000, 1000);
    DragCamera* d = Make();
    EXPECT_FLOAT_EQ(d->screenwidthtohight, 2);
    touches.Down(0, {900, 500});
    touches.Down(1, {1000, 500});
    Frame();
    touches.MoveTo(1, {950, 500});  // 50 pixels closer: +0.5
    Frame();
    EXPECT_FLOAT_EQ(cam->orthographicSize, 2.5f);
    EXPECT_FLOAT_EQ(d->moverect.x, -4);
    EXPECT_FLOAT_EQ(d->moverect.y, -2.5f);
    EXPECT_FLOAT_EQ(d->moverect.width, 8);
    EXPECT_FLOAT_EQ(d->moverect.height, 5);
}

TEST_F(DragCameraTest, ASecondPinchStartsFromItsOwnDistance) {
    Make();
    touches.Down(0, {900, 540});
    touches.Down(1, {1000, 540});
    Frame();
    touches.MoveTo(1, {1050, 540});
    Frame();
    EXPECT_FLOAT_EQ(cam->orthographicSize, 1.5f);
    touches.Up(0);
    touches.Up(1);
    // Frames with no fingers down clear the stored distance.
    Frames(2);
    touches.Down(0, {500, 540});
    touches.Down(1, {1500, 540});  // far wider than the last pinch ended
    Frame();
    EXPECT_FLOAT_EQ(cam->orthographicSize, 1.5f);
    touches.MoveTo(1, {1510, 540});
    Frame();
    EXPECT_FLOAT_EQ(cam->orthographicSize, 1.5f);
    touches.MoveTo(1, {1450, 540});  // 60 closer: +0.6
    Frame();
    // Counts from the clamped 1.5, not from the lower sum the wider spread would have given.
    EXPECT_FLOAT_EQ(cam->orthographicSize, 2.1f);
}

TEST_F(DragCameraTest, TimedMoveArrivesAndAPressStopsIt) {
    DragCamera* d = Make();
    d->DOAnchorPos({4, 0, 0}, 1);
    EXPECT_TRUE(d->isMoving());
    // 4 units over 1 s make steps of 0.25, so eight frames land near 2.
    Frames(8);  // half a second of 1/16 s frames
    const float halfway = pos().x;
    EXPECT_GT(halfway, 1.5f);
    EXPECT_LT(halfway, 2.6f);
    touches.Down(0, {960, 540});
    Frame();
    EXPECT_FALSE(d->isMoving());
    const float stopped = pos().x;
    // The finger is still down but at rest, so the drag adds nothing.
    Frames(4);
    EXPECT_FLOAT_EQ(pos().x, stopped);
    touches.Up(0);
    Frame();
    d->DOAnchorPos({-4, 1, 0}, 0.5f);
    // Twenty frames last 1.25 s, leaving room beyond the 0.5 s asked for.
    Frames(20);
    EXPECT_NEAR(pos().x, -4, 1e-4);
    EXPECT_NEAR(pos().y, 1, 1e-4);
    EXPECT_FALSE(d->isMoving());
}

}  // namespace drag_camera_test
}  // namespace
