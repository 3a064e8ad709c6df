/*
 * Registers the scene, controller and manager classes with a Lua environment, so that scripts can
 * drive the home's worlds. Scripts reach the manager through the static Instance property and get
 * scenes and controllers from it, wrapped in small shared handles. A handle holds an ObjectRef,
 * and the bound functions test that reference before they use the object behind it. The manager is
 * bound without a wrapper, and its calls pass straight through apart from number narrowing and the
 * conversion of handles and points.
 */
#include "home/scene/scene_world_manager_bindings.h"

#include <memory>
#include <optional>
#include <vector>

#include "engine/object.h"
#include "home/scene/scene_room_behavior.h"
#include "home/scene/scene_world_behavior.h"
#include "home/scene/scene_world_controller.h"
#include "home/scene/scene_world_manager.h"
#include "runtime/core/singleton.h"
#include "services/lua/binding/lua_binding.h"

namespace home {

namespace {

// A scene as the scripts hold it.
struct SceneHandle {
    // With an empty reference the getters answer 0 or false and the methods do nothing, so IsValid
    // is the way for a script to tell a missing scene from one that is merely not ready.
    engine::ObjectRef<IsometricSceneBase> scene;
};
// The controller as the scripts hold it.
struct ControllerHandle {
    // With an empty reference CurMainWorld reads true and CurRoomId reads -1. The two agree, since
    // -1 is the room id that selects the main world.
    engine::ObjectRef<SceneWorldController> controller;
};

// Each call makes a new handle, so two requests for one scene give two separate handle objects. A
// null scene gives a null pointer, not a handle with an empty reference.
std::shared_ptr<SceneHandle> HandleOf(IsometricSceneBase* s) {
    if (s == nullptr) return nullptr;
    return std::make_shared<SceneHandle>(SceneHandle{s});
}

using Point = std::optional<std::vector<double>>;

}  // namespace

void InstallSceneWorldManagerBindings(Lua::Env& env) {
    Lua::Class<SceneHandle>(env, "IsometricSceneBase")
        .Property("worldId", [](SceneHandle* h) -> int64_t { return h->scene ? h->scene->worldId : 0; })
        .Property("FriendAccess", [](SceneHandle* h) { return h->scene && h->scene->FriendAccess(); })
        .Property("WorldReady", [](SceneHandle* h) { return h->scene && h->scene->WorldReady(); })
        .Property("StartFailed", [](SceneHandle* h) { return h->scene && h->scene->StartFailed(); })
        .Property("IsValid", [](SceneHandle* h) { return static_cast<bool>(h->scene); })
        .Method("Dispose", [](SceneHandle* h) {
            if (h->scene) h->scene->Dispose();
        })
        .Method("SetForbiddenClick", [](SceneHandle* h, bool v) {
            // Only a SceneWorldBehavior has this switch. A dynamic_cast of a null pointer yields
            // null, so an empty reference and a scene of another kind both end here without
            // effect.
            if (auto* m = dynamic_cast<SceneWorldBehavior*>(h->scene.get())) m->SetForbiddenClick(v);
        })
        .Method("DebugForceForbiddenZoneUnlock", [](SceneHandle* h, bool v) {
            if (auto* m = dynamic_cast<SceneWorldBehavior*>(h->scene.get())) m->DebugForceForbiddenZoneUnlock(v);
        });

    Lua::Class<ControllerHandle>(env, "SceneWorldController")
        .Property("CurMainWorld", [](ControllerHandle* h) { return !h->controller || h->controller->CurMainWorld(); })
        .Property("CurRoomId", [](ControllerHandle* h) -> int64_t { return h->controller ? h->controller->CurRoomId() : -1; })
        .Method("Switch", [](ControllerHandle* h, int64_t roomId) {
            // Scripts pass 64-bit integers while room ids are 32-bit; -1 survives the narrowing
            // unchanged.
            if (h->controller) h->controller->Switch(static_cast<int32_t>(roomId));
        })
        .Method("SwitchAsync", [](ControllerHandle* h, int64_t roomId, std::optional<Lua::LuaFunction> done) {
            // The callback is not called on this path, so a script must not count on it once the
            // controller is gone.
            if (!h->controller) return;
            Framework::Tasks::Task<void> task = h->controller->SwitchAsync(static_cast<int32_t>(roomId));
            // The switch is already under way here; without a usable callback it still runs, only
            // nobody is told when it ends.
            if (!done || !done->IsValid()) return;
            // The lambda needs its own copy, because the parameter is gone when this call returns
            // and the task may finish later.
            Lua::LuaFunction fn = *done;
            // The task's outcome is not looked at and nothing is passed on, so the call means that
            // the switch ended, not that it succeeded.
            task.OnCompleted([fn] { fn.Call<void>(); });
        })
        .Method("SetCameraActive", [](ControllerHandle* h, bool on) {
            if (h->controller) h->controller->SetCameraActive(on);
        });

    auto manager = [] { return Global::Singleton::GetInstance<SceneWorldManager>().get(); };
    Lua::Class<SceneWorldManager>(env, "SceneWorldManager")
        .StaticProperty("Instance", manager)
        .Method("Init", [](SceneWorldManager* m) { m->Init(); })
        .Method("OnDestroy", [](SceneWorldManager* m) { m->OnDestroy(); })
        .Method("GetMainWorld", [](SceneWorldManager* m) { return HandleOf(m->GetMainWorld()); })
        .Method("GetSubWorld", [](SceneWorldManager* m) { return HandleOf(m->GetSubWorld()); })
        .Method("GetCurrentWorld", [](SceneWorldManager* m) { return HandleOf(m->GetCurrentWorld()); })
        .Method("SetupInterface",
                [](SceneWorldManager* m, std::shared_ptr<ControllerHandle> c) {
                    // A null handle or an empty reference leaves the manager untouched; detaching
                    // a controller is the job of ClearInterface.
                    if (c && c->controller) m->SetupInterface(c->controller.get());
                })
        .Method("ClearInterface", [](SceneWorldManager* m) { m->ClearInterface(); })
        .Method("SetupWorld",
                [](SceneWorldManager* m, int64_t userId, int64_t friendUserId, int64_t roomId) {
                    m->SetupWorld(userId, friendUserId, static_cast<int32_t>(roomId));
                })
        .Property("IsInitialized", [](SceneWorldManager* m) { return m->IsInitialized(); })
        .Property("PureMode", [](SceneWorldManager* m) { return m->PureMode; },
                  [](SceneWorldManager* m, bool v) { m->PureMode = v; })
        .Property("SceneWorldController",
                  [](SceneWorldManager* m) -> std::shared_ptr<ControllerHandle> {
                      SceneWorldController* c = m->GetSceneWorldController();
                      if (c == nullptr) return nullptr;
                      return std::make_shared<ControllerHandle>(ControllerHandle{c});
                  })
        .Property("MainWorldBeginPoint",
                  [](SceneWorldManager* m) -> Point {
                      // No point is an absent value and not {0, 0}, because the origin is a valid
                      // starting point of its own.
                      if (!m->MainWorldBeginPoint) return std::nullopt;
                      return std::vector<double>{m->MainWorldBeginPoint->x, m->MainWorldBeginPoint->y};
                  },
                  [](SceneWorldManager* m, Point p) {
                      // An absent list or one with fewer than two numbers clears the point, and
                      // the main world then starts at its default centre. Further entries are
                      // ignored: {10, 20, 5} gives (10, 20).
                      if (!p || p->size() < 2) {
                          m->MainWorldBeginPoint.reset();
                          return;
                      }
                      m->MainWorldBeginPoint = float2{static_cast<float>((*p)[0]), static_cast<float>((*p)[1])};
                  });
}

}  // namespace home
