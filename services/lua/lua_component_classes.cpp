/*
 * Keeps a process-wide table from a component's type to the function that pushes it to Lua, with
 * one fallback slot behind it. Both live in function-local statics, so they exist from the first
 * registration on.
 */
#include "services/lua/lua_component_classes.h"

#include <unordered_map>
#include <utility>

namespace Services {

namespace {
std::unordered_map<std::type_index, LuaComponentClasses::Pusher>& Pushers() {
    static std::unordered_map<std::type_index, LuaComponentClasses::Pusher> p;
    return p;
}
LuaComponentClasses::Fallback& FallbackSlot() {
    static LuaComponentClasses::Fallback f;
    return f;
}
}  // namespace

void LuaComponentClasses::Add(std::type_index type, Pusher push) { Pushers()[type] = std::move(push); }

void LuaComponentClasses::SetFallback(Fallback fallback) { FallbackSlot() = std::move(fallback); }

void LuaComponentClasses::Push(lua_State* L, engine::Component* c) {
    if (c == nullptr) {
        lua_pushnil(L);
        return;
    }
    // The lookup is by exact type: an object of a subclass is not served by its base's entry.
    if (auto it = Pushers().find(typeid(*c)); it != Pushers().end()) {
        it->second(L, c);
        return;
    }
    if (const Fallback& f = FallbackSlot(); f && f(L, c)) return;
    Lua::Stack<engine::Component*>::Push(L, c);
}

}  // namespace Services
