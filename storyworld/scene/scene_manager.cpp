/*
 * Loads and unloads scenes by name and runs the current scene object's hooks around that work.
 * SceneManager::LoadAsync first unloads the old current scene; Scene::LoadAsync then registers two
 * one-shot listeners and calls LoadSceneAsync, which raises them before and after the load,
 * leading to OnBefore and OnAfter. Unloading starts in Scene::UnloadAsync, which runs onDestroy
 * and then passes the name to the manager. The manager's list of loaded names decides whether
 * there is anything to unload.
 */
#include "storyworld/scene/scene_manager.h"

#include <algorithm>
#include <thread>

#include "content/loading/bundle_asset_loader.h"
#include "data/storage/player_archive.h"
#include "engine/game_object.h"
#include "engine/scene_manager.h"
#include "engine/cutscene_player.h"
#include "match3/scene/res_releaser.h"
#include "runtime/core/co_scheduler.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/interval_monitor.h"
#include "runtime/logging/zb_debug.h"
#include "services/gm/gm_behaviour.h"
#include "services/lua/binding/lua_call.h"
#include "services/lua/lua_manager.h"
#include "services/stopwatch/process_stream_watch_manager.h"
#include "storyworld/loading/loader_type_base.h"
#include "storyworld/world/virtual_world.h"

