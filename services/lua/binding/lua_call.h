#pragma once
// Calls across the boundary.
//
// Native functions offered to Lua are Lua C closures over a trampoline: it
// reads the arguments, runs the native code inside try/catch and, when that
// threw, raises the error in Lua only after every C++ object of the call is
// gone. A function may have overloads; the first whose arguments match (count
// and types) runs.
//
// Lua functions called from native code run in a protected call (lua_env.h);
// std::function delegates made from them call the same way, so a Lua error
// reaches the machine's error handler and comes back as LuaException.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "services/lua/binding/lua_stack.h"

namespace Lua {

// --- signatures ---

template <class... A>
struct TypeList {};

template <class L>
struct ListSize;
template <class... A>
struct ListSize<TypeList<A...>> : std::integral_constant<size_t, sizeof...(A)> {};

template <class F>
struct FnTraits : FnTraits<decltype(&std::decay_t<F>::operator())> {};
template <class R, class... A>
struct FnTraits<R (*)(A...)> {
    using Ret = R;
    using Args = TypeList<A...>;
};
template <class R, class... A>
struct FnTraits<R (*)(A...) noexcept> : FnTraits<R (*)(A...)> {};
template <class R, class... A>
struct FnTraits<R(A...)> : FnTraits<R (*)(A...)> {};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...)> : FnTraits<R (*)(A...)> {};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...) const> : FnTraits<R (*)(A...)> {};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...) noexcept> : FnTraits<R (*)(A...)> {};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...) const noexcept> : FnTraits<R (*)(A...)> {};

// --- native functions ---

struct Overload {
    std::function<int(lua_State*)> call;   // reads arguments from 1, pushes results, returns their count
    std::function<bool(lua_State*)> match;  // whether the arguments fit
};

struct NativeFunction {
    std::string name;
    std::vector<Overload> overloads;
    int Call(lua_State* L) const;
};

// Pushes a C closure that runs fn through the trampoline.
void PushNativeFunction(lua_State* L, NativeFunction fn);

// Reads argument idx, naming it in the error.
template <class T>
T ReadArg(lua_State* L, int idx, const std::string& fname) {
    try {
        return Stack<T>::Get(L, idx);
    } catch (const LuaException& e) {
        throw LuaException("bad argument #" + std::to_string(idx) + " to '" + fname + "' (" + e.what() + ")");
    }
}

template <class T>
struct IsTuple : std::false_type {};
template <class... T>
struct IsTuple<std::tuple<T...>> : std::true_type {};

// A tuple is several results (an out parameter comes back after the result).
template <class R>
int PushResult(lua_State* L, R&& r) {
    if constexpr (IsTuple<Bare<R>>::value) {
        constexpr int n = static_cast<int>(std::tuple_size_v<Bare<R>>);
        if (!lua_checkstack(L, n + 1)) throw LuaException("Lua stack overflow");
        std::apply([L](const auto&... v) { (Stack<Bare<decltype(v)>>::Push(L, v), ...); }, r);
        return n;
    } else {
        if (!lua_checkstack(L, 2)) throw LuaException("Lua stack overflow");
        Stack<Bare<R>>::Push(L, r);
        return 1;
    }
}

