#include "storyworld/scene/scene_manager_lua.h"

#include <cstdint>

#include "runtime/core/singleton.h"
#include "runtime/diagnostics/dynamic_frame.h"
#include "services/lua/binding/lua_binding.h"
#include "storyworld/scene/scene_manager.h"

namespace storyworld {

void InstallSceneManagerBindings(Lua::Env& env) {
    Lua::Class<SceneManager>(env, "SceneManager")
        .StaticProperty("Instance", [] { return Global::Singleton::GetInstance<SceneManager>().get(); })
        .Property("DynamicFrameRoot", [](SceneManager* m) { return m->DynamicFrameRoot(); })
        .Method("SetDynamicFrameRate", [](SceneManager* m, Global::DynamicFrameRoot* root) { m->SetDynamicFrameRate(root); })
        .Static("IsometricWorldSplitLoad",
                [](int32_t splitCount, bool syncMode) { SceneManager::IsometricWorldSplitLoad(splitCount, syncMode); });
}

}  // namespace storyworld
