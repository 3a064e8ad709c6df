#pragma once
// The diagnostic and developer tools offered to Lua: the stage monitor, the
// loading stopwatches, the GM commands, the leak-debug stand-in and the
// camera capture (screen_shot_bindings.cpp).

#include "services/lua/binding/lua_env.h"

void InstallDiagnosticsBindings(Lua::Env& env);
void InstallScreenShotBindings(Lua::Env& env);
