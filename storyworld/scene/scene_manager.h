#pragma once
// The game's scenes by name: "HomeSceneQuor" and "IsometricScene" are object
// templates instantiated into the open scene (unloading destroys the
// instance); every other name is an engine scene loaded asynchronously,
// additively except "TestGame", which replaces all. On top sits the current
// scene object (a LuaScene in practice) with its hooks. Waits give up the rest
// of the frame and look again on the next. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"
#include "runtime/diagnostics/dynamic_frame.h"
#include "runtime/core/singleton.h"
#include "runtime/core/task.h"
#include "services/lua/binding/lua_env.h"

namespace engine {
class GameObject;
}

namespace storyworld {

class SceneManager;

class Scene : public std::enable_shared_from_this<Scene> {
public:
    virtual ~Scene() = default;
    bool isDestroyed = false;

    virtual std::string getSceneName() { return {}; }
    virtual void OnPreSceneLoad() {}
    virtual void OnSceneLoaded() {}
    virtual void onDestroy() {}

    Framework::Tasks::Task<void> LoadAsync(bool release);
    Framework::Tasks::Task<void> UnloadAsync();

private:
    void OnBefore();
    void OnAfter();
    int _beforeId = 0, _afterId = 0;
};

class LuaScene : public Scene {
public:
    explicit LuaScene(Lua::LuaTable table);
    std::string getSceneName() override;
    void OnPreSceneLoad() override;
    void OnSceneLoaded() override;
    void onDestroy() override;

private:
    Lua::LuaTable _luaTable;
    Lua::LuaFunction _onGetSceneName, _OnPreSceneLoad, _OnSceneLoaded, _onDestroy;
};

class SceneManager : public Global::SingletonInstanceBase {
public:
    static constexpr const char* TEMP_SCENE_NAME = "TempScene";
    static constexpr const char* TemplateExtension = ".prefab";
    using TemplateLoader = std::function<void(const std::string& key, std::function<void(engine::GameObject*)> done)>;

    // How templates are loaded and instantiated (none: the asset system's loader).
    static inline TemplateLoader templateLoader;

    void Init() override;
    void OnDestroy() override;
    bool IsInitialized() const override { return _isInitialized; }

    bool allowSceneActivation = true;
    std::shared_ptr<Scene> CurrentScene;
    bool isVirtualWorldLoaded = false;

    Framework::Tasks::Task<void> LoadSceneAsync(std::string sceneName, bool release);
    Framework::Tasks::Task<void> UnloadSceneAsync(std::string sceneName);
    bool HasScene(const std::string& sceneName) const;
    const std::vector<std::string>& LoadedScenes() const { return _loadedScenes; }
    Framework::Tasks::Task<void> LoadAsync(std::shared_ptr<Scene> scene, bool release, std::function<void()> loadfinish);
    Framework::Tasks::Task<void> UnloadAsync();
    Framework::Tasks::Task<void> ReleaseUnloadAssets();
    void LoadVirtualWorld();
    // The asset requests have no pause or sync mode here; the scripts' calls do nothing.
    void PauseAsyncRequestProcess(bool) {}
    void ActiveSyncMode(bool) {}
    // The story world's section loads: the first splitCount sections of a
    // large load are awaited and the rest load behind them (0: no split).
    static void IsometricWorldSplitLoad(int32_t splitCount, bool syncMode);

    int AddOnBeforeSceneLoad(std::function<void()> fn);
    void RemoveOnBeforeSceneLoad(int id);
    int AddOnAfterSceneLoaded(std::function<void()> fn);
    void RemoveOnAfterSceneLoaded(int id);

    static bool IsTemplateScene(const std::string& name) { return name == "HomeSceneQuor" || name == "IsometricScene"; }

    // The frame-rate controller, which registers itself here when it wakes;
    // none before that or once it is gone.
    Global::DynamicFrameRoot* DynamicFrameRoot() const { return _dynamicFrameRoot.get(); }
    void SetDynamicFrameRate(Global::DynamicFrameRoot* root) { _dynamicFrameRoot = root; }

private:
    static void Raise(const std::vector<std::pair<int, std::function<void()>>>& listeners);
    static void Watch(int32_t moment, std::vector<std::string> args);

    bool _isInitialized = false;
    engine::ObjectRef<Global::DynamicFrameRoot> _dynamicFrameRoot;
    std::vector<std::string> _loadedScenes;
    std::vector<std::pair<int, std::function<void()>>> _before, _after;
    int _nextId = 1;
};

}  // namespace storyworld
