/*
 * Drives a camera controller by hand, calling its gesture methods directly and reading the results
 * back from the Camera component on the same object. Time has two sources: FixedStep carries the
 * drag glide, the pinch spring and the double-tap zoom, while scripted moves advance with
 * Tweening::Update, so a test has to pump the source its motion depends on. The fixture starts
 * with real and target size both at 4, which leaves the smoothing nothing to do. Gate, table cache
 * and lookups are static members of the controller, so TearDown clears them before the next test.
 */
#include "storyworld/camera/base_camera_controller.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/screen.h"
#include "engine/testing/engine_fixture.h"
#include "engine/transform.h"
#include "runtime/input/gesture.h"
#include "tables/table_samples.h"
#include "tables/table_test_support.h"

namespace storyworld {
namespace {

using Core::TouchSystem::Gesture;
using engine::Vector3;

// Records the listener calls as text: "start 4 target" is a start of type 4 that came with a
// target position, and "start 5" is one without.
struct Motions : ICameraMotion {
    std::vector<std::string> log;
    void OnMoveEnd(CameraMoveEndType t) override { log.push_back("end " + std::to_string(static_cast<int>(t))); }
    void OnMoveStart(CameraMoveEndType t, std::optional<Vector3> target) override {
        log.push_back("start " + std::to_string(static_cast<int>(t)) + (target ? " target" : ""));
    }
};

// Stands in for the world switcher; turning check off lets a test place the camera outside the
// rectangle.
struct Gate : ICameraWorldGate {
    bool check = true;
    bool NeedCheckCamera() const override { return check; }
    bool canSetMerinPos() const override { return true; }
};

class CameraTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Screen::SetResolution(1920, 1080);
        auto* go = engine::GameObject::Create("HomeCamera");
        cam = go->AddComponent<engine::Camera>();
        cam->orthographicSize = 4;
        go->transform()->SetPosition({0, 0, -10});
        ctl = go->AddComponent<BaseCameraController>();
        ctl->CameraMotion(&motions);
        ctl->DefaultSize = 6;
        ctl->setOrthographicSize(4);
    }
    void TearDown() override {
        // These statics outlive the fixture, and some tests point them at locals of the test body,
        // such as a Gate or a table folder, which are gone by now.
        BaseCameraController::worldGate = nullptr;
        BaseCameraController::tables = nullptr;
        BaseCameraController::isStart = false;
        BaseCameraController::fidCameraPos = nullptr;
        BaseCameraController::previewCameraPos = nullptr;
        engine::Tweening::KillAll();
        EngineTest::TearDown();
    }
    // Deltas are in screen pixels; only the fields set here differ from a default gesture.
    static Gesture Drag(float dx, float dy, int fingers = 1) {
        Gesture g;
        g.fingerCount = fingers;
        g.deltaPosition = {dx, dy};
        return g;
    }
    static Gesture Pinch(float distance, engine::Vector2 start) {
        Gesture g;
        g.fingerCount = 2;
        g.twoFingerDistance = distance;
        g.startPosition = start;
        return g;
    }
    void Steps(float seconds, float dt = 0.02f) {
        // Rounding keeps the step count right when the float quotient falls just below a whole
        // number: 1.98 s at 0.02 s must give 99 steps, not 98.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / dt)); i < n; ++i) ctl->FixedStep(dt, dt);
    }
    Vector3 Pos() const { return cam->transform()->position(); }

    engine::Camera* cam = nullptr;
    BaseCameraController* ctl = nullptr;
    Motions motions;
};

