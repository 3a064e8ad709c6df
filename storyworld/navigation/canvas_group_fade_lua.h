#pragma once
// The interface fades as the flow scripts drive them: CS.CanvasGroupFade,
// CS.ImageFade and CS.TextFade, each taken from its object with Get, with
// their public fields and their calls (exec with an optional callback, set,
// Reset, Cancel, Stop).

namespace Lua {
class Env;
}

namespace storyworld {

void InstallFadeBindings(Lua::Env& env);

}  // namespace storyworld
