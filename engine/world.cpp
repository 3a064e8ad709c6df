/*
 * Owns the game objects, components and scenes and drives their lifecycle callbacks. RunStarts
 * merges newly attached components and starts them, RunPass then updates the started ones, and
 * EndOfFrame carries out queued destroys, scene operations and a pending quit, in that order.
 * Callbacks may create, move or free objects at nearly any point, so lists being walked get null
 * entries instead of shrinking, and pointers kept across a callback are checked again. Before
 * memory is freed, ForgetComponents clears the run lists and NoteFree lets unfinished component
 * walks save what they still have to visit.
 */
#include "engine/world.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <span>
#include <typeinfo>
#include <unordered_set>

#include "engine/application.h"
#include "engine/guarded_call.h"
#include "engine/input.h"
#include "engine/log_console.h"
#include "engine/player_prefs.h"
#include "engine/time.h"

namespace engine::detail {
namespace {

// Bounds for work that callbacks can keep feeding (objects made in
// OnDestroy, loads asked for by load observers).
constexpr int kMaxRounds = 64;

// Dereferencing c makes typeid report the derived class. The demangled text comes from malloc and
// is released with free, which accepts null; when demangling fails, the raw name is used.
std::string TypeName(const Component* c) {
    const char* raw = typeid(*c).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : raw;
    std::free(demangled);
    return name;
}

// Counts nested callbacks. The destructor lowers the depth on every way out, exceptions included,
// so it returns to its old value even when a callback triggers others.
struct CallbackScope {
    explicit CallbackScope(World& w) : w_(w) { ++w_.callbackDepth; }
    ~CallbackScope() { --w_.callbackDepth; }
    World& w_;
};

}  // namespace

World::World() { Reset(); }

// Runs one callback so that an exception is logged and the caller's loop goes on. The id is read
// beforehand because c may already be freed when a handler runs.
template <class F>
void World::Call(Component* c, const char* what, F&& f) {
    CallbackScope scope(*this);
    // No weak reference per callback: only a failing one asks again whether c lives.
    const int id = c->GetInstanceID();
    try {
        f();
    } catch (const std::exception& e) {
        CallFailed(c, id, what, e.what());
    } catch (...) {
        CallFailed(c, id, what, "unknown exception");
    }
}

void World::CallFailed(const Component* c, int id, const char* what, std::string_view message) const {
    // The callback may have removed its own component.
    std::string where = what;
    // With a live component the text reads like "Door.Start on 'Gate'"; if the component is gone,
    // only the callback name such as "Start" is left.
    if (Component* alive = LiveComponent(c, id)) where = TypeName(alive) + "." + what + " on '" + alive->name() + "'";
    LogCallbackException(where, message);
}

// Compares c only as an address and does not read through it, since it may dangle. A new component
// can occupy the same address, which the id tells apart. The search covers all objects, so it
// suits failures, not every call.
Component* World::LiveComponent(const Component* c, int id) const {
    // Every component sits in the list of an owned object; ids are never reused.
    for (const auto& [key, go] : owned_)
        for (const auto& comp : go->components_)
            if (comp.get() == c) return comp->GetInstanceID() == id ? comp.get() : nullptr;
    return nullptr;
}

void World::Reset() {
    if (inFrame) {
        LogConsole::Write(LogType::Error, "FrameDriver.Reset: not allowed inside a frame");
        return;
    }
    // The lists of raw pointers are emptied before owned_ frees what they point to. Clearing
    // owned_ sends no OnDisable or OnDestroy, and registered scene builders are dropped as well.
    behaviours_.clear();
    added_.clear();
    unstarted_.clear();
    behavioursDirty_ = false;
    startsPending_ = true;
    destroyQueue_.clear();
    sceneOps_.clear();
    NoteFree();
    owned_.clear();
    scenes_.clear();
    loaded_.clear();
    builders_.clear();
    buildingScene_ = 0;
    // With scenes_ empty, the persistent scene gets handle 1 and "Main" handle 2. The persistent
    // one stays out of loaded_, so Single loads and the unload checks pass it by.
    persistentScene_ = NewScene("DontDestroyOnLoad", true).handle;
    activeScene_ = NewScene("Main", false).handle;
    loaded_.push_back(activeScene_);
    focused = true;
    paused = false;
    quitRequested = false;
    quitDone = false;
    exitCode = 0;
    inFrame = false;
    callbackDepth = 0;
    stats = {};
}

// ---------------------------------------------------------------- scenes

SceneData& World::NewScene(std::string name, bool persistent) {
    auto s = std::make_unique<SceneData>();
    // A handle is the index plus one, which leaves 0 free to mean no scene. Unloaded scenes keep
    // their entry, so until Reset a handle is not given out twice, and the unique_ptr keeps
    // SceneData in place while the vector grows.
    s->handle = static_cast<int>(scenes_.size()) + 1;
    s->name = std::move(name);
    s->loaded = true;
    s->persistent = persistent;
    scenes_.push_back(std::move(s));
    return *scenes_.back();
}

// Also returns scenes that are already unloaded; callers that need a usable one have to check
// loaded themselves.
SceneData* World::FindScene(int handle) {
    if (handle < 1 || handle > static_cast<int>(scenes_.size())) return nullptr;
    return scenes_[static_cast<size_t>(handle - 1)].get();
}

std::vector<GameObject*> World::RootsInSearchOrder() {
    std::vector<GameObject*> out;
    for (int h : loaded_) {
        auto& roots = FindScene(h)->roots;
        out.insert(out.end(), roots.begin(), roots.end());
    }
    auto& p = FindScene(persistentScene_)->roots;
    out.insert(out.end(), p.begin(), p.end());
    return out;
}

bool World::SetActiveScene(int handle) {
    SceneData* s = FindScene(handle);
    if (!s || !s->loaded || s->persistent) return false;
    if (handle == activeScene_) return true;
    int previous = activeScene_;
    // Stored before the event goes out, so handlers that ask for the active scene see the new one.
    activeScene_ = handle;
    SceneManager::activeSceneChanged().Invoke(Scene(previous), Scene(handle));
    return true;
}

void World::RegisterScene(std::string name, SceneManager::Builder builder) {
    builders_[std::move(name)] = std::move(builder);
}

bool World::IsSceneRegistered(std::string_view name) const { return builders_.find(name) != builders_.end(); }

// True means the load was accepted, not that it has happened: while deferring it is queued for
// EndOfFrame. An unknown name fails at once in either case.
bool World::LoadScene(std::string_view name, LoadSceneMode mode) {
    if (!IsSceneRegistered(name)) {
        LogConsole::Write(LogType::Error, "SceneManager.LoadScene: no scene named '" + std::string(name) +
                                              "' is registered");
        return false;
    }
    if (Deferring()) {
        sceneOps_.push_back({true, std::string(name), mode, 0});
        return true;
    }
    DoLoad(std::string(name), mode);
    return true;
}

bool World::UnloadScene(int handle) {
    SceneData* s = FindScene(handle);
    // At least one ordinary scene has to stay loaded, since activeScene_ must name a loaded one.
    if (!s || !s->loaded || s->persistent || loaded_.size() < 2) {
        LogConsole::Write(LogType::Error, "SceneManager.UnloadScene: scene cannot be unloaded: " +
                                              (s ? s->name : std::string("(invalid)")));
        return false;
    }
    if (Deferring()) {
        sceneOps_.push_back({false, {}, LoadSceneMode::Additive, handle});
        return true;
    }
    DoUnload(handle);
    return true;
}

Scene World::CreateScene(std::string name) {
    // Names have to be unique only among loaded scenes, so the name of an unloaded scene can be
    // used again.
    for (int h : loaded_) {
        if (FindScene(h)->name == name) {
            LogConsole::Write(LogType::Error, "SceneManager.CreateScene: a loaded scene is already named '" + name + "'");
            return Scene();
        }
    }
    SceneData& s = NewScene(std::move(name), false);
    loaded_.push_back(s.handle);
    return Scene(s.handle);
}

bool World::MoveToScene(GameObject* go, int handle) {
    SceneData* s = FindScene(handle);
    // Only roots can move, as children follow their root. The persistent scene is refused as a
    // target here; MakePersistent is the way in.
    if (!go || !s || !s->loaded || s->persistent || go->transform_.parent_) return false;
    RemoveRoot(go);
    AddRoot(go, handle);
    return true;
}

void World::MakePersistent(GameObject* go) {
    if (go->transform_.parent_) {
        LogConsole::Write(LogType::Warning, "DontDestroyOnLoad only works for root objects: " + go->name_);
        return;
    }
    if (go->sceneHandle_ == persistentScene_) return;
    RemoveRoot(go);
    AddRoot(go, persistentScene_);
}

void World::AddRoot(GameObject* go, int sceneHandle) {
    SceneData* s = FindScene(sceneHandle);
    // Falls back to the active scene when the wanted one has been unloaded in the meantime, so a
    // root ends up in a list that will be searched and cleared.
    if (!s || !s->loaded) s = FindScene(activeScene_);
    go->sceneHandle_ = s->handle;
    s->roots.push_back(go);
}

// Finds the list through the handle stored in go, so this has to run before AddRoot overwrites
// that handle.
void World::RemoveRoot(GameObject* go) {
    SceneData* s = FindScene(go->sceneHandle_);
    if (!s) return;
    auto& r = s->roots;
    r.erase(std::remove(r.begin(), r.end(), go), r.end());
}

// Climbs to the topmost parent because only a root's handle is kept up to date; a child's may
// still name the scene it was created in.
int World::SceneOfRoot(const GameObject* go) const {
    const Transform* t = &go->transform_;
    while (t->parent_) t = t->parent_;
    return t->gameObject_->sceneHandle_;
}

void World::ClearScene(SceneData& s) {
    for (int round = 0;; ++round) {
        // Searches from the start each time, because removing one object runs callbacks that can
        // change the list. Objects already being removed are skipped; their removal is in progress
        // further up the call stack, and choosing them again would make no headway.
        auto it = std::find_if(s.roots.begin(), s.roots.end(), [](GameObject* go) { return !go->removing_; });
        if (it == s.roots.end()) break;
        if (round == 100000) {
            LogConsole::Write(LogType::Warning, "Scene " + s.name + ": objects keep appearing while it unloads");
            break;
        }
        RemoveObject(*it);
    }
}

void World::DoLoad(const std::string& name, LoadSceneMode mode) {
    auto it = builders_.find(name);
    if (it == builders_.end()) return;
    SceneManager::Builder builder = it->second;  // a builder may register scenes
    int previousActive = activeScene_;
    SceneData& fresh = NewScene(name, false);
    int handle = fresh.handle;
    std::vector<int> old;
    if (mode == LoadSceneMode::Single) {
        // A copy, since loaded_ shrinks inside the loop below. The new scene is active and listed
        // before the old ones are cleared, so objects created by their OnDestroy land in the new
        // scene.
        old = loaded_;
        activeScene_ = handle;
    }
    loaded_.push_back(handle);
    for (int h : old) {
        SceneData* s = FindScene(h);
        ClearScene(*s);
        s->loaded = false;
        loaded_.erase(std::remove(loaded_.begin(), loaded_.end(), h), loaded_.end());
        SceneManager::sceneUnloaded().Invoke(Scene(h));
    }
    // Saved and restored so that a load nested inside a builder hands the outer scene back to
    // CreateObject.
    int previousBuilding = buildingScene_;
    buildingScene_ = handle;
    {
        CallbackScope scope(*this);
        GuardedCall("scene builder '" + name + "'", [&] { builder(Scene(handle)); });
    }
    buildingScene_ = previousBuilding;
    if (mode == LoadSceneMode::Single) Time::levelLoadTime_ = Time::time_;
    SceneManager::sceneLoaded().Invoke(Scene(handle), mode);
    // An Additive load normally leaves the active scene alone, and then no event is sent; the
    // comparison also catches a change made by the builder.
    if (activeScene_ != previousActive) SceneManager::activeSceneChanged().Invoke(Scene(previousActive), Scene(activeScene_));
}

void World::DoUnload(int handle) {
    SceneData* s = FindScene(handle);
    // Checked again because a queued unload may no longer be allowed. With two scenes loaded,
    // unloading both in one frame is accepted twice, but the second finds one scene left and does
    // nothing.
    if (!s || !s->loaded || s->persistent || loaded_.size() < 2) return;
    ClearScene(*s);
    s->loaded = false;
    loaded_.erase(std::remove(loaded_.begin(), loaded_.end(), handle), loaded_.end());
    if (activeScene_ == handle) {
        activeScene_ = loaded_.front();
        SceneManager::activeSceneChanged().Invoke(Scene(handle), Scene(activeScene_));
    }
    SceneManager::sceneUnloaded().Invoke(Scene(handle));
}

// ---------------------------------------------------------------- objects

GameObject* World::CreateObject(std::string name) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* go = owned.get();
    owned_.emplace(go, std::move(owned));
    // While a builder runs, new objects go into the scene being built, even if an Additive load
    // left another scene active.
    AddRoot(go, buildingScene_ ? buildingScene_ : activeScene_);
    go->activeInHierarchy_ = go->activeSelf_;
    return go;
}

