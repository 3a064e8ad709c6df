/*
 * Exposes the world switcher and its per-world configurations to Lua as classes whose members are
 * small lambdas or member pointers. A script call goes from its lambda to the C++ object: ids
 * narrow to 32 bits on the way in and widen to 64 on the way out, and vectors are boxed in shared
 * pointers. The helpers at the top do that boxing and unboxing for single points and polygons. No
 * state is kept here; what a script changes lives in the switcher or in a configuration object.
 */
#include "storyworld/world/virtual_world_lua.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/vector.h"
#include "services/lua/binding/lua_binding.h"
#include "storyworld/camera/base_camera_controller.h"
#include "storyworld/world/cloud_setting.h"
#include "storyworld/world/navigation_arrow.h"
#include "storyworld/world/virtual_world.h"

namespace storyworld {

namespace {

using V3 = std::shared_ptr<engine::Vector3>;

// A null pointer turns into (0, 0, 0), so the callers below can unbox an argument without checking
// it first.
engine::Vector3 Un3(const V3& v) { return v ? *v : engine::Vector3{}; }

// Unboxes a polygon point by point through the overload above.
std::vector<engine::Vector3> Un3(const std::vector<V3>& list) {
    std::vector<engine::Vector3> out;
    out.reserve(list.size());
    // A null entry is kept as a zero point rather than dropped, so count and order stay as given:
    // three entries with a null in the middle give three points, the second at the origin.
    for (const V3& v : list) out.push_back(Un3(v));
    return out;
}

// Boxes a fresh copy of each point, so changing a returned point leaves the switcher's polygon as
// it was. A missing polygon gives an empty list, which the caller cannot tell from a polygon
// without points.
std::vector<std::shared_ptr<engine::Vector2>> Box2(const std::optional<std::vector<engine::Vector2>>& list) {
    std::vector<std::shared_ptr<engine::Vector2>> out;
    if (list)
        for (const engine::Vector2& v : *list) out.push_back(std::make_shared<engine::Vector2>(v));
    return out;
}

}  // namespace

// Registers everything on the given environment, the navigation arrow bindings first.
void InstallVirtualWorldBindings(Lua::Env& env) {
    InstallNavigationArrowBindings(env);
    // This class and the next two get a name but no members here. They are the types behind
    // homeCamera, _baseCameraController and cloudSetting further down.
    Lua::Class<engine::Camera>(env, "Camera");
    Lua::Class<BaseCameraController>(env, "BaseCameraController");
    Lua::Class<CloudSetting>(env, "CloudSetting");
    using C = VirtualWorldConfig;
    // Reading worldPosition returns a copy, so changing a coordinate of the result does not move
    // the configuration; the vector has to be assigned back or passed to SetWorldPosition. An
    // object from New starts with world id 0, no task and empty polygons.
    Lua::Class<C>(env, "VirtualWorldConfig")
        .Static("New", [] { return std::make_shared<C>(); })
        .Field("worldId", &C::worldId)
        .Field("hasTask", &C::hasTask)
        .Property("worldPosition", [](C* c) { return std::make_shared<engine::Vector3>(c->worldPosition); },
                  [](C* c, V3 p) { c->worldPosition = Un3(p); })
        .Method("SetWorldPosition", [](C* c, V3 p) { c->SetWorldPosition(Un3(p)); })
        .Method("SetVertices", [](C* c, std::vector<V3> v, std::vector<V3> ui) { c->SetVertices(Un3(v), Un3(ui)); })
        .Method("OffsetVertices", [](C* c, float dx, float dy, float dz) { c->OffsetVertices(dx, dy, dz); });

    using V = VirtualWorld;
    // CurrentWorldId and GetCurrentWorldId both read _perWorldId, while LoadedWorldId,
    // IsSceneWorld and IsDefaultWorld go by _currentWorldId. With 1 in the first and 100 in the
    // second, CurrentWorldId gives 1 and yet IsSceneWorld is true.
    Lua::Class<V>(env, "VirtualWorld")
        .StaticProperty("Root", [] { return V::Root(); })
        .StaticProperty("DefaultWorldId", [] { return static_cast<int64_t>(V::DefaultWorldId); })
        .StaticProperty("SceneWorldId", [] { return static_cast<int64_t>(V::SceneWorldId); })
        .StaticProperty("SceneWorldFishingId", [] { return static_cast<int64_t>(V::SceneWorldFishingId); })
        // The scene's fields; a list of configurations written from a script replaces the worlds.
        .Property("_worldConfigs",
                  [](V* v) {
                      std::vector<C*> out;
                      // Gives the address of the switcher's own element, not a copy, so a script's
                      // edit lands in the list itself. The pointer holds only while the vector
                      // keeps its storage.
                      for (C& c : v->_worldConfigs) out.push_back(&c);
                      return out;
                  },
                  [](V* v, std::vector<std::shared_ptr<C>> list) {
                      // The new list replaces the old one completely; an empty list leaves no
                      // worlds.
                      v->_worldConfigs.clear();
                      for (const auto& c : list)
                          if (c) v->_worldConfigs.push_back(*c);
                      // The point test works on a cached form of the polygons, which would still
                      // describe the old worlds without this mark.
                      v->MarkPolygonsChanged();
                  })
        .Field("homeCamera", &V::homeCamera)
        .Field("_baseCameraController", &V::_baseCameraController)
        .Property("cloudSetting", [](V* v) { return &v->cloudSetting; })
        .Field("needDataCollect", &V::needDataCollect)
        .Field("isometricWorldFarClipPlane", &V::isometricWorldFarClipPlane)
        .Field("isometricWorldDepth", &V::isometricWorldDepth)
        .Field("isometricWorldCameraMask", &V::isometricWorldCameraMask)
        .Field("sceneWorldFarClipPlane", &V::sceneWorldFarClipPlane)
        .Field("sceneWorldDepth", &V::sceneWorldDepth)
        .Field("sceneWorldCameraMask", &V::sceneWorldCameraMask)
        // Queries.
        .Property("NeedCheckCamera", [](V* v) { return v->NeedCheckCamera(); }, [](V* v, bool on) { v->NeedCheckCamera(on); })
        .Property("canSetMerinPos", [](V* v) { return v->canSetMerinPos(); }, [](V* v, bool on) { v->canSetMerinPos(on); })
        .Property("LocationWorldId", [](V* v) { return static_cast<int64_t>(v->LocationWorldId()); })
        .Property("CurrentWorldId", [](V* v) { return static_cast<int64_t>(v->GetCurrentWorldId()); })
        .Method("GetCurrentWorldId", [](V* v) { return static_cast<int64_t>(v->GetCurrentWorldId()); })
        .Property("LoadedWorldId", [](V* v) { return static_cast<int64_t>(v->LoadedWorldId()); })
        .Property("IsSceneWorld", [](V* v) { return v->IsSceneWorld(); })
        .Property("IsDefaultWorld", [](V* v) { return v->IsDefaultWorld(); })
        .Property("IsSwitchWorldEnd", [](V* v) { return v->IsSwitchWorldEnd(); })
        .Method("GetClickWorld", [](V* v) { return v->GetClickWorld(); })
        .Method("GetVerticesByWorldId", [](V* v, int64_t id) { return Box2(v->GetVerticesByWorldId(static_cast<int32_t>(id))); })
        .Method("GetUiVerticesByWorldId", [](V* v, int64_t id) { return Box2(v->GetUiVerticesByWorldId(static_cast<int32_t>(id))); })
        .Method("IsInCurrentWorldUiShowRange", [](V* v) { return v->IsInCurrentWorldUiShowRange(); })
        .Method("GetCurrentPointIsFishing", [](V* v) { return v->GetCurrentPointIsFishing(); })
        // The out position comes back as a second result.
        .Method("GetSubWorldPos",
                [](V* v, int64_t sceneWorldId, int64_t subId) {
                    // Starts at zero so that the second result has a defined value even if the
                    // lookup does not write to it.
                    engine::Vector3 p{};
                    const bool found = v->GetSubWorldPos(static_cast<int32_t>(sceneWorldId), static_cast<int32_t>(subId), p);
                    // The flag comes first; a script should check it before using the position.
                    return std::make_tuple(found, std::make_shared<engine::Vector3>(p));
                })
        // Commands.
        .Method("SetConfig",
                [](V* v, int64_t worldId, V3 position, std::vector<V3> vertices, std::vector<V3> uiVertices) {
                    // A null position places the world at the origin, and null corners become zero
                    // points instead of shortening the polygon.
                    v->SetConfig(static_cast<int32_t>(worldId), Un3(position), Un3(vertices), Un3(uiVertices));
                })
        .Method("SwitchWorldByLua", [](V* v, int64_t worldId) { v->SwitchWorldByLua(static_cast<int32_t>(worldId)); })
        .Method("SetCurrentWorld", [](V* v, int64_t worldId) { v->SetCurrentWorld(static_cast<int32_t>(worldId)); })
        .Method("ForceSwitchWorld", [](V* v, int64_t worldId) { v->ForceSwitchWorld(static_cast<int32_t>(worldId)); })
        .Method("PreSwitchWorld", [](V* v, int64_t worldId) { v->PreSwitchWorld(static_cast<int32_t>(worldId)); })
        .Method("SetCameraWorld",
                [](V* v, int64_t worldId, int64_t friendUserId, bool reload, int64_t roomId, std::function<void()> callback) {
                    // Only the world id is narrowed; the friend and room ids keep their 64 bits,
                    // as the switcher stores them.
                    v->SetCameraWorld(static_cast<int32_t>(worldId), friendUserId, reload, roomId, std::move(callback));
                })
        .Method("SetCameraWorldToTask", [](V* v) { v->SetCameraWorldToTask(); })
        .Property("IsShowUI", [](V* v) { return v->IsShowUI(); })
        .Method("ShowUIByLua", [](V* v) { v->ShowUIByLua(); })
        .Method("SetInitUI", [](V* v, bool active) { v->SetInitUI(active); })
        .Method("ShowHomeTipView", [](V* v) { v->ShowHomeTipView(); })
        .Method("ResetJumpPosOperation", [](V* v) { v->ResetJumpPosOperation(); })
        .Method("ResetRoomId", [](V* v) { v->ResetRoomId(); })
        .Method("AddHomeClickWorld", [](V* v, engine::GameObject* t) { return v->AddHomeClickWorld(t); })
        .Method("SetCurrentScenePrefab", [](V* v, engine::GameObject* go) { v->SetCurrentScenePrefab(go); })
        .Method("ReleaseScenePrefab", [](V* v) { v->ReleaseScenePrefab(); })
        .Method("LoadPublicRes", [](V* v) { v->LoadPublicRes(); })
        .Method("InitConfigs", [](V* v) { v->InitConfigs(); })
        .Method("SetWorldPoint", [](V* v) { v->SetWorldPoint(); })
        .Method("Init", [](V* v) { v->Init(); })
        .Method("ReloadHomeScene", [](V* v) { v->ReloadHomeScene(); })
        .Method("ExitIsoWorld", [](V* v) { v->ExitIsoWorld(); })
        .Method("ReloadIsoWorld", [](V* v) { v->ReloadIsoWorld(); });
}

}  // namespace storyworld
