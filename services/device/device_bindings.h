#pragma once
// The device services offered to Lua: network and disk state, the Android
// notification question and settings page, and local notifications.

#include "services/lua/binding/lua_env.h"

void InstallDeviceBindings(Lua::Env& env);
