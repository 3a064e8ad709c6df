#pragma once
// The style choice's view calls from the Lua scripts ("CS.ThreeInOneManager"):
// a style picked or confirmed, the view cancelled, its icon changed and the
// player's tokens.

namespace Lua {
class Env;
}

namespace storyworld {

void InstallThreeInOneBindings(Lua::Env& env);

}  // namespace storyworld
