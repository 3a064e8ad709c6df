#pragma once
// The account, its paths and the crash reporter offered to Lua under "CS":
// AccountManager, UserDataPathManager and BuglyManager.

#include "services/lua/binding/lua_env.h"

void InstallAccountBindings(Lua::Env& env);
