// What the scripts reach of a level around the scene, through the game's own
// Lua host: the saved attempt (asked for, read and dropped, its moves read
// and written), the running events a level then sees, and the goal panel's flights.

#include <gtest/gtest.h>

#include <string>

#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/tween.h"
#include "match3/board/game_logic.h"
#include "match3/bus/message_structs.h"
#include "match3/scene/collect_target_manager.h"
#include "match3/scene/game_scene.h"
#include "match3/scene/game_target_res_manager.h"
#include "match3/scene/level_guide_manager.h"
#include "match3/scene/testing/scene_content.h"
#include "match3/scene/testing/scene_driver.h"
#include "match3/states/recovery_level_utils.h"
#include "runtime/platform/sys_config.h"
#include "services/lua/level_record_bindings.h"
#include "services/lua/testing/lua_host_fixture.h"

namespace Services {
namespace {
namespace level_record_bindings_test {

class LevelRecordLuaTest : public testing::LuaHostTest {
protected:
    void SetUp() override {
        LuaHostTest::SetUp();
        Core::RecoveryLevelUtils::ResetForTests();
        content = std::make_unique<Core::scene_testing::SceneContent>();
        Core::GameLogic::isThreadLogic = false;
        Core::GameLogic::RobotFast = true;
        boot->PutScript("BootingUp.Lua.BootingUpPipeline", "trace = {}");
        host().BootingUpInit();
        host().doString("appDir = [[" + Core::SysConfig::AppDir() + "]] appVersion = [[" + engine::Application::version() + "]]");
    }
    void TearDown() override {
        Core::LevelGuideManager::Instance().ExitGameScene();
        driver.reset();
        content.reset();
        for (int32_t id : Core::GameLogic::getIssue()) Core::GameLogic::setIssue(std::to_string(id), false);
        Core::GameLogic::ResetIssueChange();
        Core::RecoveryLevelUtils::ResetForTests();
        Core::GameLogic::RobotFast = false;
        Core::GameLogic::isThreadLogic = true;
        LuaHostTest::TearDown();
    }
    Lua::LuaValue lua(const std::string& expr) { return host().doString("return " + expr)[0]; }
    std::unique_ptr<Core::scene_testing::SceneContent> content;
    std::unique_ptr<Core::scene_testing::SceneDriver> driver;
};

TEST_F(LevelRecordLuaTest, TheScriptsFindAnInterruptedAttemptReadItAndDropIt) {
    // A level the scripts start writes its record; two moves are made.
    driver = std::make_unique<Core::scene_testing::SceneDriver>();
    host().doString(R"(
        local scene = CS.GameScene.Instance
        scene:playByLua({ levelId = 1, logicFps = 1, levelDataGroupPrefix = "Main" })
        scene:startLogic()
        scene:setTouchEnabled(true)
    )");
    EXPECT_TRUE(lua("CS.RecoveryLevelUtils.saveTag").AsBool());
    driver->hookView();
    ASSERT_EQ(driver->playToEnd(2), 2);
    driver.reset();

    // The next start: the scripts ask for the level they are about to open.
    EXPECT_FALSE(lua("CS.RecoveryLevelUtils.IsNeedRecovery(appDir, appVersion, 2, 0)").AsBool());
    EXPECT_FALSE(lua("CS.RecoveryLevelUtils.IsNeedRecovery(appDir, appVersion .. '.9', 1, 0)").AsBool());
    ASSERT_TRUE(lua("CS.RecoveryLevelUtils.IsNeedRecovery(appDir, appVersion, 1, 0)").AsBool());
    EXPECT_EQ(lua("CS.RecoveryLevelUtils.GetLevelId()").AsInteger(), 1);
    EXPECT_EQ(lua("CS.RecoveryLevelUtils.OperLog.levelId").AsInteger(), 1);
    EXPECT_EQ(lua("#CS.RecoveryLevelUtils.GetPlayerCmds()").AsInteger(), 2);
    EXPECT_EQ(lua("CS.RecoveryLevelUtils.GetPlayerCmds()[1].step").AsInteger(), 0);
    EXPECT_EQ(lua("CS.RecoveryLevelUtils.GetOperLogTxt()").AsString(), Core::RecoveryLevelUtils::operLogStr());
    EXPECT_TRUE(lua("CS.RecoveryLevelUtils.IsPure()").AsBool());

    // Given up: dropped, deleted, and nothing is saved until the next level starts.
    host().doString("CS.RecoveryLevelUtils.OperLog = nil CS.RecoveryLevelUtils.Delete(appDir)");
    EXPECT_EQ(Core::RecoveryLevelUtils::OperLog(), nullptr);
    EXPECT_FALSE(lua("CS.RecoveryLevelUtils.saveTag").AsBool());
    EXPECT_FALSE(lua("CS.RecoveryLevelUtils.IsNeedRecovery(appDir, appVersion, 1, 0)").AsBool());
}

TEST_F(LevelRecordLuaTest, TheStartBoostersOfARecordComeByTheirListNumber) {
    // Two start boosters under one number (a row then a column becomes the first kind), one more under another.
    ASSERT_TRUE(Core::RecoveryLevelUtils::TestRecovery(Core::SysConfig::AppDir(), R"({"levelId": 4, "tools": [
        {"step": 0, "toolType": 104, "addStep": 0, "index": 1, "isUnlimited": false},
        {"step": 0, "toolType": 105, "addStep": 0, "index": 1, "isUnlimited": false},
        {"step": 0, "toolType": 5005, "addStep": 3, "index": 2, "isUnlimited": true}]})"));
    host().doString("tools = CS.RecoveryLevelUtils.BeforehandProp2Tool()");
    EXPECT_EQ(lua("tools[1].type").AsInteger(), 1001);
    EXPECT_EQ(lua("tools[2].type").AsInteger(), 5005);
    EXPECT_EQ(lua("tools[2].step").AsInteger(), 3);
    EXPECT_TRUE(lua("tools[2].isUnlimited").AsBool());
    EXPECT_TRUE(lua("CS.RecoveryLevelUtils.IsBooster()").AsBool());
}

TEST_F(LevelRecordLuaTest, TheScriptsSaveARecordOnlyWhileSavingIsOnAndNoReplayHoldsOne) {
    // A record as the scripts hold one: an empty list is a plain empty table.
    host().doString(R"(record = { version = appVersion, levelId = 3, seed = 11, logs = {},
        tools = { { step = 0, toolType = 5005, addStep = 3, index = 1, isUnlimited = true } } })");
    // Saving is off until a level starts.
    EXPECT_FALSE(lua("CS.RecoveryLevelUtils.Save(appDir, record)").AsBool());
    EXPECT_FALSE(lua("CS.RecoveryLevelUtils.IsNeedRecovery(appDir, appVersion, 3, 0)").AsBool());
    host().doString("CS.RecoveryLevelUtils.saveTag = true");
    EXPECT_FALSE(lua("CS.RecoveryLevelUtils.Save(appDir, { levelId = 'three' })").AsBool());
    ASSERT_TRUE(lua("CS.RecoveryLevelUtils.Save(appDir, record)").AsBool());
    ASSERT_TRUE(lua("CS.RecoveryLevelUtils.IsNeedRecovery(appDir, appVersion, 3, 0)").AsBool());
    EXPECT_EQ(lua("CS.RecoveryLevelUtils.GetSeed()").AsInteger(), 11);
    EXPECT_EQ(lua("#CS.RecoveryLevelUtils.GetPlayerCmds()").AsInteger(), 0);
    EXPECT_TRUE(lua("CS.RecoveryLevelUtils.IsBooster()").AsBool());
    // While a replay holds the loaded record nothing is written over it.
    EXPECT_FALSE(lua("CS.RecoveryLevelUtils.Save(appDir, { version = appVersion, levelId = 4 })").AsBool());
    EXPECT_FALSE(lua("CS.RecoveryLevelUtils.IsNeedRecovery(appDir, appVersion, 4, 0)").AsBool());
    host().doString("CS.RecoveryLevelUtils.Delete(appDir)");
}

// The record and its text are the scripts' to write as well as to read.
TEST_F(LevelRecordLuaTest, TheScriptsWriteTheLoadedRecordAndItsText) {
    host().doString("CS.RecoveryLevelUtils.operLogStr = 'x'");
    EXPECT_EQ(lua("CS.RecoveryLevelUtils.GetOperLogTxt()").AsString(), "x");
    EXPECT_EQ(lua("CS.RecoveryLevelUtils.operLogStr").AsString(), "x");
    host().doString("CS.RecoveryLevelUtils.OperLog = { version = appVersion, levelId = 7, seed = 5, logs = {} }");
    ASSERT_NE(Core::RecoveryLevelUtils::OperLog(), nullptr);
    EXPECT_EQ(lua("CS.RecoveryLevelUtils.GetLevelId()").AsInteger(), 7);
    EXPECT_EQ(lua("CS.RecoveryLevelUtils.OperLog.seed").AsInteger(), 5);
    // A table that is no record is refused and the loaded one stays.
    EXPECT_THROW(host().doString("CS.RecoveryLevelUtils.OperLog = { levelId = 'three' }"), std::exception);
    EXPECT_EQ(lua("CS.RecoveryLevelUtils.GetLevelId()").AsInteger(), 7);
    host().doString("CS.RecoveryLevelUtils.OperLog = nil");
    EXPECT_EQ(Core::RecoveryLevelUtils::OperLog(), nullptr);
}

// A move's cell keeps its row and its column, both ways: a stored record's
// move as the scripts read it, and a move the scripts write as the replay reads it.
TEST_F(LevelRecordLuaTest, ARecordMoveKeepsItsRowAndColumnThroughTheScripts) {
    ASSERT_TRUE(Core::RecoveryLevelUtils::TestRecovery(Core::SysConfig::AppDir(), R"({"levelId": 5,
        "logs": [{"step": 0, "seed": 1, "row": 2, "col": 7, "dir": 3, "tool": 0, "inSwapNum": 0}],
        "tools": [{"step": 0, "toolType": 5005, "addStep": 0, "index": 1, "isUnlimited": false, "row": 4, "col": 1}]})"));
    auto r = host().doString(R"(
        local move, tool = CS.RecoveryLevelUtils.GetPlayerCmds()[1], CS.RecoveryLevelUtils.GetAddToolCmds()[1]
        return move.row, move.col, move.dir, tool.row, tool.col
    )");
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].AsInteger(), 2);
    EXPECT_EQ(r[1].AsInteger(), 7);
    EXPECT_EQ(r[2].AsInteger(), 3);
    EXPECT_EQ(r[3].AsInteger(), 4);
    EXPECT_EQ(r[4].AsInteger(), 1);
    host().doString("CS.RecoveryLevelUtils.OperLog = nil CS.RecoveryLevelUtils.Delete(appDir)");

    // The scripts write a record; the next start reads it from the file.
    host().doString("CS.RecoveryLevelUtils.saveTag = true");
    ASSERT_TRUE(lua(R"(CS.RecoveryLevelUtils.Save(appDir, { version = appVersion, levelId = 6,
        logs = { { step = 0, seed = 1, row = 8, col = 3, dir = 4, tool = 0, inSwapNum = 0 } },
        tools = { { step = 0, toolType = 5005, addStep = 0, index = 1, isUnlimited = false, row = 0, col = 5 } } }))")
                    .AsBool());
    ASSERT_TRUE(lua("CS.RecoveryLevelUtils.IsNeedRecovery(appDir, appVersion, 6, 0)").AsBool());
    const auto moves = Core::RecoveryLevelUtils::GetPlayerCmds();
    const auto tools = Core::RecoveryLevelUtils::GetAddToolCmds();
    ASSERT_EQ(moves.size(), 1u);
    ASSERT_EQ(tools.size(), 1u);
    EXPECT_EQ(moves[0].row, 8);
    EXPECT_EQ(moves[0].col, 3);
    EXPECT_EQ(moves[0].dir, 4);
    EXPECT_EQ(tools[0].row, 0);
    EXPECT_EQ(tools[0].col, 5);
    EXPECT_EQ(lua("CS.RecoveryLevelUtils.GetPlayerCmds()[1].row").AsInteger(), 8);
    EXPECT_EQ(lua("CS.RecoveryLevelUtils.GetPlayerCmds()[1].col").AsInteger(), 3);
    host().doString("CS.RecoveryLevelUtils.OperLog = nil CS.RecoveryLevelUtils.Delete(appDir)");
}