Component* World::AttachComponent(GameObject* go, std::unique_ptr<Component> c) {
    if (!go || !c) return nullptr;
    Component* raw = c.get();
    raw->gameObject_ = go;
    raw->order_ = raw->executionOrder();
#if defined(__GNUC__) && !defined(__clang__)
    // Calls of Component's empty OnEnable/OnDisable are skipped: pooled
    // views switch often and most of their components replace neither.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
    using Hook = void (*)(Component*);
    // With this GCC extension the bound member pointer turns into the address of the function that
    // would really run. If it differs from Component's own, the class overrides the hook.
    raw->runsOnEnable_ = (Hook)(raw->*&Component::OnEnable) != (Hook)(&Component::OnEnable);
    raw->runsOnDisable_ = (Hook)(raw->*&Component::OnDisable) != (Hook)(&Component::OnDisable);
#pragma GCC diagnostic pop
#endif
    // Rises with each attachment and breaks ties between components of equal order.
    raw->seq_ = nextSeq_++;
    go->components_.push_back(std::move(c));
    go->ForgetSearches();
    // Kept apart from behaviours_ until MergeAdded, so a pass in progress does not see its list
    // shift.
    added_.push_back(raw);
    behavioursDirty_ = true;
    // On an active object Awake and OnEnable run before this method returns; on an inactive one
    // they wait until it is activated.
    if (go->activeInHierarchy_ && !go->removing_) ActivateComponent(raw);
    return raw;
}

