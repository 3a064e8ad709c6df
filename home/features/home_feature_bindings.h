#pragma once
// The feature operations the scripts call: CS.SubsystemUtils (locked zones
// by box on the main world, extension buildings, well-known ids). Boxes are
// four numbers; a state outside the zone states is refused with false.

#include "services/lua/binding/lua_env.h"

namespace home {

void InstallHomeFeatureBindings(Lua::Env& env);

}  // namespace home
