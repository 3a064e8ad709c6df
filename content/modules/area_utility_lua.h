#pragma once
// CS.AreaUtility for scripts: each Try form returns its answer, or nil when it fails.

#include "services/lua/binding/lua_env.h"

namespace AssetBundleMgr {

void InstallAreaUtilityBindings(Lua::Env& env);

}  // namespace AssetBundleMgr