void World::SetComponentEnabled(Component* c, bool on) {
    if (c->enabled_ == on) return;
    c->enabled_ = on;
    // The flag is stored even on an inactive object and takes effect when the object is activated.
    if (!c->gameObject_ || !c->gameObject_->activeInHierarchy_ || c->removing_) return;
    if (on)
        ActivateComponent(c);
    else
        DeactivateComponent(c);
}

void World::SetActive(GameObject* go, bool on) {
    if (go->activeSelf_ == on) return;
    go->activeSelf_ = on;
    RefreshActive(go);
}

bool World::Reparent(Transform* t, Transform* parent) {
    GameObject* go = t->gameObject_;
    if (parent == t->parent_) return true;
    // A cycle would make every loop that climbs parent_ run without end.
    if (parent && parent->IsChildOf(t)) {
        LogConsole::Write(LogType::Error, "Transform.SetParent: '" + go->name_ + "' cannot be placed below itself");
        return false;
    }
    if (go->removing_ || (parent && parent->gameObject_->removing_)) {
        LogConsole::Write(LogType::Error, "Transform.SetParent: '" + go->name_ + "' is being destroyed");
        return false;
    }
    // Read while the old parent link still exists, so an object detached to the top level stays in
    // the scene of its former root.
    int scene = SceneOfRoot(go);
    if (t->parent_) {
        auto& sib = t->parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), t), sib.end());
    } else {
        RemoveRoot(go);
    }
    t->parent_ = parent;
    // Blocked looks at the ancestors, so a new parent can make a waiting component startable.
    startsPending_ = true;
    if (parent) {
        parent->children_.push_back(t);
        parent->gameObject_->ForgetSearches();
    } else {
        AddRoot(go, scene);
    }
    RefreshActive(go);
    return true;
}

