/*
 * Drives the home scene's controller through a fixture that enters a home, runs frames and records
 * what reached the camera, the view switcher and the audio. The first group follows start-up,
 * switches between the main world (room id -1) and the rooms, the awaited room entry and teardown
 * in the middle of either. The second group feeds target positions to the two scenes' bounds
 * functions and compares what comes back in logic cells. Start-up and awaited entries need frames
 * to pass, so those tests pump until a condition holds, while a plain Switch is checked at once.
 */
#include "home/scene_world/scene_world_controller.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/application.h"
#include "home/edit/iso_edit_controller.h"
#include "home/edit/iso_world.h"
#include "home/scene_world/testing/home_scene_fixture.h"

namespace home {
namespace {

using scene_testing::HomeSceneTest;

// The z of -10 is the depth the tests give to camera positions, so the result can be compared with
// camera.pos on all three axes or handed to the camera controller as a target.
engine::Vector3 IsoScreen(IsometricSceneBase* s, float x, float y) {
    const engine::Vector2 p = s->GetIsoWorld()->IsoToScreen({x, y, 0});
    return {p.x, p.y, -10};
}

// Positions go through the iso projection and back in floats, so each axis gets a tolerance
// instead of an exact comparison.
void ExpectNear(engine::Vector3 a, engine::Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(HomeSceneTest, StartUpShowsTheMainWorldOnceItsLoadRectangleIsReady) {
    Enter();
    ASSERT_EQ(Manager().GetSceneWorldController(), controller);
    // Init adds the object edit mode, with its terrain edit mode, to the controller's object.
    ASSERT_NE(controller->GetIsoEditController(), nullptr);
    EXPECT_EQ(controller->gameObject()->GetComponent<IsoEditController>(), controller->GetIsoEditController());
    EXPECT_FALSE(controller->GetIsoEditController()->TerrainEdit().isEditing);
    // The init steps are all done when Enter returns, yet the world is not ready: its blocks still
    // need frames to load. The two states are separate, and code that needs the world's data must
    // wait for WorldReady.
    EXPECT_EQ(main->ReachedStep(), IsometricSceneBase::InitStep::Done);
    EXPECT_FALSE(main->WorldReady());
    // The flag is set inside the pumped condition, so the check is made on the very evaluation
    // that first sees the world ready. Checking after the pump would miss a world that reported
    // ready a frame too soon.
    bool early = false;
    ASSERT_TRUE(Pump([&] {
        WorldData* d = main->DynamicWorld()->WorldData();
        if (main->WorldReady() && !(d->WorldBlockInitReady() && d->LoadAabbReady())) early = true;
        return main->WorldReady();
    }));
    EXPECT_FALSE(early) << "ready before the load rectangle's blocks were";
    EXPECT_EQ(main->DynamicWorld()->Renderer()->StartUpState(), StartUpState::InsObjectReady);
    // The main world is active, the rooms are not; the iso worlds keep running.
    EXPECT_TRUE(main->enabled());
    EXPECT_TRUE(main->CameraController->enabled());
    EXPECT_FALSE(room->enabled());
    EXPECT_FALSE(room->CameraController->enabled());
    EXPECT_TRUE(room->GetIsoWorld()->enabled());
    EXPECT_TRUE(switcher.needCheckCamera);
    EXPECT_EQ(camera.size, 6.0f);  // the world setting's default zoom
    EXPECT_EQ(camera.zoom, (float4{3, 12, 2.5f, 13}));
    EXPECT_EQ(camera.mask, 1);
    // The whole list is compared, so this fixes the order and also shows that start-up plays
    // nothing twice.
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"music 1001", "ambient 2001"}));
    EXPECT_FALSE(main->StartFailed());
}

