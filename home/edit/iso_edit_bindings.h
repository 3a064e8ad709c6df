#pragma once
// The two edit modes as the scripts see them: CS.IsoEditController (the
// object edit mode: create, save, cancel, store, sell, turn, the warehouse
// mode and the screens' queries) and CS.IsoTerrainEditController (begin and
// end a terrain edit). Every call looks the current edit mode up again, so a
// script never holds one whose scene is gone: with none, a call is logged
// and answers false, 0, "" or an empty list. Pairs and triples come back as
// lists ({object id, function id}, {icon path, name id, grade}); callbacks
// that fail are logged and dropped. The debug delete is refused outside
// debug mode by the edit mode itself.

#include <functional>

#include "services/lua/binding/lua_env.h"

namespace home {

class IsoEditController;

void InstallIsoEditBindings(Lua::Env& env, std::function<IsoEditController*()> current);

}  // namespace home
