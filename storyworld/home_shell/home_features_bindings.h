#pragma once
// The scripts' classes of the new home's features: CS.ThrowDiceLogic,
// CS.ActivityFurnitureController and CS.IsoEditMode2. Vectors travel as
// tables {x =, y =, z =}.

#include "services/lua/binding/lua_env.h"

namespace storyworld {

void InstallHomeFeaturesBindings(Lua::Env& env);

}  // namespace storyworld