TEST_F(CameraTest, ADragKeepsTheWorldPointUnderTheFingerAndTwoFingersOrAPauseMoveNothing) {
    // The drag of (120, -40) takes the finger from pixel (500, 300) to (620, 260), so the same
    // world point must be found under both.
    Vector3 before = cam->ScreenToWorldPoint({500, 300, 0});
    ctl->On_Drag(Drag(120, -40));
    Vector3 after = cam->ScreenToWorldPoint({620, 260, 0});
    EXPECT_NEAR(after.x, before.x, 1e-4);
    EXPECT_NEAR(after.y, before.y, 1e-4);
    EXPECT_EQ(Pos().z, -10);
    EXPECT_EQ(motions.log, (std::vector<std::string>{"start 5", "end 5"}));

    // A drag with two fingers, then a drag and a drag end while paused, must each leave the camera
    // where it is; the paused drag end must not start a glide either.
    Vector3 held = Pos();
    ctl->On_Drag(Drag(50, 50, 2));
    ctl->pauseCameraController();
    ctl->On_Drag(Drag(50, 50));
    ctl->On_DragEnd(Drag(50, 50));
    EXPECT_EQ(Pos(), held);
    EXPECT_FALSE(ctl->IsGliding());
}

TEST_F(CameraTest, TheGlideScalesTheLastStepAndRunsTwoSecondsEvenWhenZero) {
    // An orthographic size is half the view height, so size 4 shows 8 units over 1080 pixels,
    // about 0.0074 units per pixel.
    const float unit = 8.0f / 1080;  // world units per pixel at size 4
    struct Case {
        float dx;
        float expected;  // glide length
    };
    // The glide is the last step times inertiaScaleFactor 45, cut at inertiaMax 15. Ten pixels
    // give 10 * 0.0074 * 45 = 3.33 units; 200 pixels would give 66.7 and are cut to 15.
    for (Case c : {Case{0, 0}, Case{0.1f, 0.1f * unit * 45}, Case{10, 10 * unit * 45}, Case{200, 15}}) {
        SCOPED_TRACE(c.dx);
        ctl->SetCameraPosition({0, 0, 0});
        Vector3 reported{};
        int id = ctl->AddOnDragEndDelegate([&](Vector3 v) { reported = v; });
        motions.log.clear();
        // The world follows the finger, so a drag to the left sends the camera to the right, hence
        // the minus sign for a positive expected x.
        ctl->On_DragEnd(Drag(-c.dx, 0));
        ctl->RemoveOnDragEndDelegate(id);
        EXPECT_NEAR(reported.x, c.expected, 1e-3);
        // The end of type 6 is reported within the drag end call itself, before the glide has run,
        // so it does not mark the camera coming to rest.
        EXPECT_EQ(motions.log, (std::vector<std::string>{"start 6 target", "end 6"}));
        // 99 steps reach 1.98 s with the glide still alive; two more pass the two second mark. The
        // zero-length case must hold the glide just as long.
        Steps(1.98f);
        EXPECT_TRUE(ctl->IsGliding());
        Steps(0.04f);
        EXPECT_FALSE(ctl->IsGliding());
        EXPECT_NEAR(Pos().x, c.expected, 1e-3);
        EXPECT_EQ(Pos().z, -10);
    }
}

TEST_F(CameraTest, APinchZoomsAboutItsPointWithinHardLimitsAndSpringsIntoSoftOnes) {
    struct Case {
        float endDistance;
        float hardSize;
        float softSize;
    };
    // From size 5 at 200 pixels apart, spreading to 1000 runs into the hard minimum and closing to
    // 50 into the hard maximum. A distance of 0 has to end at the minimum, as spreading does.
    for (Case c : {Case{1000, 3.7f, 4}, Case{50, 8.7f, 8}, Case{0, 3.7f, 4}}) {
        SCOPED_TRACE(c.endDistance);
        ctl->SetCameraPosition({0, 0, 0});
        // The first call sets the camera's real size and the second the target size; both must
        // agree, or smoothing would mix into the result.
        ctl->SetCamOrthographicSize(5);
        ctl->setOrthographicSize(5);
        // The point lies away from the screen centre on purpose: the centre would stay still under
        // a zoom even if the camera position were not corrected.
        engine::Vector2 at{1500, 800};
        Vector3 anchor = cam->ScreenToWorldPoint({at.x, at.y, 0});
        ctl->On_Pinch(Pinch(200, at));
        ctl->On_Pinch(Pinch(c.endDistance, at));
        EXPECT_FLOAT_EQ(ctl->CameraOrthographicSize(), c.hardSize);
        ctl->FixedStep(0.02f, 0.02f);
        EXPECT_FLOAT_EQ(cam->orthographicSize, c.hardSize);  // no smoothing while pinching
        Vector3 still = cam->ScreenToWorldPoint({at.x, at.y, 0});
        EXPECT_NEAR(still.x, anchor.x, 1e-3);
        EXPECT_NEAR(still.y, anchor.y, 1e-3);
        ctl->On_PinchEnd(Gesture{});
        // 13 steps make 0.26 s, just past the zoomDuration of 0.25 s.
        Steps(0.26f);
        EXPECT_FLOAT_EQ(ctl->CameraOrthographicSize(), c.softSize);
    }
}

