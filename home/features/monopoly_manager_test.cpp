/*
 * Drives the board-game room from end to end: test pieces stream into a room adapter, its managers
 * index them, and the MonopolyManager singleton answers lookups and completes queued waits. A wait
 * is asked for first, the pieces arrive next, and the callback runs inside Update. Taps enter
 * through the adapter and come out as events or as calls into Lua. The singleton outlives a single
 * test, so the fixture attaches a fresh room before each one and disposes of the manager
 * afterwards.
 */
#include "home/features/monopoly_manager.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/layer_mask.h"
#include "engine/physics.h"
#include "engine/ui_graphics.h"
#include "engine/log_console.h"
#include "engine/testing/engine_fixture.h"
#include "home/features/func_data_adapter_base.h"
#include "home/features/feature_utils_bindings.h"
#include "home/features/testing/recording_feature_host.h"
#include "services/lua/binding/lua_binding.h"

namespace home {
namespace {
namespace monopoly_manager_test {

// Plain integer arithmetic: 1234 / 100 + 10000 gives room 10012 and the remainder 34 is the
// square; 37 / 10 + 1 gives group 4 and the remainder 7 is the slot.
TEST(MonopolyIndexes, RoomsSlotsAndGroupsFromTheFunctionId) {
    EXPECT_EQ(MonopolyGridManager::GetRoomId(1234), 10012);
    EXPECT_EQ(MonopolyGridManager::GetGridIndex(1234), 34);
    EXPECT_EQ(MonopolyBuildManager::GetGroup(37), 4);
    EXPECT_EQ(MonopolyBuildManager::GetSlot(37), 7);
}

class BoardRoom : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        MonopolyManager::Instance().SetRoom(&room);
    }
    void TearDown() override {
        // The manager was handed a pointer to the room, so it lets go before the objects are
        // cleared and the engine is torn down.
        MonopolyManager::Instance().Dispose();
        objects.clear();
        EngineTest::TearDown();
    }
    // Streams one piece into the room; in these tests kind 10 is a square, 11 a building and 12 a
    // single thing. The returned reference stays valid while the vector grows, because each object
    // sits behind its own unique_ptr.
    testing::TestInstanceObject& Piece(int32_t kind, int32_t funcId, bool loaded = true) {
        objects.push_back(std::make_unique<testing::TestInstanceObject>(FuncUnpackData{5, kind, funcId}));
        auto& o = *objects.back();
        o.StreamIn(room);
        if (loaded) {
            engines.push_back(engine::GameObject::Create("piece"));
            o.Load(engines.back());
        }
        return o;
    }
    // Declared first, so it is built before the adapter and the objects and is destroyed after
    // them.
    testing::RecordingFeatureHost host;
    ExtendManagerFuncDataAdapter room;
    std::vector<std::unique_ptr<testing::TestInstanceObject>> objects;
    std::vector<engine::GameObject*> engines;
};

TEST_F(BoardRoom, TheBoardWaitCallsBackTheFrameAfterTheFortiethSquare) {
    int calls = 0;
    size_t squares = 0;
    MonopolyManager::Instance().QuestGrids(10012, [&](engine::Transform*, const MonopolyGridManager::Squares& s) {
        ++calls, squares = s.size();
    });
    // Function ids 1200 to 1238 fill squares 0 to 38 of room 10012, one short of the 40 the board
    // needs.
    for (int i = 0; i < 39; ++i) Piece(10, 1200 + i);
    MonopolyManager::Instance().Update();
    EXPECT_EQ(calls, 0);
    Piece(10, 1239);
    // The fortieth square alone completes nothing; the wait is checked in the next Update.
    EXPECT_EQ(calls, 0);
    MonopolyManager::Instance().Update();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(squares, 40u);
    MonopolyManager::Instance().Update();
    EXPECT_EQ(calls, 1);
    // A square tap carries its index.
    testing::EventRecorder events({MonopolyGird::kMPGridClick});
    // The object at position 34 was made with function id 1234, whose square index is 34.
    room.OnClick(*objects[34]);
    ASSERT_EQ(events.events.size(), 1u);
    EXPECT_EQ(std::any_cast<int32_t>(events.data[0][0]), 34);
}

TEST_F(BoardRoom, LeavingTheRoomEndsEveryWaitWithoutACallBack) {
    int calls = 0;
    MonopolyManager::Instance().QuestFundBox([&] { ++calls; });
    MonopolyManager::Instance().QuestBuildRoom(4, [&] { ++calls; });
    for (int i = 0; i < 3; ++i) MonopolyManager::Instance().Update();
    EXPECT_EQ(MonopolyManager::Instance().PendingWaits(), 2u);
    MonopolyManager::Instance().SetRoom(nullptr);
    // This piece would have completed the fund box wait, but leaving the room already dropped it.
    Piece(12, 1);
    MonopolyManager::Instance().Update();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(MonopolyManager::Instance().PendingWaits(), 0u);
}

TEST_F(BoardRoom, AGroupWaitsForFiveLoadedBuildings) {
    int calls = 0;
    MonopolyManager::Instance().QuestBuildRoom(4, [&] { ++calls; });
    // Function ids 30 to 33 are slots 0 to 3 of group 4, since 30 / 10 + 1 is 4.
    for (int slot = 0; slot < 4; ++slot) Piece(11, 30 + slot);
    // Slot 4 is streamed in but not loaded: all five buildings are present, and the wait must
    // still hold back.
    testing::TestInstanceObject& last = Piece(11, 34, false);
    MonopolyManager::Instance().Update();
    EXPECT_EQ(calls, 0);  // the fifth is not loaded yet
    engines.push_back(engine::GameObject::Create("piece"));
    last.Load(engines.back());
    MonopolyManager::Instance().Update();
    EXPECT_EQ(calls, 1);
}

TEST_F(BoardRoom, ASingleThingTapReachesTheScriptsBridge) {
    Lua::Env env;
    // The table is defined before BindBridge runs. SingleThingClicked takes self because it is
    // called as a method, and each tap appends its function id.
    env.DoString("clicked = {} MonopolyBridge = { SingleThingClicked = function(self, id) clicked[#clicked + 1] = id end }");
    ASSERT_TRUE(MonopolyManager::Instance().BindBridge(env));
    testing::TestInstanceObject& fund = Piece(12, 1);
    room.OnClick(fund);
    EXPECT_EQ(env.DoString("return clicked[1]").at(0).AsInteger(), 1);
    EXPECT_EQ(MonopolyManager::Instance().GetFundBox()->FunctionId(), 1);
    EXPECT_EQ(MonopolyManager::Instance().GetCatchCash(), nullptr);
}

// Items of the "SubWorld" layer take the tap; a 3D one wins over a 2D one.
TEST_F(BoardRoom, TheCustomTapPicksSubWorldItems) {
    // Gives the name to layer 21, the layer both colliders are put on; moving them to layer 0
    // later takes them out of the tap's reach.
    engine::LayerMask::SetLayerName(21, "SubWorld");
    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    engine::GameObject* flat = engine::GameObject::Create("flat");
    flat->SetLayer(21);
    flat->AddComponent<engine::BoxCollider2D>()->size = {1000, 1000};
    testing::EventRecorder events({ExtendManagerFuncDataAdapter::kMPCustomClick});
    EXPECT_TRUE(room.OnCustomClick({0, 0, 0}));
    engine::GameObject* box = engine::GameObject::Create("box");
    box->SetLayer(21);
    box->AddComponent<engine::BoxCollider>()->size = {1000, 1000, 1000};
    // Both colliders are now under the tap, so the second event shows which one wins.
    EXPECT_TRUE(room.OnCustomClick({0, 0, 0}));
    ASSERT_EQ(events.events.size(), 2u);
    EXPECT_EQ(std::any_cast<engine::GameObject*>(events.data[0][0]), flat);
    EXPECT_EQ(std::any_cast<engine::GameObject*>(events.data[1][0]), box);
    flat->SetLayer(0);
    box->SetLayer(0);
    EXPECT_FALSE(room.OnCustomClick({0, 0, 0}));  // nothing on the layer
}

// The scripts wait for the board through the bindings and get the room's
// root and its squares by index; leaving the room drops a wait that never
// completed.
TEST_F(BoardRoom, ScriptWaitsResumeFromTheFrameStep) {
    engine::GameObject* root = engine::GameObject::Create("Room");
    MonopolyManager::Instance().SetRoom(&room, root->transform());
    Lua::Env env;
    InstallFeatureUtilsBindings(env);
    // The squares table starts at key 0, which Lua's length operator doesn't count, so the script
    // counts with pairs. The result joins root presence, the count and the ids of the first and
    // last square. The second callback raises an error on purpose.
    env.DoString(R"(
        got = nil
        CS.MonopolyManager.QuestGrids(10000, function(root, grids)
            local n = 0
            for _ in pairs(grids) do n = n + 1 end
            got = tostring(root ~= nil) .. ":" .. n .. ":" .. grids[0].functionId .. ":" .. grids[39].functionId
        end)
        CS.MonopolyManager.QuestFundBox(function() error("boom") end))");
    for (int i = 0; i < 40; ++i) Piece(10, i);
    Piece(12, 1);
    engine::ScopedLogCapture logs;
    MonopolyManager::Instance().Update();
    EXPECT_EQ(env.DoString("return got").at(0).AsString(), "true:40:0:39");
    // The failing callback is logged under its function's name and doesn't escape Update, and its
    // wait still counts as finished.
    EXPECT_TRUE(logs.Contains("MonopolyManager.QuestFundBox"));
    EXPECT_EQ(MonopolyManager::Instance().PendingWaits(), 0u);
    env.DoString("CS.MonopolyManager.QuestCatchCash(function() got = 'cash' end)");
    MonopolyManager::Instance().Dispose();
    // The cash wait was dropped by Dispose, so this piece and the next frame leave the script's
    // result as it was.
    Piece(12, 2);
    MonopolyManager::Instance().Update();
    EXPECT_EQ(env.DoString("return got").at(0).AsString(), "true:40:0:39");
    engine::Object::DestroyImmediate(root);
}

// The manager's lookups from the scripts, on the instance: the room's root,
// its squares, a group's buildings and the two single things, each nil when
// absent; the fund box hides through its own SetVisible.
TEST_F(BoardRoom, TheScriptsLookUpTheBoardOnTheInstance) {
    engine::GameObject* root = engine::GameObject::Create("Room");
    Lua::Env env;
    InstallFeatureUtilsBindings(env);
    auto eval = [&env](const std::string& expr) { return env.DoString("return tostring(" + expr + ")").at(0).AsString(); };
    EXPECT_EQ(eval("CS.MonopolyManager.Instance:GetRoot()"), "nil");  // the room came without a root
    MonopolyManager::Instance().SetRoom(&room, root->transform());
    // Ids 105 and 107 put squares 5 and 7 into room 10001; index 6 is left out so a gap can be
    // looked up.
    Piece(10, 105);
    Piece(10, 107);
    for (int slot = 0; slot < 5; ++slot) Piece(11, 30 + slot);
    testing::TestInstanceObject& fund = Piece(12, 1);
    const struct {
        const char* expr;
        const char* value;
    } cases[] = {
        {"CS.MonopolyManager.Instance:GetRoot() ~= nil", "true"},
        {"CS.MonopolyManager.Instance:GetGrids(10001)[7].functionId", "107"},
        {"CS.MonopolyManager.Instance:GetGrids(10001)[6]", "nil"},
        {"CS.MonopolyManager.Instance:GetGrids(10002)", "nil"},
        {"CS.MonopolyManager.Instance:GetBuildRoom(4)[2].functionId", "32"},
        {"CS.MonopolyManager.Instance:GetBuildRoom(5)", "nil"},
        {"CS.MonopolyManager.Instance:GetFundBox().functionId", "1"},
        {"CS.MonopolyManager.Instance:GetCatchCash()", "nil"},
        {"CS.MonopolyManager.Instance:GetFundBox().gameObject ~= nil", "true"},
    };
    for (const auto& c : cases) EXPECT_EQ(eval(c.expr), c.value) << c.expr;
    env.DoString("CS.MonopolyManager.Instance:GetFundBox():SetVisible(false)");
    EXPECT_FALSE(fund.Instance()->activeSelf());
    // After leaving, the lookups give nil even though the test still keeps the pieces.
    MonopolyManager::Instance().SetRoom(nullptr);
    EXPECT_EQ(eval("CS.MonopolyManager.Instance:GetRoot()"), "nil");
    EXPECT_EQ(eval("CS.MonopolyManager.Instance:GetFundBox()"), "nil");
    engine::Object::DestroyImmediate(root);
}

// A world position through the main camera onto a user-interface rectangle:
// no camera or no rectangle gives zero.
TEST_F(BoardRoom, WorldPointsOntoARectangleThroughTheMainCamera) {
    engine::GameObject* panel = engine::GameObject::Create("Panel");
    auto* rect = panel->AddComponent<engine::RectTransform>();
    // The offset makes the local point differ from the screen point: a screen point of (400, 300)
    // would give (300, 250). The z of 3 marks the rectangle's plane.
    panel->transform()->SetLocalPosition({100, 50, 3});
    EXPECT_FLOAT_EQ(MonopolyManager::ScreenPointToLocalPointInRectangle(rect, {1, 1, 0}).x, 0);  // no main camera
    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    engine::Camera* camera = cam->AddComponent<engine::Camera>();
    // The second point has x and y of different size and opposite sign, so a swapped or negated
    // axis would show.
    for (const engine::Vector3 world : {engine::Vector3{0, 0, 0}, engine::Vector3{2, -1, 0}}) {
        const engine::Vector3 screen = camera->WorldToScreenPoint(world);
        const engine::Vector2 local = MonopolyManager::ScreenPointToLocalPointInRectangle(rect, world);
        EXPECT_FLOAT_EQ(local.x, screen.x - 100);
        EXPECT_FLOAT_EQ(local.y, screen.y - 50);
        const engine::Vector3 onPlane = MonopolyManager::ScreenPointToWorldPointInRectangle(rect, world);
        EXPECT_FLOAT_EQ(onPlane.x, screen.x);
        EXPECT_FLOAT_EQ(onPlane.z, 3);
    }
    EXPECT_FLOAT_EQ(MonopolyManager::ScreenPointToWorldPointInRectangle(nullptr, {2, -1, 0}).x, 0);
    Lua::Env env;
    InstallFeatureUtilsBindings(env);
    // Even with no rectangle the scripts get tables: two numbers for the local point and three for
    // the world point, 2 + 3 = 5.
    EXPECT_EQ(env.DoString("local p = CS.MonopolyManager.ScreenPointToLocalPointInRectangle(nil, 2, -1, 0) "
                           "local w = CS.MonopolyManager.ScreenPointToWorldPointInRectangle(nil, 2, -1, 0) "
                           "return #p + #w")
                  .at(0)
                  .AsInteger(),
              5);
    engine::Object::DestroyImmediate(cam);
    engine::Object::DestroyImmediate(panel);
}

}  // namespace monopoly_manager_test
}  // namespace
}  // namespace home
