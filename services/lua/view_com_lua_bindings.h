#pragma once
// The item view components the level's Lua screens use: the booster
// machine's tool pictures, the font a text takes, the outline of a text, the
// windmill's collect sprite, the double-token tip's limits and the pocket
// watch's number, offered under CS by their class names.

#include "services/lua/binding/lua_env.h"

namespace Services {

void InstallViewComLuaBindings(Lua::Env& env);

}  // namespace Services
