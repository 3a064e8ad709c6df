#pragma once
// The classes of the app services offered to Lua: LuaManager, FileManager,
// FileUtil and BundleResManager, under the root table "CS".

#include "services/lua/binding/lua_env.h"

void InstallServicesBindings(Lua::Env& env);
// Takes back what the install put into the lower layers' slots, so a host
// reset leaves none of the dropped machine's objects behind.
void UninstallServicesBindings();
