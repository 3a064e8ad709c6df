/*
 * Runs one Lua machine for the host: creates and closes it, keeps Lua values alive through
 * registry slots, and turns Lua errors into logged LuaExceptions. Env and the handles share an
 * EnvCore, which the machine's extra space points to, so code holding only a lua_State can find
 * it. Dropped handles queue their slots there, and the queue is emptied by Tick, by ProtectedCall
 * and once more on closing. Calls go through ProtectedCall, as do field accesses on tables with a
 * metatable. Host-side entry points check thread and machine first through CheckedState.
 */
#include "services/lua/binding/lua_env.h"

#include "runtime/logging/zb_debug.h"
#include "services/lua/binding/lua_call.h"

namespace Lua {

namespace {

// The error object as text, left on top.
const char* ErrorText(lua_State* L, int idx) {
    // Tests the exact type, since lua_tostring would also accept a number: error(42) gives "(error
    // object is a number value)".
    if (lua_type(L, idx) == LUA_TSTRING) return lua_tostring(L, idx);
    if (luaL_callmeta(L, idx, "__tostring") && lua_type(L, -1) == LUA_TSTRING) return lua_tostring(L, -1);
    return lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, idx));
}

// Message handler of every host call: the handler the scripts registered
// sees the error first; its text answer is the message, else the error
// with Lua's traceback.
int MessageHandler(lua_State* L) {
    const char* msg = ErrorText(L, 1);
    EnvCore* core = EnvCore::Of(L);
    // The handler gets the original error object, not its text, so a script can inspect an error
    // table.
    if (core && core->errorHandlerRef != LUA_NOREF && core->errorHandlerRef != LUA_REFNIL) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, core->errorHandlerRef);
        lua_pushvalue(L, 1);
        if (lua_pcall(L, 1, 1, 0) == LUA_OK && lua_type(L, -1) == LUA_TSTRING) return 1;
        // One pop serves both ways of getting here: a failed lua_pcall leaves one error object, a
        // successful one leaves its single non-string result. The inner call has no message
        // handler, so an error in the scripts' handler cannot recurse into this function.
        lua_pop(L, 1);
    }
    // Level 1 starts the trace at the function that raised the error; level 0 would be this
    // handler itself.
    luaL_traceback(L, L, msg, 1);
    return 1;
}

// Runs under ProtectedCall with the table at 1 and the key at 2, so an error in __index unwinds
// only this C frame.
int GetFieldFn(lua_State* L) {
    lua_gettable(L, 1);
    return 1;
}

int SetFieldFn(lua_State* L) {
    lua_settable(L, 1);
    return 0;
}

int OpenLibsFn(lua_State* L) {
    luaL_openlibs(L);
    return 0;
}

int Panic(lua_State* L) {
    const char* msg = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "(no message)";
    ZBDebug::Internal_LogError(std::string("Lua panic (unprotected error): ") + msg);
    return 0;
}

}  // namespace

// Lua copies the main state's extra space into each new coroutine, so one pointer stored at
// creation serves them all.
EnvCore* EnvCore::Of(lua_State* L) { return *static_cast<EnvCore**>(lua_getextraspace(L)); }

// Only queues the slot: luaL_unref changes the registry and must not run beside Lua code on the
// owner thread. Once L is null the slot number means nothing and is dropped.
void EnvCore::Release(int ref) {
    if (ref == LUA_NOREF || ref == LUA_REFNIL) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!L) return;
    released_.push_back(ref);
    hasReleased_.store(true, std::memory_order_release);
}

size_t EnvCore::DrainReleased() {
    // Skips the mutex when nothing is queued, as this runs before every ProtectedCall. A release
    // that arrives just after the test waits for the next drain.
    if (!hasReleased_.load(std::memory_order_acquire)) return 0;
    std::vector<int> refs;
    {
        // The queue is swapped out so the registry work happens without the lock, and other
        // threads can go on dropping handles.
        std::lock_guard<std::mutex> lock(mutex_);
        refs.swap(released_);
        hasReleased_.store(false, std::memory_order_release);
    }
    if (L)
        for (int r : refs) luaL_unref(L, LUA_REGISTRYINDEX, r);
    return refs.size();
}

void EnvCore::MarkClosed() {
    std::lock_guard<std::mutex> lock(mutex_);
    L = nullptr;
    released_.clear();
    hasReleased_.store(false, std::memory_order_release);
}

