#pragma once
// The new home's manager as the scripts see it: CS.SceneWorldManager.Instance
// (the registry's one) with its members, and the scenes and the controller
// as handles that answer nothing once their scene is gone, so a script that
// keeps one past the scene never reaches a destroyed object. Points are
// {x, y} lists. The cheats are refused outside debug mode.

#include "services/lua/binding/lua_env.h"

namespace home {

void InstallSceneWorldManagerBindings(Lua::Env& env);

}  // namespace home
