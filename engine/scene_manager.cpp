/*
 * Forwards scene queries and changes to the World singleton and adds a queue of asynchronous loads
 * and three events. A Scene holds just an integer handle, so each query looks its data up afresh,
 * and a handle without data gives an empty result. LoadSceneAsync only queues an operation;
 * AdvanceAsyncLoads later takes it through its two steps and calls LoadScene for it. The events
 * are function-local statics, built on first use.
 */
#include "engine/scene_manager.h"

#include "engine/world.h"

namespace engine {

using detail::World;

bool Scene::IsValid() const {
    const detail::SceneData* s = World::Get().FindScene(handle_);
    return s && s->loaded;
}

std::string Scene::name() const {
    // Does not ask for loaded, unlike the other queries, so a handler of the unload event can
    // still read the name.
    const detail::SceneData* s = World::Get().FindScene(handle_);
    return s ? s->name : std::string();
}

int Scene::rootCount() const {
    const detail::SceneData* s = World::Get().FindScene(handle_);
    return s && s->loaded ? static_cast<int>(s->roots.size()) : 0;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    const detail::SceneData* s = World::Get().FindScene(handle_);
    return s && s->loaded ? s->roots : std::vector<GameObject*>{};
}

void SceneManager::RegisterScene(std::string name, Builder builder) {
    World::Get().RegisterScene(std::move(name), std::move(builder));
}

bool SceneManager::IsSceneRegistered(std::string_view name) { return World::Get().IsSceneRegistered(name); }

bool SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) { return World::Get().LoadScene(name, mode); }

namespace {
std::vector<std::shared_ptr<SceneLoadOperation>>& PendingSceneLoads() {
    static std::vector<std::shared_ptr<SceneLoadOperation>> pending;
    return pending;
}
}  // namespace

void SceneLoadOperation::OnCompleted(std::function<void()> callback) {
    if (!callback) return;
    if (done_)
        callback();
    else
        completed_.push_back(std::move(callback));
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(std::string name, LoadSceneMode mode) {
    auto op = std::make_shared<SceneLoadOperation>();
    op->name_ = std::move(name);
    op->mode_ = static_cast<int>(mode);
    PendingSceneLoads().push_back(op);
    return op;
}

void SceneManager::AdvanceAsyncLoads() {
    // The queue is emptied before anything runs, because a callback may call LoadSceneAsync, and a
    // push into the vector being walked would invalidate the loop.
    auto pending = std::move(PendingSceneLoads());
    PendingSceneLoads().clear();
    std::vector<std::shared_ptr<SceneLoadOperation>> waiting;
    for (auto& op : pending) {
        // A new operation has progress 0, so its first pass only sets 0.9, even with activation
        // allowed. On later passes 0.9f < 0.9f is false, and allowSceneActivation alone decides.
        if (op->progress_ < 0.9f || !op->allowSceneActivation) {
            op->progress_ = 0.9f;
            waiting.push_back(op);
            continue;
        }
        op->succeeded_ = LoadScene(op->name_, static_cast<LoadSceneMode>(op->mode_));
        // Relies on LoadScene having taken effect already and on load order putting the new scene
        // last. A failed load gives 0, the handle of a default Scene.
        op->scene_ = op->succeeded_ ? GetSceneAt(sceneCount() - 1).handle() : 0;
        op->progress_ = 1.0f;
        op->done_ = true;
        // done_ is set by now, so a callback that calls OnCompleted on this operation runs its
        // function at once instead of growing this list.
        auto callbacks = std::move(op->completed_);
        for (auto& cb : callbacks) cb();
    }
    // Loads asked for by the callbacks wait for the next frame.
    waiting.insert(waiting.end(), PendingSceneLoads().begin(), PendingSceneLoads().end());
    PendingSceneLoads() = std::move(waiting);
}

void SceneManager::DropAsyncLoads() { PendingSceneLoads().clear(); }

bool SceneManager::UnloadScene(Scene scene) { return World::Get().UnloadScene(scene.handle()); }

Scene SceneManager::CreateScene(std::string name) { return World::Get().CreateScene(std::move(name)); }

Scene SceneManager::GetActiveScene() { return Scene(World::Get().ActiveScene()); }

bool SceneManager::SetActiveScene(Scene scene) { return World::Get().SetActiveScene(scene.handle()); }

int SceneManager::sceneCount() { return static_cast<int>(World::Get().LoadedScenes().size()); }

Scene SceneManager::GetSceneAt(int index) {
    const auto& loaded = World::Get().LoadedScenes();
    if (index < 0 || index >= static_cast<int>(loaded.size())) return Scene();
    return Scene(loaded[static_cast<size_t>(index)]);
}

Scene SceneManager::GetSceneByName(std::string_view name) {
    for (int h : World::Get().LoadedScenes())
        if (World::Get().FindScene(h)->name == name) return Scene(h);
    return Scene();
}

bool SceneManager::MoveGameObjectToScene(GameObject* go, Scene scene) {
    return World::Get().MoveToScene(go, scene.handle());
}

Event<Scene, LoadSceneMode>& SceneManager::sceneLoaded() {
    static Event<Scene, LoadSceneMode> e("SceneManager.sceneLoaded");
    return e;
}

Event<Scene>& SceneManager::sceneUnloaded() {
    static Event<Scene> e("SceneManager.sceneUnloaded");
    return e;
}

Event<Scene, Scene>& SceneManager::activeSceneChanged() {
    static Event<Scene, Scene> e("SceneManager.activeSceneChanged");
    return e;
}

}  // namespace engine
