#pragma once
// The sound facade and the clip cache's level set offered to Lua.

#include "services/lua/binding/lua_env.h"

void InstallAudioBindings(Lua::Env& env);
