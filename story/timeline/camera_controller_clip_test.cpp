// Camera clips played by the real cut-scene player over the home camera
// controller, its tweens advanced frame by frame with the player.

#include "story/timeline/camera_controller_clip.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/screen.h"
#include "engine/tween.h"
#include "story/timeline/testing/cutscene_fixture.h"
#include "story/timeline/timeline_asset_reader.h"
#include "storyworld/camera/base_camera_controller.h"

namespace story {
namespace {
namespace camera_clip_test {

using namespace story::testing;

class CameraClipTest : public CutsceneTest {
protected:
    void SetUp() override {
        CutsceneTest::SetUp();
        // Tweens outlive the clip that started them, so one left by an earlier test could still
        // pull on the new camera.
        engine::Tweening::KillAll();
        engine::Screen::SetResolution(1920, 1080);
        auto* go = engine::GameObject::Create("HomeCamera");
        cam = go->AddComponent<engine::Camera>();
        go->transform()->SetPosition({0, 0, -10});
        ctl = go->AddComponent<storyworld::BaseCameraController>();
        // The size a camera sent back to its default view settles at; the return case expects this
        // 6.
        ctl->DefaultSize = 6;
    }
    void TearDown() override {
        engine::Tweening::KillAll();
        CutsceneTest::TearDown();
    }
    // Frames of 1/20 s: the player, then the tweens and the controller's step.
    void Until(double t) {
        // Stops within a millionth of a second of t, so rounding in the summed steps costs no
        // extra frame. The cap of 2000 frames, 100 s, ends the loop if the director stands still.
        // The count runs on over several calls until a test sets it back to 0.
        while (Player().Director()->time < t - 1e-6 && frames++ < 2000) {
            // The player goes first, so a tween that its clip starts in this frame already
            // advances in it.
            Tick(0.05f);
            engine::Tweening::Update(0.05f);
            ctl->FixedStep(0.05f, 0.05f);
        }
    }
    // The fields are pasted into the clip's JSON as they are. The cut-scene lasts 4 s whatever the
    // clip's end, which leaves time to look at the camera after the clip.
    void PlayCamera(const std::string& clipFields, double end) {
        auto tl = TimelineAssetReader::Read(R"({"name": "cam", "duration": 4, "tracks": [
            {"type": "CameraTrack", "name": "Cam", "clips": [
             {"type": "CameraControllerClip", "start": 0, "end": )" + std::to_string(end) + ", " + clipFields + "}]}]}");
        Player().Play(tl, nullptr, nullptr);
    }
    engine::Vector3 Pos() const { return cam->transform()->position(); }

    engine::Camera* cam = nullptr;
    storyworld::BaseCameraController* ctl = nullptr;
    int frames = 0;
};

struct CameraClipPoint {
    double time;
    float x, y, size;
};

struct CameraClipCase {
    const char* name;
    const char* fields;
    double end;
    float startSize;
    std::vector<CameraClipPoint> points;
};

TEST_F(CameraClipTest, SetMoveZoomAndReturnFollowTheClip) {
    // The move from (3, 3) to (-1, 1) over 2 s has covered 0.05 / 2 = 1/40 after one frame: x = 3
    // - 4/40 = 2.9, y = 3 - 2/40 = 2.95. The last case zooms from the 8 set at once, not from its
    // start size 4: half way is (8 + 4) / 2 = 6.
    const CameraClipCase cases[] = {
        // C + (Z - C)(1 - 5/10); with an unset (linear) ease both are half way at half
        // time, so (4, 2) stays on the same place of the screen throughout.
        {"zoom into a point", R"("zoomType": 2, "endSize": 5, "ZoomPosition": {"x": 4, "y": 2})", 2, 10,
         {{1.0, 1, 0.5f, 7.5f}, {2.5, 2, 1, 5}}},
        {"jump, then move from there", R"("cameraSetStateType": 1, "setPosition": {"x": 3, "y": 3},
           "moveType": 1, "targetPos": {"x": -1, "y": 1})", 2, 4,
         {{0.05, 2.9f, 2.95f, 4}, {1.0, 1, 2, 4}, {2.5, -1, 1, 4}}},
        // The size the camera settles to goes back to the default size (6) too.
        {"the return replaces the move", R"("moveType": 1, "targetPos": {"x": 8, "y": 8},
           "cameraSetStateType": 1, "setPosition": {"x": 2, "y": 2}, "needReturnCamera": true)", 3, 4,
         {{0.6, 0, 0, 6}, {3.5, 0, 0, 6}}},
        {"a size set at once, then zoomed", R"("cameraSetStateType": 2, "setSize": 8,
           "zoomType": 1, "endSize": 4, "zoomEase": 1)", 2, 4, {{1.0, 0, 0, 6}, {2.5, 0, 0, 4}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Tweening::KillAll();
        ctl->setPosition(0, 0);
        ctl->setOrthographicSize(c.startSize);
        cam->orthographicSize = c.startSize;
        frames = 0;
        PlayCamera(c.fields, c.end);
        for (const auto& p : c.points) {
            // Time only runs forward here, so a case has to list its points in rising order.
            Until(p.time);
            EXPECT_NEAR(Pos().x, p.x, 0.06f) << "at " << p.time;
            EXPECT_NEAR(Pos().y, p.y, 0.06f) << "at " << p.time;
            EXPECT_NEAR(ctl->GetCurCameraSize(), p.size, 0.06f) << "at " << p.time;
            EXPECT_EQ(Pos().z, -10.0f);
        }
        Player().Stop();
    }
}

TEST_F(CameraClipTest, AnUnknownMoveOrZoomTypeLogsOnceWithItsPlaceAndDoesNothing) {
    // 7 and -1 lie on either side of the 0 to 2 that the enumerations hold. The jump to (5, 5) is
    // valid by itself, so a camera still at (1, 1) shows that the clip is refused whole, before
    // its jump.
    for (const char* fields : {R"("cameraSetStateType": 1, "setPosition": {"x": 5, "y": 5}, "moveType": 7)",
                               R"("cameraSetStateType": 1, "setPosition": {"x": 5, "y": 5}, "zoomType": -1)"}) {
        SCOPED_TRACE(fields);
        log_.Clear();
        ctl->setPosition(1, 1);
        auto tl = TimelineAssetReader::Read(std::string(R"({"name": "cam", "duration": 4, "tracks": [
            {"type": "CameraTrack", "name": "Shots", "clips": [
             {"type": "CameraControllerClip", "start": 0.5, "end": 2, )") + fields + "}]}]}");
        Player().Play(tl, nullptr, nullptr);
        frames = 0;
        // Runs on past the clip's end at 2, so an error logged on every frame would raise the
        // count above 1.
        Until(3);
        EXPECT_EQ(Pos().x, 1.0f);
        EXPECT_EQ(log_.Count(engine::LogType::Error), 1u);
        EXPECT_TRUE(log_.Contains("track \"Shots\" at 0.5")) << log_.Lines().back().text;
        Player().Stop();
    }
    std::string error;
    // An unknown ease is refused when the asset is read, unlike an unknown move or zoom type,
    // which is read and reported at play.
    EXPECT_EQ(TimelineAssetReader::TryRead(R"({"name": "x", "tracks": [{"type": "CameraTrack", "clips": [
        {"type": "CameraControllerClip", "start": 0, "end": 1, "moveEase": 99}]}]})", error), nullptr);
    EXPECT_NE(error.find("moveEase 99"), std::string::npos) << error;
}

}  // namespace camera_clip_test
}  // namespace
}  // namespace story
