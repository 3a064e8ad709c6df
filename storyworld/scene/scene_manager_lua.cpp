#include "storyworld/scene/scene_manager_lua.h"

#include <cstdint>

#include "services/lua/binding/lua_binding.h"
#include "storyworld/scene/scene_manager.h"

namespace storyworld {

void InstallSceneManagerBindings(Lua::Env& env) {
    Lua::Class<SceneManager>(env, "SceneManager")
        .Static("IsometricWorldSplitLoad",
                [](int32_t splitCount, bool syncMode) { SceneManager::IsometricWorldSplitLoad(splitCount, syncMode); });
}

}  // namespace storyworld
