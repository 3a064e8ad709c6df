#pragma once
// The world behaviour's whole face to the scripts ("CS.IsometricWorldBehavior"):
// the host's operations, and the ones on the world itself (the static switch
// and camera controller, the area tables, the character slots, the camera
// data, the fid records, the tap handler and the camera controller).

namespace Lua {
class Env;
}

namespace storyworld {

void InstallIsometricWorldBehaviorBindings(Lua::Env& env);

}  // namespace storyworld
