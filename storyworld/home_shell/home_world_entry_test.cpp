#include "storyworld/home_shell/home_world_entry.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/scene_manager.h"
#include "engine/testing/engine_fixture.h"
#include "engine/ui_graphics.h"
#include "home/scene_world/iso_camera_controller.h"
#include "home/terrain/iso_world_recorder.h"
#include "match3/scene/game_scene.h"
#include "runtime/input/skivan.h"
#include "storyworld/camera/base_camera_controller.h"
#include "storyworld/camera/touch_mask_control.h"

namespace storyworld {
namespace {

class HomeWorldEntryTest : public engine::testing::EngineTest {
protected:
    void TearDown() override {
        home::IsoWorldRecorder::SetEnabled(false);
        EngineTest::TearDown();
    }
    void Frame(std::vector<engine::Touch> touches) {
        engine::FrameDriver::SetTouches(std::move(touches));
        engine::FrameDriver::RunFrame(0.016f);
    }
    static engine::Touch T(int id, float x, engine::TouchPhase phase = engine::TouchPhase::Began) {
        engine::Touch t;
        t.fingerId = id;
        t.position = {x, 100};
        t.phase = phase;
        return t;
    }
};

// The home's touch mask asks the level scene whether a finger is on its
// board: while one is, a second finger on a control leaves the mask off.
TEST_F(HomeWorldEntryTest, AFingerOnTheLevelsBoardKeepsTheTouchMaskOff) {
    HomeWorldEntry entry;
    Core::TouchSystem::Skivan::Instance()->overUiTest = [](engine::Vector2 p) { return p.x < 500; };
    auto* maskObject = engine::GameObject::Create("TopMask");
    auto* image = maskObject->AddComponent<engine::Image>();
    image->raycastTarget = false;
    maskObject->AddComponent<TouchMaskControl>();
    auto* level = engine::GameObject::Create("GameScene")->AddComponent<Core::GameScene>();

    level->currentTouchFingerId = 1;  // the first finger went down on the board
    Frame({T(1, 100)});
    Frame({T(1, 100, engine::TouchPhase::Stationary), T(3, 200)});
    EXPECT_FALSE(image->raycastTarget);

    level->currentTouchFingerId = -1;  // off the board: the second finger switches it on
    Frame({});
    Frame({T(1, 100)});
    Frame({T(1, 100, engine::TouchPhase::Stationary), T(3, 200)});
    EXPECT_TRUE(image->raycastTarget);
    EXPECT_TRUE(entry.Wiring().Find("TouchMaskControl.FingerOnBoard")->set);
    Core::TouchSystem::Skivan::Instance()->overUiTest = nullptr;
}

// The home camera stays through a scene load; when a cleared world (a level
// played in between) removed it, the home entered next gets a live one, and
// the entry's end removes only what is there.
TEST_F(HomeWorldEntryTest, TheHomeCameraOutlivesASceneLoadAndIsMadeAgainOnceRemoved) {
    auto live = [](HomeWorldSwitcher& s) {
        engine::Camera* camera = s.HomeCamera();
        home::IIsoBaseCamera* base = s.BaseCamera();
        engine::GameObject* found = engine::GameObject::Find("HomeCamera");
        return found != nullptr && camera == found->GetComponent<engine::Camera>() &&
               base == static_cast<home::IIsoBaseCamera*>(found->GetComponent<BaseCameraController>());
    };
    HomeWorldEntry entry;
    engine::Camera* first = entry.Switcher().HomeCamera();
    EXPECT_TRUE(live(entry.Switcher()));

    engine::SceneManager::RegisterScene("Level", [](engine::Scene) {});
    ASSERT_TRUE(engine::SceneManager::LoadScene("Level", engine::LoadSceneMode::Single));
    EXPECT_TRUE(live(entry.Switcher()));
    EXPECT_EQ(entry.Switcher().HomeCamera(), first);

    engine::FrameDriver::Reset();
    EXPECT_TRUE(live(entry.Switcher()));
}

// The zoom a home scene sets (its world's default size) is the shared
// controller's current size, so the camera's fixed steps ease it there and
// keep it, instead of back to the controller's own starting size.
TEST_F(HomeWorldEntryTest, TheZoomAHomeSceneSetsHoldsThroughTheCamerasFixedSteps) {
    HomeWorldEntry entry;
    auto* scene = engine::GameObject::Create("MainWorld");
    auto* controller = scene->AddComponent<home::MainWorldIsoCameraController>();
    ASSERT_EQ(controller->baseCameraController, entry.Switcher().BaseCamera());
    for (const float size : {6.0f, 3.0f}) {
        SCOPED_TRACE(size);
        controller->DefaultOrthographicSize(size);
        for (int i = 0; i < 120; ++i) Frame({});
        EXPECT_NEAR(entry.Switcher().HomeCamera()->orthographicSize, size, 0.01f);
        EXPECT_EQ(controller->OrthographicSize(), size);
    }
    controller->SyncCameraOrthographicSize();
    EXPECT_EQ(controller->OrthographicSize(), 3.0f);
}

}  // namespace
}  // namespace storyworld
