#include "services/lua/binding/lua_class.h"

#include <new>

namespace Lua {

namespace {

// Keys inside a class metatable (addresses of these bytes).
char kClassKey;
char kMemberKeys[4];
char kStaticMemberKeys[4];
char kStaticTableKey;

const char* KeyText(lua_State* L, int idx) {
    return lua_type(L, idx) == LUA_TSTRING ? lua_tostring(L, idx) : "?";
}

// __index of an instance: methods first, then property getters.
int InstanceIndex(lua_State* L) {
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    if (!lua_isnil(L, -1)) return 1;
    lua_pop(L, 1);
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(2));
    if (lua_isnil(L, -1)) return 1;
    lua_pushvalue(L, 1);
    lua_call(L, 1, 1);
    return 1;
}

int InstanceNewIndex(lua_State* L) {
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    if (lua_isnil(L, -1)) return luaL_error(L, "field '%s' of %s is not writable", KeyText(L, 2), luaL_typename(L, 1));
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 3);
    lua_call(L, 2, 0);
    return 0;
}

int StaticIndex(lua_State* L) {
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    if (lua_isnil(L, -1)) return 1;
    lua_call(L, 0, 1);
    return 1;
}

int StaticNewIndex(lua_State* L) {
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    if (lua_isnil(L, -1)) return luaL_error(L, "field '%s' of a native class is not writable", KeyText(L, 2));
    lua_pushvalue(L, 3);
    lua_call(L, 1, 0);
    return 0;
}

int CollectBox(lua_State* L) {
    static_cast<Box*>(lua_touserdata(L, 1))->~Box();
    return 0;
}

int BoxEquals(lua_State* L) {
    Box* a = ToBox(L, 1);
    Box* b = ToBox(L, 2);
    lua_pushboolean(L, a && b && a->ptr == b->ptr);
    return 1;
}

int BoxToString(lua_State* L) {
    Box* b = ToBox(L, 1);
    const char* name = b && b->cls ? b->cls->name.c_str() : "native";
    if (b && b->destroyed())
        lua_pushfstring(L, "%s: destroyed", name);
    else
        lua_pushfstring(L, "%s: %p", name, b ? b->ptr : nullptr);
    return 1;
}

void NewTableAt(lua_State* L, int table, void* key) {
    lua_newtable(L);
    lua_rawsetp(L, table, key);
}

}  // namespace

namespace {

void PushBoxed(lua_State* L, Box box) {
    if (!lua_checkstack(L, 3)) throw LuaException("Lua stack overflow");
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, box.cls) != LUA_TTABLE) {
        lua_pop(L, 1);
        throw LuaException("native class " + (box.cls->name.empty() ? std::string("?") : box.cls->name) +
                           " is not bound in this Lua machine");
    }
    void* mem = lua_newuserdatauv(L, sizeof(Box), 0);
    new (mem) Box(std::move(box));
    lua_rotate(L, -2, 1);
    lua_setmetatable(L, -2);
}

}  // namespace

void PushBox(lua_State* L, std::shared_ptr<void> keep, void* ptr, const ClassInfo* cls) {
    PushBoxed(L, Box{std::move(keep), ptr, cls, {}, false});
}

void PushWatchedBox(lua_State* L, void* ptr, const ClassInfo* cls, std::weak_ptr<const void> life) {
    PushBoxed(L, Box{nullptr, ptr, cls, std::move(life), true});
}

void ThrowDestroyed(const Box* box, const ClassInfo* expected) {
    const ClassInfo* cls = box && box->cls ? box->cls : expected;
    const std::string name = cls && !cls->name.empty() ? cls->name : std::string("native object");
    throw LuaException(name + " was destroyed");
}

Box* ToBox(lua_State* L, int idx) {
    if (lua_type(L, idx) != LUA_TUSERDATA || !lua_getmetatable(L, idx)) return nullptr;
    lua_rawgetp(L, -1, &kClassKey);
    bool ours = lua_islightuserdata(L, -1);
    lua_pop(L, 2);
    return ours ? static_cast<Box*>(lua_touserdata(L, idx)) : nullptr;
}

void* CastBox(const Box* box, const ClassInfo* target) {
    struct Walk {
        static void* Find(void* p, const ClassInfo* cls, const ClassInfo* target) {
            if (cls == target) return p;
            for (const auto& b : cls->bases)
                if (void* q = Find(b.cast(p), b.info, target)) return q;
            return nullptr;
        }
    };
    if (!box || !box->ptr || !box->cls) return nullptr;
    return Walk::Find(box->ptr, box->cls, target);
}

