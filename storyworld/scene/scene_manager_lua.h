#pragma once
// The scene manager's operations the Lua scripts call ("CS.SceneManager"):
// its loads by name and of the current scene, its events, and the story
// world's split load settings; LuaScene objects built from tables.

namespace Lua {
class Env;
}

namespace storyworld {

void InstallSceneManagerBindings(Lua::Env& env);

}  // namespace storyworld
