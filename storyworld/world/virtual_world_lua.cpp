#include "storyworld/world/virtual_world_lua.h"

#include <cstdint>
#include <functional>
#include <utility>

#include "services/lua/binding/lua_binding.h"
#include "storyworld/world/virtual_world.h"

namespace storyworld {

void InstallVirtualWorldBindings(Lua::Env& env) {
    using V = VirtualWorld;
    Lua::Class<V>(env, "VirtualWorld")
        .StaticProperty("Root", [] { return V::Root(); })
        .StaticProperty("SceneWorldId", [] { return static_cast<int64_t>(V::SceneWorldId); })
        .Property("CurrentWorldId", [](V* v) { return static_cast<int64_t>(v->GetCurrentWorldId()); })
        .Property("LoadedWorldId", [](V* v) { return static_cast<int64_t>(v->LoadedWorldId()); })
        .Property("IsSceneWorld", [](V* v) { return v->IsSceneWorld(); })
        .Property("IsSwitchWorldEnd", [](V* v) { return v->IsSwitchWorldEnd(); })
        .Method("SwitchWorldByLua", [](V* v, int64_t worldId) { v->SwitchWorldByLua(static_cast<int32_t>(worldId)); })
        .Method("SetCurrentWorld", [](V* v, int64_t worldId) { v->SetCurrentWorld(static_cast<int32_t>(worldId)); })
        .Method("ForceSwitchWorld", [](V* v, int64_t worldId) { v->ForceSwitchWorld(static_cast<int32_t>(worldId)); })
        .Method("PreSwitchWorld", [](V* v, int64_t worldId) { v->PreSwitchWorld(static_cast<int32_t>(worldId)); })
        .Method("SetCameraWorld",
                [](V* v, int64_t worldId, int64_t friendUserId, bool reload, int64_t roomId, std::function<void()> callback) {
                    v->SetCameraWorld(static_cast<int32_t>(worldId), friendUserId, reload, roomId, std::move(callback));
                })
        .Method("SetCameraWorldToTask", [](V* v) { v->SetCameraWorldToTask(); })
        .Property("IsShowUI", [](V* v) { return v->IsShowUI(); })
        .Method("ShowUIByLua", [](V* v) { v->ShowUIByLua(); })
        .Method("ExitIsoWorld", [](V* v) { v->ExitIsoWorld(); })
        .Method("ReloadIsoWorld", [](V* v) { v->ReloadIsoWorld(); });
}

}  // namespace storyworld
