#pragma once
// The configuration table loader as the scripts see it: table content only as
// raw bytes by name, plus the start-up entry points that complete at once.

#include "services/lua/binding/lua_env.h"

void InstallTableManagerBindings(Lua::Env& env);