size_t EnvCore::PendingReleases() {
    std::lock_guard<std::mutex> lock(mutex_);
    return released_.size();
}

lua_State* CheckedState(const std::shared_ptr<EnvCore>& core) {
    if (!core || !core->L) throw LuaException("the Lua machine is closed");
    if (core->owner != std::this_thread::get_id()) throw LuaException("Lua used from a thread other than its own");
    return core->L;
}

// --- LuaRef ---

LuaRef::LuaRef(lua_State* L, int idx, std::string label) {
    // Nil takes no registry slot, so an empty reference has no Holder. Copies of a LuaRef share
    // one Holder, and the slot is released once, with the last copy.
    if (lua_isnoneornil(L, idx)) return;
    EnvCore* core = EnvCore::Of(L);
    lua_pushvalue(L, idx);
    int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    h_ = std::make_shared<Holder>();
    h_->core = core->shared_from_this();
    h_->ref = ref;
    h_->label = std::move(label);
}

// L must belong to the machine the value came from, though it may be any of its coroutines: the
// slot number is looked up in L's registry, and the same number in another machine is another
// value.
void LuaRef::Push(lua_State* L) const {
    if (IsValid())
        lua_rawgeti(L, LUA_REGISTRYINDEX, h_->ref);
    else
        lua_pushnil(L);
}

lua_State* LuaRef::HostState() const {
    if (!h_) throw LuaException("empty Lua reference");
    return CheckedState(h_->core);
}

const std::string& LuaRef::Label() const {
    static const std::string none = "value";
    return h_ && !h_->label.empty() ? h_->label : none;
}

bool LuaRef::RawEquals(const LuaRef& other) const {
    // Two references that are empty or dead count as equal; one such and a live one do not.
    if (!IsValid() || !other.IsValid()) return !IsValid() && !other.IsValid();
    if (h_->core != other.h_->core) return false;
    lua_State* L = HostState();
    StackGuard g(L);
    Push(L);
    other.Push(L);
    return lua_rawequal(L, -1, -2) != 0;
}

// --- LuaValue ---

LuaValue LuaValue::FromStack(lua_State* L, int idx) {
    LuaValue v;
    switch (lua_type(L, idx)) {
        case LUA_TNIL:
        case LUA_TNONE:
            break;
        case LUA_TBOOLEAN:
            v.type_ = LuaType::Boolean;
            v.b_ = lua_toboolean(L, idx) != 0;
            break;
        case LUA_TNUMBER:
            // Keeps Lua's two number subtypes apart: 3 becomes Integer, 3.0 becomes Number.
            if (lua_isinteger(L, idx)) {
                v.type_ = LuaType::Integer;
                v.i_ = lua_tointeger(L, idx);
            } else {
                v.type_ = LuaType::Number;
                v.n_ = lua_tonumber(L, idx);
            }
            break;
        case LUA_TSTRING: {
            size_t len = 0;
            const char* s = lua_tolstring(L, idx, &len);
            v.type_ = LuaType::String;
            // Copied by length, so zero bytes inside the string survive.
            v.s_.assign(s, len);
            break;
        }
        case LUA_TTABLE:
            v.type_ = LuaType::Table;
            v.ref_ = LuaRef(L, idx);
            break;
        case LUA_TFUNCTION:
            v.type_ = LuaType::Function;
            v.ref_ = LuaRef(L, idx);
            break;
        case LUA_TUSERDATA:
            v.type_ = LuaType::Userdata;
            v.ref_ = LuaRef(L, idx);
            break;
        case LUA_TTHREAD:
            v.type_ = LuaType::Thread;
            v.ref_ = LuaRef(L, idx);
            break;
        case LUA_TLIGHTUSERDATA:
            v.type_ = LuaType::LightUserdata;
            v.ref_ = LuaRef(L, idx);
            break;
    }
    return v;
}

LuaValue LuaValue::Of(bool b) {
    LuaValue v;
    v.type_ = LuaType::Boolean;
    v.b_ = b;
    return v;
}

LuaValue LuaValue::Of(int64_t i) {
    LuaValue v;
    v.type_ = LuaType::Integer;
    v.i_ = i;
    return v;
}

LuaValue LuaValue::Of(double n) {
    LuaValue v;
    v.type_ = LuaType::Number;
    v.n_ = n;
    return v;
}

LuaValue LuaValue::Of(std::string s) {
    LuaValue v;
    v.type_ = LuaType::String;
    v.s_ = std::move(s);
    return v;
}