// Inline in the walk: most objects hold a component or two, and a call of
// its own would cost about what the walk does for them.
[[gnu::always_inline]] inline bool World::NotifyComponents(GameObject* go, bool now, unsigned long long frees) {
    // Pooled views mostly hold components that run nothing here: their
    // flags change alone, and no callback can get in between. The walk below
    // would do just that for such a run, so it starts after the run, at the
    // first component that runs something.
    const auto& own = go->components_;
    // Fixed here: components attached by a callback during the walk are not visited, because
    // AttachComponent activates them itself.
    const size_t count = own.size();
    size_t quiet = 0;
    if (now) {
        for (; quiet < count; ++quiet) {
            Component* c = own[quiet].get();
            if (!c->awoken_ || c->runsOnEnable_ || c->removing_) break;
            if (c->enabled_ && !c->enableDelivered_ && c->gameObject_->activeInHierarchy_) {
                c->enableDelivered_ = true;
                startsPending_ = true;
            }
        }
    } else {
        for (; quiet < count; ++quiet) {
            Component* c = own[quiet].get();
            if (c->runsOnDisable_) break;
            c->enableDelivered_ = false;
        }
    }
    if (quiet == count) return true;
    const int goId = go->GetInstanceID();
    // Linked into walks_ so that NoteFree can find every unfinished walk; the destructor of Leave
    // unlinks it on each return path.
    ComponentWalk walk{go, quiet, count, walks_, std::nullopt};
    walks_ = &walk;
    struct Leave {
        World& w;
        ComponentWalk& walk;
        ~Leave() { w.walks_ = walk.outer; }
    } leave{*this, walk};
    while (walk.next < walk.end) {
        Component* c = nullptr;
        if (!walk.saved) {
            // Nothing freed since the walk began: go lives and its first
            // entries are the ones it had then.
            if (go->activeInHierarchy_ != now) return false;  // a callback changed it again
            // Advanced before the callback runs, so a save made during it copies only the entries
            // still to come.
            c = go->components_[walk.next++].get();
        } else {
            if (!IsLiveObject(go, goId) || go->activeInHierarchy_ != now) return false;
            // saved starts at savedFrom. If the walk was saved with next at 3 and end at 5, it
            // holds entries 3 and 4, and next 3 reads index 0.
            const Taken<Component>& e = (**walk.saved)[walk.next++ - walk.savedFrom];
            // A component leaves its object's list only when it is freed.
            const auto& own = go->components_;
            if (!std::any_of(own.begin(), own.end(), [&](const std::unique_ptr<Component>& o) {
                    return o.get() == e.ptr && o->GetInstanceID() == e.id;
                }))
                continue;
            c = e.ptr;
        }
        // Most pooled components are awake and replace neither OnEnable nor
        // OnDisable: only their flags change, without a call.
        if (now) {
            if (!c->awoken_ || c->runsOnEnable_ || c->removing_)
                ActivateComponent(c);
            else if (c->enabled_ && !c->enableDelivered_ && c->gameObject_->activeInHierarchy_) {
                c->enableDelivered_ = true;
                startsPending_ = true;
            }
        } else if (c->runsOnDisable_) {
            DeactivateComponent(c);
        } else {
            c->enableDelivered_ = false;
        }
    }
    // True tells the caller that go is alive and still in the state just announced, so its
    // children may be visited. The lookup is needed only if something was freed.
    return (frees_ == frees || IsLiveObject(go, goId)) && go->activeInHierarchy_ == now;
}

