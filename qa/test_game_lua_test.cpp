// The test scene's Lua side: the robot waits for the scripts' table, the
// scene calls its entries at its moments, and the level configuration names
// the level file a level number plays.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <unistd.h>

#include "data/storage/archive.h"
#include "engine/application.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/screen.h"
#include "engine/time.h"
#include "match3/board/game_logic.h"
#include "match3/states/dda_manager.h"
#include "qa/test_game.h"
#include "qa/test_game_lua.h"
#include "services/lua/binding/lua_binding.h"
#include "services/lua/lua_manager.h"
#include "qa/testing/levels_dir.h"

namespace Core::QA {
namespace {
namespace test_game_lua_test {

// Runs a real TestGame against Lua scripts and checks both directions of the link. The Scene
// script supplies a TestGameScene table whose entries write what they were called with into
// globals, and the tests read those globals back through the environment. The first test lets the
// scene pick up the environment held by LuaManager and plays a robot order to its end. The second
// hands over its own environment with AttachLua and runs a table of Lua chunks against one live
// scene. Those rows share that scene, so their order matters: later rows read the level, steps and
// settings that earlier rows left behind.
std::string LevelsDir() { return testing::SampleLevelsDir(); }

// Three decimals and one space match the string.format('%.3f %.3f') used in the Lua chunks, so a
// point from C++ and the same point from Lua compare equal as text. The z part is left out on both
// sides.
std::string pointText(engine::Vector3 p) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f %.3f", p.x, p.y);
    return std::string(text);
}

// Level numbers 101 and up play the level file 100 lower.
constexpr const char* Scene = R"(
calls = {}
local function note(s) calls[#calls + 1] = s end
TestGameScene = {
    Init = function(self) note("Init") end,
    LevelStart = function(self, id, goals, positions, texts)
        local n = 0
        for _ in pairs(goals) do n = n + 1 end
        note("LevelStart " .. id .. " goals " .. n .. " texts " .. #texts)
        lastPositions = positions
    end,
    onStateEnter = function(self, state) if state == 9 then swaps = (swaps or 0) + 1 end end,
    onTargetChangeCallback = function(self, rows)
        for _, r in ipairs(rows) do rowCount = (rowCount or 0) + 1; lastRow = r end
    end,
    SetSaveDDAData = function(self, on) note("SetSaveDDAData " .. tostring(on)) end,
    Destroy = function(self) note("Destroy") end,
    GetLevelConfig = function(self)
        return {
            getLevelConfigMaxLevel = function(c) return 200 end,
            getLevelConfigPlaneLabel = function(c) return false end,
            getMainLevelConfigById = function(c, level) return {levelId = level - 100, levelType = 1} end,
            getLevelConfigById = function(c, level) return {levelType = 0} end,
        }
    end,
}
)";

// The scene hooks itself to the game's Lua host when that host runs.
TEST(TestGameLuaSide, TheRobotWaitsForTheTableAndTheEntriesAreCalled) {
    // The environment is put in place before the TestGame is built, because this test never calls
    // AttachLua: the scene gets at it through LuaManager alone.
    LuaManager::Instance()->lua = std::make_unique<Lua::Env>();
    // LuaManager outlives the test, so a guard takes the environment away again even when an
    // ASSERT returns early. Locals are destroyed in reverse order, so the LuaTable handles
    // declared further down go before the environment they refer to.
    struct HostGoes {
        ~HostGoes() { LuaManager::Instance()->lua.reset(); }
    } hostGoes;
    Lua::Env& env = *LuaManager::Instance()->lua;
    TestGame::Options options;
    options.levelsDir = LevelsDir();
    options.iterationsPerStep = 50;
    // Declared outside the block of the game because the result callback holds a reference to it
    // and the results are checked after the scene has ended.
    std::vector<LevelResult> played;
    {
        TestGame game(options);
        game.onLevelResult = [&played](const LevelResult& r) { played.push_back(r); };
        // The order is given and the robot switched while TestGameScene does not exist yet. The
        // twenty steps that follow must leave it waiting, without creating a game logic.
        game.StartRobotTest("local -level 101 -seed 3");
        game.turnOrOffRobotTest();
        for (int i = 0; i < 20; ++i) game.FixedUpdate();
        EXPECT_EQ(game.GetGameLogic(), nullptr);  // no table yet: nothing is played
        // From here on the table exists, so the steps inside RunToEnd can find it and start
        // playing.
        env.DoString(Scene, "test_game_scene");
        // An unusual speed is set before the scene starts playing, so that the two later checks
        // can tell things apart: 1.0 during the run comes from the robot's order, and 0.5 after
        // the block comes from the scene's restore. With 1.0 here a missing restore would go
        // unnoticed.
        engine::Time::SetTimeScale(0.5f);
        game.RunToEnd(2000000);
        EXPECT_EQ(game.error(), "");
        ASSERT_TRUE(game.lua()->hooked());
        EXPECT_EQ(game.lua()->getLevelConfigMaxLevel(), 200);
        // The robot's order brings its own speed.
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    }
    // The scene's end gives back the speed it found.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
    // The time scale is engine-wide, so it is set to the normal value for whatever test runs next.
    engine::Time::SetTimeScale(1.0f);
    // The scene's own first level, level 1, started once the table was
    // there and gave way to the robot's order.
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].level, 1);
    // The result carries the ordered number 101, not the number of the file. The script's
    // getMainLevelConfigById maps it with 101 - 100 = 1, which is why the step limit checked below
    // is the one of file 1.
    EXPECT_EQ(played[1].level, 101);
    // Level 1's file was played: its one goal.
    EXPECT_EQ(played[1].stepLimit, 20);
    // Read after the scene's block has closed, since the entry "Destroy" is noted only when the
    // scene ends. The environment is still alive at this point.
    Lua::LuaTable calls = env.Global().Get<Lua::LuaTable>(std::string("calls"));
    std::vector<std::string> got;
    // Lua arrays count from 1 and the last index equals the length, hence the inclusive bound.
    for (int64_t i = 1; i <= calls.Length(); ++i) got.push_back(calls.Get<std::string>(i));
    // Comparing the whole list checks the order and also that no further call was noted: Init
    // once, then SetSaveDDAData before LevelStart for both levels, then Destroy once.
    EXPECT_EQ(got, (std::vector<std::string>{"Init", "SetSaveDDAData false", "LevelStart 1 goals 1 texts 4",
                                             "SetSaveDDAData false", "LevelStart 101 goals 1 texts 4", "Destroy"}));
    // The script creates this counter on the first onStateEnter with state 9 and adds one for each
    // later one, so a positive value shows that state changes reached Lua during play.
    EXPECT_GT(env.Global().Get<int64_t>(std::string("swaps")), 0);
    // Goal rows reached the scripts with the goal's counts.
    EXPECT_GT(env.Global().Get<int64_t>(std::string("rowCount")), 0);
    // The script overwrites lastRow with every row it gets, so this is the last one delivered. How
    // much was collected by then is not fixed, so only the sum is checked: 10 collected would
    // leave 15, and together they make the needed 25.
    Lua::LuaTable row = env.Global().Get<Lua::LuaTable>(std::string("lastRow"));
    EXPECT_EQ(row.Get<int64_t>(std::string("id")), 1);
    EXPECT_EQ(row.Get<int64_t>(std::string("needNum")), 25);
    EXPECT_EQ(row.Get<int64_t>(std::string("hasNum")) + row.Get<int64_t>(std::string("remainNum")), 25);
}

// The scene's face to the scripts: each member called once from Lua, in a
// run of one level (level 101 plays file 1), with what it gives back or does.
TEST(TestGameLuaSide, EveryMemberOfTheScenesFaceAnswersFromLua) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run side by side out of each other's directory.
    const fs::path logs = fs::temp_directory_path() / ("tessily_test_game_face_" + std::to_string(::getpid()));
    fs::remove_all(logs);
    // The data path and the screen size are process-wide and are changed below, so the old values
    // are kept for the restore at the end.
    const std::string previousData = engine::Application::persistentDataPath();
    engine::Application::SetPersistentDataPath(logs.string());
    const int screenWidth = engine::Screen::width(), screenHeight = engine::Screen::height();
    // Declared before the game, so it is destroyed after it and the scene can still call its
    // scripts while it ends.
    Lua::Env env;
    TestGame::Options options;
    options.levelsDir = LevelsDir();
    TestGame game(options);
    game.AttachLua(env);
    env.DoString(Scene, "test_game_scene");
    // Runs after Scene because it adds entries to the table that Scene creates. The note function
    // there is local to that chunk, so a global note2 does the recording here. It may be defined
    // after the functions that use it, as Lua looks a global up when the call happens.
    env.DoString(R"(
        TestGameScene.UpdateCollect = function(self, on) note2("UpdateCollect " .. tostring(on)) end
        TestGameScene.SetABTest = function(self, id, group) note2("SetABTest " .. id .. " " .. group) end
        later = {}
        function note2(s) later[#later + 1] = s end
    )", "entries");
    // A camera under "Cameras", as the scene lays them out.
    engine::GameObject* cameras = engine::GameObject::Create("Cameras");
    engine::GameObject* cameraGo = engine::GameObject::Create("BoardCamera");
    cameraGo->transform()->SetParent(cameras->transform(), false);
    // The camera is published as a Lua global so that the mainCamera row can assign it and then
    // compare it with what the property gives back.
    env.Global().Set("boardCamera", cameraGo->AddComponent<engine::Camera>());
    game.FixedUpdate();  // the scripts' table is found
    // The scene's own first level, level 1, runs the engine's time at 1.3.
    EXPECT_EQ(game.LevelId(), 1);
    EXPECT_NE(game.GetGameLogic(), nullptr);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.3f);
    engine::GameObject* otherRoot = engine::GameObject::Create("otherRoot");
    // A position away from the origin lets the class-wide getWorldPositionByRowCol show that it
    // works from the root it is given and not from the scene's own.
    otherRoot->transform()->SetPosition({10, 20, 0});
    env.Global().Set("otherRoot", otherRoot);

