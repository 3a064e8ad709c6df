#pragma once
// The feature operations the scripts call: CS.SubsystemUtils (locked zones
// by box on the main world, extension buildings, well-known ids),
// CS.FarmingUtils (the main world's fields by function id) and
// CS.MonopolyManager (the board-game waits, which call back from the frame
// step). Boxes are four numbers; a state outside the zone states is refused
// with false; a field or board part not shown answers false or nothing.

#include "services/lua/binding/lua_env.h"

namespace home {

void InstallFeatureUtilsBindings(Lua::Env& env);

}  // namespace home