// The soft range 4 to 8 has its middle at 6. The floor shows twice: a target size of 0.2 falls
// back to DefaultSize in a fixed step, and a negative real size is raised to 0.01.
TEST_F(CameraTest, ADoubleTapZoomsToTheMiddleOfTheSoftRangeAndTheSizeHasAFloor) {
    ctl->OnDoubleTap(Gesture{});
    EXPECT_TRUE(ctl->IsResizing());
    Steps(0.3f);
    EXPECT_FLOAT_EQ(ctl->CameraOrthographicSize(), 6);
    EXPECT_FALSE(ctl->IsResizing());

    ctl->setOrthographicSize(0.2f);
    ctl->FixedStep(0.02f, 0.02f);
    EXPECT_EQ(ctl->CameraOrthographicSize(), 6);  // back to DefaultSize
    ctl->SetCamOrthographicSize(-3);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 0.01f);
}

TEST_F(CameraTest, AViewWiderThanTheRectangleIsCorrectedFromBothSidesInOneStep) {
    Gate gate;
    BaseCameraController::worldGate = &gate;
    cam->orthographicSize = 4;
    ctl->setOrthographicSize(4);
    // The view is 14.2 x 8 wide; the rectangle 10 wide and 20 high, shifted up.
    ctl->leftBottom = {-5, -2};
    ctl->rightTop = {5, 18};
    std::vector<Vector3> seen;
    ctl->AddCameraPosEventCallback([&](Vector3 v) { seen.push_back(v); });
    // The odd z of 99 shows where the detection's result goes: listeners receive it, while the
    // camera itself stays at z -10.
    ctl->UseNewBoundsDetection([](Vector3 v) { return Vector3{v.x, v.y, 99}; });
    ctl->FixedStep(0.02f, 0.02f);
    // Half the view width is 7.11, so each side overshoots by 2.11. Both corrections must be
    // measured from the view as it stood before either; measuring the right side after the left
    // shift would leave x at -2.11 instead of 0.
    float half = 4.0f * 1920 / 1080;
    // Left: +(−5 − (−half)); right: −(half − 5): both add up to zero in x.
    EXPECT_NEAR(Pos().x, (half - 5) - (half - 5), 1e-4);
    EXPECT_NEAR(Pos().y, 2, 1e-4);  // bottom edge pushed up
    EXPECT_EQ(Pos().z, -10);
    ASSERT_EQ(seen.size(), 3u);  // left, right, bottom
    EXPECT_EQ(seen[0].z, 99);

    // With the gate closed the fixed step must not clamp, so x -100, far outside the rectangle,
    // stays.
    gate.check = false;
    ctl->ResumeBoundsDetection();
    ctl->setPosition(-100, 0);
    ctl->FixedStep(0.02f, 0.02f);
    EXPECT_EQ(Pos().x, -100);
}

