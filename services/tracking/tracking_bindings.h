#pragma once
// The event tracking offered to Lua under "CS": EventTrackerMgr (a registry
// service), its two table controllers, their row types and ControllerType.

#include "services/lua/binding/lua_env.h"

namespace Tracking {
void InstallTrackingBindings(Lua::Env& env);
}
