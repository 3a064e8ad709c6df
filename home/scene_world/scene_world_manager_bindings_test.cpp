/*
 * Drives the manager's bindings from real Lua snippets and checks the effect on the C++ objects
 * behind them. The fixture installs the bindings into an environment of its own, and most tests
 * then load a scene and let a script start it. Values pass between snippets as Lua globals, so the
 * order of the DoString calls matters. The repair test runs on recorded building data and a small
 * layout built in memory, without loading a scene.
 */
#include "home/scene_world/scene_world_manager_bindings.h"

#include <gtest/gtest.h>

#include "home/scene_world/scene_world_manager.h"
#include "home/format/home_file_writer.h"
#include "home/tables/building_summary_initial_manager.h"
#include "home/scene_world/testing/home_scene_fixture.h"
#include "home/world_data/testing/recording_owned_build_data_manager.h"
#include "services/lua/binding/lua_binding.h"

namespace home {
namespace {

using scene_testing::HomeSceneTest;

// Adds a Lua environment with the bindings installed to the home scene fixture.
class SceneWorldManagerLua : public HomeSceneTest {
protected:
    void SetUp() override {
        // The base part is set up first, so the scene fixture is in place before the bindings go
        // in.
        HomeSceneTest::SetUp();
        InstallSceneWorldManagerBindings(lua);
    }
    // Being a member of the derived class, it is destroyed before the base fixture's members, so
    // handles still held by Lua globals go first.
    Lua::Env lua;
};

// Starts the home from a script, then destroys the scene while the script still holds its handles.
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
    // The point was assigned before SetupWorld, and the main world is centred on it although the
    // script went straight to room 3.
    EXPECT_EQ(main->DynamicWorld()->WorldData()->CenterPoint(), (float2{10, 20}));
    EXPECT_EQ(controller->CurRoomId(), 3);
    // Index 0 is scene.worldId: with a room shown, the current world is the room world, number 2.
    EXPECT_EQ(lua.DoString("return scene.worldId, ctrl.CurRoomId, point[2]")[0].AsInteger(), 2);
    lua.DoString("ctrl:Switch(-1)");
    EXPECT_EQ(controller->CurRoomId(), -1);
    // The Lua globals scene and ctrl stay set, so the next snippet works through handles whose
    // objects are gone.
    DestroyScene();
    // The scene went: the handles answer nothing and touch nothing.
    auto r = lua.DoString("ctrl:Switch(5); return scene.IsValid, ctrl.CurRoomId, scene.WorldReady");
    EXPECT_FALSE(r[0].AsBool());
    EXPECT_EQ(r[1].AsInteger(), -1);
    EXPECT_FALSE(r[2].AsBool());
    // Drops the controller first, so that GetMainWorld has none to ask and gives nil instead of a
    // handle.
    lua.DoString("CS.SceneWorldManager.Instance:ClearInterface()");
    EXPECT_TRUE(lua.DoString("return CS.SceneWorldManager.Instance:GetMainWorld() == nil")[0].AsBool());
}

// A script starts a loaded scene itself: the wake step parks the camera
// controller, Init runs every step, and the world streams from the setting's
// begin point (or the one given).
TEST_F(SceneWorldManagerLua, AScriptWakesInitsAndStepsTheMainWorld) {
    LoadScene();
    // Loading alone runs no init step, so the progress seen below comes from the script's calls.
    ASSERT_EQ(main->ReachedStep(), IsometricSceneBase::InitStep::None);
    // Switched on beforehand, so that finding it off afterwards proves that Awake did it.
    main->CameraController->SetEnabled(true);
    lua.DoString("main = CS.SceneWorldManager.Instance:GetMainWorld() main:Awake()");
    EXPECT_FALSE(main->CameraController->enabled());
    lua.DoString("main:Init(1, 0, true) main:Update()");
    EXPECT_EQ(main->ReachedStep(), IsometricSceneBase::InitStep::Done);
    ASSERT_NE(main->DynamicWorld(), nullptr);
    ASSERT_NE(main->DynamicWorld()->WorldData(), nullptr);
    EXPECT_EQ(main->DynamicWorld()->WorldData()->CenterPoint(), main->GetBeginPoint(std::nullopt));
    // Without this the comparison above could pass with both sides at zero.
    EXPECT_NE(main->GetBeginPoint(std::nullopt), (float2{})) << "the sample setting has a begin point";
    // Disposed between the two starts, so the second Init begins anew and takes the given point.
    main->Dispose();
    lua.DoString("main:Init(1, 0, true, { 3, 4 })");
    EXPECT_EQ(main->DynamicWorld()->WorldData()->CenterPoint(), (float2{3, 4}));
    // One coordinate is an error and does not fall back to the setting's point.
    EXPECT_THROW(lua.DoString("main:Init(1, 0, true, { 3 })"), Lua::LuaException);
}

// The guide repair answers the script's callback with its three lists, or
// with nil and why when the script side fails.
TEST_F(SceneWorldManagerLua, AScriptRepairsTheOldGuideBuildings) {
    // The manager gets a plain pointer to this local, which is why the test resets it at the end.
    world_testing::RecordingOwnedBuildDataManager data;
    // Two instances of one config and one of another, all with room id -1.
    for (uint32_t config : {1100100001u, 1100100001u, 1100300001u}) {
        BuildObjectDetailStruct d;
        d.objectConfigId = config;
        d.roomId = -1;
        data.Put(d);
    }
    Manager().ownedBuildData = &data;
    // Worked out directly in C++, so the test checks that the binding passes the lists on and does
    // not fix their contents.
    const FixOldGuideBuildingResult expected =
        SceneWorldManager::FixOldGuideBuilding(data, *Manager().GetBuildingSummaryInitialManager());
    // If all three lists were empty, the size checks below would pass without proving anything.
    ASSERT_FALSE(expected.delInsIDs.empty() && expected.removeToWarehouseInsIDs.empty() && expected.addDetails.empty());
    lua.DoString(R"(
        CS.SceneWorldManager.Instance:FixOldGuideBuildingDataAsync(function(r, err) fixed, why = r, err end)
    )");
    // Read right after the call: the callback has already filled the globals by the time DoString
    // returns.
    EXPECT_EQ(lua.DoString("return #fixed.delInsIDs")[0].AsInteger(), static_cast<int64_t>(expected.delInsIDs.size()));
    EXPECT_EQ(lua.DoString("return #fixed.removeToWarehouseInsIDs")[0].AsInteger(),
              static_cast<int64_t>(expected.removeToWarehouseInsIDs.size()));
    ASSERT_EQ(lua.DoString("return #fixed.addDetails")[0].AsInteger(), static_cast<int64_t>(expected.addDetails.size()));
    if (!expected.addDetails.empty()) {
        EXPECT_EQ(lua.DoString("return fixed.addDetails[1].objectConfigId")[0].AsInteger(),
                  static_cast<int64_t>(expected.addDetails[0].objectConfigId));
    }
    if (!expected.removeToWarehouseInsIDs.empty()) {
        EXPECT_EQ(lua.DoString("return fixed.removeToWarehouseInsIDs[1]")[0].AsInteger(),
                  static_cast<int64_t>(expected.removeToWarehouseInsIDs[0]));
    }

    // The layout itself, row by row: two rows under one id, the later found by id.
    EXPECT_TRUE(lua.DoString("return CS.SceneWorldManager.Instance.buildingSummaryInitialManager ~= nil")[0].AsBool());
    BuildingSummaryRow a, b;
    // Both rows share id 4, so a lookup by id has to choose; GetDataByID gives the second one,
    // with MaxY 9, while positions still reach each row.
    a.Id = b.Id = 4;
    a.ObjectConfigId = 1100100001;
    b.ObjectConfigId = 1100300001;
    b.MaxY = 9;
    BuildingSummaryInitialManager layout;
    layout.Load(HomeFileWriter::BuildingSummary({a, b}));
    lua.Global().Set(std::string("L"), &layout);
    EXPECT_EQ(lua.DoString("return L:DataCount()")[0].AsInteger(), 2);
    EXPECT_EQ(lua.DoString("return L:GetData(0).ObjectConfigId")[0].AsInteger(), 1100100001);
    EXPECT_EQ(lua.DoString("return L:GetDataByID(4).ObjectConfigId")[0].AsInteger(), 1100300001);
    EXPECT_EQ(lua.DoString("return L:GetDataByID(4).MaxY")[0].AsInteger(), 9);
    // Position -1 is stopped by the binding's range check, position 2 lies just past the two rows,
    // and no row has id 5.
    EXPECT_TRUE(lua.DoString("return L:GetData(-1) == nil and L:GetData(2) == nil and L:GetDataByID(5) == nil")[0].AsBool());
    // The global points at a local of this test, so it is cleared before that local goes out of
    // scope.
    lua.DoString("L = nil");

    // Makes the named call fail, so the repair faults and the callback gets nil and a message.
    data.failing = "GetBuildAllDataByWarehouse";
    lua.DoString("CS.SceneWorldManager.Instance:FixOldGuideBuildingDataAsync(function(r, err) fixed, why = r, err end)");
    EXPECT_TRUE(lua.DoString("return fixed == nil and why ~= nil")[0].AsBool());
    Manager().ownedBuildData = nullptr;
}

// Flags set before the world has started are dropped, not remembered: the router starts with its
// flag off, and the script has to set them again.
TEST_F(SceneWorldManagerLua, TheClickFlagsWaitForTheClickRouter) {
    LoadScene();
    lua.DoString("main = CS.SceneWorldManager.Instance:GetMainWorld()");
    lua.DoString("main:SetForbiddenClick(true) main:DebugForceForbiddenZoneUnlock(true)");
    EXPECT_FALSE(main->ForbiddenClick()) << "before InitSubSystem";
    EXPECT_FALSE(main->ForceForbiddenZoneUnlock()) << "before InitSubSystem";
    // Room id -1 starts the home in the main world, whose start adds the router.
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
    // Switching both off again shows that the calls pass the value on and do not merely set the
    // flags.
    lua.DoString("main:DebugForceForbiddenZoneUnlock(false) main:SetForbiddenClick(false)");
    EXPECT_FALSE(main->ForceForbiddenZoneUnlock());
    EXPECT_FALSE(router->DebugForceForbiddenZoneUnlock());
    EXPECT_FALSE(router->ForbiddenClick());
}

}  // namespace
}  // namespace home