// Init stops at the step that failed: the reached step stays at WorldSetting, and the world data
// and the operator are never made. The thirty frames show that nothing later carries the start on.
TEST_F(HomeSceneTest, AMissingWorldSettingFileStopsInitWithNoWorld) {
    overrides[WorldSettingFile::Path(1)] = {};
    Enter();
    EXPECT_EQ(main->ReachedStep(), IsometricSceneBase::InitStep::WorldSetting);
    EXPECT_EQ(main->DynamicWorld()->WorldData(), nullptr);
    EXPECT_EQ(main->DynamicWorldOperator(), nullptr);
    for (int i = 0; i < 30; ++i) Step();
    EXPECT_FALSE(main->WorldReady());
    // The room world is untouched by it.
    EXPECT_EQ(room->ReachedStep(), IsometricSceneBase::InitStep::Done);
    EXPECT_TRUE(log_.Contains("no world setting file"));
}

TEST_F(HomeSceneTest, AFriendsHomeHasItsBoundsFromTheStartTheOwnHomeNot) {
    struct Case {
        int64_t friendId;
        bool friendAccess;
    };
    // A friend id of 0 and the user's own id both mean the own home; 77, another id, is a
    // friend's.
    for (const Case c : {Case{0, false}, Case{kUser, false}, Case{77, true}}) {
        SCOPED_TRACE(c.friendId);
        Enter(-1, c.friendId);
        Step();
        EXPECT_EQ(main->FriendAccess(), c.friendAccess);
        EXPECT_EQ(camera.UseBoundsDetection(), c.friendAccess);
        // The bounds function is set in all three cases. What differs is whether the camera uses
        // it, which is why the two are checked apart.
        EXPECT_TRUE(static_cast<bool>(main->CameraController->BoundsDetection));
        DestroyScene();
        Step();
        Manager().ClearInterface();
        // The camera object is shared by the passes of the loop, so its bounds are dropped here;
        // otherwise a later case could see those of the case before.
        camera.bounds = nullptr;
    }
    // The own home's bounds come with editing.
    bool editing = false;
    Enter();
    controller->isEditing = [&] { return editing; };
    Step();
    EXPECT_FALSE(camera.UseBoundsDetection());
    // The controller asks isEditing as frames run, so the change shows after the next Step without
    // any call to tell it.
    editing = true;
    Step();
    EXPECT_TRUE(camera.UseBoundsDetection());
}

TEST_F(HomeSceneTest, MainToRoomAndBackRestoresTheMainCamera) {
    Enter();
    ASSERT_TRUE(Ready(main));
    const engine::Vector3 dragged = IsoScreen(main, 20, 24);
    // This position differs from the begin point, so coming back to it later proves that the
    // camera was restored and not just placed afresh.
    main->CameraController->CameraPos(dragged);  // a drag in the main world
    audio.calls.clear();
    controller->Switch(3);
    EXPECT_FALSE(switcher.needCheckCamera);
    ExpectNear(camera.pos, IsoScreen(room, 20, 8));
    EXPECT_EQ(camera.size, 5.0f);
    EXPECT_EQ(camera.zoom, (float4{2, 8, 1.5f, 9}));
    EXPECT_EQ(camera.mask, 2);
    EXPECT_EQ(camera.flags, engine::CameraClearFlags::SolidColor);
    EXPECT_FALSE(main->enabled());
    EXPECT_TRUE(room->enabled());
    // The new music starts first, then the old ambient sound is stopped before the next one plays,
    // so two ambient sounds never overlap.
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"music 1002", "ambient stop 2001", "ambient 3003"}));
    // The rectangle is low x, low y, high x, high y: room 3 covers (16, 0) to (32, 16), and its
    // begin point (20, 8) lies inside.
    EXPECT_EQ(room->CurRoomAABB(), (float4{16, 0, 32, 16}));
    controller->Switch(-1);
    EXPECT_EQ(switcher.roomResets, 1);
    ExpectNear(camera.pos, dragged);
    EXPECT_EQ(camera.size, 6.0f);
    EXPECT_EQ(camera.mask, 1);
    EXPECT_EQ(camera.flags, engine::CameraClearFlags::Depth);
    EXPECT_TRUE(main->enabled());
    EXPECT_FALSE(room->enabled());
    EXPECT_TRUE(switcher.needCheckCamera);
}

