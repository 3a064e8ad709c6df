#pragma once
// The classes of the app services offered to Lua: LuaManager, FileManager,
// FileUtil and BundleResManager, under the root table "CS".

#include "services/lua/binding/lua_env.h"

void InstallServicesBindings(Lua::Env& env);
