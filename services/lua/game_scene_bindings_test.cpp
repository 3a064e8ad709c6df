// The level scene from Lua: a level started by its id through CS.GameScene,
// its events reaching the Lua callback table, and the settings table read
// with its nested lists.

#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/object_tree.h"
#include "engine/testing/scratch_dir.h"
#include "engine/transform.h"
#include "engine/ui_graphics.h"
#include "match3/core/data_buff_streams_manager.h"
#include "match3/board/game_logic.h"
#include "match3/scene/game_scene.h"
#include "match3/scene/level_guide_manager.h"
#include "match3/scene/pre_load_manager_node.h"
#include "match3/states/game_mode.h"
#include "match3/scene/testing/scene_content.h"
#include "match3/scene/testing/scene_driver.h"
#include "services/lua/game_scene_bindings.h"
#include "services/lua/test_game_scene.h"
#include "services/lua/testing/lua_host_fixture.h"

namespace Services {
namespace {
namespace game_scene_bindings_test {

// Drives a live level scene frame by frame from C++ while short Lua chunks give it commands, then
// compares what the chunks report with the scene's C++ state. Each chunk runs on its own, so
// values reach a later chunk through Lua globals such as cb, calls and s, and the C++ checks
// through globals or return values. Tests on a running level define cb, call startFromLua and wait
// for the first move before touching the board. The static switches and singletons changed here
// outlive a test, so they are put back when it ends.
class GameSceneLuaTest : public testing::LuaHostTest {
protected:
    void SetUp() override {
        LuaHostTest::SetUp();
        content = std::make_unique<Core::scene_testing::SceneContent>();
        // Both switches are static and shared by the whole test process. They are set before any
        // level starts, and TearDown sets them back to the opposite values.
        Core::GameLogic::isThreadLogic = false;
        Core::GameLogic::RobotFast = true;
        // The boot script is stored before BootingUpInit, so the host finds it while it starts up.
        boot->PutScript("BootingUp.Lua.BootingUpPipeline", "trace = {}");
        host().BootingUpInit();
    }
    // Undoes SetUp in reverse: the guide manager leaves the scene while the driver still exists,
    // the driver goes before the content its level was loaded from, and the Lua host goes last.
    void TearDown() override {
        Core::LevelGuideManager::Instance().ExitGameScene();
        driver.reset();
        content.reset();
        Core::GameLogic::RobotFast = false;
        Core::GameLogic::isThreadLogic = true;
        LuaHostTest::TearDown();
    }
    std::unique_ptr<Core::scene_testing::SceneContent> content;
    std::unique_ptr<Core::scene_testing::SceneDriver> driver;

