/*
 * Runs small Lua chunks against a started scene world and checks what the scene world operator
 * answers through its script binding. The fixture installs the bindings into its own Lua
 * environment and keeps the current operator in the script global op, which the tests then call
 * with text built in C++. Results come back through Eval as a bool or a 64-bit integer, while side
 * effects are read in C++ from the remote block handle, the zone states and the log. The world
 * must be started before op is filled, and op is emptied before the world goes.
 */
#include "home/scene_world/scene_world_operator_bindings.h"

#include <gtest/gtest.h>

#include "home/remote/remote_block_data_handle.h"
#include "home/remote/remote_block_manager.h"
#include "home/scene_world/new_home_system_data_manager.h"
#include "home/scene_world/testing/scene_world_fixture.h"
#include "home/world_data/dynamic_world_data.h"
#include "runtime/platform/sys_config.h"

namespace home {
namespace {
namespace scene_world_operator_bindings_test {

class OperatorBindings : public scene_testing::SceneWorldTest {
protected:
    void SetUp() override {
        SceneWorldTest::SetUp();
        Start();
        NewHomeSystemDataManager::InstallBindings(env);
        // The lambda reads scene anew at each call, so scripts get no operator once the fixture
        // holds no world.
        InstallSceneWorldOperatorBindings(env, [this] { return scene ? scene->Operator() : nullptr; });
        env.DoString("op = CS.SceneWorldOperator.Current");
    }
    template <class T>
    T Eval(const std::string& expression) {
        // Only the first returned value counts. Every T other than bool is read as an integer, so
        // strings and fractions can't be fetched this way.
        const Lua::LuaValue v = env.DoString("return " + expression).at(0);
        if constexpr (std::is_same_v<T, bool>)
            return v.AsBool();
        else
            return v.AsInteger();
    }
    void TearDown() override {
        // Drops the script's hold on the operator before the base class tears the world down; env
        // is a member and outlives this call.
        env.DoString("op = nil");
        SceneWorldTest::TearDown();
    }
    Lua::Env env;
};

TEST_F(OperatorBindings, BadInputGetsAPlainAnswer) {
    EXPECT_EQ(Eval<int64_t>("CS.EditError.PurchaseExtension"), 3);
    EXPECT_EQ(Eval<int64_t>("op:CheckValidityOfEditing4Terrain(-5, 999, false)"), 1);
    // Five arguments ask about a box: min x, min y, max x, max y and the water flag. Here min x
    // 1000000 is past max x 9.
    EXPECT_EQ(Eval<int64_t>("op:CheckValidityOfEditing4Terrain(1000000, 3, 9, 4, true)"), 1);
    EXPECT_FALSE(Eval<bool>("op:HasInstanceObject(2, 12345)"));
    EXPECT_FALSE(Eval<bool>("op:HasInstanceObject(9, 12345)"));  // no such block type
    EXPECT_EQ(Eval<int64_t>("#op:QueryArea(2, 30, 30, 2, 2)"), 0);
    EXPECT_EQ(Eval<int64_t>("#op:QueryForbiddenZone(30, 30, 2, 2)"), 0);
    EXPECT_EQ(Eval<int64_t>("#op:QueryTerrainSurfaceType(30, 30, 2, 2)"), 0);
    EXPECT_EQ(Eval<int64_t>("#op:LookUpForItem(5, 5, 1, 1)"), 0);
    EXPECT_TRUE(Eval<bool>("op:QueryPoint(2, 500, 500) == nil"));
    EXPECT_EQ(Eval<int64_t>("#op:QueryPoint(2, 18, 18)"), 1);
    EXPECT_EQ(Eval<int64_t>("op:IsoQtSelect(2, 1.0e9, -1.0e9)"), 0);
    EXPECT_FALSE(Eval<bool>("op:ChangeForbiddenZoneState(0, 0, 99, false)"));  // no such state
    // The id leaves Lua as a signed integer and returns as decimal text. Finding it again shows
    // that no digit of the 64-bit id is lost on the way.
    const int64_t shown = Eval<int64_t>("op:QueryPoint(2, 18, 18)[1]");
    EXPECT_TRUE(Eval<bool>("op:HasInstanceObject(2, " + std::to_string(shown) + ")"));
}

// The server's acknowledgement in both forms ends a sub-block's upload at
// its version only; an empty batch ends with the records the script hands.
TEST_F(OperatorBindings, ScriptsFinishUploadsAndEmptyBatches) {
    auto* dynamic = dynamic_cast<DynamicWorldData*>(&Data());
    ASSERT_NE(dynamic, nullptr);
    RemoteBlockDataHandle* h = dynamic->RemoteBlockManager()->GetBlockData(BlockAt({24, 24}));
    ASSERT_NE(h, nullptr);
    constexpr ObjectBlockType kTerrain = ObjectBlockType::Terrain;
    auto record = std::make_unique<PersistentData>();
    // The last argument is the version that an acknowledgement must name: 1 leaves the upload
    // waiting, 2 ends it.
    record->Init(1, kTerrain, BlockAt({24, 24}), 2);
    h->SetData(std::move(record));
    const std::string pid = std::to_string(h->GetPersistentBlockId(kTerrain));
    // A sub-block sent and waiting for its acknowledgement.
    auto upload = [&] {
        h->SetSyncBytes(kTerrain, {1, 2, 3}, 0);
        h->StartSyncRequest(kTerrain, 0);
    };
    upload();
    env.DoString("op:SetBlockSyncFinishState({ BlockId = " + pid + ", Version = 1 })");  // another version
    EXPECT_EQ(h->GetSyncDataState(kTerrain), SyncDataState::Waiting);
    upload();
    env.DoString("op:SetBlockSyncFinishState({ BlockId = " + pid + ", Version = 2 })");
    EXPECT_EQ(h->GetSyncDataState(kTerrain), SyncDataState::Finish);
    // Starts over from Waiting. Otherwise the state would still be Finish from the acknowledgement
    // before, and the failed one below would prove nothing.
    upload();
    env.DoString("op:SetBlockSyncFinishState(" + pid + ", 2, false)");
    EXPECT_EQ(h->GetSyncDataState(kTerrain), SyncDataState::Waiting);
    upload();
    env.DoString("op:SetBlockSyncFinishState(" + pid + ", 2, true)");
    EXPECT_EQ(h->GetSyncDataState(kTerrain), SyncDataState::Finish);
    env.DoString("op:SetBlockSyncFinishState({ Version = 2 })");
    EXPECT_TRUE(log_.Contains("SceneWorldOperator.SetBlockSyncFinishState: not a block version"));

    // heard is a global because the Eval calls below run as separate chunks and could not see a
    // local.
    env.DoString(R"(
        heard = nil
        op:BeginModifyDataBatch(5, function(id, success, records) heard = { id, success, records } end)
        op:EndModifyDataBatch()
        local r = CS.HomeSaveDataStruct.New()
        r.tp, r.id, r.version = 3, 77, 9
        op:ResetModifyDataBatchId(true, { r })
    )");
    EXPECT_EQ(Eval<int64_t>("heard[1]"), 5);
    EXPECT_TRUE(Eval<bool>("heard[2]"));
    EXPECT_EQ(Eval<int64_t>("#heard[3]"), 1);
    EXPECT_EQ(Eval<int64_t>("heard[3][1].id"), 77);
    EXPECT_EQ(Eval<int64_t>("heard[3][1].version"), 9);
}

TEST_F(OperatorBindings, CheatsAreRefusedOutsideDebugMode) {
    Zones({0, 0}, {{8, 8, 1}});
    const engine::Vector3 at = Scene({9.5f, 9.5f});
    // This string hides the fixture's scene member for the rest of the test.
    const std::string scene = std::to_string(at.x) + ", " + std::to_string(at.y);
    // Both forms find the zone: a cell, or a scene position.
    EXPECT_EQ(Eval<int64_t>("op:GetForbiddenZoneInstance(9, 9, false)[4]"),
              Eval<int64_t>("op:GetForbiddenZoneInstance(" + scene + ", 0, false)[4]"));
    EXPECT_EQ(Eval<int64_t>("op:GetForbiddenZoneInstance(" + scene + ", 0, false)[3]"), 1);
    // Rules out that the two forms agreed above only because both missed and gave 0.
    EXPECT_NE(Eval<int64_t>("op:GetForbiddenZoneInstance(9, 9, false)[4]"), 0);
    for (const std::string& call : std::vector<std::string>{"op:ForceForbiddenZoneUnlock(9, 9)", "op:DebugForceForbiddenZoneUnlock(9, 9)",
                                   "op:ForceForbiddenZoneUnlock(" + scene + ", 0)",
                                   "op:ChangeForbiddenZoneState(" + scene + ", 5, true)"})
        EXPECT_FALSE(Eval<bool>(call)) << call;
    EXPECT_EQ(ZoneState({0, 0}, {8, 8}), 1);
    EXPECT_TRUE(log_.Contains("SceneWorldOperator.ForceForbiddenZoneUnlock refused outside debug mode"));
    EXPECT_TRUE(Eval<bool>("op:ChangeForbiddenZoneState(" + scene + ", 3, false)"));  // a purchase step is no cheat
    EXPECT_TRUE(Eval<bool>("op:ChangeForbiddenZoneState(" + scene + ", 2, true)"));   // nor a forced step back
    EXPECT_EQ(ZoneState({0, 0}, {8, 8}), 2);

    DebugRun(true);
    // The setting is cached, so each switch of debug mode needs this reset before it is seen.
    Core::SysConfig::ResetCacheForTests();
    EXPECT_TRUE(Eval<bool>("op:ForceForbiddenZoneUnlock(9, 9)"));
    EXPECT_EQ(ZoneState({0, 0}, {8, 8}), 5);
    // Locks the zone again, as the call by cell has already brought it to 5.
    Zones({0, 0}, {{8, 8, 1}});
    EXPECT_TRUE(Eval<bool>("op:ForceForbiddenZoneUnlock(" + scene + ", 0)"));
    EXPECT_EQ(ZoneState({0, 0}, {8, 8}), 5);
    DebugRun(false);
    Core::SysConfig::ResetCacheForTests();
}

}  // namespace scene_world_operator_bindings_test
}  // namespace
}  // namespace home