namespace storyworld {

using Framework::Tasks::CoScheduler;
using Framework::Tasks::Task;

namespace {
constexpr uint32_t kSceneCreate = 2001;
constexpr uint32_t kSceneDestroy = 2002;
constexpr int32_t kStream = 1;

std::shared_ptr<SceneManager> Manager() { return Global::Singleton::GetInstance<SceneManager>(); }

// An installed templateLoader takes precedence over the bundle loader. On the bundle path, done
// receives null when the asset is null or is not a GameObject.
void LoadTemplate(const std::string& key, std::function<void(engine::GameObject*)> done) {
    if (SceneManager::templateLoader) {
        SceneManager::templateLoader(key, std::move(done));
        return;
    }
    AssetBundleMgr::BundleAssetLoader::LoadPrefabAsync(
        key, [done = std::move(done)](engine::Object* asset, const engine::AssetRequestPtr&) { done(dynamic_cast<engine::GameObject*>(asset)); },
        true);
}
}  // namespace

// ---- SceneManager ----

void SceneManager::Init() {
    std::string active = engine::SceneManager::GetActiveScene().name();
    // The scene already open at start is listed too, so HasScene finds it and it can be unloaded
    // by name.
    _loadedScenes = {active};
    ZBDebug::Log("SceneManager - 加载场景" + active);
    _isInitialized = true;
}

void SceneManager::OnDestroy() {
    _isInitialized = false;
    if (CurrentScene) CurrentScene->UnloadAsync();
    _loadedScenes.clear();
}

bool SceneManager::HasScene(const std::string& sceneName) const {
    return std::find(_loadedScenes.begin(), _loadedScenes.end(), sceneName) != _loadedScenes.end();
}

void SceneManager::Raise(const std::vector<std::pair<int, std::function<void()>>>& listeners) {
    // Listeners remove themselves while being raised, as Scene::OnBefore does, and erasing from
    // the vector under iteration would invalidate the iterators. With the copy, a listener removed
    // during a raise still runs in that raise, and one added runs from the next raise on.
    auto copy = listeners;
    for (auto& [id, fn] : copy) fn();
}

void SceneManager::Watch(int32_t moment, std::vector<std::string> args) {
    if (auto* w = ProcessStreamWatchManager::Instance()) w->Watch(kStream, moment, std::move(args));
}

int SceneManager::AddOnBeforeSceneLoad(std::function<void()> fn) {
    _before.emplace_back(_nextId, std::move(fn));
    // Both lists draw from this one counter, which starts at 1, so an id belongs to a single list
    // and 0 matches no listener. Removing an unknown id does nothing.
    return _nextId++;
}
void SceneManager::RemoveOnBeforeSceneLoad(int id) {
    std::erase_if(_before, [id](const auto& e) { return e.first == id; });
}
int SceneManager::AddOnAfterSceneLoaded(std::function<void()> fn) {
    _after.emplace_back(_nextId, std::move(fn));
    return _nextId++;
}
void SceneManager::RemoveOnAfterSceneLoaded(int id) {
    std::erase_if(_after, [id](const auto& e) { return e.first == id; });
}

Task<void> SceneManager::LoadSceneAsync(std::string sceneName, bool release) {
    auto self = Manager();  // the registry's instance stays alive across the waits
    Raise(_before);
    if (sceneName.empty()) {
        ZBDebug::LogError("SceneManager - 加载的场景名不能为空");
        // Raised even though nothing was loaded, so that a scene's one-shot "after" listener still
        // runs and removes itself instead of waiting for some later load.
        Raise(_after);
        co_return;
    }
    // A single load replaces every open scene; any other keeps them listed.
    if (sceneName == "TestGame") _loadedScenes.clear();
    // This mark and the next one enclose the wait on allowSceneActivation, so the time between
    // them is time the load was held back. Nothing has been requested from the engine or the
    // template loader yet.
    Watch(103401, {sceneName});
    while (!allowSceneActivation) co_await CoScheduler::YieldTask();
    Watch(103402, {sceneName});
    Watch(103403, {"$$$$$$" + sceneName + ",workerThreads=" + std::to_string(std::thread::hardware_concurrency()) +
                       ",completionPortThreads=" + std::to_string(std::thread::hardware_concurrency())});
    if (!IsTemplateScene(sceneName)) {
        auto op = engine::SceneManager::LoadSceneAsync(sceneName, sceneName == "TestGame" ? engine::LoadSceneMode::Single
                                                                                         : engine::LoadSceneMode::Additive);
        while (op && !op->isDone()) co_await CoScheduler::YieldTask();
        // The list records presence, not a count: loading a name twice leaves one entry, and the
        // first unload makes HasScene false. The entry is added before the listeners run, so they
        // already find the scene listed.
        if (!HasScene(sceneName)) _loadedScenes.push_back(sceneName);
        ZBDebug::Log("SceneManager - 加载场景" + sceneName);
        Watch(103404, {sceneName});
        Raise(_after);
        Watch(103405, {sceneName});
        if (release)
            if (auto* lua = LuaManager::Instance(); lua && lua->lua) lua->FullGc();
        co_return;
    }
    struct Pending {
        bool done = false;
        std::string name;
        bool keep = false;
    };
    // Shared between this coroutine and the callback, which may run inside LoadTemplate or on a
    // later frame. If it runs at once, done is already true and the loop below never yields.
    auto pending = std::make_shared<Pending>();
    pending->name = sceneName;
    // For templates, release decides whether the instance is handed to the VirtualWorld; for
    // engine scenes the same flag asks for a full Lua collection.
    pending->keep = release;
    LoadTemplate(sceneName + TemplateExtension, [self, pending](engine::GameObject* instance) {
        if (!self->HasScene(pending->name)) self->_loadedScenes.push_back(pending->name);
        ZBDebug::Log("SceneManager - 加载场景预制" + pending->name);
        Watch(103404, {pending->name});
        Raise(self->_after);
        Watch(103405, {pending->name});
        if (pending->keep)
            if (VirtualWorld* vw = VirtualWorld::Root()) vw->SetCurrentScenePrefab(instance);
        // Set last, so the waiting coroutine goes on only after the listeners have run and the
        // instance has been handed over.
        pending->done = true;
    });
    while (!pending->done) co_await CoScheduler::YieldTask();
}

Task<void> SceneManager::UnloadSceneAsync(std::string sceneName) {
    auto self = Manager();  // the registry's instance stays alive across the waits
    // An empty or unlisted name ends here, before any resource tracker is released.
    if (sceneName.empty() || !HasScene(sceneName)) co_return;
    Core::ResReleaser::Instance().releaseAllTracker();
    if (IsTemplateScene(sceneName)) {
        // The template's instance is reached through the VirtualWorld, which got it from
        // LoadSceneAsync when release was true.
        if (VirtualWorld* vw = VirtualWorld::Root()) vw->ReleaseScenePrefab();
    } else {
        engine::Scene scene = engine::SceneManager::GetSceneByName(sceneName);
        if (scene.IsValid()) engine::SceneManager::UnloadScene(scene);
    }
    std::erase(_loadedScenes, sceneName);
    ZBDebug::Log("SceneManager - 卸载场景" + sceneName);
}

// The old scene's unload is awaited before the new load starts. A null scene is allowed: it leaves
// no current scene, and loadfinish is still called.
Task<void> SceneManager::LoadAsync(std::shared_ptr<Scene> scene, bool release, std::function<void()> loadfinish) {
    auto self = Manager();  // the registry's instance stays alive across the waits
    if (CurrentScene) {
        auto unload = CurrentScene->UnloadAsync();
        co_await unload;
    }
    // Assigned before the load, so the hooks that run during it already see the new scene as
    // current.
    CurrentScene = scene;
    if (scene) {
        auto load = scene->LoadAsync(release);
        co_await load;
    }
    if (auto* w = ProcessStreamWatchManager::Instance()) w->Watch(kStream, 1008, {std::string("SceneManager:LoadAsync:End:") + (release ? "True" : "False")});
    if (loadfinish) loadfinish();
}

Task<void> SceneManager::UnloadAsync() {
    auto self = Manager();  // the registry's instance stays alive across the waits
    if (!CurrentScene) co_return;
    auto scene = CurrentScene;
    auto unload = scene->UnloadAsync();
    co_await unload;
    // Cleared only after the unload has ended, so onDestroy can still find the scene through
    // CurrentScene.
    CurrentScene = nullptr;
}

Task<void> SceneManager::ReleaseUnloadAssets() {
    auto self = Manager();
    // The headless engine holds no asset that nothing references: its unload is done when asked.
    co_return;
}

void SceneManager::LoadVirtualWorld() {
    if (isVirtualWorldLoaded) return;
    // Set when the load is requested, not when it completes, so repeated calls request it once and
    // true does not mean the scene is ready. This path goes straight to the engine: no listeners
    // are raised and _loadedScenes is not touched.
    isVirtualWorldLoaded = true;
    engine::SceneManager::LoadSceneAsync("VirtualWorld", engine::LoadSceneMode::Single);
}

void SceneManager::IsometricWorldSplitLoad(int32_t splitCount, bool syncMode) {
    LoaderTypeBase::SplitLoadMaxCount = splitCount;
    LoaderTypeBase::SplitSyncMode = syncMode;
}

// ---- Scene ----

Task<void> Scene::LoadAsync(bool release) {
    // Holds the scene for the whole coroutine. The scene must already be owned by a shared_ptr,
    // otherwise shared_from_this throws.
    auto self = shared_from_this();
    auto manager = Manager();
    std::weak_ptr<Scene> weak = self;
    // Both listeners must be registered before LoadSceneAsync is called, since it raises the first
    // list at its start. They capture a weak pointer so that the manager's lists do not keep a
    // scene alive.
    _beforeId = manager->AddOnBeforeSceneLoad([weak] {
        if (auto s = weak.lock()) s->OnBefore();
    });
    _afterId = manager->AddOnAfterSceneLoaded([weak] {
        if (auto s = weak.lock()) s->OnAfter();
    });
    auto load = manager->LoadSceneAsync(getSceneName(), release);
    co_await load;
}

void Scene::OnBefore() {
    std::string name = getSceneName();
    ZBDebug::Log("LoadScene - 场景" + name + "加载开始");
    OnPreSceneLoad();
    if (engine::CutscenePlayer* t = engine::CutscenePlayer::Instance()) t->Stop();
    Manager()->RemoveOnBeforeSceneLoad(_beforeId);
}

void Scene::OnAfter() {
    // Makes a scene object that was unloaded and loaded again eligible for another unload, which
    // UnloadAsync would otherwise skip.
    isDestroyed = false;
    std::string name = getSceneName();
    ZBDebug::Log("LoadScene - engine finished loading " + name);
    OnSceneLoaded();
    Manager()->RemoveOnAfterSceneLoaded(_afterId);
    Core::Event::EventManager::Instance()->DispatchEvent(kSceneCreate, name);
    ZBDebug::Log("LoadScene - 场景" + name + "加载完成");
    GmBehaviour& gm = GmBehaviour::Instance();
    gm.setGameSpeed(name == "GameScene" ? gm.gameScale : gm.homeScale);
}

Task<void> Scene::UnloadAsync() {
    auto self = shared_from_this();
    if (isDestroyed) co_return;
    // Read before onDestroy, because LuaScene drops its script functions there and would then
    // return an empty name, for which UnloadSceneAsync does nothing.
    std::string name = getSceneName();
    if (name == "HomeSceneQuor") IntervalMonitor::End(IntervalMonitor::HomeSection);
    // Set before the hook and the wait, so a second call made meanwhile returns at once and
    // onDestroy is not run twice.
    isDestroyed = true;
    onDestroy();
    storage::PlayerArchive::CloseByLabel(3);
    auto unload = Manager()->UnloadSceneAsync(name);
    co_await unload;
    Core::Event::EventManager::Instance()->DispatchEvent(kSceneDestroy, name);
}

// ---- LuaScene ----

LuaScene::LuaScene(Lua::LuaTable table) : _luaTable(std::move(table)) {
    // A missing entry or a lookup that throws gives an invalid function, which makes each hook
    // optional: the methods below test IsValid before calling.
    auto get = [this](const char* name) {
        try {
            std::optional<Lua::LuaFunction> fn = _luaTable.TryGet<Lua::LuaFunction>(std::string(name));
            return fn ? *fn : Lua::LuaFunction{};
        } catch (const std::exception&) {
            return Lua::LuaFunction{};
        }
    };
    _onGetSceneName = get("onGetSceneName");
    _OnPreSceneLoad = get("OnPreSceneLoad");
    _OnSceneLoaded = get("OnSceneLoaded");
    _onDestroy = get("onDestroy");
}

std::string LuaScene::getSceneName() {
    if (!_onGetSceneName.IsValid()) return {};
    // The table is passed as the first argument, so the script function receives it as self. The
    // script is asked anew on each call; nothing is cached.
    return _onGetSceneName.Call<std::string>(_luaTable);
}

void LuaScene::OnPreSceneLoad() {
    if (_OnPreSceneLoad.IsValid()) _OnPreSceneLoad.Call(_luaTable);
}

void LuaScene::OnSceneLoaded() {
    if (_OnSceneLoaded.IsValid()) _OnSceneLoaded.Call(_luaTable);
}

void LuaScene::onDestroy() {
    if (_onDestroy.IsValid()) _onDestroy.Call(_luaTable);
    // Drops the references to the script's table and functions. Later hook calls do nothing, and
    // getSceneName returns an empty string, so this object can no longer load its scene.
    _luaTable = Lua::LuaTable{};
    _onGetSceneName = _OnPreSceneLoad = _OnSceneLoaded = _onDestroy = Lua::LuaFunction{};
}

}  // namespace storyworld
