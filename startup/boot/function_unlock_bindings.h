#pragma once
// The feature unlocks offered to Lua as the static FunctionUnlockManager,
// over one process-wide manager reading the player's level from the scripts.

#include "services/lua/binding/lua_env.h"
#include "tables/function_unlock.h"

tables::FunctionUnlockManager& FunctionUnlocks();
void InstallFunctionUnlockBindings(Lua::Env& env);
