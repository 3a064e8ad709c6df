#include "qa/test_game_robot_lua.h"

#include "qa/test_game.h"
#include "qa/test_game_robot.h"
#include "qa/test_game_robot_behaviour.h"
#include "services/lua/binding/lua_binding.h"

namespace Core::QA {

namespace {

// A script callback as a delegate; a failing script is logged by the machine, and the robot goes on.
LuaDelegate Delegate(const Lua::LuaFunction& fn) {
    if (!fn.IsValid()) return nullptr;
    return [fn](const std::string& text) {
        try {
            fn.Call(text);
        } catch (const Lua::LuaException&) {
        }
    };
}

}  // namespace

void InstallTestGameRobotBindings(Lua::Env& env) {
    Lua::Class<TestGameRobot>(env, "TestGameRobot")
        .Method("SetTestUrl", [](TestGameRobot* r, const std::string& order) { r->SetTestUrl(order); })
        .Method("turnOnOrOff", [](TestGameRobot* r) { r->turnOnOrOff(); })
        .Property("isOn", [](TestGameRobot* r) { return r->isOn(); })
        .Property("OnLevelEnd", [](TestGameRobot*) { return Lua::LuaFunction(); },
                  [](TestGameRobot* r, Lua::LuaFunction fn) { r->OnLevelEnd = Delegate(fn); })
        .Property("ErrorLog", [](TestGameRobot*) { return Lua::LuaFunction(); },
                  [](TestGameRobot* r, Lua::LuaFunction fn) { r->ErrorLog = Delegate(fn); });
    Lua::Class<TestGameRobotBehaviour>(env, "TestGameRobotBehaviour")
        .Property("robot", [](TestGameRobotBehaviour* b) { return b->robot.get(); });
    Lua::Class<TestGame>(env, "TestGame")
        .StaticProperty("Instance", [] { return TestGame::Instance(); })
        .StaticProperty("MainThreadId", [] { return TestGame::MainThreadId; },
                        [](int32_t v) { TestGame::MainThreadId = v; })
        .StaticProperty("isAvailable", [] { return TestGame::isAvailable; }, [](bool v) { TestGame::isAvailable = v; })
        .StaticProperty("isAvailableEditor", [] { return TestGame::isAvailableEditor; },
                        [](bool v) { TestGame::isAvailableEditor = v; })
        .StaticProperty("IsFromAppMain", [] { return TestGame::IsFromAppMain; },
                        [](bool v) { TestGame::IsFromAppMain = v; })
        .StaticProperty("EditorStep", [] { return TestGame::EditorStep; }, [](int32_t v) { TestGame::EditorStep = v; })
        .StaticProperty("IsPlaying", [] { return TestGame::IsPlaying; }, [](bool v) { TestGame::IsPlaying = v; })
        .Property("testGameRobot", [](TestGame* g) { return g->testGameRobot(); })
        .Property("robotStart", [](TestGame* g) { return g->robotStart(); })
        .Static("IsUseNewFlag", [] { return TestGame::IsUseNewFlag(); })
        .Static("SetUseNewFlag", [](bool on) { TestGame::SetUseNewFlag(on); });
}

}  // namespace Core::QA