// Inline: the walk also runs it alone for each child without children,
// which then needs no call of its own.
[[gnu::always_inline]] inline bool World::RefreshSelf(GameObject* go, bool parentActive) {
    bool now = go->activeSelf_ && !go->removing_ && parentActive;
    // No change here means none below either, so false also ends the descent.
    if (now == go->activeInHierarchy_) return false;
    go->activeInHierarchy_ = now;
    // A bare node (a group of children) runs nothing itself.
    return go->components_.empty() || NotifyComponents(go, now, frees_);
}

void World::RefreshActive(GameObject* go) {
    const Transform* p = go->transform_.parent_;
    // A root counts as having an active parent, which leaves its own flag to decide.
    RefreshTree(go, !p || p->gameObject_->activeInHierarchy_);
}

void World::RefreshTree(GameObject* go, bool parentActive) {
    // Callbacks may free what the lists hold; only then is each entry looked up again.
    const unsigned long long frees = frees_;
    if (!RefreshSelf(go, parentActive) || go->transform_.children_.empty()) return;
    const std::vector<Transform*>& children = go->transform_.children_;
    const size_t n = children.size();
    // The few children most objects have stay on the stack.
    Taken<GameObject> few[4];
    std::optional<ScratchLease<GameObject>> many;
    Taken<GameObject>* kids = few;
    if (n > std::size(few)) {
        many.emplace(objectScratch_);
        (**many).resize(n);
        kids = (**many).data();
    }
    // Callbacks can add, move or free children, so the loop works on a snapshot with ids. Up to
    // four fit on the stack; a fifth makes it borrow a scratch list.
    for (size_t i = 0; i < n; ++i) kids[i] = {children[i]->gameObject_, children[i]->gameObject_->GetInstanceID()};
    for (const Taken<GameObject>& e : std::span(kids, n)) {
        if (frees_ != frees && !IsLiveObject(e.ptr, e.id)) continue;
        GameObject* k = e.ptr;
        // A child moved elsewhere has already been refreshed by Reparent under its new parent.
        if (k->transform_.parent_ != &go->transform_) continue;
        // Still go's child: its parent's activity is go's, as it stands now.
        if (k->transform_.children_.empty())
            RefreshSelf(k, go->activeInHierarchy_);
        else
            RefreshTree(k, go->activeInHierarchy_);
    }
}

void World::SaveWalks(ComponentWalk* walk) {
    // The outer walks first, so that the scratch lists go back in the order taken.
    if (walk == nullptr || walk->saved) return;
    SaveWalks(walk->outer);
    walk->saved.emplace(componentScratch_);
    auto& rest = **walk->saved;
    const auto& own = walk->go->components_;
    for (size_t i = walk->next; i < walk->end; ++i) rest.push_back({own[i].get(), own[i]->GetInstanceID()});
    walk->savedFrom = walk->next;
}

// Has to run before the memory goes, since SaveWalks still reads the components. The raised
// counter tells walks that compare it to look their entries up again.
void World::NoteFree() {
    SaveWalks(walks_);
    ++frees_;
}

// The pointer is only read once owned_ is known to contain it; the id then rules out a newer
// object at the same address.
bool World::IsLiveObject(const GameObject* go, int id) const {
    auto it = owned_.find(go);
    return it != owned_.end() && go->GetInstanceID() == id;
}

void World::ActivateComponent(Component* c) {
    if (c->removing_) return;
    if (!c->awoken_) {
        ObjectRef<Component> ref(c);
        // Set before the call, so that Awake switching its own object off and on does not run it a
        // second time.
        c->awoken_ = true;
        Call(c, "Awake", [&] { c->Awake(); });
        if (!ref.get() || c->removing_) return;
    }
    GameObject* go = c->gameObject_;
    // Tested after Awake, which may have disabled the component or deactivated its object. Awake
    // itself runs even on a disabled component.
    if (c->enabled_ && !c->enableDelivered_ && go->activeInHierarchy_) {
        c->enableDelivered_ = true;
        startsPending_ = true;
        if (c->runsOnEnable_) Call(c, "OnEnable", [&] { c->OnEnable(); });
    }
}

