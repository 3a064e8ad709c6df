#pragma once
// The device services offered to Lua: network and disk state, the Android
// notification question and settings page, local notifications and the
// background downloader.

#include "services/lua/binding/lua_env.h"

void InstallDeviceBindings(Lua::Env& env);
