#pragma once
// The resource side of start-up offered to Lua under "CS":
// BootingUpResourceSystem and its steps, the version update controller,
// the hot-update component, the repair controller and the unpacking.

#include "services/lua/binding/lua_env.h"

void InstallBootResourceBindings(Lua::Env& env);