    // Level 1 started from Lua with the callback table cb (a global).
    void startFromLua() {
        // The driver comes first because the chunk below reads CS.GameScene.Instance. The
        // callbacks are added before playByLua so that events raised during loading already reach
        // cb. A failed ASSERT in this helper returns from the helper alone, not from the calling
        // test.
        driver = std::make_unique<Core::scene_testing::SceneDriver>();
        host().doString(R"(
            local scene = CS.GameScene.Instance
            scene:addLuaCallbacks(cb)
            scene:playByLua({ levelId = 1, logicFps = 1, levelDataGroupPrefix = "Main" })
            scene:startLogic()
            scene:setTouchEnabled(true)
        )");
        ASSERT_NE(driver->scene->GetGameLogic(), nullptr);
        // Runs after the check above, when the level's logic is known to exist.
        driver->hookView();
    }
    // Puts "return " before the text, so expr must be a Lua expression, not a statement. It sees
    // globals but no local of an earlier chunk.
    bool luaTrue(const std::string& expr) { return host().doString("return " + expr)[0].AsBool(); }
    // Frames until the Lua expression holds.
    bool framesUntil(const std::string& expr, int limit = 3000) {
        // The expression is tested before each frame, so one that already holds costs no frame.
        // After limit frames it is tested once more, which lets a change made by the last frame
        // count.
        for (int i = 0; i < limit; ++i) {
            if (luaTrue(expr)) return true;
            driver->pacedFrame();
        }
        return luaTrue(expr);
    }
};

TEST_F(GameSceneLuaTest, LuaStartsALevelByItsIdAndHearsItsEvents) {
    driver = std::make_unique<Core::scene_testing::SceneDriver>();
    // One scene takes two starts in a row: level 999, which has no data and must report a failure,
    // then level 1. missingStarted is read between them, because afterwards the logic of level 1
    // would hide whether 999 had made one.
    host().doString(R"(
        failures = {}
        cb = {
            onStateEnter = function(self, s) if s == 9 then swapSeen = (swapSeen or 0) + 1 end end,
            onLoadFailCallback = function(self, id, why) failures[#failures + 1] = id end,
        }
        local scene = CS.GameScene.Instance
        scene:addLuaCallbacks(cb)
        scene:playByLua({ levelId = 999, logicFps = 1 })
        missingStarted = not scene:IsGameLogicDestroyed()
        scene:playByLua({ levelId = 1, logicFps = 1, levelDataGroupPrefix = "Main",
                          tools = { { type = 104, step = 2 } } })
        scene:startLogic()
        scene:setTouchEnabled(true)
    )");
    EXPECT_FALSE(host().doString("return missingStarted")[0].AsBool());
    // One entry covers both starts: 999 failed once and level 1 added no failure.
    EXPECT_EQ(host().doString("return #failures")[0].AsInteger(), 1);
    ASSERT_NE(driver->scene->GetGameLogic(), nullptr);
    ASSERT_TRUE(driver->waitForMove());
    // The count is a lower bound, since the test does not fix how often the state is entered
    // before the board waits for a move.
    EXPECT_GE(host().doString("return swapSeen")[0].AsInteger(), 1);
    driver->dragBestHint(0);
    ASSERT_TRUE(driver->waitForMove());
    // The move went through: the board waits in a second swap state.
    EXPECT_GE(host().doString("return swapSeen")[0].AsInteger(), 2);
    EXPECT_TRUE(host().doString("return CS.GameScene.Instance:isSwapState()")[0].AsBool());
    // Exactly one step was spent: the drag was taken as a single valid move.
    EXPECT_EQ(driver->events.viewUseSteps, 1);
}

// Checks a mixed table: plain values keep their type, and a table with keys 1..n turns into an
// array.
TEST_F(GameSceneLuaTest, SettingsTablesBecomeJson) {
    host().doString("t = { levelId = 3, planeLabel = true, tools = { { type = 1 }, { type = 2 } }, name = 'x' }");
    const nlohmann::json j = LuaTableToJson(host().GetLuaTable("t"));
    EXPECT_EQ(j["levelId"], 3);
    EXPECT_EQ(j["planeLabel"], true);
    EXPECT_EQ(j["name"], "x");
    ASSERT_TRUE(j["tools"].is_array());
    // JSON arrays count from 0, so index 1 here is tools[2] in Lua, the entry with type 2.
    EXPECT_EQ(j["tools"][1]["type"], 2);
}

TEST_F(GameSceneLuaTest, CommandsQueriesAndGuideHooksFromLua) {
    host().doString(R"(
        calls = { guide = 0 }
        cb = {
            LevelGuidingStateChange = function(self) calls.guide = calls.guide + 1 end,
            OnWinBProcessChange = function(self, v, total) calls.winB = { v, total } end,
            GetBoosterChargerPosition = function(self) return { x = 1, y = 2.5, z = -3 } end,
        }
    )");
    startFromLua();
    ASSERT_TRUE(driver->waitForMove());
    Core::GameScene& scene = *driver->scene;
    // Extra moves: a replay's robot plays the recorded level, so its requests are dropped.
    host().doString(R"(
        local s = CS.GameScene.Instance
        left0 = s:getLeftStep()
        s.isInRecovery = true
        s:addLeftStep(4)
        s:addADStep(4)
        s:AddBonusLeftStep(4)
        s.isInRecovery = false
        s:addLeftStep(3)
    )");
    ASSERT_TRUE(framesUntil("CS.GameScene.Instance:getLeftStep() ~= left0"));
    // The wait above ends at the first change of the step count. These extra frames give a request
    // that should have been dropped time to show up before the difference is taken.
    for (int i = 0; i < 30; ++i) driver->pacedFrame();
    EXPECT_EQ(host().doString("return CS.GameScene.Instance:getLeftStep() - left0")[0].AsInteger(), 3);

    // Positions: the board point, the world point through the unanimated layer, viewport coordinates.
    scene.gameLayerClone->transform()->SetPosition({10, 0, 0});
    engine::GameObject* camGo = engine::GameObject::Create("MainCamera");
    // The camera must be in place before the chunk runs, because the expected screen position is
    // worked out from this same camera.
    scene.mainCamera = camGo->AddComponent<engine::Camera>();
    // Collects results in globals for the checks below. The charger position makes a round trip:
    // the scene calls the function in cb, takes its table as a point and hands that point back to
    // Lua.
    host().doString(R"(
        local s = CS.GameScene.Instance
        local p, w, v = s:getPositionByRowCol(4, 5), s:getWorldPositionByRowCol(4, 5), s:getScreenPositionByRowCol(4, 5)
        pos = { p.x, p.y, w.x, w.y, v.x, v.y }
        bonus = s:getBonusCoinsGuideData()
        effects = s:getEffectItemNum()
        local b = s:GetBoosterChargerPosition()
        charger = { b.x, b.y, b.z }
        s:OnWinBProcessChange(7)
        local t = CS.GameScene.getWorldPosByIdByOnTargetChangeStruct(
            { id = 33, index = 1, hasSkinName = true, skinName = 7, hasWindMillLevel = false, windMillLevel = 3, x = 1, y = 2 })
        target = { t.skinName, t.windMillLevel, t.x, t.y }
    )");
    // The expected values come from the logic's own getXY for the same row and column the script
    // used, so the test does not depend on the cell size.
    const Core::Point p = scene.GetGameLogic()->getXY(4, 5);
    auto num = [this](const std::string& e) { return host().doString("return " + e)[0].AsNumber(); };
    EXPECT_FLOAT_EQ(num("pos[1]"), p.x);
    EXPECT_FLOAT_EQ(num("pos[2]"), p.y);
    EXPECT_FLOAT_EQ(num("pos[3]"), p.x + 10);
    EXPECT_FLOAT_EQ(num("pos[4]"), p.y);
    const engine::Vector3 viewport = scene.mainCamera->WorldToViewportPoint({p.x + 10, p.y, 0});
    EXPECT_FLOAT_EQ(num("pos[5]"), viewport.x);
    EXPECT_FLOAT_EQ(num("pos[6]"), viewport.y);
    EXPECT_EQ(host().doString("return bonus")[0].AsString(), "");  // level 1 holds no bonus coins
    EXPECT_EQ(host().doString("return effects")[0].AsInteger(), 0);
    EXPECT_TRUE(luaTrue("charger[1] == 1 and charger[2] == 2.5 and charger[3] == -3"));
    // The script passed only 7. The second value, 400, was added by the scene before it called the
    // Lua function.
    EXPECT_TRUE(luaTrue("calls.winB[1] == 7 and calls.winB[2] == 400"));
    // The has flags decide which optional fields survive: skinName 7 has its flag set and comes
    // back as the two-character text '07', while windMillLevel 3 has its flag off and comes back
    // as nil.
    EXPECT_TRUE(luaTrue("target[1] == '07' and target[2] == nil and target[3] == 1 and target[4] == 2"));

    // Guides: the cancel lock, and the guide events reaching Lua only while subscribed.
    Core::LevelGuideManager& guides = Core::LevelGuideManager::Instance();
    host().doString("CS.GameScene.Instance:useHammer()");
    // While canCancel is 1 the cancel is refused and the tool stays selected. With 0 the same call
    // succeeds and clears useToolTag.
    guides.canCancel = 1;
    EXPECT_FALSE(luaTrue("CS.GameScene.Instance:cancleTool()"));
    EXPECT_TRUE(scene.useToolTag);
    guides.canCancel = 0;
    EXPECT_TRUE(luaTrue("CS.GameScene.Instance:cancleTool()"));
    EXPECT_FALSE(scene.useToolTag);
    // The same event is raised three times: before GuideProgress, after it, and after
    // ClearGuideEvent. Only the middle one may raise the counter, so it goes 0, 1, 1.
    guides.UnqualifiedGuide();
    EXPECT_TRUE(luaTrue("calls.guide == 0"));
    host().doString("CS.GameScene.Instance:GuideProgress()");
    EXPECT_TRUE(guides.isInGameScene());
    guides.UnqualifiedGuide();
    EXPECT_TRUE(luaTrue("calls.guide == 1"));
    host().doString("CS.GameScene.Instance:ClearGuideEvent()");
    guides.UnqualifiedGuide();
    EXPECT_TRUE(luaTrue("calls.guide == 1"));
    // The scene's camera field is cleared along with the object, so teardown does not meet a
    // destroyed camera.
    engine::Object::DestroyImmediate(camGo);
    scene.mainCamera = nullptr;
}

// The scene's roots, scene objects and teardown as the scripts reach them:
// each member once, with the value it must give.
TEST_F(GameSceneLuaTest, TheScriptsReachTheScenesRootsObjectsAndTeardown) {
    host().doString("cb = {}");
    startFromLua();
    ASSERT_TRUE(driver->waitForMove());
    Core::GameScene& scene = *driver->scene;
    // Keeps the objects created by this test so that the last line can destroy them; make returns
    // the newest one.
    std::vector<engine::GameObject*> made;
    auto make = [&made](const char* name) {
        made.push_back(engine::GameObject::Create(name));
        return made.back();
    };
    scene.mainCamera = make("MainCamera")->AddComponent<engine::Camera>();
    scene.backGround = make("backGround")->AddComponent<engine::Image>();
    engine::Camera* const mainCamera = scene.mainCamera;
    engine::Image* const backGround = scene.backGround;
    // The level starts without boosters. This makes the single tool found after s:play proof that
    // a new level replaced it.
    ASSERT_TRUE(scene.GetGameLogic()->gameMode->tools.empty());
    struct Row {
        const char* lua;
        const char* expect;  // what the chunk returns, as text
    };
    // The rows run in order on one scene and build on each other, so their order matters.
    // backCamera must be read as nil before a later row sets it, and the row that ends the logic
    // must stay last. The pause row resumes the logic before it returns, leaving the level running
    // for the rows after it. The tool row leaves out its row field and reads back the default, -1.
    const Row rows[] = {
        {"s:preLoad_start() return 'ok'", "ok"},
        {"return tostring(s:GetIsLogicPaused())", "false"},
        {"s:pauseLogic() local p = s:GetIsLogicPaused() s:resumeLogic() return tostring(p)", "true"},
        {"return tostring(s:GetGameLogic() ~= nil and s:GetGameViewLogic() ~= nil and s:GetLevelData() ~= nil)", "true"},
        {"s:ViewClearAllByRate(100) return 'ok'", "ok"},
        // The scripts' garbage goes: a table only a weak list holds is collected.
        {"weak = setmetatable({ {} }, { __mode = 'v' }) s:DoOnFastEnterLevel() return tostring(weak[1] == nil)", "true"},
        {"return tostring(s.mainCamera ~= nil and s.backCamera == nil)", "true"},
        {"s.backCamera = s.mainCamera s.frontCamera = s.mainCamera s.topCamera = s.mainCamera "
         "return tostring(s.topCamera == s.mainCamera)", "true"},
        {"s.blackMask = s.backGround s.grabBg = s.backGround s.gameBoard = s.backGround s.frontBackGround = s.backGround "
         "return tostring(s.gameBoard == s.backGround)", "true"},
        {"local layer = s.gameLayer s.gameLayer = layer return tostring(layer ~= nil and s.gameLayer == layer)", "true"},
        {"return tostring(s.testGameRobot == nil)", "true"},
        {"return tostring(#CS.GameTargetResManager.Instance.cacheGameObjects)", "0"},
        {"local t = CS.GameScene.getWorldPosByIdByOnTargetChangeStruct(s.gameLayer, { id = 33, index = 1, x = 1, y = 2 }) "
         "return tostring(t.x == 1 and t.y == 2)", "true"},
        // A level made ready by the scripts.
        {"local d = CS.GameLogicInitData.new() d.levelData = s:GetLevelData() d.levelDataType = 'Main' "
         "d.tools = { { type = 104, step = 2, index = 1 } } d.patchConfigs = { { PatchLevel = 1 } } "
         "local back = d.tools[1].type .. ',' .. d.tools[1].row .. ',' .. #d.patchConfigs "
         "s:play(d) return back", "104,-1,1"},
        // The release the logic's end posts runs at the next step; a direct one at once.
        {"s:GameLogicEndCallback() return tostring(s:IsGameLogicDestroyed())", "false"},
    };
    // s is global on purpose, because each row is a chunk of its own and could not see a local.
    host().doString("s = CS.GameScene.Instance");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.lua);
        EXPECT_EQ(host().doString(row.lua)[0].AsString(), row.expect);
    }
    // The rows compared these fields inside Lua. The C++ checks confirm that the assignments
    // reached the scene's own fields and point to the very same objects.
    EXPECT_EQ(scene.topCamera, mainCamera);
    EXPECT_EQ(scene.backCamera, mainCamera);
    EXPECT_EQ(scene.frontCamera, mainCamera);
    for (engine::Image* image : {scene.blackMask, scene.grabBg, scene.gameBoard, scene.frontBackGround})
        EXPECT_EQ(image, backGround);
    // play made a level of its own: the first had no booster.
    ASSERT_NE(scene.GetGameLogic(), nullptr);
    ASSERT_EQ(scene.GetGameLogic()->gameMode->tools.size(), 1u);
    EXPECT_EQ(scene.GetGameLogic()->gameMode->tools[0].type, 104);
    // No frame runs inside the loop, so the release posted by the last row is still pending here.
    // One frame carries it out.
    driver->pacedFrame();
    EXPECT_TRUE(luaTrue("s:IsGameLogicDestroyed()"));
    // A fresh level is needed to test the direct release, which must take effect without a frame
    // in between.
    host().doString(R"(s:playByLua({ levelId = 1, logicFps = 1, levelDataGroupPrefix = "Main" }))");
    ASSERT_FALSE(luaTrue("s:IsGameLogicDestroyed()"));
    host().doString("s:GameLogicEndRelease()");
    EXPECT_TRUE(luaTrue("s:IsGameLogicDestroyed()"));
    // With the logic gone there is no level data to return, and play needs init data. Both errors
    // leave the Lua chunk as C++ exceptions.
    EXPECT_THROW(host().doString("s:GetLevelData()"), std::exception);
    EXPECT_THROW(host().doString("s:play(nil)"), std::exception);
    // The scene's fields are emptied before the objects behind them are destroyed, so none is left
    // pointing to a dead camera or image.
    scene.mainCamera = scene.backCamera = scene.frontCamera = scene.topCamera = nullptr;
    scene.backGround = scene.blackMask = scene.grabBg = scene.gameBoard = scene.frontBackGround = nullptr;
    for (engine::GameObject* go : made) engine::Object::DestroyImmediate(go);
}

TEST_F(GameSceneLuaTest, AFailDuringAReplayCountsForTheReplayOnly) {
    // Both counters start at 0, so "fails == 0" later means that the callback was not called, not
    // that the global is missing.
    host().doString(R"(
        fails, replayFails = 0, 0
        cb = {
            onFailCallback = function(self, step) fails = fails + 1 end,
            OnRecoveryAddFailCount = function(self) replayFails = replayFails + 1 end,
        }
    )");
    startFromLua();
    ASSERT_TRUE(driver->waitForMove());
    host().doString(R"(
        local s = CS.GameScene.Instance
        s.isInRecovery = true
        s.checkRecoveryTag = false
        s:enFailForce()
    )");
    // The forced fail is reported some frames later. Waiting for the replay's counter first means
    // the fail has been handled by the time the ordinary counter is checked.
    EXPECT_TRUE(framesUntil("replayFails == 1"));
    EXPECT_TRUE(luaTrue("fails == 0"));
}

TEST_F(GameSceneLuaTest, TheScriptsSkipTheBonusViewAndHearWhenItsLogicEnds) {
    host().doString(R"(
        over, prepared = 0, 0
        cb = {
            onPrepareSuccess = function(self) prepared = prepared + 1 end,
            onPostSuccessLogicOver = function(self) over = over + 1 end,
        }
    )");
    startFromLua();
    ASSERT_TRUE(driver->waitForMove());
    host().doString("CS.GameScene.Instance:enSuccessForce()");
    ASSERT_TRUE(framesUntil("prepared == 1"));
    EXPECT_TRUE(luaTrue("CS.GameScene.Instance:IsSuccess()"));
    host().doString("CS.GameScene.Instance:skipPostSuccessViewStep()");
    for (int i = 0; i < 30; ++i) driver->pacedFrame();
    EXPECT_TRUE(luaTrue("over == 0"));  // the bonus phase runs on
    // The logic closes its bonus phase: the wait reports it at the frame's end, once.
    driver->scene->GetGameLogic()->gameMode->isPostSuccessOver = true;
    driver->pacedFrame();
    EXPECT_TRUE(luaTrue("over == 1"));
    // The flag stays true during these frames, yet the count stays at 1: the scene stops waiting
    // once it has reported.
    for (int i = 0; i < 10; ++i) driver->pacedFrame();
    EXPECT_TRUE(luaTrue("over == 1"));
    EXPECT_FALSE(driver->scene->isWaitingPostSuccess());
}

TEST_F(GameSceneLuaTest, TheScriptsSetTheBackgroundCheckTheBoardAndReachTheStablePhaseQueue) {
    host().doString("cb = {}");
    startFromLua();
    ASSERT_TRUE(driver->waitForMove());
    Core::GameScene& scene = *driver->scene;
    engine::GameObject* back = engine::GameObject::Create("backGround");
    engine::GameObject* front = engine::GameObject::Create("frontBackGround");
    scene.backGround = back->AddComponent<engine::Image>();
    scene.frontBackGround = front->AddComponent<engine::Image>();
    // The sprite is handed to Lua as a global value, then passed back by the script through
    // setBackGround, which must set it on both images.
    auto texture = std::make_shared<engine::Sprite>("LevelBg_3");
    host().getLuaEnvButYouShouldNotDoThat()->Global().Set(std::string("bgTexture"), texture);
    host().doString("CS.GameScene.Instance:setBackGround(bgTexture)");
    for (engine::Image* image : {scene.backGround, scene.frontBackGround}) {
        ASSERT_NE(image->sprite, nullptr);
        EXPECT_EQ(image->sprite->name(), "LevelBg_3");
    }
    // The replay check's two board counts, from the scripts: the same board matches.
    EXPECT_TRUE(host().doString("return CS.GameScene.Instance:SaveItemCount(true)")[0].AsBool());
    EXPECT_TRUE(host().doString("return CS.GameScene.Instance:SaveItemCount(false)")[0].AsBool());
    EXPECT_TRUE(host().doString("return CS.GameScene.Instance:ComparerSaveData()")[0].AsBool());
    // The stable phase's queue is the one the logic steps.
    host().doString("CS.GameScene.GetDataBuffStreamsManager().isGameStartOneTime = false");
    EXPECT_FALSE(Core::DataBuffStreamsManager::Instance().isGameStartOneTime);
    EXPECT_TRUE(host().doString("return CS.GameScene.GetDataBuffStreamsManager() == CS.DataBuffStreamsManager.Instance")[0].AsBool());
    // The queue is a singleton that later tests also use, so the flag goes back to true.
    Core::DataBuffStreamsManager::Instance().isGameStartOneTime = true;
    scene.backGround = scene.frontBackGround = nullptr;
    engine::Object::DestroyImmediate(back);
    engine::Object::DestroyImmediate(front);
}

// The stable phase's queue as the scripts see it: each member once, with its value.
TEST_F(GameSceneLuaTest, TheStablePhaseQueueFaceOfTheScripts) {
    Core::DataBuffStreamsManager& m = Core::DataBuffStreamsManager::Instance();
    // Known starting values for the rows, which read the state before they write it. The scripts
    // see states as integers: ESESExe is 1 and ESESExeEnd is 2.
    m.isGameStartOneTime = true;
    m.set_m_StableExeState(Core::StableExeState::ESESExe);
    struct Row {
        const char* lua;
        const char* expect;  // what the chunk returns, as text
    };
    const Row rows[] = {
        {"return tostring(CS.DataBuffStreamsManager.Instance == CS.GameScene.GetDataBuffStreamsManager())", "true"},
        {"return tostring(CS.DataBuffStreamsManager.Instance.isGameStartOneTime)", "true"},
        {"return tostring(CS.DataBuffStreamsManager.Instance.m_StableExeState)", "1"},
        {"CS.DataBuffStreamsManager.Instance.m_StableExeState = 2 "
         "return tostring(CS.DataBuffStreamsManager.Instance.m_StableExeState)",
         "2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.lua);
        EXPECT_EQ(host().doString(row.lua)[0].AsString(), row.expect);
    }
    EXPECT_EQ(m.m_StableExeState(), Core::StableExeState::ESESExeEnd);
    // A state the queue does not know is refused and changes nothing.
    EXPECT_THROW(host().doString("CS.DataBuffStreamsManager.Instance.m_StableExeState = 3"), std::exception);
    EXPECT_EQ(m.m_StableExeState(), Core::StableExeState::ESESExeEnd);
    // Returns the shared queue to its empty state for the tests that follow.
    m.set_m_StableExeState(Core::StableExeState::ESESNull);
}

TEST_F(GameSceneLuaTest, TheTestSceneStartsTheLuaLevelSceneWhenAsked) {
    merged->PutScript("Game.Lua.GameScene", R"(
        local M = {}
        M.__index = M
        function M.new() return setmetatable({}, M) end
        function M:LoadAsync() loads = (loads or 0) + 1 end
        return M
    )");
    // Both placed by scene templates, as content places them.
    TestGameScene::RegisterKind();
    // This one sets no fields and keeps the default of enterGame; the second sets it to true.
    engine::GameObject* off = engine::BuildObjectTree(
        nlohmann::json::parse(R"({"name": "TestGameSceneOff", "components": ["TestGameScene"]})"), nullptr);
    engine::GameObject* on = engine::BuildObjectTree(
        nlohmann::json::parse(
            R"({"name": "TestGameScene", "components": ["TestGameScene"], "fields": {"TestGameScene": {"enterGame": true}}})"),
        nullptr);
    ASSERT_NE(on->GetComponent<TestGameScene>(), nullptr);
    EXPECT_TRUE(on->GetComponent<TestGameScene>()->enterGame);
    engine::FrameDriver::RunFrame(1.0f / 60);
    // Both objects were present during the frame, so a count of 1 means that the one left at its
    // default did not start the scene.
    EXPECT_EQ(host().doString("return loads")[0].AsInteger(), 1);
    engine::Object::DestroyImmediate(off);
    engine::Object::DestroyImmediate(on);
}

// The scripts ask the level scene for the view preload's timing test, which
// the preload's node then runs frame by frame; the budget call changes nothing.
TEST_F(GameSceneLuaTest, TheScriptsStartTheViewPreloadsTimingTest) {
    const engine::testing::ScratchPersistentFolder folder("preload_lua_");
    Core::PreLoadManagerNode* node = Core::PreLoadManagerNode::Instance();
    // The node is a singleton; it must be idle here, or the check after the chunk would prove
    // nothing.
    ASSERT_FALSE(node->testing());
    host().doString(R"(
        CS.GameScene.SetPreFrameLoadCount(3)
        CS.GameScene.StartTestPreItem()
    )");
    EXPECT_TRUE(node->testing());
    // Stops as soon as the test run ends, and after 100 frames at the latest, so a run that never
    // finishes fails the next check instead of hanging.
    for (int i = 0; i < 100 && node->testing(); ++i) engine::FrameDriver::RunFrame(1.0f / 60);
    EXPECT_FALSE(node->testing());
    engine::FrameDriver::Reset();
}

// A level screen makes its own objects: made, parented keeping or resetting
// their placement, placed in world or local space, and destroyed.
TEST_F(GameSceneLuaTest, ScriptsMakePlaceAndDestroySceneObjects) {
    // The two children show the two ways of parenting. Kept stays at world x = 1 under a parent at
    // 10, so its local x is 1 - 10 = -9. Placed takes its place from the parent, so local (0, 3,
    // 0) gives world (10, 3, 0). A plain table with x, y and z is accepted as a position too.
    const auto r = host().doString(R"(
        local root = CS.GameObject.Create("panel")
        root.transform.position = CS.Vector3.new(10, 0, 0)
        local kept = CS.GameObject.Create("kept")
        kept.transform.position = CS.Vector3.new(1, 2, 0)
        kept.transform:SetParent(root.transform, true)
        local placed = CS.GameObject.Create("placed")
        placed.transform:SetParent(root.transform, false)
        placed.transform.localPosition = { x = 0, y = 3, z = 0 }
        panel = root
        return kept.transform.position.x, kept.transform.localPosition.x, placed.transform.position.x,
               placed.transform.position.y
    )");
    ASSERT_EQ(r.size(), 4u);
    EXPECT_FLOAT_EQ(static_cast<float>(r[0].AsNumber()), 1.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(r[1].AsNumber()), -9.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(r[2].AsNumber()), 10.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(r[3].AsNumber()), 3.0f);
    engine::GameObject* panel = host().getLuaEnvButYouShouldNotDoThat()->Global().Get<engine::GameObject*>("panel");
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->transform()->childCount(), 2);
    // Children are listed in the order they were attached, so index 1 is the second one.
    EXPECT_EQ(panel->transform()->GetChild(1)->gameObject()->name(), "placed");
    // The reference tells whether the object still exists, which the raw pointer cannot do after
    // the destruction. A frame runs before it is read, giving Destroy time to take effect.
    engine::ObjectRef<engine::GameObject> ref(panel);
    host().doString("CS.GameObject.Destroy(panel) panel = nil");
    engine::FrameDriver::RunFrame(1.0f / 60);
    EXPECT_FALSE(ref);
}

}  // namespace game_scene_bindings_test
}  // namespace
}  // namespace Services
