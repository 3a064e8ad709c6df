/*
 * Runs the camera controllers against a fake switcher and camera, and the UV offset component
 * against real engine components. The fixture creates a controller that picks the fake camera up
 * on waking, and tests then change the fake directly to tell remembered state from live state.
 * Several tests are sequences in which later expectations depend on earlier steps, so their order
 * matters.
 */
#include "home/scene_world/iso_camera_controller.h"

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/camera.h"
#include "engine/renderer.h"
#include "engine/transform.h"
#include "home/scene_world/camera_uv_offset.h"
#include "home/scene_world/isometric_scene_base.h"
#include "home/scene_world/testing/fake_iso_camera.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/game_event_def.h"

namespace home {
namespace {

using scene_testing::FakeWorldSwitcher;

// The switcher is a member, so it outlives the controller destroyed in TearDown, which holds a raw
// pointer to the switcher's camera.
class IsoCameraControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before AddComponent, because the controller copies the camera position when it
        // wakes.
        switcher.camera.pos = {3, 4, -10};
        object = engine::GameObject::Create("Camera");
        controller = object->AddComponent<IsoCameraController>();
    }
    void TearDown() override { engine::Object::DestroyImmediate(object); }

    FakeWorldSwitcher switcher;
    engine::GameObject* object = nullptr;
    IsoCameraController* controller = nullptr;
};

// Moving the fake to {7, 7} after waking separates the two positions: the sync brings back the
// remembered 3 and 4, not the live values.
TEST_F(IsoCameraControllerTest, WakesOnTheSwitchersCameraAndRemembersItsPosition) {
    EXPECT_EQ(controller->baseCameraController, &switcher.camera);
    switcher.camera.pos = {7, 7, -10};
    controller->SyncCameraPosition();
    EXPECT_EQ(switcher.camera.pos.x, 3);
    EXPECT_EQ(switcher.camera.pos.y, 4);
}

TEST_F(IsoCameraControllerTest, EdgeCases) {
    auto& cam = switcher.camera;
    // A move to where the camera is takes no time.
    EXPECT_EQ(controller->DoMoveBySpeed(cam.pos, 5, nullptr, true), 0.0f);
    // The zero-length move is still passed on, with duration 0, so its completion callback gets
    // its chance with the base camera.
    ASSERT_EQ(cam.moves.size(), 1u);
    EXPECT_EQ(cam.moves[0].second, 0.0f);
    // The offset {3, 4, 0} has length 5, and at speed 2 that takes 2.5.
    EXPECT_FLOAT_EQ(controller->DoMoveBySpeed({cam.pos.x + 3, cam.pos.y + 4, cam.pos.z}, 2, nullptr, true), 2.5f);

    // Applying a controller without a bounds function removes the custom one.
    cam.bounds = [](engine::Vector3 v) { return v; };
    controller->ApplyCamController(true);
    EXPECT_FALSE(cam.UseBoundsDetection());
    EXPECT_TRUE(controller->Valid);

    // The depth handed over is always -10; the shared controller keeps its own.
    cam.z = -3;
    controller->SetCameraPos({1, 2, 55});
    controller->SyncCameraPosition();
    EXPECT_EQ(cam.pos.x, 1);
    EXPECT_EQ(cam.pos.z, -3);

    // Default size sets the current size; the sync restores it.
    controller->DefaultOrthographicSize(7);
    EXPECT_EQ(cam.size, 7);
    cam.size = 2;
    controller->SyncCameraOrthographicSize();
    EXPECT_EQ(cam.size, 7);
    // The return value is whatever the base camera reports, here 7, and not the requested size 3
    // or the duration 0.2.
    EXPECT_EQ(controller->DoOrthoSize(3, 0.2f, nullptr), 7);

    // Frozen: applying and bounds changes leave the shared controller alone.
    controller->BoundsDetection = [](engine::Vector3 v) { return v; };
    // The bounds function is set just before the freeze, so the checks below would see it
    // installed if the guard in SetBoundsDetection were missing.
    controller->WillBeDestroyed();
    controller->ApplyCamController(false);
    EXPECT_FALSE(cam.paused);
    // Still true from the earlier ApplyCamController(true), as the frozen call returns before it
    // records false.
    EXPECT_TRUE(controller->Valid);
    controller->SetBoundsDetection(true);
    EXPECT_FALSE(cam.UseBoundsDetection());
}

