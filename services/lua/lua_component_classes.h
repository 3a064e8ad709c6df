#pragma once
// A component as a Lua value: its own bound class when one is registered for
// its exact type, else what the fallback a higher layer installs makes of it
// (the UI's widgets as their most derived widget class), else a plain
// Component. Nil for none. Main thread.

#include <functional>
#include <typeindex>

#include "engine/component.h"
#include "services/lua/binding/lua_binding.h"

namespace Services {

struct LuaComponentClasses {
    using Pusher = std::function<void(lua_State*, engine::Component*)>;
    // Pushes the component and answers true, or answers false to leave it.
    using Fallback = std::function<bool(lua_State*, engine::Component*)>;
    // T's bound Lua class stands for components of type T (a later call for
    // the same type replaces the earlier one).
    template <class T>
    static void Register() {
        Add(typeid(T), [](lua_State* L, engine::Component* c) { Lua::Stack<T*>::Push(L, static_cast<T*>(c)); });
    }
    static void Add(std::type_index type, Pusher push);
    static void SetFallback(Fallback fallback);
    static void Push(lua_State* L, engine::Component* c);
};

struct LuaComponentRef {
    engine::Component* component = nullptr;
};

}  // namespace Services

namespace Lua {
template <>
struct Stack<Services::LuaComponentRef> {
    static void Push(lua_State* L, const Services::LuaComponentRef& c) {
        Services::LuaComponentClasses::Push(L, c.component);
    }
    static bool Is(lua_State* L, int idx) { return Stack<engine::Component*>::Is(L, idx); }
    static Services::LuaComponentRef Get(lua_State* L, int idx) { return {Stack<engine::Component*>::Get(L, idx)}; }
};
}  // namespace Lua
