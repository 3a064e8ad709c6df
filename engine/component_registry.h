#pragma once
// Components known by a kind name, so that content can list them: a template's
// object tree names the components of each node ("components": ["Kind", ...]),
// and a copy made by engine::Instantiate gets a new component of the same kind
// where the original cannot copy itself. Registration is done at start-up on
// the main thread; lookups are main thread only.

#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/game_object.h"

namespace engine {

class ComponentRegistry {
public:
    using Factory = std::function<Component*(GameObject*)>;

    // A second registration of the same kind or type changes nothing.
    static void Register(const std::string& kind, std::type_index type, Factory add);
    template <class T>
    static void Register(const std::string& kind) {
        Register(kind, typeid(T), [](GameObject* go) -> Component* { return go->AddComponent<T>(); });
    }

    static bool Has(std::string_view kind);
    // The new component; null for an unknown kind.
    static Component* Add(GameObject* go, std::string_view kind);
    // The kind of a component's own type; empty when it is not registered.
    static std::string KindOf(const Component& c);

    // A registered kind as copies use it, found once per component: its
    // name and its factory. Entries live as long as the registry.
    struct Entry;
    static const Entry* EntryOf(const Component& c);  // null when not registered
    static const std::string& KindOf(const Entry& entry);
    static Component* Add(GameObject* go, const Entry& entry);
    static std::vector<std::string> Kinds();

    // Methods a type offers by name (no parameters, nothing returned), in
    // the order they were registered. A second registration of a name adds
    // another entry behind the first.
    using Method = std::function<void(Component&)>;
    static void RegisterMethod(std::type_index type, const std::string& name, Method method);
    // The first method of that name; null when the type has none.
    static const Method* FindMethod(std::type_index type, std::string_view name);
};

}  // namespace engine