TEST_F(CameraTest, ScriptedMovesReportTheirListenerSequences) {
    int called = 0;
    cam->orthographicSize = 4;
    // Position and size are each only 0.05 away, which counts as arrived: the callback runs inside
    // the call and no start or end is reported.
    ctl->MoveCamera(Vector3{0.05f, 0, -10}, 4.05f, 1, engine::Ease::Linear, [&] { ++called; });
    EXPECT_EQ(called, 1);  // already there
    EXPECT_TRUE(motions.log.empty());

    ctl->doMove({3, 4, 0}, 0.5f, [&] { ++called; }, true);
    EXPECT_EQ(motions.log, (std::vector<std::string>{"start 4 target"}));
    engine::Tweening::Update(0.6f);
    EXPECT_EQ(called, 2);
    EXPECT_EQ(Pos(), (Vector3{3, 4, -10}));
    // One start is followed by two ends here, so a listener cannot pair starts and ends one to
    // one.
    EXPECT_EQ(motions.log, (std::vector<std::string>{"start 4 target", "end 4", "end 4"}));

    motions.log.clear();
    ctl->doMoveAndSetEase({1, 1, 0}, 1, engine::Ease::Linear);
    // A move cut short by KillAllTweens still reports its end.
    ctl->KillAllTweens();
    EXPECT_EQ(motions.log, (std::vector<std::string>{"start 3 target", "end 3"}));

    motions.log.clear();
    ctl->MoveCamera(Vector3{5, 5, -10}, 7, 1, engine::Ease::Linear, [&] { ++called; });
    engine::Tweening::Update(1.1f);
    EXPECT_EQ(called, 3);
    EXPECT_EQ(motions.log, (std::vector<std::string>{"start 1 target", "end 1"}));
    // No fixed step ran in this test, so the move itself must have written the target size.
    EXPECT_FLOAT_EQ(ctl->CameraOrthographicSize(), 7);
}

// Back to the default view in home mode, the fixed step running: the size
// and the position both go linearly and arrive together.
TEST_F(CameraTest, ReturningToTheDefaultViewInHomeModeGoesLinearlyAndStays) {
    cam->orthographicSize = 10;
    ctl->setOrthographicSize(10);
    cam->transform()->SetPosition({4, 2, -10});
    ctl->ReturnDefaultCamera();
    // Each round advances the tweens first and then the fixed step, so the smoothing acts on the
    // size the tween has just set. Twelve rounds make 0.24 s.
    for (int i = 0; i < 12; ++i) {
        engine::Tweening::Update(0.02f);
        ctl->FixedStep(0.02f, 0.02f);
    }
    // 0.24 s of 0.5 s, linearly.
    EXPECT_NEAR(Pos().x, 4 * (1 - 0.48f), 0.01f);
    EXPECT_NEAR(Pos().y, 2 * (1 - 0.48f), 0.01f);
    // Another 0.6 s runs well past the arrival, leaving the smoothing time to pull the size away
    // if the target had not followed.
    for (int i = 0; i < 30; ++i) {
        engine::Tweening::Update(0.02f);
        ctl->FixedStep(0.02f, 0.02f);
    }
    EXPECT_NEAR(Pos().x, 0.0f, 1e-4f);
    EXPECT_NEAR(cam->orthographicSize, 6.0f, 1e-3f) << "the fixed step does not pull the size back";
}