    // One check of the face. Without native, the Lua text must equal expected, as for LevelId with
    // "101". With both, the native answer must equal expected and the Lua text is ignored, as for
    // SetCamera. With native and an empty expected, the Lua text must equal the native answer, as
    // for getWorldPositionByRowCol.
    struct Row {
        const char* member;
        const char* chunk;  // run with g = CS.TestGame.Instance; its result as text
        std::string expected;
        // When given: compared with `expected` instead of the result, or with the result when `expected` is empty.
        std::function<std::string()> native = nullptr;
        // Needed where a call takes effect only in later steps. The native answer is read after
        // these steps, while the chunk's own text was fixed before them.
        int steps = 0;                         // fixed steps after the chunk
    };
    // Spells a flag the way Lua's tostring does, so both sides can be compared as text.
    auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
    // The rows build on each other. ChangeLevel orders level 101 with 12 steps, the rows after it
    // expect that level and that count, and usePlusFive later finds 12 + 5 = 17. A row that is
    // moved or inserted may change what the following rows see.
    const Row rows[] = {
        {"Instance", "return CS.TestGame.Instance ~= nil", "true"},
        {"IsAvailable", "return CS.TestGame.IsAvailable()", "true"},
        {"ChangeLevel", "g:ChangeLevel({level = 101, seed = 3, step = 12, timeScale = 2, shakeNum = 3})", "nil", nullptr, 3},
        {"ChangeLevel timeScale", "", "2.00", [] {
             // This row has an empty chunk and only looks at the engine: the timeScale of 2
             // ordered in the row before must have arrived, which prints as 2.00.
             char text[16];
             std::snprintf(text, sizeof text, "%.2f", engine::Time::timeScale());
             return std::string(text);
         }},
        {"LevelId", "return g.LevelId", "101"},
        {"levelText", "return g.levelText.text", "Level: 101"},
        {"getLeftStep", "return g:getLeftStep()", "12"},
        {"getUseStep", "return g:getUseStep()", "0"},
        {"IsGameLogicDestroyed", "return g:IsGameLogicDestroyed()", "false"},
        {"robotStart", "return g.robotStart", "false"},
        {"IsUseNewFlag", "CS.TestGame.SetUseNewFlag(true); local on = CS.TestGame.IsUseNewFlag(); "
                         "CS.TestGame.SetUseNewFlag(false); return on", "true"},
        {"getWorldPositionByRowCol", "local p = g:getWorldPositionByRowCol(2, 3); return string.format('%.3f %.3f', p.x, p.y)",
         "", [&game] { return pointText(game.getWorldPositionByRowCol(2, 3)); }},
        // The class-wide form, on a board root of its own moved off the scene's.
        {"getWorldPositionByRowCol (board root, logic)",
         "local p = CS.TestGame.getWorldPositionByRowCol(otherRoot, CS.GameLogic.Instance, 2, 3); "
         "return string.format('%.3f %.3f', p.x, p.y)",
         "", [&game, otherRoot] {
             return pointText(TestGame::getWorldPositionByRowCol(otherRoot, game.GetGameLogic(), 2, 3));
         }},
        // The goal marks of the level start: one per goal icon and one for the moves text.
        {"LevelStart positions", "local p = lastPositions; return #p.targetsGoInfo .. ' ' .. p.targetsGoInfo[1].targetGo.name "
                                 ".. ' ' .. p.targetsGoInfo[3].targetGo.name .. ' ' .. p.stepTextGo.targetGo.name",
         "3 targetPos1 targetPos3 stepTextPos"},
        {"GetBoosterChargerPosition", "local p = g:GetBoosterChargerPosition(); return p.x + p.y + p.z", "0.0"},
        {"GetAvgFrame", "return g:GetAvgFrame() > 0", "true"},
        {"updateDebugUIInfo", "g:updateDebugUIInfo(); return g.showEffectText.text .. ' ' .. g.gameModeInfo.stepText", "Eff On 12"},
        {"speedText", "g:OnShowClick(); g:updateDebugUIInfo(); local shown = g.speedText.text .. ' ' .. g.framesText.text .. ' ' "
                      ".. g.slider.value; g:OnShowClick(); return shown", "1.00 0 0.0"},
        {"gameLayer", "return g.gameLayer.name", "gameLayer"},
        {"gameBoard", "g.gameBoard = otherRoot; return g.gameBoard.name", "otherRoot"},
        {"targetsGo", "local icons = g.targetsGo; local n = #icons; g.targetsGo = {otherRoot}; "
                      "return n .. ' ' .. icons[1].name .. ' ' .. #g.targetsGo", "3 target1 1"},
        {"socketIO", "local link = g.socketIO; g.socketIO = nil; local gone = g.socketIO == nil; g.socketIO = link; "
                     "return tostring(link ~= nil) .. ' ' .. tostring(gone) .. ' ' .. tostring(g.socketIO == link)",
         // The link is built only where levels may come from the editor.
         "", [&game, flag] { return flag(game.socketIO != nullptr) + " true true"; }},
        {"ViewFactory", "return g.ViewFactory ~= nil", "true"},
        {"clearView", "g.clearView = true; local on = g.clearView; g.clearView = false; return on", "true"},
        {"OnShowClick", "g:OnShowClick(); return g.showText.text", "Hide"},
        {"gameLogicDebug", "return g.gameLogicDebug.activeSelf", "true"},
        {"OnPauseClick", "g:OnPauseClick(); return g.pauseText.text", "Pause"},
        {"OnDDAToggle", "g.ddaToggle.isOn = true; g:OnDDAToggle()", "true",
         [flag] { return flag(DDAManager::Instance().ddaOpen.load()); }},
        {"updateCollectAnim", "g.showCollectToggle.isOn = true; g:updateCollectAnim(); return later[#later]",
         "UpdateCollect true"},
        {"SetAbTest", "g:SetAbTest(133, 'c'); return later[#later]", "SetABTest 133 c"},
        {"useHammer", "g:useHammer()", "nil"},
        {"useRake", "g:useRake()", "nil"},
        {"useGlove", "g:useGlove()", "nil"},
        {"useCleaner", "g:useCleaner()", "nil"},
        {"usePlusFive", "g:usePlusFive()", "17", [&game] { return std::to_string(game.getLeftStep()); }, 5},
        {"mainCamera", "g.mainCamera = boardCamera; return g.mainCamera == boardCamera", "true"},
        {"CameraAndAudio", "g:CameraAndAudio()", "false true", [cameraGo] {
             // The second word is the reverse of the stored flag: isSfxClose false gives "true".
             // The expected "false true" therefore means that the camera is off and the sound
             // effects are not closed.
             return std::string(cameraGo->activeSelf() ? "true" : "false") + " " +
                    (storage::UserInfoArchive::isSfxClose.load() ? "false" : "true");
         }},
        {"SetCamera", "g:SetCamera(true)", "true", [cameraGo, flag] { return flag(cameraGo->activeSelf()); }},
        {"SetAudio", "g:SetAudio(true)", "true true", [] {
             // Here the flags are printed as stored, so "true true" means that SetAudio(true)
             // closed both effects and music.
             return std::string(storage::UserInfoArchive::isSfxClose.load() ? "true" : "false") + " " +
                    (storage::UserInfoArchive::isBGMClose.load() ? "true" : "false");
         }},
        {"PreparePhoneShaken", "g:PreparePhoneShaken(1)", "nil"},
        {"SetCanCapture", "g:SetCanCapture(true)", "true", [&game, flag] { return flag(game.canCapture); }},
        {"CaptureGameCamera", "g:CaptureGameCamera()", "nil"},
        {"CheckTextureSame", "g:CheckTextureSame(true)", "true", [&game, flag] { return flag(game.textureCheckPending()); }},
        {"checkTexture", "return g.checkTexture ~= nil", "true"},
        {"CheckGameLogicSame", "g:CheckGameLogicSame(true)", "true", [&game, flag] { return flag(!game.preGameOperLog.empty()); }},
        {"GetCollectLogicSpendTimeDetails", "return type(g:GetCollectLogicSpendTimeDetails().fps)", "string"},
        {"OnSaveLog", "return g:OnSaveLog() ~= ''", "true"},
        {"serverInput", "return g.serverInput == nil", "true"},
        {"testGameDebug", "return g.testGameDebug ~= nil", "true"},
        {"selectDebugger", "return g.selectDebugger ~= nil", "true"},
        {"selectLevelServer", "return g.selectLevelServer ~= nil", "true"},
        {"FixedResolution", "g:FixedResolution(960)", "960",
         [] { return std::to_string(engine::Screen::height()); }},
        {"AsyncPlay", "g:AsyncPlay(2, 'Main', 0, 0, false, '', '')", "2", [&game] { return std::to_string(game.LevelId()); }, 3},
        {"GameLogicEndCallback", "g:GameLogicEndCallback()", "true", [&game, flag] { return flag(game.IsGameLogicDestroyed()); }, 1},
        {"GameLogicEndRelease", "g:GameLogicEndRelease(); return g:IsGameLogicDestroyed()", "true"},
        // Last: the robot's order plays its level once the robot is on.
        {"StartRobotTest", "g:StartRobotTest('local -level 1 -seed 3'); return g.testGameRobot.RobotMode ~= nil", "true"},
        {"turnOrOffRobotTest", "g:turnOrOffRobotTest(); local on = g.robotText.text; g:turnOrOffRobotTest(); "
                               "return on .. '|' .. g.robotText.text", "机器人 :关|机器人 :开"},
    };
    for (const Row& r : rows) {
        // All rows fail at the same source lines, so the member's name is added to the failure
        // message.
        SCOPED_TRACE(r.member);
        // The chunk becomes the body of a function, so it can use return and see g. The extra
        // parentheses around the call force exactly one value: a chunk without a return then gives
        // nil and the text "nil", where tostring without an argument would raise an error.
        env.DoString(std::string("result = tostring(((function() local g = CS.TestGame.Instance; ") + r.chunk + " end)()))", r.member);
        for (int i = 0; i < r.steps; ++i) game.FixedUpdate();
        const std::string got = env.Global().Get<std::string>(std::string("result"));
        if (r.native && r.expected.empty()) EXPECT_EQ(got, r.native());
        else EXPECT_EQ(r.native ? r.native() : got, r.expected);
    }
    // Created by hand and held by plain pointers, so they are destroyed by hand too.
    engine::Object::DestroyImmediate(cameras);
    engine::Object::DestroyImmediate(otherRoot);
    // The settings below belong to the process, not to the scene, and the rows changed them: the
    // resolution through FixedResolution, ddaOpen through OnDDAToggle and the two sound flags
    // through SetAudio.
    engine::Screen::SetResolution(screenWidth, screenHeight);
    engine::Screen::fullScreen = true;
    DDAManager::Instance().ddaOpen = false;
    storage::UserInfoArchive::isSfxClose = false;
    storage::UserInfoArchive::isBGMClose = false;
    // The old path goes back before the directory is deleted, because the game is still alive here
    // and ends only when the test returns.
    engine::Application::SetPersistentDataPath(previousData);
    fs::remove_all(logs);
}

}  // namespace test_game_lua_test
}  // namespace
}  // namespace Core::QA
