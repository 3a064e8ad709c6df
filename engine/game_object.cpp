/*
 * Finds scene objects by name, path or tag and answers questions about one object, leaving
 * creation, activation and attachment of components to the World. The searches share one walk,
 * FirstActive, which takes the roots in search order and hands each active object to a visitor.
 * The file also keeps what the component search templates in the header rely on: the per-thread
 * cast tables and the bits that mark types absent from a subtree.
 */
#include "engine/game_object.h"

#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/log_console.h"
#include "engine/world.h"

namespace engine {
namespace {

// Empty parts are kept, so "a//b" gives "a", "" and "b", and Find can refuse such a path. The
// parts are views into path and must not outlive it.
std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        parts.push_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return parts;
}

// Depth first over the active objects; stops when visit returns true.
GameObject* FirstActive(const std::function<bool(GameObject*)>& visit) {
    // An inactive object ends the walk for its whole subtree.
    std::function<GameObject*(GameObject*)> walk = [&](GameObject* go) -> GameObject* {
        if (!go->activeInHierarchy()) return nullptr;
        if (visit(go)) return go;
        for (Transform* ch : go->transform()->children())
            if (GameObject* hit = walk(ch->gameObject())) return hit;
        return nullptr;
    };
    for (GameObject* root : detail::World::Get().RootsInSearchOrder())
        if (GameObject* hit = walk(root)) return hit;
    return nullptr;
}

}  // namespace

namespace detail {
std::vector<GameObject*> AllRootsInSearchOrder() { return World::Get().RootsInSearchOrder(); }

namespace {
// Set as the thread's tables go, while its storage is still there.
thread_local bool tCastMemosGone = false;

// The tables one thread made; at its end each slot is emptied and the
// tables freed, so a search run by a later thread-exit hook casts without one.
struct ThreadCastMemos {
    std::vector<std::pair<ComponentCastMemoTable**, std::unique_ptr<ComponentCastMemoTable>>> tables;
    ThreadCastMemos() = default;
    ThreadCastMemos(const ThreadCastMemos&) = delete;
    ThreadCastMemos& operator=(const ThreadCastMemos&) = delete;
    ~ThreadCastMemos() {
        tCastMemosGone = true;
        for (auto& [slot, table] : tables) *slot = nullptr;
    }
};
}  // namespace

ComponentCastMemoTable* NewComponentCastMemoTable(ComponentCastMemoTable** slot) {
    // Tested before memos is touched, since using a thread_local after its destructor has run is
    // undefined.
    if (tCastMemosGone) return nullptr;
    thread_local ThreadCastMemos memos;
    // make_unique zeroes the table, and a null type is what marks a slot as free for the probe.
    auto& made = memos.tables.emplace_back(slot, std::make_unique<ComponentCastMemoTable>());
    *slot = made.second.get();
    return *slot;
}

uint64_t NextSearchBit() {
    static std::atomic<unsigned> handedOut{0};
    const unsigned n = handedOut.fetch_add(1, std::memory_order_relaxed);
    // The first 64 types get bits 0 to 63. Later ones get 0, which never matches lacks_ and adds
    // nothing to it, so their searches skip no subtree.
    return n < 64 ? uint64_t{1} << n : 0;
}
}  // namespace detail

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name) { return detail::World::Get().CreateObject(std::move(name)); }

GameObject* GameObject::Find(std::string_view nameOrPath) {
    if (nameOrPath.empty()) return nullptr;
    if (nameOrPath.find('/') == std::string_view::npos)
        return FirstActive([&](GameObject* go) { return go->name_ == nameOrPath; });
    bool anchored = nameOrPath.front() == '/';
    auto parts = SplitPath(anchored ? nameOrPath.substr(1) : nameOrPath);
    // Refuses "/", "a/" and "a//b".
    for (auto p : parts)
        if (p.empty()) return nullptr;
    return FirstActive([&](GameObject* go) {
        const Transform* t = go->transform();
        // Matches from the last name upwards: for "/a/b" the object must be "b" and its parent
        // "a", and t then stands above "a", where an anchored path needs null.
        for (size_t i = parts.size(); i-- > 0;) {
            if (!t || t->gameObject()->name_ != parts[i]) return false;
            t = t->parent();
        }
        return !anchored || t == nullptr;
    });
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    return FirstActive([&](GameObject* go) { return go->tag_ == tag; });
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    FirstActive([&](GameObject* go) {
        if (go->tag_ == tag) out.push_back(go);
        // Never reporting a hit keeps the walk going over every active object.
        return false;
    });
    return out;
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        LogConsole::Write(LogType::Error,
                          "GameObject.layer must be in 0..31, got " + std::to_string(layer) + " for '" + name_ + "'");
        return;
    }
    layer_ = layer;
}

void GameObject::ForgetSearches() {
    // A note covers a whole subtree, so one on any ancestor would hide the newcomer; the climb
    // therefore goes up to the root.
    for (Transform* t = &transform_; t; t = t->parent_) t->gameObject_->lacks_ = 0;
}

void GameObject::SetActive(bool active) { detail::World::Get().SetActive(this, active); }

Scene GameObject::scene() const {
    const Transform* t = &transform_;
    while (t->parent()) t = t->parent();
    // Only a root's scene handle is meaningful, hence the climb.
    return Scene(t->gameObject()->sceneHandle_);
}

bool GameObject::isPersistent() const {
    const detail::SceneData* s = detail::World::Get().FindScene(scene().handle());
    return s && s->persistent;
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    return detail::World::Get().AttachComponent(this, std::move(component));
}

std::vector<Component*> GameObject::GetAllComponents() const {
    std::vector<Component*> out;
    for (auto& c : components_)
        if (!c->removing_) out.push_back(c.get());
    return out;
}

}  // namespace engine