void World::DeactivateComponent(Component* c) {
    // OnDisable goes only to a component whose enabling was delivered. The flag drops before the
    // call, so a nested deactivation does not repeat it.
    if (!c->enableDelivered_) return;
    c->enableDelivered_ = false;
    if (c->runsOnDisable_) Call(c, "OnDisable", [&] { c->OnDisable(); });
}

void World::RequestDestroy(Object* obj) {
    if (!obj || obj->destroyRequested_) return;
    if (auto* go = dynamic_cast<GameObject*>(obj); go && go->removing_) return;
    if (auto* c = dynamic_cast<Component*>(obj); c && c->removing_) return;
    // From here on Blocked holds back the object and everything below it, although the removal
    // waits for FlushDestroyed. The flag also keeps it from being queued twice.
    obj->destroyRequested_ = true;
    destroyQueue_.emplace_back(obj);
}

void World::DestroyNow(Object* obj) {
    if (!obj) return;
    if (auto* go = dynamic_cast<GameObject*>(obj))
        RemoveObject(go);
    else if (auto* c = dynamic_cast<Component*>(obj))
        RemoveComponent(c);
}

namespace {
void CollectSubtree(GameObject* go, std::vector<ObjectRef<GameObject>>& out) {
    out.emplace_back(go);
    for (Transform* ch : go->transform()->children()) CollectSubtree(ch->gameObject(), out);
}
}  // namespace

void World::RemoveObject(GameObject* go) {
    if (go->removing_) return;
    ObjectRef<GameObject> self(go);
    std::vector<ObjectRef<GameObject>> tree;
    CollectSubtree(go, tree);
    // The whole tree is marked before any callback runs. From then on Reparent refuses these
    // objects, and further destroy requests for them do nothing.
    for (auto& r : tree) r.get()->removing_ = true;

    // OnDisable across the whole tree, then OnDestroy, parents first.
    for (auto& r : tree) {
        GameObject* o = r.get();
        if (!o) continue;
        o->activeInHierarchy_ = false;
        // Callbacks can change the component list, so it is copied into references that read as
        // null once their component is freed.
        std::vector<ObjectRef<Component>> comps;
        for (auto& c : o->components_) comps.emplace_back(c.get());
        for (auto& cr : comps)
            if (Component* c = cr.get()) DeactivateComponent(c);
    }
    for (auto& r : tree) {
        GameObject* o = r.get();
        if (!o) continue;
        std::vector<ObjectRef<Component>> comps;
        for (auto& c : o->components_) comps.emplace_back(c.get());
        for (auto& cr : comps) {
            Component* c = cr.get();
            if (!c || c->removing_) continue;
            c->removing_ = true;
            // A component on an object that was never active has had no Awake and therefore gets
            // no OnDestroy.
            if (c->awoken_) Call(c, "OnDestroy", [&] { c->OnDestroy(); });
        }
    }

    // A callback may have removed an ancestor, and this object with it.
    if (!self.get()) return;

    // Unlink and free whatever is below it now (callbacks may have added children).
    if (Transform* p = go->transform_.parent_) {
        auto& sib = p->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &go->transform_), sib.end());
        go->transform_.parent_ = nullptr;
    } else {
        RemoveRoot(go);
    }
    // Collected afresh, because the first list may hold objects that are gone and lack ones added
    // since.
    std::vector<ObjectRef<GameObject>> finalTree;
    CollectSubtree(go, finalTree);
    std::unordered_set<const Component*> gone;
    for (auto& r : finalTree)
        for (auto& c : r.get()->components_) gone.insert(c.get());
    // The order matters: the run lists drop their pointers, the open walks save their remainder,
    // and only then is memory freed.
    ForgetComponents(gone);
    NoteFree();
    for (auto& r : finalTree) {
        // Ownership is flat: parents and children each have their own entry in owned_ and are
        // erased one by one.
        owned_.erase(r.get());
        ++stats.removed;
    }
}

