#include "engine/component_registry.h"

#include <map>
#include <unordered_map>

#include "engine/component.h"
#include "engine/game_object.h"

namespace engine {

namespace {
struct Registry {
    std::map<std::string, std::pair<std::type_index, ComponentRegistry::Factory>, std::less<>> byKind;
    std::unordered_map<std::type_index, std::string> byType;
};
Registry& Get() {
    static Registry r;
    return r;
}
}  // namespace

void ComponentRegistry::Register(const std::string& kind, std::type_index type, Factory add) {
    Registry& r = Get();
    if (r.byKind.count(kind) != 0 || r.byType.count(type) != 0) return;
    r.byKind.emplace(kind, std::make_pair(type, std::move(add)));
    r.byType.emplace(type, kind);
}

bool ComponentRegistry::Has(std::string_view kind) { return Get().byKind.find(kind) != Get().byKind.end(); }

Component* ComponentRegistry::Add(GameObject* go, std::string_view kind) {
    if (go == nullptr) return nullptr;
    auto it = Get().byKind.find(kind);
    return it == Get().byKind.end() ? nullptr : it->second.second(go);
}

std::string ComponentRegistry::KindOf(const Component& c) {
    auto it = Get().byType.find(std::type_index(typeid(c)));
    return it == Get().byType.end() ? std::string() : it->second;
}

std::vector<std::string> ComponentRegistry::Kinds() {
    std::vector<std::string> out;
    for (const auto& [kind, entry] : Get().byKind) out.push_back(kind);
    return out;
}

}  // namespace engine
