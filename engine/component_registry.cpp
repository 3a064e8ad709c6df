#include "engine/component_registry.h"

#include <deque>
#include <map>
#include <typeinfo>
#include <unordered_map>

#include "engine/component.h"
#include "engine/game_object.h"

namespace engine {

struct ComponentRegistry::Entry {
    std::string kind;
    Factory add;
};

namespace {
struct Registry {
    // Map nodes stay put: the by-type index points at them.
    std::map<std::string, ComponentRegistry::Entry, std::less<>> byKind;
    std::unordered_map<std::type_index, const ComponentRegistry::Entry*> byType;
    // A deque keeps found methods in place while more are registered.
    std::map<std::type_index, std::deque<std::pair<std::string, ComponentRegistry::Method>>> methods;
};
Registry& Get() {
    static Registry r;
    return r;
}
}  // namespace

void ComponentRegistry::Register(const std::string& kind, std::type_index type, Factory add) {
    Registry& r = Get();
    if (r.byKind.count(kind) != 0 || r.byType.count(type) != 0) return;
    auto it = r.byKind.emplace(kind, Entry{kind, std::move(add)}).first;
    r.byType.emplace(type, &it->second);
}

bool ComponentRegistry::Has(std::string_view kind) { return Get().byKind.find(kind) != Get().byKind.end(); }

Component* ComponentRegistry::Add(GameObject* go, std::string_view kind) {
    if (go == nullptr) return nullptr;
    auto it = Get().byKind.find(kind);
    return it == Get().byKind.end() ? nullptr : it->second.add(go);
}

std::string ComponentRegistry::KindOf(const Component& c) {
    const Entry* entry = EntryOf(c);
    return entry == nullptr ? std::string() : entry->kind;
}

const ComponentRegistry::Entry* ComponentRegistry::EntryOf(const Component& c) {
    // Each copy asks for each component it makes anew: answers are kept by
    // the type's record, which hashes its address rather than its name. The
    // registry only grows, so an answer holds until the next registration.
    thread_local std::unordered_map<const std::type_info*, const Entry*> known;
    thread_local size_t at = 0;
    Registry& r = Get();
    if (at != r.byType.size()) {
        known.clear();
        at = r.byType.size();
    }
    const std::type_info& type = typeid(c);
    auto [k, fresh] = known.try_emplace(&type, nullptr);
    if (fresh) {
        auto it = r.byType.find(std::type_index(type));
        k->second = it == r.byType.end() ? nullptr : it->second;
    }
    return k->second;
}

const std::string& ComponentRegistry::KindOf(const Entry& entry) { return entry.kind; }

Component* ComponentRegistry::Add(GameObject* go, const Entry& entry) {
    return go == nullptr ? nullptr : entry.add(go);
}

std::vector<std::string> ComponentRegistry::Kinds() {
    std::vector<std::string> out;
    for (const auto& [kind, entry] : Get().byKind) out.push_back(kind);
    return out;
}

void ComponentRegistry::RegisterMethod(std::type_index type, const std::string& name, Method method) {
    Get().methods[type].emplace_back(name, std::move(method));
}

const ComponentRegistry::Method* ComponentRegistry::FindMethod(std::type_index type, std::string_view name) {
    auto& m = Get().methods;
    auto it = m.find(type);
    if (it == m.end()) return nullptr;
    for (const auto& [n, method] : it->second)
        if (n == name) return &method;
    return nullptr;
}

}  // namespace engine
