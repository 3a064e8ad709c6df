// The test scene's Lua side: the robot waits for the scripts' table, the
// scene calls its entries at its moments, and the level configuration names
// the level file a level number plays.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "match3/board/game_logic.h"
#include "qa/test_game.h"
#include "qa/test_game_lua.h"
#include "services/lua/binding/lua_binding.h"
#include "qa/testing/levels_dir.h"

namespace Core::QA {
namespace {
namespace test_game_lua_test {

std::string LevelsDir() { return testing::SampleLevelsDir(); }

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
        }
    end,
}
)";

TEST(TestGameLuaSide, TheRobotWaitsForTheTableAndTheEntriesAreCalled) {
    Lua::Env env;
    TestGame::Options options;
    options.levelsDir = LevelsDir();
    options.iterationsPerStep = 50;
    std::vector<LevelResult> played;
    {
        TestGame game(options);
        game.AttachLua(env);
        game.onLevelResult = [&played](const LevelResult& r) { played.push_back(r); };
        game.StartRobotTest("local -level 101 -seed 3");
        game.turnOrOffRobotTest();
        for (int i = 0; i < 20; ++i) game.FixedUpdate();
        EXPECT_EQ(game.GetGameLogic(), nullptr);  // no table yet: nothing is played
        env.DoString(Scene, "test_game_scene");
        game.RunToEnd(2000000);
        EXPECT_EQ(game.error(), "");
        ASSERT_TRUE(game.lua()->hooked());
        EXPECT_EQ(game.lua()->getLevelConfigMaxLevel(), 200);
    }
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].level, 101);
    // Level 1's file was played: its one goal.
    EXPECT_EQ(played[0].stepLimit, 20);
    Lua::LuaTable calls = env.Global().Get<Lua::LuaTable>(std::string("calls"));
    std::vector<std::string> got;
    for (int64_t i = 1; i <= calls.Length(); ++i) got.push_back(calls.Get<std::string>(i));
    EXPECT_EQ(got, (std::vector<std::string>{"Init", "SetSaveDDAData false", "LevelStart 101 goals 1 texts 4", "Destroy"}));
    EXPECT_GT(env.Global().Get<int64_t>(std::string("swaps")), 0);
    // Goal rows reached the scripts with the goal's counts.
    EXPECT_GT(env.Global().Get<int64_t>(std::string("rowCount")), 0);
    Lua::LuaTable row = env.Global().Get<Lua::LuaTable>(std::string("lastRow"));
    EXPECT_EQ(row.Get<int64_t>(std::string("id")), 1);
    EXPECT_EQ(row.Get<int64_t>(std::string("needNum")), 25);
    EXPECT_EQ(row.Get<int64_t>(std::string("hasNum")) + row.Get<int64_t>(std::string("remainNum")), 25);
}

}  // namespace test_game_lua_test
}  // namespace
}  // namespace Core::QA
