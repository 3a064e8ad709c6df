#pragma once
// A scene object: name, tag, layer, active flag, a transform and components.
// The engine owns every object; code holds plain pointers that stay valid
// until the object is removed (see Object::Destroy), or ObjectRef to test.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/scene_manager.h"
#include "engine/transform.h"

namespace engine {

namespace detail {
// What dynamic_cast<T*> gives for the components of one dynamic type. The
// component searches ask it of every component they pass, and the library's
// cast walks the class hierarchy (comparing type names) each time; the answer
// only depends on the dynamic type and on where the Component part sits in
// the whole object, so it is kept per thread in a small table. The table
// probes on and never evicts: a search misses once per type, wherever the
// linker put the type's info, and only once the table holds its limit do
// further types go uncached (each of their searches casts again).
struct ComponentCastMemo {
    const std::type_info* type;
    int32_t top;    // the Component part's offset inside the whole object
    int32_t delta;  // the T part's offset from the Component part; kNotT when it has none
};
inline constexpr int32_t kNotT = INT32_MIN;
inline constexpr unsigned kComponentCastMemoBits = 8;
inline constexpr uint32_t kComponentCastMemoSlots = 1u << kComponentCastMemoBits;
// Three quarters full at most, so that a probe meets a free slot soon.
inline constexpr uint32_t kComponentCastMemoLimit = kComponentCastMemoSlots / 4 * 3;
struct ComponentCastMemoTable {
    ComponentCastMemo slots[kComponentCastMemoSlots];
    uint32_t used;
};
// Each thread's table for a type, made at the thread's first search for it:
// a thread that never searches (a pool worker) carries none. Held in the
// thread's own storage, the tables of every searched type were zeroed
// (about 300 KB, page by page) for each thread the process started.
template <class T>
inline thread_local ComponentCastMemoTable* gComponentCastMemos = nullptr;
// A zeroed table for the calling thread, put in slot and freed when the
// thread ends (the slot then reads null again); null once the thread's
// tables are gone, and a search then casts without one.
ComponentCastMemoTable* NewComponentCastMemoTable(ComponentCastMemoTable** slot);

template <class T>
inline T* ComponentCast(Component* c);

// The thread's first search of T: its table is made first.
template <class T>
[[gnu::noinline]] T* ComponentCastFirst(Component* c) {
    if (NewComponentCastMemoTable(&gComponentCastMemos<T>) == nullptr) return dynamic_cast<T*>(c);
    return ComponentCast<T>(c);
}

// The first search of a type (or one the full table leaves uncached): the
// library's cast, kept in the free slot the probe ended at. Out of line, so
// the lookup that nearly always answers saves no registers for it.
template <class T>
[[gnu::noinline]] T* ComponentCastMiss(Component* c, const std::type_info* type, int32_t top, uint32_t slot) {
    T* t = dynamic_cast<T*>(c);
    ComponentCastMemoTable& table = *gComponentCastMemos<T>;
    if (table.used < kComponentCastMemoLimit) {
        char* self = reinterpret_cast<char*>(c);
        table.slots[slot] = {type, top, t != nullptr ? static_cast<int32_t>(reinterpret_cast<char*>(t) - self) : kNotT};
        ++table.used;
    }
    return t;
}

// One bit per component type that the searches below an object ask for,
// handed out on the type's first search while the bits last; a type past
// them gets none, and searches for it always walk the whole tree.
uint64_t NextSearchBit();
template <class T>
uint64_t SearchBit() {
    static const uint64_t bit = NextSearchBit();
    return bit;
}

// dynamic_cast<T*>(c) for a component that is not null.
template <class T>
inline T* ComponentCast(Component* c) {
    if constexpr (std::is_base_of_v<T, Component>) {
        return c;
    } else {
        const std::type_info* type = &typeid(*c);
        char* self = reinterpret_cast<char*>(c);
        const auto top = static_cast<int32_t>(static_cast<const char*>(dynamic_cast<const void*>(c)) - self);
        const uint64_t key = (reinterpret_cast<std::uintptr_t>(type) >> 3) + static_cast<uint32_t>(top);
        ComponentCastMemoTable* const memos = gComponentCastMemos<T>;
        if (memos == nullptr) [[unlikely]]
            return ComponentCastFirst<T>(c);
        const ComponentCastMemoTable& table = *memos;
        auto i = static_cast<uint32_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - kComponentCastMemoBits));
        // The table is never full, so the probe ends at the type or at a free slot.
        for (;; i = (i + 1) & (kComponentCastMemoSlots - 1)) {
            const ComponentCastMemo& m = table.slots[i];
            if (m.type == type && m.top == top) return m.delta == kNotT ? nullptr : reinterpret_cast<T*>(self + m.delta);
            if (m.type == nullptr) return ComponentCastMiss<T>(c, type, top, i);
        }
    }
}
}  // namespace detail

class GameObject final : public Object {
public:
    ~GameObject() override;

    // A new active root object in the active scene (or in the scene being
    // built while a scene loads).
    static GameObject* Create(std::string name = "New Game Object");

