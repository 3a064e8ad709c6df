/*
 * Exercises the arrow's border arithmetic, the arrow with and without a running world, the camera
 * that copies another camera's size, and the range markers. The border cases call the static
 * function with plain numbers; the other tests build their objects through one fixture, which
 * fixes the screen at 1920 x 1080 so that the expected pixel values hold. The world test wires
 * camera, controller and configuration by hand before it starts the world, and reads the Lua
 * manager's calls back from a counter kept in the script.
 */
#include "storyworld/world/navigation_arrow.h"

#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/screen.h"
#include "engine/testing/engine_fixture.h"
#include "engine/transform.h"
#include "services/lua/binding/lua_env.h"
#include "storyworld/world/virtual_world.h"

namespace storyworld {
namespace {

using engine::Vector2;
using engine::Vector3;

TEST(NavigationArrowBorder, LocalPositionsOutsideTheInnerRectangleMoveOntoItsBorder) {
    // Half the screen less the arrow's half width of 64: 960 - 64 = 896 across and 540 - 64 = 476
    // up.
    const float w = 1920 * 0.5f - 64, h = 1080 * 0.5f - 64, scale = 1920.0f / 1080;
    struct Case {
        Vector2 in, out;
    };
    // {2000, 500} leaves through the side: scaled by 896 / 2000 it gives y = 224. {100, 1000}
    // leaves through the top: scaled by 476 / 1000 it gives x = 47.6. {100, 100} is inside and
    // stays as it is.
    for (Case c : {Case{{2000, 500}, {896, 224}}, Case{{0, 5000}, {0, 476}}, Case{{0, -5000}, {0, -476}}, Case{{3000, 0}, {896, 0}},
                   Case{{100, 100}, {100, 100}}, Case{{100, 1000}, {47.6f, 476}}}) {
        SCOPED_TRACE(c.in.x);
        Vector2 p = NavigationArrow::OntoBorder(c.in, w, h, scale);
        EXPECT_NEAR(p.x, c.out.x, 1e-3);
        EXPECT_NEAR(p.y, c.out.y, 1e-3);
    }
}

// Owns the arrow under test and the object it switches on and off; world 100 is the id the world
// test configures.
class ArrowTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Screen::SetResolution(1920, 1080);
        auto* go = engine::GameObject::Create("Arrow");
        arrow = go->AddComponent<NavigationArrow>();
        anim = engine::GameObject::Create("Anim");
        arrow->ArrowAnim = anim;
        arrow->SceneWorldId = 100;
        arrow->SubId = 2;
    }
    void TearDown() override {
        // The handle is shared by the whole process, so a manager left in it would still receive
        // calls in later tests.
        NavigationArrowManagerHandle::Instance().Data.reset();
        EngineTest::TearDown();
    }
    NavigationArrow* arrow = nullptr;
    engine::GameObject* anim = nullptr;
};

// No VirtualWorld is created here, so the arrow has nothing to point at.
TEST_F(ArrowTest, WithoutASwitcherTheArrowHidesAndKeepsItsPlace) {
    // A place away from the origin, so that a reset to zero would fail the test.
    arrow->transform()->SetPosition({5, 6, 0});
    arrow->UpdateArrowState();
    EXPECT_FALSE(anim->activeSelf());
    EXPECT_EQ(arrow->transform()->position(), (Vector3{5, 6, 0}));
}

TEST_F(ArrowTest, AnArrowPointsAtItsWorldsOriginAndTheLuaManagerFollowsTheHud) {
    auto* camGo = engine::GameObject::Create("HomeCamera");
    auto* cam = camGo->AddComponent<engine::Camera>();
    // An orthographic size of 4 shows four units above and below the centre, so an origin 3000
    // units up lies far outside the view.
    cam->orthographicSize = 4;
    auto* controller = camGo->AddComponent<BaseCameraController>();
    controller->homeCamera = cam;
    auto* vw = engine::GameObject::Create("VirtualWorld")->AddComponent<VirtualWorld>();
    VirtualWorldConfig home;
    home.worldId = 100;
    home.worldPosition = {0, 3000, 0};
    vw->_worldConfigs = {home};
    vw->homeCamera = cam;
    vw->_baseCameraController = controller;
    Lua::Env lua;
    // Showing adds 1 and hiding takes 10 away, so the total tells both counts apart: one of each
    // gives 1 - 10 = -9.
    lua.DoString("shown = 0 NavigationArrowManager = {} "
                 "function NavigationArrowManager:ShowNavigationArrow() shown = shown + 1 end "
                 "function NavigationArrowManager:HideNavigationArrow() shown = shown - 10 end");
    // The scripts that set the arrow manager up hand it over themselves.
    InstallNavigationArrowBindings(lua);
    // Clearing Data from Lua must read back as nil, and Init must then find the global table
    // again; the comparison is by identity, so Lua gets its own table back and not a wrapper.
    EXPECT_TRUE(lua.DoString("local h = CS.NavigationArrowManagerHandle.Instance h.Data = nil local was = h.Data "
                             "h:Init() return was == nil and h.Data == NavigationArrowManager")[0].AsBool());
    vw->StartUp();

    arrow->UpdateArrowState();
    EXPECT_TRUE(anim->activeSelf());
    EXPECT_EQ(arrow->targetPos(), (Vector3{0, 3000, 0}));  // SubId 2: the plain origin
    EXPECT_NEAR(arrow->transform()->localPosition().x, 0, 1e-3);
    EXPECT_NEAR(arrow->transform()->localPosition().y, 476, 1e-3);  // straight up, on the border

    vw->ShowUIByLua();  // the HUD hides: arrows shown
    vw->ShowUIByLua();  // and shows again
    EXPECT_EQ(lua.DoString("return shown")[0].AsInteger(), -9);
}

