#pragma once
// The runtime framework's classes offered to Lua under the root table "CS",
// the runtime's slots the Lua host fills (the scripts' A/B-test object), and
// the host machine's frame-routine scheduler (CS.Scheduler.Instance): a
// Scheduler on a persistent object "Scheduler".

#include "services/lua/binding/lua_env.h"

void InstallRuntimeBindings(Lua::Env& env);
// Takes the runtime's slots back (the A/B-test resolver) and destroys the
// machine's scheduler object.
void UninstallRuntimeBindings();
// The host's machine's scheduler object, made when the host sets a machine
// up (replacing an earlier one); other machines share it.
void MakeRuntimeMachineObjects();
// Destroys it (its onDestroy runs while the machine is still open); the host
// calls it before it closes its machine.
void DropRuntimeMachineObjects();
