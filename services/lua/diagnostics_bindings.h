#pragma once
// The diagnostic and developer tools offered to Lua: the stage monitor, the
// loading stopwatches, the GM commands and the leak-debug stand-in.

#include "services/lua/binding/lua_env.h"

void InstallDiagnosticsBindings(Lua::Env& env);
