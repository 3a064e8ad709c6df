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
        .StaticProperty("isAvailable", [] { return TestGame::isAvailable; })
        .Static("IsUseNewFlag", [] { return TestGame::IsUseNewFlag(); })
        .Static("SetUseNewFlag", [](bool on) { TestGame::SetUseNewFlag(on); });
}

}  // namespace Core::QA