// A home started in a room has never shown its main world: leaving the room
// brings the main world's camera to its begin point (the scripts' or the
// world setting's), where its data streams.
TEST_F(HomeSceneTest, AHomeStartedInARoomComesBackToTheMainWorldsBeginPoint) {
    for (const std::optional<float2> begin : {std::optional<float2>{}, std::optional<float2>{float2{12, 9}}}) {
        SCOPED_TRACE(begin ? "the scripts' begin point" : "the world setting's");
        Manager().MainWorldBeginPoint = begin;
        Enter(3);
        ASSERT_TRUE(Ready(room));
        // The expected point comes from the scene itself, given the same optional the manager
        // holds, so one body serves both passes: with no value it yields the setting's point,
        // otherwise (12, 9).
        const float2 expected = main->GetBeginPoint(begin);
        controller->Switch(-1);
        ExpectNear(camera.pos, IsoScreen(main, expected.x, expected.y));
        Step();
        // Placing the camera is half of it: after one frame the world data must be centred on the
        // same point, or blocks would stream around another place than the one in view.
        const float2 centre = main->DynamicWorld()->WorldData()->CenterPoint();
        EXPECT_NEAR(centre.x, expected.x, 1e-3f);
        EXPECT_NEAR(centre.y, expected.y, 1e-3f);
        DestroyScene();
        Step();
    }
    Manager().MainWorldBeginPoint.reset();
}

// Each row starts a fresh home in one place and makes a single switch. The calls and resets of the
// start are cleared first, so the expected values belong to the switch alone.
TEST_F(HomeSceneTest, SwitchTable) {
    struct Case {
        const char* name;
        int32_t start, to;
        int roomResets;              // room exits the switch made
        std::vector<std::string> audio;
        int32_t ambientAfter;
    };
    // An ambient id of -1 means none is playing. Room 5 has music but no ambient sound, so
    // entering it stops 3003 and starts nothing. Leaving room 0 makes no stop call because no
    // ambient was playing there. Room 7 has no row, yet it still becomes the current room id.
    const std::vector<Case> cases = {
        {"equal id does nothing", -1, -1, 0, {}, 2001},
        {"equal room does nothing", 3, 3, 0, {}, 3003},
        {"room to room makes no exit", 3, 5, 0, {"music 1002", "ambient stop 3003"}, -1},
        {"room 0 exits like any room", 0, -1, 1, {"music 1001", "ambient 2001"}, 2001},
        {"a room not in the file stops music and ambient", -1, 7, 0, {"music stop", "ambient stop 2001"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Enter(c.start);
        ASSERT_EQ(controller->CurRoomId(), c.start);
        audio.calls.clear();
        switcher.roomResets = 0;
        controller->Switch(c.to);
        EXPECT_EQ(controller->CurRoomId(), c.to);
        EXPECT_EQ(switcher.roomResets, c.roomResets);
        EXPECT_EQ(audio.calls, c.audio);
        EXPECT_EQ(controller->CurAmbientSound(), c.ambientAfter);
        DestroyScene();
        Step();
    }
}

TEST_F(HomeSceneTest, ARoomWithoutBeginPointKeepsTheLastStartAndFallsBackToTheWorldsValues) {
    Enter(3);
    const engine::Vector3 start3 = room->CurRoomBeginPos();
    controller->Switch(5);
    // Room 5 gives no begin point, so the start of room 3 stays. The room's rectangle is replaced
    // all the same, as checked below.
    ExpectNear(room->CurRoomBeginPos(), start3);
    EXPECT_EQ(camera.size, 6.0f);                         // DefaultZoom 0: the world's
    EXPECT_EQ(camera.zoom, (float4{2, 8, 1.5f, 9}));      // MinmaxZoom all 0: kept
    EXPECT_EQ(room->CurRoomAABB(), (float4{0, 16, 16, 32}));
    // Entering room 3 again applies its row again.
    controller->Switch(3);
    EXPECT_EQ(camera.size, 5.0f);
    // The room world's data is still not ready here: a plain Switch applies a room's row at once
    // and waits for nothing, unlike SwitchAsync.
    EXPECT_FALSE(room->DynamicWorld()->Ready());
}

TEST_F(HomeSceneTest, AnAsyncRoomEntryWaitsForTheRoomWorld) {
    Enter();
    ASSERT_TRUE(Ready(main));
    audio.calls.clear();
    auto task = controller->SwitchAsync(3);
    EXPECT_FALSE(task.IsCompleted());
    // During the wait the main world's camera controller is made invalid while its scene stays
    // enabled, so the picture remains but the camera no longer follows input through it.
    EXPECT_FALSE(main->CameraController->Valid);
    EXPECT_TRUE(main->enabled()) << "the main world stays until the room is ready";
    EXPECT_TRUE(room->enabled());
    EXPECT_TRUE(audio.calls.empty());
    ASSERT_TRUE(Pump([&] { return task.IsCompleted(); }));
    EXPECT_TRUE(room->WorldReady());
    EXPECT_FALSE(main->enabled());
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"music 1002", "ambient stop 2001", "ambient 3003"}));
    // Entering the room that is already current has nothing to wait for and completes within the
    // call.
    auto same = controller->SwitchAsync(3);
    EXPECT_TRUE(same.IsCompleted());
}

