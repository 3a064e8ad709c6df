#pragma once
// The robot as the QA scripts reach it: CS.TestGameRobot objects with their
// orders, modes, replay steps and fields (level orders as JSON texts, the
// record's queues by their lengths), the OnLevelEnd and ErrorLog callbacks
// (a Lua function, nil clears) and the in-app QA robot (StartQARobot,
// CloseQARobot, currentQATestGameRobot); CS.TestGameRobotBehaviour objects
// with their robot; CS.TestGame.isAvailable and the scene's new-flag switch
// (IsUseNewFlag(), SetUseNewFlag(on)). The robots, their components and
// the test scene are held weakly: one a script keeps past its end answers
// that it was destroyed.

namespace Lua {
class Env;
}

namespace Core::QA {

void InstallTestGameRobotBindings(Lua::Env& env);
// The game's Lua host gives every machine made from now on the robot's face,
// and templates can carry a TestGameRobotBehaviour and the test scene's
// income overlay (once), and, in builds with the editor tools, the editor
// scenes' components.
void InstallTestGameRobotLuaFace();

}  // namespace Core::QA