void World::RemoveComponent(Component* c) {
    if (c->removing_) return;
    c->removing_ = true;
    ObjectRef<Component> ref(c);
    DeactivateComponent(c);
    // Either callback may have destroyed the whole object, and c with it, so the reference is
    // checked after both.
    if (!ref.get()) return;
    if (c->awoken_) Call(c, "OnDestroy", [&] { c->OnDestroy(); });
    if (!ref.get()) return;
    ForgetComponents({c});
    GameObject* go = c->gameObject_;
    auto& v = go->components_;
    auto it = std::find_if(v.begin(), v.end(), [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    NoteFree();
    if (it != v.end()) v.erase(it);  // deletes c
    ++stats.removed;
}

void World::ForgetComponents(const std::unordered_set<const Component*>& gone) {
    if (gone.empty()) return;
    // Entries become null instead of being erased because RunPass and RunStarts may be walking
    // these lists by index. The dirty flag makes the next MergeAdded close the gaps.
    for (auto& b : behaviours_)
        if (b && gone.count(b)) b = nullptr;
    for (auto& a : added_)
        if (a && gone.count(a)) a = nullptr;
    for (auto& u : unstarted_)
        if (u && gone.count(u)) u = nullptr;
    behavioursDirty_ = true;
}

void World::FlushDestroyed() {
    for (int round = 0; !destroyQueue_.empty(); ++round) {
        if (round == kMaxRounds) {
            LogConsole::Write(LogType::Warning, "Destroy: objects keep being destroyed while removing; the rest waits");
            return;
        }
        // Objects destroyed while the batch runs join the emptied queue and wait for the next
        // round. If a parent and its child are both in the batch, the child's reference is null by
        // its turn.
        auto batch = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& ref : batch)
            if (Object* o = ref.get()) DestroyNow(o);
    }
}

// ---------------------------------------------------------------- frame

bool World::RunsBefore(const Component* a, const Component* b) {
    // The lower order runs first, then the earlier attachment: order -10 with seq 9 runs before
    // order 0 with seq 5. As seq is unique, two components never tie.
    if (a->order_ != b->order_) return a->order_ < b->order_;
    return a->seq_ < b->seq_;
}

namespace {
// Both lists sorted by RunsBefore: joined in that order (keys are unique, so
// this is the order a sort of the whole would give).
template <class Before>
void MergeSorted(std::vector<Component*>& into, const std::vector<Component*>& joining,
                 std::vector<Component*>& scratch, Before before) {
    if (joining.empty()) return;
    // Mostly the newcomers all run after the rest: the merge would only append them.
    if (into.empty() || !before(joining.front(), into.back())) {
        into.insert(into.end(), joining.begin(), joining.end());
        return;
    }
    // std::merge cannot write into its own input. After the swap, scratch keeps the old buffer for
    // the next merge.
    scratch.resize(into.size() + joining.size());
    std::merge(into.begin(), into.end(), joining.begin(), joining.end(), scratch.begin(), before);
    into.swap(scratch);
}
}  // namespace

void World::MergeAdded() {
    if (!behavioursDirty_) return;
    behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), nullptr), behaviours_.end());
    // Joined in the order they were added; sorting them alone and merging
    // them in gives the order of a sort over the whole list.
    added_.erase(std::remove(added_.begin(), added_.end(), nullptr), added_.end());
    const auto before = [](const Component* a, const Component* b) { return RunsBefore(a, b); };
    std::sort(added_.begin(), added_.end(), before);
    MergeSorted(behaviours_, added_, mergeScratch_, before);
    unstarted_.erase(std::remove(unstarted_.begin(), unstarted_.end(), nullptr), unstarted_.end());
    MergeSorted(unstarted_, added_, mergeScratch_, before);
    added_.clear();
    startsPending_ = true;
    behavioursDirty_ = false;
}

bool World::Blocked(const Component* c) const {
    // Covers components that are disabled, on an inactive object, being removed or queued for
    // destruction; the loop then looks for a queued destroy on the object and its ancestors.
    if (!c->enableDelivered_ || c->removing_ || c->destroyRequested_) return true;
    for (const Transform* t = &c->gameObject_->transform_; t; t = t->parent_)
        if (t->gameObject_->destroyRequested_) return true;
    return false;
}

void World::RunStarts() {
    MergeAdded();
    // A blocked component turns startable only through one of the changes
    // that set the flag; without one, the scan would start nothing.
    if (!startsPending_) return;
    // Cleared before the scan, so a Start that enables or attaches something raises it again for
    // the next call.
    startsPending_ = false;
    // Only components never started are looked at, in the order of the
    // whole list (the started ones would be passed over anyway).
    bool startedAny = false;
    // Both limits count: n leaves out entries added during the scan, and the current size guards
    // against a list that a callback has shortened.
    for (size_t i = 0, n = unstarted_.size(); i < n && i < unstarted_.size(); ++i) {
        Component* c = unstarted_[i];
        if (!c || c->started_ || Blocked(c)) continue;
        // Set before the call, so a Start that throws is not run again.
        c->started_ = true;
        startedAny = true;
        ++stats.starts;
        Call(c, "Start", [&] { c->Start(); });
    }
    // Most scans start nothing (pooled views wait inactive): the list, merged
    // just above without gaps, is then as it was and needs no second walk.
    if (!startedAny) return;
    // Blocked components stay in the list and wait for a later scan.
    unstarted_.erase(std::remove_if(unstarted_.begin(), unstarted_.end(),
                                    [](const Component* c) { return c == nullptr || c->started_; }),
                     unstarted_.end());
}