// Two teardowns: one a single frame after the start, one while a room entry is waiting. In the
// second the task must still complete, with a logged error and no sound, so that whoever awaits it
// is not left hanging.
TEST_F(HomeSceneTest, AHomeLeftMidStartOrMidEntryResumesNothing) {
    Enter();
    Step();
    DestroyScene();
    for (int i = 0; i < 30; ++i) Step();
    EXPECT_EQ(Manager().GetSceneWorldController(), nullptr);

    Enter();
    ASSERT_TRUE(Ready(main));
    auto task = controller->SwitchAsync(3);
    Step();
    ASSERT_FALSE(task.IsCompleted());
    audio.calls.clear();
    DestroyScene();
    ASSERT_TRUE(Pump([&] { return task.IsCompleted(); }, 10));
    EXPECT_TRUE(audio.calls.empty());
    EXPECT_TRUE(log_.Contains("entry ended"));
}

TEST_F(HomeSceneTest, WillBeDestroyedFreezesTheScenesCameras) {
    // A friend's home has its bounds in use from the start, so there is something for
    // WillBeDestroyed to switch off.
    Enter(-1, 77);
    ASSERT_TRUE(camera.UseBoundsDetection());
    controller->WillBeDestroyed();
    EXPECT_FALSE(camera.UseBoundsDetection());
    EXPECT_EQ(camera.tweenKills, 1);
    // The pause is set by hand, then calls that would normally lift it and turn the bounds on are
    // made. Both must have no effect once the scenes are frozen.
    camera.paused = true;
    main->CameraController->ApplyCamController(true);
    room->CameraController->SetBoundsDetection(true);
    EXPECT_TRUE(camera.paused);
    EXPECT_FALSE(camera.UseBoundsDetection());
    // The scenes' bounds functions hand targets back unchanged.
    EXPECT_EQ(main->BoundsDetection({100, 100, -10}).x, 100);
    EXPECT_EQ(room->BoundsDetection({100, 100, -10}).x, 100);
}

// ---- bounds ----

class HomeBoundsTest : public HomeSceneTest {
protected:
    // The bounds functions work on screen positions, while their rules are about logic cells; this
    // pair converts between them so that cases can be written in cells.
    float2 Logic(IsometricSceneBase* s, engine::Vector3 p) {
        return s->DynamicWorld()->Renderer()->ScreenPosToLogicPos(p);
    }
    engine::Vector3 Screen(IsometricSceneBase* s, float2 p) {
        return s->DynamicWorld()->Renderer()->LogicPosToScreenPos(p);
    }
};

