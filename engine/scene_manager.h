#pragma once
// Scenes and scene loading. A scene is a named set of root objects; scene
// content comes from builders registered by name (the headless stand-in
// for scene files). Loading a scene alone removes every root of the loaded
// scenes except the persistent ones (Object::DontDestroyOnLoad), which live
// in their own scene named "DontDestroyOnLoad" that is never unloaded.
//
// Loads and unloads asked for inside a frame or an engine callback take
// place at the end of the frame (after its destroyed objects are removed);
// asked for between frames, at once.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/event.h"

namespace engine {

class GameObject;

enum class LoadSceneMode { Single, Additive };

// Value handle of a scene; stays comparable after the scene is unloaded.
class Scene {
public:
    Scene() = default;
    explicit Scene(int handle) : handle_(handle) {}

    int handle() const { return handle_; }
    // Loaded (or the persistent scene).
    bool IsValid() const;
    bool isLoaded() const { return IsValid(); }
    // Kept after unloading; empty for a handle that never was a scene.
    std::string name() const;
    int rootCount() const;
    std::vector<GameObject*> GetRootGameObjects() const;

    bool operator==(const Scene& o) const { return handle_ == o.handle_; }
    bool operator!=(const Scene& o) const { return handle_ != o.handle_; }

private:
    int handle_ = 0;
};

// A scene load that the frame driver advances after each frame: the first
// frame brings it to 0.9, where it waits while activation is held; the
// next frame with activation allowed loads the scene (progress 1, done).
class SceneLoadOperation {
public:
    bool allowSceneActivation = true;
    int priority = 0;
    bool isDone() const { return done_; }
    float progress() const { return progress_; }
    // The scene it loaded (invalid until done, and when the name is unknown).
    int sceneHandle() const { return scene_; }
    bool succeeded() const { return succeeded_; }
    void OnCompleted(std::function<void()> callback);

private:
    friend class SceneManager;
    std::string name_;
    int mode_ = 0;
    bool done_ = false;
    bool succeeded_ = false;
    float progress_ = 0.0f;
    int scene_ = 0;
    std::vector<std::function<void()>> completed_;
};

class SceneManager {
public:
    static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string name, LoadSceneMode mode);
    // The frame driver's call after each frame, and its reset's.
    static void AdvanceAsyncLoads();
    static void DropAsyncLoads();

    using Builder = std::function<void(Scene scene)>;

    // Makes a scene loadable by name; the builder creates its objects (they
    // go into the new scene). Registering a name again replaces the builder.
    static void RegisterScene(std::string name, Builder builder);
    static bool IsSceneRegistered(std::string_view name);

    // False (with an error line) when no scene of that name is registered.
    static bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    // False when not loaded, the persistent scene, or the last loaded scene.
    // Unloading the active scene makes the first remaining scene active.
    static bool UnloadScene(Scene scene);
    // A new empty loaded scene; invalid (with an error line) when a loaded
    // scene already has that name.
    static Scene CreateScene(std::string name);

    static Scene GetActiveScene();
    static bool SetActiveScene(Scene scene);
    // Loaded scenes in load order; the persistent scene is not counted.
    static int sceneCount();
    static Scene GetSceneAt(int index);
    static Scene GetSceneByName(std::string_view name);
    // Moves a root object to another loaded scene.
    static bool MoveGameObjectToScene(GameObject* go, Scene scene);

    static Event<Scene, LoadSceneMode>& sceneLoaded();
    static Event<Scene>& sceneUnloaded();
    static Event<Scene, Scene>& activeSceneChanged();  // (previous, new)
};

}  // namespace engine