void World::RunPass(Pass pass) {
    for (size_t i = 0, n = behaviours_.size(); i < n; ++i) {
        Component* c = behaviours_[i];
        // Tested right before each call, so a component disabled or destroyed by an earlier one in
        // the same pass is already skipped.
        if (!c || !c->started_ || Blocked(c)) continue;
        switch (pass) {
            case Pass::Fixed:
                ++stats.fixedUpdates;
                Call(c, "FixedUpdate", [&] { c->FixedUpdate(); });
                break;
            case Pass::Update:
                ++stats.updates;
                Call(c, "Update", [&] { c->Update(); });
                break;
            case Pass::Late:
                ++stats.lateUpdates;
                Call(c, "LateUpdate", [&] { c->LateUpdate(); });
                break;
        }
    }
}

void World::EndOfFrame() {
    FlushDestroyed();
    for (int round = 0; !sceneOps_.empty(); ++round) {
        if (round == kMaxRounds) {
            LogConsole::Write(LogType::Warning, "SceneManager: scene loads keep being asked for; the rest waits");
            break;
        }
        // Copied and taken off the queue first, because the callbacks of a load can add further
        // operations.
        SceneOp op = sceneOps_.front();
        sceneOps_.erase(sceneOps_.begin());
        if (op.load)
            DoLoad(op.name, op.mode);
        else
            DoUnload(op.handle);
        // Destroys asked for during this operation are finished before the next one begins.
        FlushDestroyed();
    }
    if (quitRequested && !quitDone) DoQuit();
}

// ---------------------------------------------------------------- notifications

std::vector<ObjectRef<Component>> World::EnabledComponents() {
    // Takes in components not merged yet, so one attached in this frame is notified too. started_
    // is not looked at, which means a notification can come before Start.
    std::vector<Component*> all;
    for (Component* c : behaviours_)
        if (c) all.push_back(c);
    for (Component* c : added_)
        if (c) all.push_back(c);
    std::stable_sort(all.begin(), all.end(), [](const Component* a, const Component* b) {
        if (a->order_ != b->order_) return a->order_ < b->order_;
        return a->seq_ < b->seq_;
    });
    std::vector<ObjectRef<Component>> out;
    for (Component* c : all)
        if (!Blocked(c)) out.emplace_back(c);
    return out;
}

void World::DeliverFocus(bool hasFocus) {
    // Only a change is delivered; a repeated state is ignored, and so is everything after the
    // quit.
    if (quitDone || focused == hasFocus) return;
    focused = hasFocus;
    for (auto& ref : EnabledComponents())
        if (Component* c = ref.get(); c && !Blocked(c))
            Call(c, "OnApplicationFocus", [&] { c->OnApplicationFocus(hasFocus); });
    Application::focusChanged().Invoke(hasFocus);
}

void World::DeliverPause(bool isPaused) {
    if (quitDone || paused == isPaused) return;
    paused = isPaused;
    // Blocked is asked again for each entry, since an earlier handler may have disabled or removed
    // a later component.
    for (auto& ref : EnabledComponents())
        if (Component* c = ref.get(); c && !Blocked(c))
            Call(c, "OnApplicationPause", [&] { c->OnApplicationPause(isPaused); });
    Application::pauseChanged().Invoke(isPaused);
    // A paused phone app may be killed without a quit.
    if (isPaused) PlayerPrefs::Save();
}

void World::RequestQuit(int code) {
    // The first request decides the exit code: after RequestQuit(1), a RequestQuit(2) changes
    // nothing.
    if (quitDone || quitRequested) return;
    exitCode = code;
    quitRequested = true;
    if (!Deferring()) DoQuit();
}

void World::DoQuit() {
    if (quitDone) return;
    // Makes a RequestQuit from one of the callbacks below return at once instead of entering
    // DoQuit again.
    quitRequested = true;
    for (auto& ref : EnabledComponents())
        if (Component* c = ref.get(); c && !Blocked(c))
            Call(c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
    Application::quitting().Invoke();
    // Saved after the quit callbacks, so that preferences they set are included.
    PlayerPrefs::Save();
    // Objects made while others are removed are removed too.
    for (int round = 0; round < kMaxRounds; ++round) {
        std::vector<int> order = loaded_;
        // The persistent scene is cleared last in each round, so its objects are still there while
        // the others are removed.
        order.push_back(persistentScene_);
        bool any = false;
        for (int h : order) {
            SceneData* s = FindScene(h);
            if (s->roots.empty()) continue;
            any = true;
            ClearScene(*s);
        }
        if (!any) break;
    }
    // Whatever is still queued is dropped, so a later flush has no leftovers from before the quit.
    destroyQueue_.clear();
    sceneOps_.clear();
    quitDone = true;
}

}  // namespace engine::detail