// GCC 12 at -O2 takes the payload of an optional argument read into the tuple
// for uninitialised when the call is inlined with others around it.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
template <class F, class R, class... A, size_t... I>
int InvokeNative(lua_State* L, F& f, const std::string& fname, TypeList<A...>, std::index_sequence<I...>) {
    std::tuple<Bare<A>...> args{ReadArg<Bare<A>>(L, static_cast<int>(I) + 1, fname)...};
    if constexpr (std::is_void_v<R>) {
        std::apply(f, std::move(args));
        return 0;
    } else {
        return PushResult(L, std::apply(f, std::move(args)));
    }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

template <class... A>
constexpr bool EndsWithRest() {
    if constexpr (sizeof...(A) == 0)
        return false;
    else
        return std::is_same_v<Bare<std::tuple_element_t<sizeof...(A) - 1, std::tuple<A...>>>, Rest>;
}

template <class... A, size_t... I>
bool MatchArgs(lua_State* L, TypeList<A...>, std::index_sequence<I...>) {
    constexpr int count = static_cast<int>(sizeof...(A));
    if constexpr (EndsWithRest<A...>()) {
        if (lua_gettop(L) < count - 1) return false;
    } else if (lua_gettop(L) != count) {
        return false;
    }
    return (Stack<Bare<A>>::Is(L, static_cast<int>(I) + 1) && ...);
}

// One overload from a callable (function pointer, lambda, std::function).
template <class F>
Overload MakeOverload(std::string fname, F f) {
    using Tr = FnTraits<F>;
    using Args = typename Tr::Args;
    using R = typename Tr::Ret;
    return Overload{
        [f = std::move(f), fname = std::move(fname)](lua_State* L) mutable {
            return InvokeNative<F, R>(L, f, fname, Args{}, std::make_index_sequence<ListSize<Args>::value>{});
        },
        [](lua_State* L) {
            return MatchArgs(L, Args{}, std::make_index_sequence<ListSize<Args>::value>{});
        }};
}

template <class... F>
NativeFunction MakeNativeFunction(std::string name, F... fs) {
    NativeFunction fn{name, {}};
    (fn.overloads.push_back(MakeOverload(name, std::move(fs))), ...);
    return fn;
}

// --- delegates ---

// The callable inside a delegate made from a Lua function; pushing such a
// delegate back to Lua gives the original function.
template <class Sig>
struct LuaDelegate;

template <class R, class... A>
struct LuaDelegate<R(A...)> {
    LuaFunction fn;
    R operator()(A... args) const { return fn.template Call<R>(std::forward<A>(args)...); }
};

template <class R, class... A>
struct Stack<std::function<R(A...)>> {
    using Fn = std::function<R(A...)>;
    static void Push(lua_State* L, const Fn& f) {
        if (!f) {
            lua_pushnil(L);
            return;
        }
        if (const auto* d = f.template target<LuaDelegate<R(A...)>>()) {
            d->fn.Push(L);
            return;
        }
        PushNativeFunction(L, MakeNativeFunction("delegate", f));
    }
    static bool Is(lua_State* L, int idx) { return lua_isfunction(L, idx) || lua_isnoneornil(L, idx); }
    static Fn Get(lua_State* L, int idx) {
        if (lua_isnoneornil(L, idx)) return nullptr;
        if (!lua_isfunction(L, idx)) ThrowExpected(L, idx, "function");
        return LuaDelegate<R(A...)>{LuaFunction(L, idx)};
    }
};

// DelegateTraits<std::function<Sig>>::From(f): the delegate of that type.
template <class D>
struct DelegateTraits;
template <class Sig>
struct DelegateTraits<std::function<Sig>> {
    static std::function<Sig> From(const LuaFunction& f) { return f.template Cast<Sig>(); }
};

// --- calls into Lua ---

template <class... A>
void PushArgs(lua_State* L, A&&... args) {
    if (!lua_checkstack(L, static_cast<int>(sizeof...(A)) + 4)) throw LuaException("Lua stack overflow");
    (Stack<Bare<A>>::Push(L, args), ...);
}

template <class R, class... A>
R LuaFunction::Call(A&&... args) const {
    lua_State* L = HostState();
    StackGuard g(L);
    if (!IsValid()) throw LuaException("call of an empty Lua function");
    if (!lua_checkstack(L, 2)) throw LuaException("Lua stack overflow");
    Push(L);
    PushArgs(L, std::forward<A>(args)...);
    ProtectedCall(L, static_cast<int>(sizeof...(A)), std::is_void_v<R> ? 0 : 1, "call of " + Label());
    if constexpr (!std::is_void_v<R>) {
        try {
            return Stack<Bare<R>>::Get(L, -1);
        } catch (const LuaException& e) {
            throw LuaException("result of " + Label() + ": " + e.what());
        }
    }
}

template <class... A>
std::vector<LuaValue> LuaFunction::CallMulti(A&&... args) const {
    lua_State* L = HostState();
    StackGuard g(L);
    if (!IsValid()) throw LuaException("call of an empty Lua function");
    int base = lua_gettop(L);
    Push(L);
    PushArgs(L, std::forward<A>(args)...);
    ProtectedCall(L, static_cast<int>(sizeof...(A)), LUA_MULTRET, "call of " + Label());
    std::vector<LuaValue> out;
    for (int i = base + 1; i <= lua_gettop(L); ++i) out.push_back(LuaValue::FromStack(L, i));
    return out;
}

template <class Sig>
std::function<Sig> LuaFunction::Cast() const {
    if (!IsValid()) return nullptr;
    return LuaDelegate<Sig>{*this};
}

template <class R, class... A>
R LuaTable::CallMethod(std::string_view name, A&&... args) const {
    LuaFunction f;
    {
        lua_State* L = HostState();
        StackGuard g(L);
        Push(L);
        lua_pushlstring(L, name.data(), name.size());
        ProtectedGetField(L, -2, "read of " + Label());
        if (!lua_isfunction(L, -1)) throw LuaException(Label() + " has no function '" + std::string(name) + "'");
        f = LuaFunction(L, -1, Label() + ":" + std::string(name));
    }
    return f.template Call<R>(*this, std::forward<A>(args)...);
}

}  // namespace Lua
