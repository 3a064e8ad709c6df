#include "storyworld/home_shell/home_world_entry.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/scene_manager.h"
#include "engine/testing/engine_fixture.h"
#include "engine/ui_graphics.h"
#include "home/edit/iso_edit_slots.h"
#include "home/scene_world/iso_camera_controller.h"
#include "home/terrain/iso_world_recorder.h"
#include "match3/scene/game_scene.h"
#include "runtime/input/gesture_picking.h"
#include "runtime/input/skivan.h"
#include "services/lua/binding/lua_binding.h"
#include "storyworld/camera/base_camera_controller.h"
#include "storyworld/camera/touch_mask_control.h"
#include "storyworld/camera/world_object_picker.h"
#include "storyworld/home_shell/edit_object.h"
#include "storyworld/home_shell/iso_edit_mode2.h"
#include "storyworld/home_shell/throw_dice_logic.h"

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

// The scripts of the entered home make and use the home features' classes:
// edit mode 2 keeps the storage screen's warehouse and tells its listener,
// the activity furniture switch starts with no story world to switch in,
// and the dice logic is the one on the object the script hands it.
TEST_F(HomeWorldEntryTest, TheHomesScriptsUseTheHomeFeaturesClasses) {
    HomeWorldEntry entry;
    Lua::Env& env = entry.Home().Env();
    auto* board = engine::GameObject::Create("Board");
    env.Global().Set(std::string("board"), board);
    const auto r = env.DoString(
        "local m = CS.IsoEditMode2.New()\n"
        "local changes = 0\n"
        "m.onStorageChange = function() changes = changes + 1 end\n"
        "m:Init(true, {{buildId = 1100100001, functionId = 5, count = 2}})\n"
        "local sid = 1100100001 * 100000000\n"
        "m:SetBuildingStorage(sid, 5, -1)\n"
        "local a = CS.ActivityFurnitureController.New()\n"
        "a:Init()\n"
        "a:ShowFurniture(7, false)\n"
        "local d = CS.ThrowDiceLogic.Get(board)\n"
        "d:SetBeginPos({x = 1, y = 2, z = 3})\n"
        "return m:GetBuildingStorage(sid), m:GetBuildingFuncId(sid), changes, m:IsChanged(), m:GetTypeByIndex(1),\n"
        "  a.IsInitialized, a:HaveWorld(), a:IsFurnitureInView(7), CS.ThrowDiceLogic.Get(board) == d, d.posbegin[3]");
    ASSERT_EQ(r.size(), 10u);
    EXPECT_EQ(r[0].AsInteger(), 1);  // two stored, one taken out
    EXPECT_EQ(r[1].AsInteger(), 5);
    EXPECT_EQ(r[2].AsInteger(), 2);  // the entry loaded, then the one taken out
    EXPECT_TRUE(r[3].AsBool());
    EXPECT_EQ(r[4].AsInteger(), 17);  // outdoors the first tab after the general one holds the houses
    EXPECT_TRUE(r[5].AsBool());
    EXPECT_FALSE(r[6].AsBool());
    EXPECT_FALSE(r[7].AsBool());
    EXPECT_TRUE(r[8].AsBool());
    EXPECT_EQ(r[9].AsNumber(), 3.0);
    ASSERT_NE(board->GetComponent<ThrowDiceLogic>(), nullptr);
    EXPECT_EQ(board->GetComponent<ThrowDiceLogic>()->posbegin.y, 2.0f);
    env.DoString("collectgarbage()");
    engine::Object::DestroyImmediate(board);
}

// The shell's entries read what they name: a slot or binding taken back reads false.
TEST_F(HomeWorldEntryTest, TheShellsWiringEntriesReadTheStateTheyName) {
    HomeWorldEntry entry;
    Lua::Env& env = entry.Home().Env();
    struct Case {
        const char* name;
        std::function<void()> undo, redo;
    };
    const Case cases[] = {
        {"InstallEditObjectSlot", [] { home::SetEditObjectFactory(nullptr); }, [] { InstallEditObjectSlot(); }},
        {"InstallIsoEditMode2Slot", [] { home::SetIsoEditMode2Factory(nullptr); }, [] { InstallIsoEditMode2Slot(); }},
        {"InstallHomeFeaturesBindings", [&] { env.DoString("Saved = CS.ThrowDiceLogic; CS.ThrowDiceLogic = nil"); },
         [&] { env.DoString("CS.ThrowDiceLogic = Saved"); }},
        {"GesturePicking.worldPicker", [] { Core::TouchSystem::GesturePicking::SetWorldPicker(nullptr); },
         [] { WorldObjectPicker::Install(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(entry.Wiring().Find(c.name), nullptr);
        EXPECT_TRUE(entry.Wiring().Find(c.name)->set);
        c.undo();
        EXPECT_FALSE(entry.Wiring().Find(c.name)->set);
        c.redo();
        EXPECT_TRUE(entry.Wiring().Find(c.name)->set);
    }
}

}  // namespace
}  // namespace storyworld
