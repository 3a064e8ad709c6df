#pragma once
// The runtime framework's classes offered to Lua under the root table "CS",
// and the runtime's slots the Lua host fills (the scripts' A/B-test object).

#include "services/lua/binding/lua_env.h"

void InstallRuntimeBindings(Lua::Env& env);
// Takes the runtime's slots back (the A/B-test resolver).
void UninstallRuntimeBindings();
