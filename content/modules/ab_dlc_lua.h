#pragma once
// The Lua table "AbDlcManager" as the manager's IAbDlcDownload: each
// operation calls the table's function of the same name as a method.

#include <memory>

#include "content/modules/ab_dlc_manager.h"
#include "services/lua/binding/lua_env.h"

namespace AssetBundleMgr {

std::shared_ptr<IAbDlcDownload> MakeLuaAbDlcDownload(const Lua::LuaTable& table);

}  // namespace AssetBundleMgr

namespace AssetBundleMgr {

// Offers the manager to Lua as CS.AbDlcManager (its Instance is the
// registry's service) with the entry points the scripts call.
void InstallAbDlcBindings(Lua::Env& env);
// Adds the installer to every new Lua machine (once).
void EnsureAbDlcBindings();

}  // namespace AssetBundleMgr