TEST_F(HomeBoundsTest, TheMainWorldKeepsTheViewInsideTheVisitArea) {
    Enter();
    ASSERT_TRUE(Ready(main));
    camera.SetCameraOrthographicSize(5);  // scene units: five tiles
    const int4 v = main->DynamicWorld()->Renderer()->GetViewLogicSize();
    ASSERT_LT(v.x, 0);
    // Visit area (0, 0)-(64, 64); the view is p + v.
    const float lowX = static_cast<float>(-v.x);
    // The view reaches from p + v.x to p + v.z, so the camera may stand between -v.x and 64 - v.z.
    // With v.x = -10 and v.z = 10 that is 10 to 54: a target at 7 returns 10, and one at 59
    // returns 54.
    const float highX = 64.0f - static_cast<float>(v.z);
    struct Case {
        const char* name;
        float x;
        float expectX;
    };
    for (const Case c : {Case{"touching the low edge stays", lowX, lowX}, Case{"inside stays", 32, 32},
                         Case{"past the low edge is pushed in", lowX - 3, lowX},
                         Case{"past the high edge is pulled back", highX + 5, highX}}) {
        SCOPED_TRACE(c.name);
        const float2 out = Logic(main, main->BoundsDetection(Screen(main, {c.x, 32})));
        EXPECT_NEAR(out.x, c.expectX, 1e-3f);
        EXPECT_NEAR(out.y, 32, 1e-3f);
    }
    EXPECT_EQ(main->BoundsDetection({1, 2, -7}).z, -7);
}

TEST_F(HomeBoundsTest, WithoutAVisitAreaTheWholeWorldPlusOneCellBounds) {
    WorldSettingData d = world_testing::SampleWorld1Setting();
    d.defaultZoom = 6;
    d.ForbiddenZoneSize = 8;
    overrides[WorldSettingFile::Path(1)] = HomeFileWriter::WorldSetting(d, false);
    Enter();
    ASSERT_TRUE(Ready(main));
    camera.SetCameraOrthographicSize(5);
    const WorldRenderer& r = *main->DynamicWorld()->Renderer();
    const int4 v = r.GetViewLogicSize();
    const int2 range = main->Setting()->WorldRange();
    // The far edge here is one cell past the world's range: with a range of 64 and v.z = 10 the
    // camera stops at 64 + 1 - 10 = 55.
    const float highX = static_cast<float>(range.x + 1 - v.z);
    EXPECT_NEAR(Logic(main, main->BoundsDetection(Screen(main, {highX + 4, 32}))).x, highX, 1e-3f);
    // A view wider than the world is aligned with its low edge.
    camera.SetCameraOrthographicSize(125);
    for (int i = 0; i < 2; ++i) Step();
    const int4 wide = r.GetViewLogicSize();
    ASSERT_GT(wide.z - wide.x, range.x + 1);
    // When the view is too wide to fit, both edges cannot hold and the low one wins: at p.x =
    // -wide.x the view begins exactly at cell 0.
    EXPECT_NEAR(Logic(main, main->BoundsDetection(Screen(main, {80, 32}))).x, static_cast<float>(-wide.x), 1e-3f);
}

TEST_F(HomeBoundsTest, ARoomKeepsTheCameraInsideItsRectangle) {
    Enter();
    ASSERT_TRUE(Ready(main));
    // Before any room the rectangle is empty: the camera cannot move.
    camera.pos = {9, 9, -10};
    // A refused target gives back the camera's present position, here (9, 9), and not the nearest
    // allowed point as in the main world.
    ExpectNear(room->BoundsDetection(Screen(room, {20, 8})), {9, 9, -10});
    controller->Switch(3);  // (16, 0)-(32, 16)
    struct Case {
        const char* name;
        float2 at;
        bool moves;
    };
    // The edges belong to the room: (32, 16) is its far corner and is accepted, while x = 33 and y
    // = -1 are each one cell out and leave the camera where it is.
    for (const Case c : {Case{"inside", {20, 8}, true}, Case{"on the edge", {32, 16}, true},
                         Case{"a cell outside", {33, 8}, false}, Case{"below", {20, -1}, false}}) {
        SCOPED_TRACE(c.name);
        const engine::Vector3 before = camera.pos;
        const engine::Vector3 target = Screen(room, c.at);
        ExpectNear(room->BoundsDetection(target), c.moves ? target : before);
    }
}

}  // namespace
}  // namespace home
