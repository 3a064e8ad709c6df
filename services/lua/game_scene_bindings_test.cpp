// The level scene from Lua: a level started by its id through CS.GameScene,
// its events reaching the Lua callback table, and the settings table read
// with its nested lists.

#include <gtest/gtest.h>

#include "engine/frame_driver.h"
#include "match3/scene/game_scene.h"
#include "match3/scene/testing/scene_content.h"
#include "match3/scene/testing/scene_driver.h"
#include "services/lua/game_scene_bindings.h"
#include "services/lua/testing/lua_host_fixture.h"

namespace Services {
namespace {

class GameSceneLuaTest : public testing::LuaHostTest {
protected:
    void SetUp() override {
        LuaHostTest::SetUp();
        content = std::make_unique<Core::scene_testing::SceneContent>();
        Core::GameLogic::isThreadLogic = false;
        Core::GameLogic::RobotFast = true;
        boot->PutScript("BootingUp.Lua.BootingUpPipeline", "trace = {}");
        host().BootingUpInit();
    }
    void TearDown() override {
        driver.reset();
        content.reset();
        Core::GameLogic::RobotFast = false;
        Core::GameLogic::isThreadLogic = true;
        LuaHostTest::TearDown();
    }
    std::unique_ptr<Core::scene_testing::SceneContent> content;
    std::unique_ptr<Core::scene_testing::SceneDriver> driver;
};

TEST_F(GameSceneLuaTest, LuaStartsALevelByItsIdAndHearsItsEvents) {
    driver = std::make_unique<Core::scene_testing::SceneDriver>();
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
    EXPECT_EQ(host().doString("return #failures")[0].AsInteger(), 1);
    ASSERT_NE(driver->scene->GetGameLogic(), nullptr);
    ASSERT_TRUE(driver->waitForMove());
    EXPECT_GE(host().doString("return swapSeen")[0].AsInteger(), 1);
    driver->dragBestHint(0);
    ASSERT_TRUE(driver->waitForMove());
    // The move went through: the board waits in a second swap state.
    EXPECT_GE(host().doString("return swapSeen")[0].AsInteger(), 2);
    EXPECT_TRUE(host().doString("return CS.GameScene.Instance:isSwapState()")[0].AsBool());
    EXPECT_EQ(driver->events.viewUseSteps, 1);
}

TEST_F(GameSceneLuaTest, SettingsTablesBecomeJson) {
    host().doString("t = { levelId = 3, planeLabel = true, tools = { { type = 1 }, { type = 2 } }, name = 'x' }");
    const nlohmann::json j = LuaTableToJson(host().GetLuaTable("t"));
    EXPECT_EQ(j["levelId"], 3);
    EXPECT_EQ(j["planeLabel"], true);
    EXPECT_EQ(j["name"], "x");
    ASSERT_TRUE(j["tools"].is_array());
    EXPECT_EQ(j["tools"][1]["type"], 2);
}

}  // namespace
}  // namespace Services
