#pragma once
// Finds a component type's method by name among those registered with the
// component registry: no parameters, nothing returned.

#include <string_view>
#include <typeindex>

#include "engine/component_registry.h"

namespace storyworld {

class HomeEditorUtility {
public:
    // The first registered match; null when the type has none.
    static const engine::ComponentRegistry::Method* GetNoParametersReturnsVoidMethod(std::type_index type, std::string_view name) {
        return engine::ComponentRegistry::FindMethod(type, name);
    }
};

}  // namespace storyworld