// A camera follows its target's size: at its start whatever the size, then
// each late update only past a ten-thousandth, and not at all while switched off.
TEST_F(ArrowTest, TheFollowingCameraTakesItsTargetsSize) {
    auto* targetObject = engine::GameObject::Create("Target");
    auto* target = targetObject->AddComponent<engine::Camera>();
    target->orthographicSize = 5;
    auto* followerObject = engine::GameObject::Create("Follower");
    auto* own = followerObject->AddComponent<engine::Camera>();
    // Only 0.00005 away from the target, which is under the threshold of a ten-thousandth: an
    // unforced sync would leave it, so reaching 5 proves that Start forces the copy.
    own->orthographicSize = 5.00005f;
    auto* sync = followerObject->AddComponent<SyncCameraAttribute>();
    sync->target = target;
    engine::FrameDriver::RunFrame(0.016f);  // Start forces the copy
    EXPECT_FLOAT_EQ(own->orthographicSize, 5);
    struct Case {
        float target, before, after;
        bool enabled;
    };
    // In turn: a difference of 0.00005 is ignored, one of 0.2 is copied, and one of 1.8 is ignored
    // because syncing is switched off.
    for (const Case c : {Case{5.00005f, 5, 5, true}, Case{5.2f, 5, 5.2f, true}, Case{7, 5.2f, 5.2f, false}}) {
        own->orthographicSize = c.before;
        target->orthographicSize = c.target;
        sync->enableSyncOrthographicSize = c.enabled;
        engine::FrameDriver::RunFrame(0.016f);
        EXPECT_FLOAT_EQ(own->orthographicSize, c.after) << c.target;
    }
    sync->enableSyncOrthographicSize = true;
    // The last case left the sizes at 5.2 and 7; once syncing is enabled again the forced call
    // closes that gap without waiting for a frame.
    sync->SyncOrthographicSize(true);
    EXPECT_FLOAT_EQ(own->orthographicSize, 7);
}

// The world range's markers: four load corners, then four interface corners,
// named in that order; set and read back flat (z 0); short lists change nothing.
TEST_F(ArrowTest, TheRangeMarkersKeepTheCornersTheyAreGiven) {
    auto* go = engine::GameObject::Create("Range");
    auto* range = go->AddComponent<VirtualWorldRangeCom>();
    EXPECT_TRUE(range->GetVertices().empty());
    range->SetVertices({{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}}, {});  // no markers yet: nothing
    range->Init();
    // Markers are children of the range object, so their order can be checked by child index: 0 to
    // 3 load corners, 4 to 7 interface corners.
    ASSERT_EQ(go->transform()->childCount(), 8);
    EXPECT_EQ(go->transform()->GetChild(0)->gameObject()->name(), "verticeGo1");
    EXPECT_EQ(go->transform()->GetChild(7)->gameObject()->name(), "uiVerticeGo4");
    range->SetVertices({{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}}, {{5, 5, 5}, {6, 6, 6}, {7, 7, 7}, {8, 8, 8}});
    auto vertices = range->GetVertices();
    ASSERT_EQ(vertices.size(), 4u);
    EXPECT_FLOAT_EQ(vertices[2].x, 3);
    EXPECT_FLOAT_EQ(vertices[2].z, 0);
    auto ui = range->GetUiVertices();
    ASSERT_EQ(ui.size(), 4u);
    EXPECT_FLOAT_EQ(ui[3].y, 8);
    // One point cannot fill four corners, so both polygons keep the values of the call before.
    range->SetVertices({{9, 9, 9}}, {{9, 9, 9}});  // too short: kept
    EXPECT_FLOAT_EQ(range->GetVertices()[0].x, 1);
    EXPECT_FLOAT_EQ(range->GetUiVertices()[0].x, 5);
}

}  // namespace
}  // namespace storyworld
