#pragma once
// The bundle loading front offered to Lua as CS.AssetBundleLoader (its 21
// operations), and the start-up hook that brings the loader service up in
// bundle mode.

#include "services/lua/binding/lua_env.h"

void InstallAssetLoaderBindings(Lua::Env& env);

struct BootContentHooks;
// Sets startAssetLoader: the loader service, bundle mode, its initialisation.
void InstallAssetLoaderStart(BootContentHooks& hooks);
// Gives the level scene's release the loader's unload of the bundles no longer used.
void InstallLevelReleaseUnload();