void LuaValue::Push(lua_State* L) const {
    switch (type_) {
        case LuaType::Nil:
            lua_pushnil(L);
            break;
        case LuaType::Boolean:
            lua_pushboolean(L, b_);
            break;
        case LuaType::Integer:
            lua_pushinteger(L, i_);
            break;
        case LuaType::Number:
            lua_pushnumber(L, n_);
            break;
        case LuaType::String:
            lua_pushlstring(L, s_.data(), s_.size());
            break;
        // The remaining types live in the registry; after the machine closes they push nil.
        default:
            ref_.Push(L);
            break;
    }
}

LuaTable LuaValue::AsTable() const {
    LuaTable t;
    // Assigns just the LuaRef part, so the result shares the same Holder; a value of another type
    // gives an empty handle.
    if (type_ == LuaType::Table) static_cast<LuaRef&>(t) = ref_;
    return t;
}

LuaFunction LuaValue::AsFunction() const {
    LuaFunction f;
    if (type_ == LuaType::Function) static_cast<LuaRef&>(f) = ref_;
    return f;
}

// --- LuaTable ---

int64_t LuaTable::Length() const {
    if (!IsValid()) return 0;
    lua_State* L = HostState();
    StackGuard g(L);
    Push(L);
    return static_cast<int64_t>(lua_rawlen(L, -1));
}

void LuaTable::ForEach(const std::function<void(int64_t key, const LuaTable& value)>& fn) const {
    if (!IsValid() || !fn) return;
    lua_State* L = HostState();
    StackGuard g(L);
    // Room for the table, the key, the value and the copy that the LuaTable constructor pushes.
    if (!lua_checkstack(L, 4)) throw LuaException("Lua stack overflow");
    Push(L);
    const int t = lua_gettop(L);
    // The LuaTable constructor accepts a value of any type, while lua_next needs a real table.
    if (!lua_istable(L, t)) return;
    lua_pushnil(L);
    while (lua_next(L, t) != 0) {
        if (lua_isinteger(L, -2) && lua_istable(L, -1)) {
            const int64_t key = static_cast<int64_t>(lua_tointeger(L, -2));
            const LuaTable value(L, -1);
            fn(key, value);
        }
        // Drops the value but leaves the key, which lua_next needs to find the following entry.
        lua_pop(L, 1);
    }
}

// --- protected operations ---

void ProtectedCall(lua_State* L, int nargs, int nresults, std::string_view context) {
    if (EnvCore* core = EnvCore::Of(L)) core->DrainReleased();
    // Absolute index of the function. With 5 values on the stack and nargs 2 it is 3; the message
    // handler is inserted there and the function moves to 4. On success removing index 3 leaves
    // just the results, however many; on failure settop(2) clears everything from the handler up.
    int fn = lua_gettop(L) - nargs;
    lua_pushcfunction(L, MessageHandler);
    lua_insert(L, fn);
    int status = lua_pcall(L, nargs, nresults, fn);
    if (status == LUA_OK) {
        lua_remove(L, fn);
        return;
    }
    // Copied before the stack is cut, because Lua may collect the string once it is off the stack.
    std::string msg = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "(error object is not a string)";
    lua_settop(L, fn - 1);
    ZBDebug::LogError(std::string(context) + ": " + msg);
    throw LuaException(msg, true);
}

void ProtectedGetField(lua_State* L, int tableIdx, std::string_view context) {
    int t = lua_absindex(L, tableIdx);
    // Without a metatable no metamethod can run, so a raw read gives the same result and saves the
    // protected call. lua_getmetatable pushes nothing in that case, which leaves the key on top.
    if (!lua_getmetatable(L, t)) {
        lua_rawget(L, t);
        return;
    }
    lua_pop(L, 1);
    lua_pushcfunction(L, GetFieldFn);
    lua_pushvalue(L, t);
    lua_rotate(L, -3, -1);  // fn, table, key
    ProtectedCall(L, 2, 1, context);
}

void ProtectedSetField(lua_State* L, int tableIdx, std::string_view context) {
    int t = lua_absindex(L, tableIdx);
    // lua_rawset raises an error on a nil key, and here that would be outside a protected call.
    // The test comes before the metatable is looked at, so __newindex is never given a nil key
    // from here.
    if (lua_isnil(L, -2)) {
        lua_pop(L, 2);
        throw LuaException(std::string(context) + ": table index is nil");
    }
    if (!lua_getmetatable(L, t)) {
        lua_rawset(L, t);
        return;
    }
    lua_pop(L, 1);
    lua_pushcfunction(L, SetFieldFn);
    lua_pushvalue(L, t);
    // The stack holds key, value, fn, table; rotating by two brings fn and table below the pair.
    lua_rotate(L, -4, 2);  // fn, table, key, value
    ProtectedCall(L, 3, 0, context);
}

