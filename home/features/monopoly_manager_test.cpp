#include "home/features/monopoly_manager.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/layer_mask.h"
#include "engine/physics.h"
#include "engine/log_console.h"
#include "engine/testing/engine_fixture.h"
#include "home/features/func_data_adapter_base.h"
#include "home/features/feature_utils_bindings.h"
#include "home/features/testing/recording_feature_host.h"
#include "services/lua/binding/lua_binding.h"

namespace home {
namespace {
namespace monopoly_manager_test {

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
        MonopolyManager::Instance().Dispose();
        objects.clear();
        EngineTest::TearDown();
    }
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
    testing::RecordingFeatureHost host;
    ExtendManagerFuncDataAdapter room;
    std::vector<std::unique_ptr<testing::TestInstanceObject>> objects;
    std::vector<engine::GameObject*> engines;
};

TEST_F(BoardRoom, TheBoardWaitCallsBackTheFrameAfterTheFortiethSquare) {
    int calls = 0;
    size_t squares = 0;
    MonopolyManager::Instance().QuestGrids(10012, [&](const MonopolyGridManager::Squares& s) { ++calls, squares = s.size(); });
    for (int i = 0; i < 39; ++i) Piece(10, 1200 + i);
    MonopolyManager::Instance().Update();
    EXPECT_EQ(calls, 0);
    Piece(10, 1239);
    EXPECT_EQ(calls, 0);
    MonopolyManager::Instance().Update();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(squares, 40u);
    MonopolyManager::Instance().Update();
    EXPECT_EQ(calls, 1);
    // A square tap carries its index.
    testing::EventRecorder events({MonopolyGird::kMPGridClick});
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
    Piece(12, 1);
    MonopolyManager::Instance().Update();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(MonopolyManager::Instance().PendingWaits(), 0u);
}

TEST_F(BoardRoom, AGroupWaitsForFiveLoadedBuildings) {
    int calls = 0;
    MonopolyManager::Instance().QuestBuildRoom(4, [&] { ++calls; });
    for (int slot = 0; slot < 4; ++slot) Piece(11, 30 + slot);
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
    EXPECT_TRUE(room.OnCustomClick({0, 0, 0}));
    ASSERT_EQ(events.events.size(), 2u);
    EXPECT_EQ(std::any_cast<engine::GameObject*>(events.data[0][0]), flat);
    EXPECT_EQ(std::any_cast<engine::GameObject*>(events.data[1][0]), box);
    flat->SetLayer(0);
    box->SetLayer(0);
    EXPECT_FALSE(room.OnCustomClick({0, 0, 0}));  // nothing on the layer
}

// The scripts wait for the board through the bindings; leaving the room
// drops a wait that never completed.
TEST_F(BoardRoom, ScriptWaitsResumeFromTheFrameStep) {
    Lua::Env env;
    InstallFeatureUtilsBindings(env);
    env.DoString(R"(
        got = nil
        CS.MonopolyManager.QuestGrids(10000, function(ids) got = #ids .. ":" .. ids[1] .. ":" .. ids[40] end)
        CS.MonopolyManager.QuestFundBox(function() error("boom") end))");
    for (int i = 0; i < 40; ++i) Piece(10, i);
    Piece(12, 1);
    engine::ScopedLogCapture logs;
    MonopolyManager::Instance().Update();
    EXPECT_EQ(env.DoString("return got").at(0).AsString(), "40:0:39");
    EXPECT_TRUE(logs.Contains("MonopolyManager.QuestFundBox"));
    EXPECT_EQ(MonopolyManager::Instance().PendingWaits(), 0u);
    env.DoString("CS.MonopolyManager.QuestCatchCash(function() got = 'cash' end)");
    MonopolyManager::Instance().Dispose();
    Piece(12, 2);
    MonopolyManager::Instance().Update();
    EXPECT_EQ(env.DoString("return got").at(0).AsString(), "40:0:39");
}

}  // namespace monopoly_manager_test
}  // namespace
}  // namespace home
