#pragma once
// The Lua binding layer: the machine and its handles (lua_env.h), typed
// stack moves (lua_stack.h), calls both ways (lua_call.h) and bound native
// classes (lua_class.h).

#include "services/lua/binding/lua_call.h"
#include "services/lua/binding/lua_class.h"
#include "services/lua/binding/lua_env.h"
#include "services/lua/binding/lua_stack.h"
