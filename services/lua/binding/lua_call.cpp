#include "services/lua/binding/lua_call.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

namespace Lua {

namespace {

const char* const kNativeFunctionMeta = "tessily.NativeFunction";

// Room for the message of a failed native call; long enough for a nested
// Lua traceback.
constexpr size_t kErrorRoom = 8192;

void CopyMessage(char* out, const std::string& fname, const char* what) {
    if (!what) what = "native error";
    if (std::strncmp(what, "bad argument", 12) == 0)  // names the function already
        std::snprintf(out, kErrorRoom, "%s", what);
    else
        std::snprintf(out, kErrorRoom, "%s: %s", fname.c_str(), what);
}

int CollectNativeFunction(lua_State* L) {
    static_cast<NativeFunction*>(lua_touserdata(L, 1))->~NativeFunction();
    return 0;
}

// The C side of every native function. No C++ object lives across the
// lua_error at the end, so the longjmp unwinds nothing of C++.
int Trampoline(lua_State* L) {
    char error[kErrorRoom];
    bool failed = false;
    int results = 0;
    {
        auto* fn = static_cast<NativeFunction*>(lua_touserdata(L, lua_upvalueindex(1)));
        try {
            results = fn->Call(L);
        } catch (const std::exception& e) {
            CopyMessage(error, fn->name, e.what());
            failed = true;
        } catch (...) {
            CopyMessage(error, fn->name, "unknown native error");
            failed = true;
        }
    }
    if (failed) {
        lua_pushstring(L, error);
        return lua_error(L);
    }
    return results;
}

}  // namespace

int NativeFunction::Call(lua_State* L) const {
    if (overloads.size() == 1) return overloads[0].call(L);
    for (const auto& o : overloads)
        if (o.match(L)) return o.call(L);
    throw LuaException("no overload takes these " + std::to_string(lua_gettop(L)) + " arguments");
}

void PushNativeFunction(lua_State* L, NativeFunction fn) {
    if (!lua_checkstack(L, 3)) throw LuaException("Lua stack overflow");
    void* mem = lua_newuserdatauv(L, sizeof(NativeFunction), 0);
    new (mem) NativeFunction(std::move(fn));
    if (luaL_newmetatable(L, kNativeFunctionMeta)) {
        lua_pushcfunction(L, CollectNativeFunction);
        lua_setfield(L, -2, "__gc");
    }
    lua_setmetatable(L, -2);
    lua_pushcclosure(L, Trampoline, 1);
}

void ThrowExpected(lua_State* L, int idx, const char* expected) {
    throw LuaException(std::string(expected) + " expected, got " + luaL_typename(L, idx));
}

}  // namespace Lua