// Fires the real event through the event manager, so registration, the callback and the scene's
// outline disposal are covered together.
TEST_F(IsoCameraControllerTest, ADragStartEndsTheScenesSelectionOutline) {
    auto* sceneObject = engine::GameObject::Create("Scene");
    auto* scene = sceneObject->AddComponent<IsometricSceneBase>();
    int ended = 0;
    scene->onBuildingOutLineDispose = [&] { ++ended; };
    controller->SetSceneWorldBehavior(scene);
    controller->SetSceneWorldBehavior(scene);  // one observer, however often bound
    Core::Event::GameEvent e;
    e.ID(Core::Event::GameEventDef::CancelBuildingSelect);
    Core::Event::EventManager::Instance()->fireEvent(e);
    EXPECT_EQ(ended, 1);
    // A second event after this must leave the count at 1, which shows that the observer was
    // really removed.
    controller->UnregisterEvent();
    Core::Event::EventManager::Instance()->fireEvent(e);
    EXPECT_EQ(ended, 1);
    // The controller still holds a raw pointer to the scene, but its observer is already off, so
    // no later event follows that pointer.
    engine::Object::DestroyImmediate(sceneObject);
}

TEST(MainWorldIsoCameraControllerTest, FollowsTheCameraOnlyWhileEnabled) {
    FakeWorldSwitcher switcher;
    auto* object = engine::GameObject::Create("Main");
    auto* c = object->AddComponent<MainWorldIsoCameraController>();
    c->BoundsDetection = nullptr;
    // Forcing y to 1 makes the position before and after the bounds differ: {5, 5} reaches the
    // listener as {5, 1}.
    switcher.camera.bounds = [](engine::Vector3 v) { return engine::Vector3{v.x, 1, v.z}; };
    switcher.camera.CameraPos({5, 5, -10});
    EXPECT_EQ(c->RememberedPos().x, 5);
    EXPECT_EQ(c->RememberedPos().y, 1) << "the position after the bounds function";
    // Disabling drops the listener, so the move to {9, 9} leaves the remembered x at 5.
    c->SetEnabled(false);
    switcher.camera.CameraPos({9, 9, -10});
    EXPECT_EQ(c->RememberedPos().x, 5);
    engine::Object::DestroyImmediate(object);
    // Holds after both the disable and the destruction; a listener left here would call into a
    // dead controller.
    EXPECT_TRUE(switcher.camera.listeners.empty());
}

TEST(CameraUVOffsetTest, WritesOnlyWhenTheCameraMovesOrTheRatioChanges) {
    auto* tracked = engine::GameObject::Create("Tracked")->AddComponent<engine::Camera>();
    auto* follower = engine::GameObject::Create("Follower")->AddComponent<engine::Camera>();
    auto* quad = engine::GameObject::Create("Sea")->AddComponent<engine::MeshRenderer>();
    auto* uv = engine::GameObject::Create("UV")->AddComponent<CameraUVOffset>();
    uv->trackCamera = tracked;
    uv->camera = follower;
    uv->renderers = {quad};
    uv->Init();
    tracked->orthographicSize = 7;
    tracked->transform()->SetPosition({1, 2, -10});
    // One frame of input and the running total of writes expected after it. The rows share the
    // component's state, so inserting or reordering one shifts the totals below it.
    struct Step {
        const char* what;
        engine::Vector3 position;
        float ratio;
        int writes;  // property block writes so far
    };
    // The thresholds are bracketed by small numbers: x goes from 1 to 1.005, a move of 0.005 that
    // is skipped, then to 1.02, which is 0.02 from the last written position. The ratio step from
    // 0.5 to 0.50005 is 0.00005, below 1e-4.
    const Step steps[] = {
        {"the first frame hands over", {1, 2, -10}, -0.25f, 1},
        {"a still camera writes nothing", {1, 2, -10}, -0.25f, 1},
        {"a move under 0.01 writes nothing", {1.005f, 2, -10}, -0.25f, 1},
        {"a move of 0.01 or more writes", {1.02f, 2, -10}, -0.25f, 2},
        {"a ratio change writes", {1.02f, 2, -10}, 0.5f, 3},
        {"a ratio change under 1e-4 writes nothing", {1.02f, 2, -10}, 0.50005f, 3},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        tracked->transform()->SetPosition(s.position);
        uv->offsetRatio = s.ratio;
        uv->LateStep();
        EXPECT_EQ(quad->propertyBlockWrites, s.writes);
    }
    // The follower takes over the tracked camera's size, set to 7 before the first step.
    EXPECT_EQ(follower->orthographicSize, 7);
    engine::MaterialPropertyBlock block;
    quad->GetPropertyBlock(block);
    // The block holds the last values written, so the ratio is 0.5 and not the 0.50005 of the
    // skipped final step.
    EXPECT_FLOAT_EQ(block.GetFloat("_OffsetX"), 1.02f);
    EXPECT_FLOAT_EQ(block.GetFloat("_OffsetY"), 2);
    EXPECT_FLOAT_EQ(block.GetFloat("_OffsetRatio"), 0.5f);
    // One component from each of the four objects is enough to reach and destroy them all.
    for (engine::Component* c : std::vector<engine::Component*>{tracked, follower, quad, uv})
        engine::Object::DestroyImmediate(c->gameObject());
}

}  // namespace
}  // namespace home
