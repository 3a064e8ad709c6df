#pragma once
// The network classes offered to Lua under "CS": BH_NetworkManager, its
// dispatcher, NetDelayTestManager and the custom sync batch types. Every new
// Lua machine gets them (installed once through the Lua host).
#include "services/lua/binding/lua_env.h"

namespace QuorNetwork {
void InstallNetworkBindings(Lua::Env& env);
// Registers the installer with the Lua host once; the manager calls it when it is made.
void EnsureNetworkBindings();
}
