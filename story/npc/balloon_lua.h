#pragma once
// The balloon components offered to the Lua scripts ("CS.BalloonText",
// "CS.BalloonSprite", "CS.BalloonExpression", "CS.BalloonEllipsis"). A
// script takes a balloon object's component with `Get(gameObject)` and drives
// it with `init`, `talk` and `quit`; offsets travel as two numbers.

namespace Lua {
class Env;
}

namespace story {

void InstallBalloonBindings(Lua::Env& env);
// Lets balloon templates name the four kinds.
void RegisterBalloonComponentKinds();

}  // namespace story
