#pragma once
// The analytics and attribution services offered to Lua: the event sender's
// message and FTUE operations and user id, the attribution reports, and the
// gzip posts (HttpManager).

#include "services/lua/binding/lua_env.h"

void InstallAnalyticsBindings(Lua::Env& env);