TEST_F(LevelRecordLuaTest, AnEventTheScriptsSetReachesTheNextLevel) {
    host().doString(R"(CS.GameLogic.setIssue("901110003", true) CS.GameLogic.setIssue("901110005", true))");
    // A newer long-task issue replaces the older one.
    EXPECT_EQ(lua("#CS.GameLogic.getIssue()").AsInteger(), 1);
    EXPECT_EQ(lua("CS.GameLogic.getIssue()[1]").AsInteger(), 901110005);
    host().doString(R"(CS.GameLogic.setIssue("90111", true))");  // too short: refused
    EXPECT_EQ(lua("#CS.GameLogic.getIssue()").AsInteger(), 1);
    driver = std::make_unique<Core::scene_testing::SceneDriver>();
    driver->start(1);
    ASSERT_NE(driver->scene->GetGameLogic(), nullptr);
    EXPECT_TRUE(driver->scene->GetGameLogic()->needActivityEffect);
    // The scene saw the change once and cleared it.
    EXPECT_FALSE(Core::GameLogic::getIssueChange());
    host().doString("CS.GameLogic.cleanLongTaskEvent()");
    EXPECT_EQ(lua("#CS.GameLogic.getIssue()").AsInteger(), 0);
}

// Every member of the scripts' CollectTargetManager, called once from Lua,
// with the value it gives; the three flight styles then fly the scripts' own
// objects to their ends and call back.
TEST_F(LevelRecordLuaTest, TheScriptsFaceOfTheGoalFlights) {
    engine::GameObject* icon = engine::GameObject::Create("goal0");
    engine::GameObject* moves = engine::GameObject::Create("moves");
    Lua::LuaTable globals = host().getLuaEnvButYouShouldNotDoThat()->Global();
    globals.Set(std::string("panelIcon"), icon);
    globals.Set(std::string("panelMoves"), moves);
    host().doString(R"(
        m = CS.CollectTargetManager.Instance
        V = CS.Vector3.new
        calls = {}
        function fly(name)
            local go, icon = CS.GameObject.Create(name), CS.GameObject.Create(name .. "Icon")
            icon.transform:SetParent(go.transform, false)
            return go, icon
        end
        function xy(v) return string.format("%.2f,%.2f", v.x, v.y) end
    )");
    struct Row {
        const char* lua;
        const char* expect;  // what the chunk returns, as text
    };
    const Row rows[] = {
        {"return tostring(m.IsInited)", "false"},
        {"m:initData({ targetsGoInfo = { { targetGo = panelIcon } }, stepTextGo = panelMoves }) return tostring(m.IsInited)",
         "true"},
        {"return tostring(m.IsOnCollect)", "false"},
        // A resumed level and a goal kind without a style: only the callback.
        {"m:collectTarget(true, { id = 1 }, function() calls[#calls + 1] = 'recovery' end) return calls[1]", "recovery"},
        {"m:collectTarget(false, { id = 99 }, function() calls[#calls + 1] = 'none' end) "
         "return calls[2] .. ',' .. tostring(m.IsOnCollect)",
         "none,false"},
        {"return tostring(#m:getBazierPath(V(0, 0, 0), V(3, 4, 0), 0))", "41"},
        {"return xy(m:getMidPos(V(0, 0, 0), V(3, 4, 0)))", "3.00,1.60"},
        {"return xy(m:getColletionMidPos(V(0, 0, 0), V(3, 4, 0)))", "-0.50,1.60"},
        {"return xy(CS.CollectTargetManager.getSecondBezierPos(0.5, V(0, 0, 0), V(2, 2, 0), V(4, 0, 0)))", "2.00,1.00"},
        {"local list = { V(9, 9, 0) } "
         "CS.CollectTargetManager.GetSecondBezierPath(V(0, 0, 0), V(2, 2, 0), V(4, 0, 0), 4, list) "
         "return #list .. ':' .. xy(list[2]) .. ':' .. xy(list[5])",
         "5:0.00,0.00:3.00,0.75"},
        {"curve, curveIcon = fly('curve') move, moveIcon = fly('move') obstacle, obstacleIcon = fly('obstacle') "
         "CS.CollectTargetManager.CollectCommonPathDoTween(curve, curveIcon, "
         "  { V(0, 0, 0), V(4, 0, 0) }, { id = 1, moveTime = 0.1 }, function() calls[#calls + 1] = 'curve' end) "
         "CS.CollectTargetManager.CollectMoveDoTween(move, moveIcon, {}, "
         "  { id = 1, endPos = V(5, 5, 0), moveTime = 0.1 }, function() calls[#calls + 1] = 'move' end) "
         "CS.CollectTargetManager.CollectObstacleDoTween(obstacle, obstacleIcon, "
         "  { V(1, 1, 0), V(-2, 3, 0) }, { id = 11, startPos = V(1, 1, 0), moveTime = 0.1 }, "
         "  function() calls[#calls + 1] = 'obstacle' end) "
         "return tostring(#calls)",
         "2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.lua);
        EXPECT_EQ(host().doString(row.lua)[0].AsString(), row.expect);
    }
    for (int i = 0; i < 30; ++i) engine::Tweening::Update(1.0f / 60);  // 0.5 s: the curve and the move land
    EXPECT_EQ(lua("table.concat(calls, ',')").AsString(), "recovery,none,curve,move");
    EXPECT_EQ(lua("xy(curve.transform.position) .. ':' .. xy(move.transform.position)").AsString(), "4.00,0.00:5.00,5.00");
    for (int i = 0; i < 30; ++i) engine::Tweening::Update(1.0f / 60);  // the toy scales for 0.67 s before its path
    EXPECT_EQ(lua("table.concat(calls, ',')").AsString(), "recovery,none,curve,move,obstacle");
    EXPECT_EQ(lua("xy(obstacle.transform.position)").AsString(), "-2.00,3.00");
    host().doString("m:destroy()");
    EXPECT_FALSE(lua("m.IsInited").AsBool());
    host().doString("for _, go in ipairs({ curve, move, obstacle }) do CS.GameObject.Destroy(go) end");
    engine::Object::DestroyImmediate(icon);
    engine::Object::DestroyImmediate(moves);
}

}  // namespace level_record_bindings_test
}  // namespace
}  // namespace Services
