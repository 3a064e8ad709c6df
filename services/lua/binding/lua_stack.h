#pragma once
// Typed moves of values between native code and the Lua stack.
//
// Stack<T>::Push(L, v) pushes a native value; Stack<T>::Get(L, idx) reads one
// and throws LuaException when the Lua value does not convert (no Lua error is
// raised, no metamethod runs); Stack<T>::Is(L, idx) tests without reading.
//
//   bool                 boolean (nil reads false)
//   integers, enums      integer, or a float with an integral value in range
//   float, double        number
//   std::string          string (only a string: numbers are not turned into text)
//   Bytes                string (byte arrays travel as Lua strings)
//   std::vector<T>       sequence table
//   std::map<K, V>       table of key-value pairs
//   std::optional<T>     nil is nothing
//   LuaValue             anything
//   Rest                 the remaining arguments (last parameter only)
//   LuaTable             table or nil; LuaFunction: function or nil
//   std::function<Sig>   function or nil (lua_call.h)
//   std::shared_ptr<T>   a native object of a bound class (lua_class.h), or a
//                        table when an adapter for the interface T is registered
//   T*                   a native object of a bound class, not owned by Lua;
//                        an engine object (or a transform), or any object that
//                        hands out its lifetime(), is held weakly and reads as
//                        an error naming it destroyed once removed

#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/game_object.h"
#include "services/lua/binding/lua_env.h"

namespace Lua {

using Bytes = std::vector<uint8_t>;

template <class T>
using Bare = std::remove_cvref_t<T>;

[[noreturn]] void ThrowExpected(lua_State* L, int idx, const char* expected);

template <class T, class Enable = void>
struct Stack;

template <>
struct Stack<bool> {
    static void Push(lua_State* L, bool v) { lua_pushboolean(L, v); }
    static bool Is(lua_State* L, int idx) { return lua_isboolean(L, idx) || lua_isnoneornil(L, idx); }
    static bool Get(lua_State* L, int idx) {
        if (!Is(L, idx)) ThrowExpected(L, idx, "boolean");
        return lua_toboolean(L, idx) != 0;
    }
};

template <class T>
struct Stack<T, std::enable_if_t<(std::is_integral_v<T> && !std::is_same_v<T, bool>) || std::is_enum_v<T>>> {
    using Int = typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>::type;
    static void Push(lua_State* L, T v) { lua_pushinteger(L, static_cast<lua_Integer>(v)); }
    static bool Read(lua_State* L, int idx, lua_Integer& out) {
        if (lua_type(L, idx) != LUA_TNUMBER) return false;
        int ok = 0;
        out = lua_tointegerx(L, idx, &ok);
        if (!ok) return false;
        if constexpr (std::is_unsigned_v<Int>) {
            if (out < 0) return false;
            if constexpr (sizeof(Int) < sizeof(lua_Integer))
                if (static_cast<uint64_t>(out) > std::numeric_limits<Int>::max()) return false;
        } else if constexpr (sizeof(Int) < sizeof(lua_Integer)) {
            if (out < std::numeric_limits<Int>::min() || out > std::numeric_limits<Int>::max()) return false;
        }
        return true;
    }
    static bool Is(lua_State* L, int idx) {
        lua_Integer v;
        return Read(L, idx, v);
    }
    static T Get(lua_State* L, int idx) {
        lua_Integer v;
        if (!Read(L, idx, v)) ThrowExpected(L, idx, "integer in range");
        return static_cast<T>(v);
    }
};

template <class T>
struct Stack<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
    static bool Is(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TNUMBER; }
    static T Get(lua_State* L, int idx) {
        if (!Is(L, idx)) ThrowExpected(L, idx, "number");
        return static_cast<T>(lua_tonumber(L, idx));
    }
};

template <>
struct Stack<std::string> {
    static void Push(lua_State* L, const std::string& v) { lua_pushlstring(L, v.data(), v.size()); }
    static bool Is(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TSTRING; }
    static std::string Get(lua_State* L, int idx) {
        if (!Is(L, idx)) ThrowExpected(L, idx, "string");
        size_t len = 0;
        const char* s = lua_tolstring(L, idx, &len);
        return std::string(s, len);
    }
};

template <>
struct Stack<std::string_view> {
    static void Push(lua_State* L, std::string_view v) { lua_pushlstring(L, v.data(), v.size()); }
};

template <>
struct Stack<const char*> {
    static void Push(lua_State* L, const char* v) {
        if (v)
            lua_pushstring(L, v);
        else
            lua_pushnil(L);
    }
};

template <size_t N>
struct Stack<char[N]> {
    static void Push(lua_State* L, const char* v) { lua_pushstring(L, v); }
};

