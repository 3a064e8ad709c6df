#pragma once
// The scene manager's operations the Lua scripts call ("CS.SceneManager"):
// the story world's split load settings.

namespace Lua {
class Env;
}

namespace storyworld {

void InstallSceneManagerBindings(Lua::Env& env);

}  // namespace storyworld
