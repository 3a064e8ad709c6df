#pragma once
// The scene world operator as the scripts see it: CS.SceneWorldOperator
// (its "Current" is the operator of the current world, nil when none),
// CS.ModifyData's record makers and the CS.EditError codes. Cells and boxes
// are plain numbers, records come back as instance ids, and bad input gets
// a plain answer: a cell outside the world is UnopenedAreas, an unknown id
// false, a box with min past max nothing. The force-unlock cheats are
// refused outside debug mode.

#include <functional>

#include "services/lua/binding/lua_env.h"

namespace home {

class SceneWorldOperator;

void InstallSceneWorldOperatorBindings(Lua::Env& env, std::function<SceneWorldOperator*()> current);

}  // namespace home
