#pragma once
// Internal to the engine layer: the one world of scenes, objects and
// components behind GameObject, SceneManager, Application and FrameDriver.
// Other modules use those classes, not this header.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/component.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/scene_manager.h"

namespace engine::detail {

struct SceneData {
    int handle = 0;
    std::string name;
    bool loaded = false;
    bool persistent = false;
    std::vector<GameObject*> roots;
};

enum class Pass { Fixed, Update, Late };

class World {
public:
    // Inline: every object and component call asks for it. Never destroyed:
    // objects still in it at exit would run their teardown against a world
    // half destroyed and against statics that went before it (the game's
    // quit clears the scenes while everything is whole).
    static World& Get() {
        static World* w = new World;
        return *w;
    }

    void Reset();

    // --- application state ---
    bool focused = true;
    bool paused = false;
    bool quitRequested = false;
    bool quitDone = false;
    int exitCode = 0;
    bool inFrame = false;
    int callbackDepth = 0;
    FrameStats stats;

    // Requests made now wait for the end of a frame.
    bool Deferring() const { return inFrame || callbackDepth > 0; }

    // --- scenes ---
    SceneData* FindScene(int handle);
    std::vector<GameObject*> RootsInSearchOrder();
    int ActiveScene() const { return activeScene_; }
    const std::vector<int>& LoadedScenes() const { return loaded_; }
    bool SetActiveScene(int handle);
    void RegisterScene(std::string name, SceneManager::Builder builder);
    bool IsSceneRegistered(std::string_view name) const;
    bool LoadScene(std::string_view name, LoadSceneMode mode);
    bool UnloadScene(int handle);
    Scene CreateScene(std::string name);
    bool MoveToScene(GameObject* go, int handle);
    void MakePersistent(GameObject* go);

    // --- objects ---
    GameObject* CreateObject(std::string name);
    Component* AttachComponent(GameObject* go, std::unique_ptr<Component> c);
    void SetComponentEnabled(Component* c, bool on);
    void SetActive(GameObject* go, bool on);
    // Parent change with activation updates; false when refused.
    bool Reparent(Transform* t, Transform* parent);
    void RequestDestroy(Object* obj);
    void DestroyNow(Object* obj);

    // --- frame ---
    void RunStarts();
    void RunPass(Pass pass);
    void EndOfFrame();

    // --- notifications ---
    void DeliverFocus(bool hasFocus);
    void DeliverPause(bool paused);
    void RequestQuit(int code);

private:
    World();
    struct SceneOp {
        bool load = true;
        std::string name;
        LoadSceneMode mode = LoadSceneMode::Single;
        int handle = 0;
    };

    SceneData& NewScene(std::string name, bool persistent);
    void AddRoot(GameObject* go, int sceneHandle);
    void RemoveRoot(GameObject* go);
    int SceneOfRoot(const GameObject* go) const;
    void ClearScene(SceneData& s);
    void DoLoad(const std::string& name, LoadSceneMode mode);
    void DoUnload(int handle);
    void DoQuit();

    void RefreshActive(GameObject* go);
    // RefreshActive with the activity of go's parent (true for a root) read by the caller.
    void RefreshTree(GameObject* go, bool parentActive);
    // go's activity from its own flag and its parent's, and its components
    // told of a change; false when there was none or a callback freed go or
    // turned it again.
    bool RefreshSelf(GameObject* go, bool parentActive);
    // Awake/OnEnable or OnDisable on go's components after its activity
    // turned to now; false when a callback freed go or turned it again.
    bool NotifyComponents(GameObject* go, bool now, unsigned long long frees);
    void ActivateComponent(Component* c);
    void DeactivateComponent(Component* c);
    void RemoveObject(GameObject* go);
    void RemoveComponent(Component* c);
    void ForgetComponents(const std::unordered_set<const Component*>& gone);
    void FlushDestroyed();
    void MergeAdded();
    // The pass order: execution order, then the order of joining.
    static bool RunsBefore(const Component* a, const Component* b);
    bool Blocked(const Component* c) const;
    std::vector<ObjectRef<Component>> EnabledComponents();

    template <class F>
    void Call(Component* c, const char* what, F&& f);
    // Logs a callback's exception; out of line, so that Call keeps no strings.
    [[gnu::cold, gnu::noinline]] void CallFailed(const Component* c, int id, const char* what,
                                                 std::string_view message) const;
    // c when it is still a component of an owned object and carries id.
    Component* LiveComponent(const Component* c, int id) const;

    std::vector<std::unique_ptr<SceneData>> scenes_;  // handle = index + 1
    std::vector<int> loaded_;
    int activeScene_ = 0;
    int persistentScene_ = 0;
    int buildingScene_ = 0;
    std::map<std::string, SceneManager::Builder, std::less<>> builders_;
    std::vector<SceneOp> sceneOps_;

    std::unordered_map<const GameObject*, std::unique_ptr<GameObject>> owned_;
    std::vector<Component*> behaviours_;  // sorted by (order, seq); null = removed
    std::vector<Component*> added_;       // joins behaviours_ before the next pass
    std::vector<Component*> unstarted_;   // behaviours_ not started yet, in its order
    std::vector<Component*> mergeScratch_;
    bool behavioursDirty_ = false;
    // A component may have turned startable since the last scan for starts:
    // one joined, was enabled or moved to another parent.
    bool startsPending_ = true;
    std::vector<ObjectRef<Object>> destroyQueue_;
    unsigned long long nextSeq_ = 1;

    // Objects and components freed so far: lists taken before a callback
    // still hold live entries while this count stands.
    unsigned long long frees_ = 0;
    // go when it is still an owned object and carries id.
    bool IsLiveObject(const GameObject* go, int id) const;

    // An object or component taken into a list with its id, which tells it
    // from a later one at the same address.
    template <class T>
    struct Taken {
        T* ptr;
        int id;
    };
    // Lists that activation changes walk while callbacks run; one per
    // nesting depth, kept so that a change allocates nothing.
    template <class T>
    struct ScratchStack {
        std::vector<std::unique_ptr<std::vector<Taken<T>>>> lists;
        size_t depth = 0;
    };
    template <class T>
    class ScratchLease {
    public:
        explicit ScratchLease(ScratchStack<T>& stack) : stack_(stack) {
            if (stack_.depth == stack_.lists.size()) stack_.lists.push_back(std::make_unique<std::vector<Taken<T>>>());
            list_ = stack_.lists[stack_.depth++].get();
        }
        ~ScratchLease() {
            list_->clear();
            --stack_.depth;
        }
        ScratchLease(const ScratchLease&) = delete;
        ScratchLease& operator=(const ScratchLease&) = delete;
        std::vector<Taken<T>>& operator*() const { return *list_; }

    private:
        ScratchStack<T>& stack_;
        std::vector<Taken<T>>* list_;
    };
    ScratchStack<Component> componentScratch_;
    // A component walk of NotifyComponents in progress. Until something is
    // freed an object's list only grows at its end, so the walk reads the
    // list itself; a free first copies out the entries each walk has yet to
    // visit, which it then looks up again.
    struct ComponentWalk {
        GameObject* go;
        size_t next;  // the next entry to visit
        size_t end;   // the list's length when the walk began
        ComponentWalk* outer;
        std::optional<ScratchLease<Component>> saved;
        size_t savedFrom = 0;  // the entry saved first
    };
    ComponentWalk* walks_ = nullptr;  // the innermost one
    void SaveWalks(ComponentWalk* walk);
    // Every free goes through here.
    void NoteFree();
    ScratchStack<GameObject> objectScratch_;
};

}  // namespace engine::detail