template <>
struct Stack<Bytes> {
    static void Push(lua_State* L, const Bytes& v) {
        lua_pushlstring(L, reinterpret_cast<const char*>(v.data()), v.size());
    }
    static bool Is(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TSTRING; }
    static Bytes Get(lua_State* L, int idx) {
        if (!Is(L, idx)) ThrowExpected(L, idx, "string of bytes");
        size_t len = 0;
        const char* s = lua_tolstring(L, idx, &len);
        return Bytes(s, s + len);
    }
};

template <class T>
struct Stack<std::vector<T>, std::enable_if_t<!std::is_same_v<T, uint8_t>>> {
    static void Push(lua_State* L, const std::vector<T>& v) {
        if (!lua_checkstack(L, 2)) throw LuaException("Lua stack overflow");
        lua_createtable(L, static_cast<int>(v.size()), 0);
        for (size_t i = 0; i < v.size(); ++i) {
            Stack<T>::Push(L, v[i]);
            lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
        }
    }
    static bool Is(lua_State* L, int idx) { return lua_istable(L, idx); }
    static std::vector<T> Get(lua_State* L, int idx) {
        if (!Is(L, idx)) ThrowExpected(L, idx, "table");
        idx = lua_absindex(L, idx);
        if (!lua_checkstack(L, 2)) throw LuaException("Lua stack overflow");
        std::vector<T> out;
        lua_Unsigned n = lua_rawlen(L, idx);
        out.reserve(n);
        for (lua_Unsigned i = 1; i <= n; ++i) {
            lua_rawgeti(L, idx, static_cast<lua_Integer>(i));
            try {
                out.push_back(Stack<T>::Get(L, -1));
            } catch (const LuaException& e) {
                lua_pop(L, 1);
                throw LuaException("element " + std::to_string(i) + ": " + e.what());
            }
            lua_pop(L, 1);
        }
        return out;
    }
};

// A table keyed by the map's keys; reading takes every pair of the table.
template <class K, class V>
struct Stack<std::map<K, V>> {
    static void Push(lua_State* L, const std::map<K, V>& m) {
        if (!lua_checkstack(L, 3)) throw LuaException("Lua stack overflow");
        lua_createtable(L, 0, static_cast<int>(m.size()));
        for (const auto& [k, v] : m) {
            Stack<K>::Push(L, k);
            Stack<V>::Push(L, v);
            lua_rawset(L, -3);
        }
    }
    static bool Is(lua_State* L, int idx) { return lua_istable(L, idx); }
    static std::map<K, V> Get(lua_State* L, int idx) {
        if (!Is(L, idx)) ThrowExpected(L, idx, "table");
        idx = lua_absindex(L, idx);
        if (!lua_checkstack(L, 3)) throw LuaException("Lua stack overflow");
        std::map<K, V> out;
        lua_pushnil(L);
        while (lua_next(L, idx) != 0) {
            try {
                out.emplace(Stack<K>::Get(L, -2), Stack<V>::Get(L, -1));
            } catch (const LuaException& e) {
                lua_pop(L, 2);
                throw LuaException(std::string("pair: ") + e.what());
            }
            lua_pop(L, 1);
        }
        return out;
    }
};

template <class T>
struct Stack<std::optional<T>> {
    static void Push(lua_State* L, const std::optional<T>& v) {
        if (v)
            Stack<T>::Push(L, *v);
        else
            lua_pushnil(L);
    }
    static bool Is(lua_State* L, int idx) { return lua_isnoneornil(L, idx) || Stack<T>::Is(L, idx); }
    static std::optional<T> Get(lua_State* L, int idx) {
        if (lua_isnoneornil(L, idx)) return std::nullopt;
        return Stack<T>::Get(L, idx);
    }
};

template <>
struct Stack<LuaValue> {
    static void Push(lua_State* L, const LuaValue& v) { v.Push(L); }
    static bool Is(lua_State*, int) { return true; }
    static LuaValue Get(lua_State* L, int idx) { return LuaValue::FromStack(L, idx); }
};

// As the last parameter of a bound function: the arguments from its place to
// the last (Lua's "..."), none or many.
struct Rest {
    std::vector<LuaValue> values;
};

template <>
struct Stack<Rest> {
    static bool Is(lua_State*, int) { return true; }
    static Rest Get(lua_State* L, int idx) {
        Rest r;
        for (int i = idx; i <= lua_gettop(L); ++i) r.values.push_back(LuaValue::FromStack(L, i));
        return r;
    }
};

template <>
struct Stack<LuaTable> {
    static void Push(lua_State* L, const LuaTable& v) { v.Push(L); }
    static bool Is(lua_State* L, int idx) { return lua_istable(L, idx) || lua_isnoneornil(L, idx); }
    static LuaTable Get(lua_State* L, int idx) {
        if (!Is(L, idx)) ThrowExpected(L, idx, "table");
        return LuaTable(L, idx);
    }
};

