#pragma once
// A component as a Lua value: its own bound class when one is registered for
// its exact type, a widget as its most derived widget class, anything else
// as a plain Component (gameObject, enabled). Nil for none.

#include <functional>
#include <typeindex>

#include "engine/component.h"
#include "services/lua/binding/lua_binding.h"

namespace ui {

struct ComponentClasses {
    using Pusher = std::function<void(lua_State*, engine::Component*)>;
    // T's bound Lua class stands for components of type T (a later call for
    // the same type replaces the earlier one).
    template <class T>
    static void Register() {
        Add(typeid(T), [](lua_State* L, engine::Component* c) { Lua::Stack<T*>::Push(L, static_cast<T*>(c)); });
    }
    static void Add(std::type_index type, Pusher push);
    static void Push(lua_State* L, engine::Component* c);
};

struct ComponentRef {
    engine::Component* component = nullptr;
};

}  // namespace ui

namespace Lua {
template <>
struct Stack<ui::ComponentRef> {
    static void Push(lua_State* L, const ui::ComponentRef& c) { ui::ComponentClasses::Push(L, c.component); }
    static bool Is(lua_State* L, int idx) { return Stack<engine::Component*>::Is(L, idx); }
    static ui::ComponentRef Get(lua_State* L, int idx) { return {Stack<engine::Component*>::Get(L, idx)}; }
};
}  // namespace Lua