// A furniture id with a recorded view and a gift preview row move the
// camera there in half a second, size included; an id without a row goes
// back to the default view, a preview without a full row moves nothing.
TEST_F(CameraTest, RecordedFurnitureViewsAndGiftPreviewsMoveTheCamera) {
    BaseCameraController::fidCameraPos = [](int64_t fid) -> std::optional<std::vector<float>> {
        if (fid == 42) return std::vector<float>{5, 3, 8};
        return std::nullopt;
    };
    BaseCameraController::previewCameraPos = [](int32_t id) -> std::optional<std::vector<float>> {
        if (id == 9) return std::vector<float>{-2, 1, 5};
        // A row of two values lacks the size and must be treated like a missing one.
        if (id == 10) return std::vector<float>{1, 1};
        return std::nullopt;
    };
    // The focus moves are made while the fixed step is held (a cut-scene's
    // start): its smoothing would pull the real size back to the target.
    BaseCameraController::isStart = true;
    auto run = [&](float seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / 0.02f)); i < n; ++i) {
            engine::Tweening::Update(0.02f);
            ctl->FixedStep(0.02f, 0.02f);
        }
    };
    EXPECT_TRUE(ctl->MoveToFurnitureIdPos(42));
    run(0.24f);
    // 0.24 s of 0.5 s is 0.48 of the way from 4 to 8, about 5.92. The position is only bounded,
    // not pinned to a curve.
    EXPECT_NEAR(cam->orthographicSize, 4 + 4 * 0.48f, 0.02f);  // the size goes linearly
    EXPECT_GT(Pos().x, 0.5f);
    EXPECT_LT(Pos().x, 5.0f);
    run(0.36f);
    EXPECT_NEAR(Pos().x, 5.0f, 1e-3f);
    EXPECT_NEAR(Pos().y, 3.0f, 1e-3f);
    EXPECT_NEAR(Pos().z, -10.0f, 1e-3f);
    EXPECT_NEAR(cam->orthographicSize, 8.0f, 1e-2f);

    int finished = 0;
    ctl->MoveToPreviewPos(9, [&] { ++finished; });
    run(0.6f);
    EXPECT_EQ(finished, 1);
    EXPECT_NEAR(Pos().x, -2.0f, 1e-3f);
    EXPECT_NEAR(Pos().y, 1.0f, 1e-3f);
    EXPECT_NEAR(ctl->CameraOrthographicSize(), 5.0f, 1e-2f);  // the target size, for the fixed step
    // For a short or unknown row the finish callback is not called either, so a caller must not
    // wait for it.
    for (int32_t id : {10, 11}) ctl->MoveToPreviewPos(id, [&] { ++finished; });
    run(0.6f);
    EXPECT_EQ(finished, 1);
    EXPECT_NEAR(Pos().x, -2.0f, 1e-3f);

    // False means no recorded view was found, not that the camera stays: it travels to the origin
    // and DefaultSize 6.
    EXPECT_FALSE(ctl->MoveToFurnitureIdPos(7));
    run(0.6f);
    EXPECT_NEAR(Pos().x, 0.0f, 1e-3f);
    EXPECT_NEAR(cam->orthographicSize, 6.0f, 1e-2f);
    BaseCameraController::fidCameraPos = nullptr;
    BaseCameraController::previewCameraPos = nullptr;
}

TEST_F(CameraTest, InitCameraTakesTheWorldRowOfTheDevicesFileButNeverTheRectangle) {
    tables::testing::TableFolder folder;
    folder.Put(tables::CameraMapTable::kTableName, tables::samples::CameraMaps({{2, std::nullopt, 5.5f}, {2, std::nullopt, 9}}));
    folder.Put(tables::CameraMapTable::kPadTableName, tables::samples::CameraMaps({{2, std::nullopt, 7.5f}}));
    BaseCameraController::tables = &folder.manager;
    engine::ScopedLogCapture log;
    // Set to true so that the check below shows InitCamera clearing it.
    BaseCameraController::isStart = true;
    ctl->leftBottom = {-1, -2};
    ctl->InitCamera(2, false);
    EXPECT_FALSE(BaseCameraController::isStart);
    EXPECT_EQ(ctl->DefaultSize, 5.5f);  // the first row of a repeated MapID
    EXPECT_TRUE(log.Contains("MapID 2 again"));
    EXPECT_EQ(ctl->maxZoom, 5.f);       // the sample rows' fixed columns
    EXPECT_EQ(ctl->inertiaScaleFactor, 11.f);
    EXPECT_EQ(ctl->leftBottom.x, -1);
    EXPECT_EQ(cam->orthographicSize, 5.5f);

    // An unknown world is refused and changes nothing.
    ctl->maxZoom = 8.7f;
    ctl->InitCamera(3, false);
    EXPECT_TRUE(log.Contains("no camera map row for world 3"));
    EXPECT_EQ(ctl->maxZoom, 8.7f);
    EXPECT_EQ(cam->orthographicSize, 5.5f);

    // Below 1.77 the pad file is read.
    engine::Screen::SetResolution(1600, 1000);
    ctl->InitCamera(2, false);
    EXPECT_EQ(ctl->DefaultSize, 7.5f);

    // Without a file the size still goes to DefaultSize.
    tables::testing::TableFolder none;
    BaseCameraController::tables = &none.manager;
    ctl->DefaultSize = 3;
    ctl->InitCamera(2, false);
    EXPECT_TRUE(log.Contains("FlatBufferObjManager.GetObject Warning: CameraData/camera_map.bin"));
    EXPECT_EQ(cam->orthographicSize, 3);
}

}  // namespace
}  // namespace storyworld