std::string Traceback(lua_State* L, std::string_view msg) {
    std::string m(msg);
    luaL_traceback(L, L, m.c_str(), 0);
    std::string out = lua_tostring(L, -1);
    lua_pop(L, 1);
    return out;
}

// --- Env ---

Env::Env() : core_(std::make_shared<EnvCore>()) {
    lua_State* L = luaL_newstate();
    if (!L) throw LuaException("cannot create a Lua machine");
    *static_cast<EnvCore**>(lua_getextraspace(L)) = core_.get();
    lua_atpanic(L, Panic);
    core_->L = L;
    core_->owner = std::this_thread::get_id();
    // ProtectedCall looks up the core through the extra space, so the pointer has to be stored
    // before this.
    lua_pushcfunction(L, OpenLibsFn);
    try {
        ProtectedCall(L, 0, 0, "open Lua libraries");
    } catch (...) {
        // The destructor does not run when the constructor throws, so the state is closed here.
        core_->L = nullptr;
        lua_close(L);
        throw;
    }
}

Env::~Env() {
    lua_State* L = core_->L;
    if (!L) return;
    core_->DrainReleased();
    core_->errorHandlerRef = LUA_NOREF;
    // Must come before lua_close: finalizers run there and may drop handles, whose Release then
    // finds L null and returns.
    core_->MarkClosed();  // handles dropped while closing are ignored
    lua_close(L);
}

LuaTable Env::Global() const {
    lua_State* L = CheckedState(core_);
    StackGuard g(L);
    lua_pushglobaltable(L);
    return LuaTable(L, -1, "_G");
}

LuaTable Env::NewTable() const {
    lua_State* L = CheckedState(core_);
    StackGuard g(L);
    lua_newtable(L);
    return LuaTable(L, -1);
}

std::vector<LuaValue> Env::DoString(std::string_view chunk, const std::string& chunkName) const {
    lua_State* L = CheckedState(core_);
    StackGuard g(L);
    int base = lua_gettop(L);
    // Mode "t" accepts source text only. A load error has not passed through MessageHandler, so it
    // is logged here and carries no traceback.
    if (luaL_loadbufferx(L, chunk.data(), chunk.size(), chunkName.c_str(), "t") != LUA_OK) {
        std::string msg = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "cannot load chunk";
        ZBDebug::LogError("Lua chunk " + chunkName + ": " + msg);
        throw LuaException(msg, true);
    }
    ProtectedCall(L, 0, LUA_MULTRET, "Lua chunk " + chunkName);
    std::vector<LuaValue> out;
    // The results start just above base: with base 0, "return 1, 'a'" leaves a top of 2 and yields
    // an Integer and a String.
    for (int i = base + 1; i <= lua_gettop(L); ++i) out.push_back(LuaValue::FromStack(L, i));
    return out;
}

void Env::SetErrorHandler(const LuaFunction& handler) {
    lua_State* L = CheckedState(core_);
    // The core owns a slot separate from the handle's, so setting the same function again is fine
    // and the caller may drop its handle afterwards.
    if (core_->errorHandlerRef != LUA_NOREF) luaL_unref(L, LUA_REGISTRYINDEX, core_->errorHandlerRef);
    core_->errorHandlerRef = LUA_NOREF;
    if (!handler.IsValid()) return;
    handler.Push(L);
    core_->errorHandlerRef = luaL_ref(L, LUA_REGISTRYINDEX);
}

void Env::AddPreload(const char* name, lua_CFunction opener) const {
    lua_State* L = CheckedState(core_);
    StackGuard g(L);
    luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_PRELOAD_TABLE);
    lua_pushcfunction(L, opener);
    lua_setfield(L, -2, name);
}

// Slots that a ProtectedCall has already released since the last step are not in the count.
size_t Env::Tick() {
    CheckedState(core_);
    return core_->DrainReleased();
}

// Handles dropped during the collection are only queued; the values they hold become collectable
// after the next drain.
void Env::FullGc() const { lua_gc(CheckedState(core_), LUA_GCCOLLECT); }

}  // namespace Lua
