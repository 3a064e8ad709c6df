#include "home/scene_world/scene_world_manager_bindings.h"

#include <gtest/gtest.h>

#include "home/scene_world/testing/home_scene_fixture.h"
#include "services/lua/binding/lua_binding.h"

namespace home {
namespace {

using scene_testing::HomeSceneTest;

class SceneWorldManagerLua : public HomeSceneTest {
protected:
    void SetUp() override {
        HomeSceneTest::SetUp();
        InstallSceneWorldManagerBindings(lua);
    }
    Lua::Env lua;
};

TEST_F(SceneWorldManagerLua, TheScriptsStartTheHomeAndKeepHandlesThatOutliveNothing) {
    LoadScene();
    lua.DoString(R"(
        local m = CS.SceneWorldManager.Instance
        m.MainWorldBeginPoint = { 10, 20 }
        m.PureMode = true
        m:SetupWorld(0, 0, 3)
        scene = m:GetCurrentWorld()
        ctrl = m.SceneWorldController
        point = m.MainWorldBeginPoint
    )");
    EXPECT_TRUE(Manager().PureMode);
    EXPECT_EQ(main->DynamicWorld()->WorldData()->CenterPoint(), (float2{10, 20}));
    EXPECT_EQ(controller->CurRoomId(), 3);
    EXPECT_EQ(lua.DoString("return scene.worldId, ctrl.CurRoomId, point[2]")[0].AsInteger(), 2);
    lua.DoString("ctrl:Switch(-1)");
    EXPECT_EQ(controller->CurRoomId(), -1);
    DestroyScene();
    // The scene went: the handles answer nothing and touch nothing.
    auto r = lua.DoString("ctrl:Switch(5); return scene.IsValid, ctrl.CurRoomId, scene.WorldReady");
    EXPECT_FALSE(r[0].AsBool());
    EXPECT_EQ(r[1].AsInteger(), -1);
    EXPECT_FALSE(r[2].AsBool());
    lua.DoString("CS.SceneWorldManager.Instance:ClearInterface()");
    EXPECT_TRUE(lua.DoString("return CS.SceneWorldManager.Instance:GetMainWorld() == nil")[0].AsBool());
}

// A script starts a loaded scene itself: the wake step parks the camera
// controller, Init runs every step, and the world streams from the setting's
// begin point (or the one given).
TEST_F(SceneWorldManagerLua, AScriptWakesInitsAndStepsTheMainWorld) {
    LoadScene();
    ASSERT_EQ(main->ReachedStep(), IsometricSceneBase::InitStep::None);
    main->CameraController->SetEnabled(true);
    lua.DoString("main = CS.SceneWorldManager.Instance:GetMainWorld() main:Awake()");
    EXPECT_FALSE(main->CameraController->enabled());
    lua.DoString("main:Init(1, 0, true) main:Update()");
    EXPECT_EQ(main->ReachedStep(), IsometricSceneBase::InitStep::Done);
    ASSERT_NE(main->DynamicWorld(), nullptr);
    ASSERT_NE(main->DynamicWorld()->WorldData(), nullptr);
    EXPECT_EQ(main->DynamicWorld()->WorldData()->CenterPoint(), main->GetBeginPoint(std::nullopt));
    EXPECT_NE(main->GetBeginPoint(std::nullopt), (float2{})) << "the sample setting has a begin point";
    main->Dispose();
    lua.DoString("main:Init(1, 0, true, { 3, 4 })");
    EXPECT_EQ(main->DynamicWorld()->WorldData()->CenterPoint(), (float2{3, 4}));
    EXPECT_THROW(lua.DoString("main:Init(1, 0, true, { 3 })"), Lua::LuaException);
}

TEST_F(SceneWorldManagerLua, TheClickFlagsWaitForTheClickRouter) {
    LoadScene();
    lua.DoString("main = CS.SceneWorldManager.Instance:GetMainWorld()");
    lua.DoString("main:SetForbiddenClick(true) main:DebugForceForbiddenZoneUnlock(true)");
    EXPECT_FALSE(main->ForbiddenClick()) << "before InitSubSystem";
    EXPECT_FALSE(main->ForceForbiddenZoneUnlock()) << "before InitSubSystem";
    Manager().SetupWorld(kUser, 0, -1);
    // The main world's start adds its click router; the flags reach it.
    FuncObjClickManager* router = main->ClickRouter();
    ASSERT_NE(router, nullptr);
    EXPECT_EQ(main->gameObject()->GetComponent<FuncObjClickManager>(), router);
    EXPECT_FALSE(router->ForbiddenClick());
    lua.DoString("main:SetForbiddenClick(true) main:DebugForceForbiddenZoneUnlock(true)");
    EXPECT_TRUE(main->ForbiddenClick());
    EXPECT_TRUE(router->ForbiddenClick());
    EXPECT_TRUE(router->DebugForceForbiddenZoneUnlock());
    EXPECT_TRUE(main->ForceForbiddenZoneUnlock()) << "outside debug mode too";
    lua.DoString("main:DebugForceForbiddenZoneUnlock(false) main:SetForbiddenClick(false)");
    EXPECT_FALSE(main->ForceForbiddenZoneUnlock());
    EXPECT_FALSE(router->DebugForceForbiddenZoneUnlock());
    EXPECT_FALSE(router->ForbiddenClick());
}

}  // namespace
}  // namespace home
