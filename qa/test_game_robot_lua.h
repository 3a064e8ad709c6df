#pragma once
// The robot as the QA scripts reach it: CS.TestGameRobot objects with
// SetTestUrl(order), turnOnOrOff(), isOn, and the OnLevelEnd and ErrorLog
// callbacks (a Lua function, nil clears); CS.TestGameRobotBehaviour objects
// with their robot; CS.TestGame.isAvailable and the scene's new-flag switch
// (IsUseNewFlag(), SetUseNewFlag(on)). Objects are pushed as plain pointers: the component owns
// its robot, and the scripts keep no robot past their component.

namespace Lua {
class Env;
}

namespace Core::QA {

void InstallTestGameRobotBindings(Lua::Env& env);

}  // namespace Core::QA