template <>
struct Stack<LuaFunction> {
    static void Push(lua_State* L, const LuaFunction& v) { v.Push(L); }
    static bool Is(lua_State* L, int idx) { return lua_isfunction(L, idx) || lua_isnoneornil(L, idx); }
    static LuaFunction Get(lua_State* L, int idx) {
        if (!Is(L, idx)) ThrowExpected(L, idx, "function");
        return LuaFunction(L, idx);
    }
};

// --- native objects ---

// What the layer knows of a bound class: its name and how to reach its bases.
struct ClassInfo {
    std::string name;
    struct Base {
        const ClassInfo* info;
        void* (*cast)(void*);
    };
    std::vector<Base> bases;
};

template <class T>
ClassInfo& InfoOf() {
    static ClassInfo info;
    return info;
}

// The userdata of a native object: it keeps the object alive until Lua
// collects it (a non-owned object has an empty keeper). An engine object is
// owned by its scene and may go while Lua still holds it, so its box also
// watches the object's lifetime.
struct Box {
    std::shared_ptr<void> keep;
    void* ptr = nullptr;
    const ClassInfo* cls = nullptr;
    std::weak_ptr<const void> life;
    bool watched = false;

    bool destroyed() const { return watched && life.expired(); }
};

// Pushes a native object as an instance of cls; throws when the class is not
// bound in this machine.
void PushBox(lua_State* L, std::shared_ptr<void> keep, void* ptr, const ClassInfo* cls);
// The same for an engine object, watched through its lifetime.
void PushWatchedBox(lua_State* L, void* ptr, const ClassInfo* cls, std::weak_ptr<const void> life);
// Throws the error for a box whose engine object is gone.
[[noreturn]] void ThrowDestroyed(const Box* box, const ClassInfo* expected);
// The box at idx, or null when the value is not a native object.
Box* ToBox(lua_State* L, int idx);
// The box's object seen as target (through its bases), or null.
void* CastBox(const Box* box, const ClassInfo* target);

// Adapters from Lua tables to native interfaces, one per interface type.
template <class I>
using InterfaceFactory = std::function<std::shared_ptr<I>(const LuaTable&)>;

template <class I>
InterfaceFactory<I>& InterfaceFactoryOf() {
    static InterfaceFactory<I> factory;
    return factory;
}

// Makes LuaTable::Cast<I>() and native arguments of type shared_ptr<I> accept
// Lua tables. Registration is process-wide; do it at start-up.
template <class I>
void RegisterInterface(InterfaceFactory<I> factory) {
    InterfaceFactoryOf<I>() = std::move(factory);
}

template <class T>
struct Stack<std::shared_ptr<T>, std::enable_if_t<std::is_class_v<T>>> {
    static void Push(lua_State* L, const std::shared_ptr<T>& v) {
        if (!v) {
            lua_pushnil(L);
            return;
        }
        T* raw = v.get();
        PushBox(L, std::const_pointer_cast<std::remove_const_t<T>>(v), const_cast<std::remove_const_t<T>*>(raw),
                &InfoOf<std::remove_const_t<T>>());
    }
    static bool Is(lua_State* L, int idx) {
        if (lua_isnoneornil(L, idx)) return true;
        if (Box* b = ToBox(L, idx)) return CastBox(b, &InfoOf<std::remove_const_t<T>>()) != nullptr;
        return lua_istable(L, idx) && static_cast<bool>(InterfaceFactoryOf<std::remove_const_t<T>>());
    }
    static std::shared_ptr<T> Get(lua_State* L, int idx) {
        if (lua_isnoneornil(L, idx)) return nullptr;
        if (Box* b = ToBox(L, idx)) {
            if (b->destroyed()) ThrowDestroyed(b, &InfoOf<std::remove_const_t<T>>());
            if (void* p = CastBox(b, &InfoOf<std::remove_const_t<T>>())) {
                // Shares ownership with the box (or none, for a non-owned object).
                return std::shared_ptr<T>(b->keep, static_cast<T*>(p));
            }
        } else if (lua_istable(L, idx)) {
            auto& factory = InterfaceFactoryOf<std::remove_const_t<T>>();
            if (factory) return factory(LuaTable(L, idx));
        }
        ThrowExpected(L, idx, InfoOf<std::remove_const_t<T>>().name.empty() ? "native object"
                                                                            : InfoOf<std::remove_const_t<T>>().name.c_str());
    }
};

// An object that ends while scripts may still hold it (an engine object, or a
// plain one that its owner frees) and says so through a weak lifetime.
template <class T>
concept HandsOutLifetime = requires(const T& t) {
    { t.lifetime() } -> std::convertible_to<std::weak_ptr<const void>>;
};

