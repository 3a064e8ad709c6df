#pragma once
// The tutorial guide and the scripts: the Lua tables "GuideControlGroup",
// "LevelGuideManager", "GuideManager" and "DataCollector" become the guide
// layer's interfaces, the in-level guide runs behind the level scene, and the
// guide classes are offered under CS.

#include "services/lua/binding/lua_env.h"

namespace Services {

void InstallGuideLuaBindings(Lua::Env& env);
// Takes back what the install put into the guide layer (the runner behind the
// scene, the lookups of the Lua globals, the scripts' objects the runner holds).
void UninstallGuideLuaBindings();

}  // namespace Services