void ClassTables::PushMeta(lua_State* L, const ClassInfo* cls, const std::string& name) {
    if (!lua_checkstack(L, 8)) throw LuaException("Lua stack overflow");
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, cls) == LUA_TTABLE) return;
    lua_pop(L, 1);
    lua_newtable(L);
    int mt = lua_gettop(L);
    lua_pushlightuserdata(L, const_cast<ClassInfo*>(cls));
    lua_rawsetp(L, mt, &kClassKey);
    lua_pushlstring(L, name.data(), name.size());
    lua_setfield(L, mt, "__name");
    lua_pushcfunction(L, CollectBox);
    lua_setfield(L, mt, "__gc");
    lua_pushcfunction(L, BoxEquals);
    lua_setfield(L, mt, "__eq");
    lua_pushcfunction(L, BoxToString);
    lua_setfield(L, mt, "__tostring");
    for (int w = Methods; w <= Setters; ++w) NewTableAt(L, mt, &kMemberKeys[w]);
    for (int w = Getters; w <= Setters; ++w) NewTableAt(L, mt, &kStaticMemberKeys[w]);
    lua_rawgetp(L, mt, &kMemberKeys[Methods]);
    lua_rawgetp(L, mt, &kMemberKeys[Getters]);
    lua_pushcclosure(L, InstanceIndex, 2);
    lua_setfield(L, mt, "__index");
    lua_rawgetp(L, mt, &kMemberKeys[Setters]);
    lua_pushcclosure(L, InstanceNewIndex, 1);
    lua_setfield(L, mt, "__newindex");
    lua_pushvalue(L, mt);
    lua_rawsetp(L, LUA_REGISTRYINDEX, cls);
}

void ClassTables::PushMembers(lua_State* L, const ClassInfo* cls, int which) {
    PushMeta(L, cls, cls->name);
    lua_rawgetp(L, -1, &kMemberKeys[which]);
    lua_remove(L, -2);
}

void ClassTables::PushStaticMembers(lua_State* L, const ClassInfo* cls, int which) {
    PushMeta(L, cls, cls->name);
    lua_rawgetp(L, -1, &kStaticMemberKeys[which]);
    lua_remove(L, -2);
}

void ClassTables::PushStatic(lua_State* L, const ClassInfo* cls, const std::string& name, const std::string& root) {
    PushMeta(L, cls, name);
    int mt = lua_gettop(L);
    if (lua_rawgetp(L, mt, &kStaticTableKey) == LUA_TTABLE) {
        lua_remove(L, mt);
        return;
    }
    lua_pop(L, 1);
    lua_newtable(L);  // the class table
    int st = lua_gettop(L);
    lua_newtable(L);  // its metatable
    lua_rawgetp(L, mt, &kStaticMemberKeys[Getters]);
    lua_pushcclosure(L, StaticIndex, 1);
    lua_setfield(L, -2, "__index");
    lua_rawgetp(L, mt, &kStaticMemberKeys[Setters]);
    lua_pushcclosure(L, StaticNewIndex, 1);
    lua_setfield(L, -2, "__newindex");
    lua_setmetatable(L, st);
    lua_pushvalue(L, st);
    lua_rawsetp(L, mt, &kStaticTableKey);
    // root[name] = the class table (raw: no script has run metamethods on it)
    lua_pushglobaltable(L);
    lua_pushlstring(L, root.data(), root.size());
    if (lua_rawget(L, -2) != LUA_TTABLE) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushlstring(L, root.data(), root.size());
        lua_pushvalue(L, -2);
        lua_rawset(L, -4);
    }
    lua_pushlstring(L, name.data(), name.size());
    lua_pushvalue(L, st);
    lua_rawset(L, -3);
    lua_settop(L, st);
    lua_remove(L, mt);
}

void ClassTables::CopyMembers(lua_State* L, const ClassInfo* base, const ClassInfo* cls) {
    for (int w = Methods; w <= Setters; ++w) {
        PushMembers(L, base, w);
        PushMembers(L, cls, w);
        lua_pushnil(L);
        while (lua_next(L, -3)) {
            lua_pushvalue(L, -2);
            lua_rotate(L, -2, 1);  // key, key, value
            lua_rawset(L, -4);
        }
        lua_pop(L, 2);
    }
}

void ClassTables::SetFunction(lua_State* L, const std::string& name, NativeFunction fn) {
    int t = lua_gettop(L);
    lua_pushlstring(L, name.data(), name.size());
    PushNativeFunction(L, std::move(fn));
    lua_rawset(L, t);
}

}  // namespace Lua