template <class T>
struct Stack<T*, std::enable_if_t<std::is_class_v<T>>> {
    static void Push(lua_State* L, T* v) {
        if (!v) {
            lua_pushnil(L);
            return;
        }
        auto* raw = const_cast<std::remove_const_t<T>*>(v);
        if constexpr (HandsOutLifetime<std::remove_const_t<T>>)
            PushWatchedBox(L, raw, &InfoOf<std::remove_const_t<T>>(), raw->lifetime());
        else if constexpr (std::is_same_v<std::remove_const_t<T>, engine::Transform>)
            // A transform lives inside its scene object and goes with it.
            PushWatchedBox(L, raw, &InfoOf<engine::Transform>(), raw->gameObject()->lifetime());
        else
            PushBox(L, nullptr, raw, &InfoOf<std::remove_const_t<T>>());
    }
    static bool Is(lua_State* L, int idx) {
        if (lua_isnoneornil(L, idx)) return true;
        Box* b = ToBox(L, idx);
        return b && CastBox(b, &InfoOf<std::remove_const_t<T>>());
    }
    static T* Get(lua_State* L, int idx) {
        if (lua_isnoneornil(L, idx)) return nullptr;
        if (Box* b = ToBox(L, idx)) {
            if (b->destroyed()) ThrowDestroyed(b, &InfoOf<std::remove_const_t<T>>());
            if (void* p = CastBox(b, &InfoOf<std::remove_const_t<T>>())) return static_cast<T*>(p);
        }
        ThrowExpected(L, idx, InfoOf<std::remove_const_t<T>>().name.empty() ? "native object"
                                                                            : InfoOf<std::remove_const_t<T>>().name.c_str());
    }
};

// --- objects of one of several classes ---

// The object as the first of the bound classes Ts it is (a value of L's
// machine), or nil when it is none of them.
template <class... Ts, class B>
LuaValue AsOneOf(lua_State* L, const std::shared_ptr<B>& object) {
    StackGuard g(L);
    const bool pushed = (... || [&] {
        auto as = std::dynamic_pointer_cast<Ts>(object);
        if (as) Stack<std::shared_ptr<Ts>>::Push(L, as);
        return static_cast<bool>(as);
    }());
    if (!pushed) return {};
    return LuaValue::FromStack(L, -1);
}

// The native object held by the value, as B, when it is of one of the bound
// classes Ts; nil gives null, anything else throws LuaException.
template <class B, class... Ts>
std::shared_ptr<B> OneOf(lua_State* L, const LuaValue& value) {
    if (value.IsNil()) return nullptr;
    StackGuard g(L);
    value.Push(L);
    std::shared_ptr<B> out;
    const bool found = (... || [&] {
        if (!ToBox(L, -1) || !Stack<std::shared_ptr<Ts>>::Is(L, -1)) return false;
        out = Stack<std::shared_ptr<Ts>>::Get(L, -1);
        return true;
    }());
    if (!found) ThrowExpected(L, -1, "row object");
    return out;
}

// --- table templates that need the traits ---

template <class V, class K>
std::optional<V> LuaTable::TryGet(const K& key) const {
    if (!IsValid()) return std::nullopt;
    lua_State* L = HostState();
    StackGuard g(L);
    if (!lua_checkstack(L, 6)) throw LuaException("Lua stack overflow");
    Push(L);
    Stack<Bare<K>>::Push(L, key);
    ProtectedGetField(L, -2, "read of " + Label());
    if (lua_isnil(L, -1) || !Stack<Bare<V>>::Is(L, -1)) return std::nullopt;
    return Stack<Bare<V>>::Get(L, -1);
}

template <class V, class K>
V LuaTable::Get(const K& key) const {
    if (!IsValid()) return V{};
    lua_State* L = HostState();
    StackGuard g(L);
    if (!lua_checkstack(L, 6)) throw LuaException("Lua stack overflow");
    Push(L);
    Stack<Bare<K>>::Push(L, key);
    ProtectedGetField(L, -2, "read of " + Label());
    if (lua_isnil(L, -1)) return V{};
    return Stack<Bare<V>>::Get(L, -1);
}

template <class K, class V>
void LuaTable::Set(const K& key, const V& value) const {
    lua_State* L = HostState();
    StackGuard g(L);
    if (!lua_checkstack(L, 6)) throw LuaException("Lua stack overflow");
    Push(L);
    Stack<Bare<K>>::Push(L, key);
    Stack<Bare<V>>::Push(L, value);
    ProtectedSetField(L, -3, "write of " + Label());
}

template <class I>
std::shared_ptr<I> LuaTable::Cast() const {
    auto& factory = InterfaceFactoryOf<I>();
    if (!IsValid() || !factory) return nullptr;
    return factory(*this);
}

}  // namespace Lua
