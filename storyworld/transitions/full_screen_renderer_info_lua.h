#pragma once
// The overlay requests as the Lua interface sees them: CS.FullScreenRendererInfo
// (screenType, material, Init, Close), CS.FullScreenEvents (observers of the
// show, hide and text requests) and the material calls an overlay needs
// (CS.Material.Create, Set/Get of floats, vectors and colours).

namespace Lua {
class Env;
}

namespace storyworld {

void InstallStoryTransitionBindings(Lua::Env& env);

}  // namespace storyworld
