#pragma once
// The character controller offered to the Lua scripts ("CS.NpcController").
// Points travel as two numbers (x, y): the scripts hold no vector type here.

namespace Lua {
class Env;
}

namespace story {

void InstallNpcControllerBindings(Lua::Env& env);

}  // namespace story
