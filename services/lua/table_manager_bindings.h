#pragma once
// The configuration table loader as the scripts see it: table content only as
// raw bytes by name, plus the start-up entry points that complete at once;
// and the furniture id record FIDStruct with its root accessor (over the
// bytes, verified first), its accessors and its builder methods.

#include "services/lua/binding/lua_env.h"

void InstallTableManagerBindings(Lua::Env& env);