    // The first object active in the hierarchy with that name, searching the
    // loaded scenes in load order and then the persistent objects, each tree
    // depth first. A name with "/" is a path of names down the hierarchy
    // ("a/b" finds a "b" whose parent is an "a"); a leading "/" anchors the
    // first name at a root. Null when nothing matches.
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);  // active objects only
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    // 0 to 31; other values are refused with an error line.
    int layer() const { return layer_; }
    void SetLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Runs Awake/OnEnable or OnDisable on the components of every object
    // whose activity in the hierarchy changes, parents before children.
    void SetActive(bool active);

    Transform* transform() { return &transform_; }
    const Transform* transform() const { return &transform_; }
    Scene scene() const;
    // Lives in the persistent (never unloaded) scene.
    bool isPersistent() const;

    // Adds a component constructed from args. When the object is active in
    // the hierarchy its Awake, then (if enabled) OnEnable run before this
    // returns.
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        AddComponent(std::unique_ptr<Component>(std::move(c)));
        return raw;
    }
    // For factories that build components by type id.
    Component* AddComponent(std::unique_ptr<Component> component);

    // First component of type T (or derived from it), null when none.
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->removing_)
                if (T* t = detail::ComponentCast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        ForEachOwnComponent<T>([&out](T* t) { out.push_back(t); });
        return out;
    }
    // This object and its descendants depth first; inactive ones only when
    // asked (this object itself is always searched).
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        bool skipped = false;
        return FirstInChildren<T>(this, includeInactive, true, skipped);
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren<T>(includeInactive, out);
        return out;
    }
    // The same list into a buffer the caller keeps (cleared first).
    template <class T>
    void GetComponentsInChildren(bool includeInactive, std::vector<T*>& out) const {
        out.clear();
        ForEachComponentInChildren<T>(includeInactive, [&out](T* t) { out.push_back(t); });
    }
    // Calls f on each component GetComponentsInChildren would list, in its
    // order, without building the list: f must not add, remove, activate or
    // move objects or components in the searched tree.
    template <class T, class F>
    void ForEachComponentInChildren(bool includeInactive, F&& f) const {
        VisitInChildren<T>(this, includeInactive, f, true);
    }
    // This object, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }
    std::vector<Component*> GetAllComponents() const;
    // Calls f on each component GetAllComponents would list, in its order,
    // without building the list: f must not add or remove this object's components.
    template <class F>
    void ForEachComponent(F&& f) const {
        for (auto& c : components_)
            if (!c->removing_) f(c.get());
    }

private:
    friend class detail::World;
    friend class Transform;
    explicit GameObject(std::string name);

    template <class T, class F>
    void ForEachOwnComponent(F&& f) const {
        for (auto& c : components_)
            if (!c->removing_)
                if (T* t = detail::ComponentCast<T>(c.get())) f(t);
    }
    // Both searches note on each object whose whole subtree they saw holding
    // no T that it lacks T, and pass over it from then on. Only a component
    // or a child joining can make that untrue: both clear the notes of the
    // object and its ancestors (ForgetSearches). True when go's subtree may
    // hold a T: one was found there, or inactive objects went unsearched.
    template <class T, class F>
    static bool VisitInChildren(const GameObject* go, bool includeInactive, F& f, bool top) {
        const uint64_t bit = detail::SearchBit<T>();
        if (go->lacks_ & bit) return false;
        if (!top && !includeInactive && !go->activeInHierarchy_) return true;
        bool may = false;
        go->ForEachOwnComponent<T>([&](T* t) {
            may = true;
            f(t);
        });
        for (Transform* ch : go->transform_.children_)
            may |= VisitInChildren<T>(ch->gameObject_, includeInactive, f, false);
        if (!may) go->lacks_ |= bit;
        return may;
    }
    // skipped turns true when inactive objects went unsearched.
    template <class T>
    static T* FirstInChildren(const GameObject* go, bool includeInactive, bool top, bool& skipped) {
        const uint64_t bit = detail::SearchBit<T>();
        if (go->lacks_ & bit) return nullptr;
        if (!top && !includeInactive && !go->activeInHierarchy_) {
            skipped = true;
            return nullptr;
        }
        if (T* t = go->GetComponent<T>()) return t;
        bool below = false;
        for (Transform* ch : go->transform_.children_)
            if (T* t = FirstInChildren<T>(ch->gameObject_, includeInactive, false, below)) return t;
        if (below)
            skipped = true;
        else
            go->lacks_ |= bit;
        return nullptr;
    }
    // A component or child joined this object: the searches' notes on it and
    // its ancestors no longer hold.
    void ForgetSearches();

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // set when placed
    bool removing_ = false;
    int sceneHandle_ = 0;  // meaningful for roots
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    // Search bits of the types no component in this subtree has (see
    // VisitInChildren); last, so the fields the activation walk reads keep
    // their places.
    mutable uint64_t lacks_ = 0;
};

// Every component of type T in the loaded scenes and the persistent ones,
// in the order GameObject::Find searches; inactive objects only when asked.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    auto all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}

namespace detail {
// Roots of every loaded scene in search order, then the persistent roots.
std::vector<GameObject*> AllRootsInSearchOrder();
}  // namespace detail

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (GameObject* root : detail::AllRootsInSearchOrder()) {
        if (!includeInactive && !root->activeInHierarchy()) continue;
        for (T* c : root->GetComponentsInChildren<T>(includeInactive)) out.push_back(c);
    }
    return out;
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->template GetComponent<T>() : nullptr;
}

}  // namespace engine
