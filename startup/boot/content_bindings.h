#pragma once
// The content layer's classes the scripts call directly, offered to Lua under
// "CS": AssetBundleUtility (folders, version file names, digests, the DES
// helper), LuaResManager and ProtoResManager (the script and descriptor
// containers), AddressableManager (native binary assets by address),
// ResourceMgr (level data, Lua paths, unzip, upload), BundleAssetLoader (the
// load-by-key adapter over the asset package) and BinaryBundle (an opened
// container). An operation that is a task natively takes a callback last in
// Lua, called on the main thread with the task's result.

#include "services/lua/binding/lua_env.h"

void InstallContentBindings(Lua::Env& env);
