/*
 * Exposes the scene classes to a Lua environment, so that a script can build a scene from a table,
 * hand it to the manager and follow its loading. Methods that are coroutines in C++ are wrapped
 * with LuaTask::Of, which gives the script a task object, and the binding for those objects is
 * installed at the start. The two load events share Listen, which turns an operator string and a
 * value into an add or a remove call.
 */
#include "storyworld/scene/scene_manager_lua.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "runtime/core/singleton.h"
#include "runtime/diagnostics/dynamic_frame.h"
#include "services/lua/binding/lua_binding.h"
#include "services/lua/lua_task.h"
#include "storyworld/scene/scene_manager.h"

namespace storyworld {

namespace {

// A listener added from a script ("+", function) gives its id; ("-", id) removes it.
template <class Add, class Remove>
int64_t Listen(const std::string& op, const Lua::LuaValue& value, Add add, Remove remove) {
    // The returned id must go back to the same event to remove the listener; the other event's
    // list has no such id, so removal there does nothing.
    if (op == "+") {
        Lua::LuaFunction fn = value.AsFunction();
        // Checked when the listener is added, so the error reaches the script that passed the
        // wrong value and not a later scene load.
        if (!fn.IsValid()) throw Lua::LuaException("a listener is a function");
        return add([fn] { fn.Call(); });
    }
    if (op == "-") {
        remove(static_cast<int>(value.AsInteger()));
        // Listener ids start at 1, so 0 cannot be mistaken for one.
        return 0;
    }
    throw Lua::LuaException("a listener is added with \"+\" and removed with \"-\"");
}

}  // namespace

void InstallSceneManagerBindings(Lua::Env& env) {
    InstallLuaTaskBinding(env);
    // Registered ahead of LuaScene, which names it as its base. There is no New here: scripts
    // create scenes through LuaScene.
    Lua::Class<Scene>(env, "Scene")
        .Field("isDestroyed", &Scene::isDestroyed)
        .Method("getSceneName", [](Scene* s) { return s->getSceneName(); })
        .Method("OnPreSceneLoad", [](Scene* s) { s->OnPreSceneLoad(); })
        .Method("OnSceneLoaded", [](Scene* s) { s->OnSceneLoaded(); })
        .Method("onDestroy", [](Scene* s) { s->onDestroy(); })
        .Method("LoadAsync", [](Scene* s, bool release) { return LuaTask::Of(s->LoadAsync(release)); })
        .Method("UnloadAsync", [](Scene* s) { return LuaTask::Of(s->UnloadAsync()); });
    // New returns a shared_ptr because Scene::LoadAsync and Scene::UnloadAsync call
    // shared_from_this, which needs a shared owner.
    Lua::Class<LuaScene>(env, "LuaScene")
        .Base<Scene>()
        .Static("New", [](Lua::LuaTable table) { return std::make_shared<LuaScene>(std::move(table)); });
    using M = SceneManager;
    // Instance hands out a plain pointer that does not share ownership of the manager.
    // isVirtualWorldLoaded is bound with a getter alone, while allowSceneActivation and
    // CurrentScene are bound as members.
    Lua::Class<M>(env, "SceneManager")
        .StaticProperty("Instance", [] { return Global::Singleton::GetInstance<M>().get(); })
        .StaticProperty("TEMP_SCENE_NAME", [] { return std::string(M::TEMP_SCENE_NAME); })
        .Property("IsInitialized", [](M* m) { return m->IsInitialized(); })
        .Field("allowSceneActivation", &M::allowSceneActivation)
        .Field("CurrentScene", &M::CurrentScene)
        .Property("isVirtualWorldLoaded", [](M* m) { return m->isVirtualWorldLoaded; })
        .Method("LoadSceneAsync", [](M* m, std::string name, bool release) { return LuaTask::Of(m->LoadSceneAsync(std::move(name), release)); })
        .Method("UnloadSceneAsync", [](M* m, std::string name) { return LuaTask::Of(m->UnloadSceneAsync(std::move(name))); })
        .Method("HasScene", [](M* m, const std::string& name) { return m->HasScene(name); })
        .Method("LoadAsync",
                [](M* m, std::shared_ptr<Scene> scene, bool release, std::function<void()> loadfinish) {
                    // LoadAsync takes the scene and the callback by value, so its coroutine frame
                    // keeps them across the waits, after this lambda has returned.
                    return LuaTask::Of(m->LoadAsync(std::move(scene), release, std::move(loadfinish)));
                })
        .Method("UnloadAsync", [](M* m) { return LuaTask::Of(m->UnloadAsync()); })
        .Method("ReleaseUnloadAssets", [](M* m) { return LuaTask::Of(m->ReleaseUnloadAssets()); })
        .Method("LoadVirtualWorld", [](M* m) { m->LoadVirtualWorld(); })
        .Method("PauseAsyncRequestProcess", [](M* m, bool pause) { m->PauseAsyncRequestProcess(pause); })
        .Method("ActiveSyncMode", [](M* m, bool active) { m->ActiveSyncMode(active); })
        .Method("OnBeforeSceneLoad",
                [](M* m, std::string op, Lua::LuaValue value) {
                    // The two small lambdas are used only during this Listen call, so a raw m is
                    // enough for them; what the manager stores is f, which holds its own copy of
                    // the script function.
                    return Listen(op, value, [m](std::function<void()> f) { return m->AddOnBeforeSceneLoad(std::move(f)); },
                                  [m](int id) { m->RemoveOnBeforeSceneLoad(id); });
                })
        .Method("OnAfterSceneLoaded",
                [](M* m, std::string op, Lua::LuaValue value) {
                    return Listen(op, value, [m](std::function<void()> f) { return m->AddOnAfterSceneLoaded(std::move(f)); },
                                  [m](int id) { m->RemoveOnAfterSceneLoaded(id); });
                })
        .Property("DynamicFrameRoot", [](M* m) { return m->DynamicFrameRoot(); })
        .Method("SetDynamicFrameRate", [](M* m, Global::DynamicFrameRoot* root) { m->SetDynamicFrameRate(root); })
        .Static("IsometricWorldSplitLoad",
                [](int32_t splitCount, bool syncMode) { M::IsometricWorldSplitLoad(splitCount, syncMode); });
}

}  // namespace storyworld
