#pragma once
// The binding layer between the core and one Lua 5.4 machine.
//
// The machine is the C build of Lua, so a Lua error is a longjmp. Two rules
// keep it away from C++ frames:
//  - native code called from Lua runs inside a trampoline (lua_call.h) that
//    catches every C++ exception and raises it as a Lua error only once the
//    C++ frames of the call are gone;
//  - the host enters Lua only through lua_pcall: calls, and reads and writes
//    of tables that may run metamethods. Outside a protected call the host
//    only pushes values, which fails only when memory runs out (the panic
//    handler logs that, and Lua then ends the process).
//
// Handles (LuaTable, LuaFunction, LuaValue) hold registry references. They
// may be dropped on any thread: the reference is queued and released by the
// machine's periodic step (Env::Tick) on its own thread. A handle that
// outlives its machine is dead and reads as nil. Everything else is
// main-thread work: a call from another thread is refused with an error.

#include <lua.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace Lua {

// A Lua error seen by the host (the message carries Lua's text), or a value
// that does not convert to the native type asked for.
class LuaException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    // `told`: the host has logged the error, with its stack trace, where it met it.
    LuaException(const std::string& message, bool told) : std::runtime_error(message), told_(told) {}
    // Whether the error is in the log already: a catcher adds no second copy of it.
    bool told() const { return told_; }
    // The message on one line, without the stack trace that follows Lua's text.
    std::string brief() const {
        std::string text = what();
        if (const size_t trace = text.find("\nstack traceback:"); trace != std::string::npos) text.resize(trace);
        std::string line;
        for (char c : text) {
            if (c == '\n' || c == '\t') {
                if (!line.empty() && line.back() != ' ') line += ' ';
            } else {
                line += c;
            }
        }
        return line;
    }

private:
    bool told_ = false;
};

// Restores the stack top when the scope ends.
class StackGuard {
public:
    explicit StackGuard(lua_State* L) : L_(L), top_(lua_gettop(L)) {}
    ~StackGuard() { lua_settop(L_, top_); }
    StackGuard(const StackGuard&) = delete;
    StackGuard& operator=(const StackGuard&) = delete;

private:
    lua_State* L_;
    int top_;
};

// State shared by the machine and its handles.
struct EnvCore : std::enable_shared_from_this<EnvCore> {
    lua_State* L = nullptr;  // null once the machine is closed
    std::thread::id owner;
    int errorHandlerRef = LUA_NOREF;

    // Any thread.
    void Release(int ref);
    // Owner thread: unrefs what was queued; returns how many.
    size_t DrainReleased();
    size_t PendingReleases();
    // The machine is closing: later releases are ignored.
    void MarkClosed();

    // The core a state (or one of its coroutines) belongs to.
    static EnvCore* Of(lua_State* L);

private:
    std::mutex mutex_;
    std::vector<int> released_;
    std::atomic<bool> hasReleased_{false};
};

// Throws unless called on the machine's own thread with the machine open.
lua_State* CheckedState(const std::shared_ptr<EnvCore>& core);

// A value kept in the registry.
class LuaRef {
public:
    LuaRef() = default;
    // Takes the value at idx (nil gives an empty reference).
    LuaRef(lua_State* L, int idx, std::string label = {});

    // Refers to a value of a machine that is still open.
    bool IsValid() const { return h_ && h_->core && h_->core->L; }
    // Pushes the value (nil when not valid).
    void Push(lua_State* L) const;
    // The main state of the owning machine (checked), for host-side use.
    lua_State* HostState() const;
    // What diagnostics call this value (a global's or a field's name).
    const std::string& Label() const;
    void SetLabel(std::string label) {
        if (h_) h_->label = std::move(label);
    }
    // Whether both refer to the same Lua value.
    bool RawEquals(const LuaRef& other) const;

protected:
    struct Holder {
        std::shared_ptr<EnvCore> core;
        int ref = LUA_NOREF;
        std::string label;
        ~Holder() {
            if (core) core->Release(ref);
        }
    };
    std::shared_ptr<Holder> h_;
};

class LuaTable;
class LuaFunction;

enum class LuaType { Nil, Boolean, Integer, Number, String, Table, Function, Userdata, Thread, LightUserdata };

// Any Lua value, copied out of the stack.
class LuaValue {
public:
    LuaValue() = default;
    static LuaValue FromStack(lua_State* L, int idx);
    static LuaValue Of(bool b);
    static LuaValue Of(int64_t i);
    static LuaValue Of(double n);
    static LuaValue Of(std::string s);
    void Push(lua_State* L) const;

    LuaType type() const { return type_; }
    bool IsNil() const { return type_ == LuaType::Nil; }
    bool AsBool() const { return type_ == LuaType::Boolean ? b_ : type_ != LuaType::Nil; }
    int64_t AsInteger() const { return type_ == LuaType::Integer ? i_ : static_cast<int64_t>(n_); }
    double AsNumber() const { return type_ == LuaType::Integer ? static_cast<double>(i_) : n_; }
    const std::string& AsString() const { return s_; }
    LuaTable AsTable() const;
    LuaFunction AsFunction() const;

private:
    LuaType type_ = LuaType::Nil;
    bool b_ = false;
    int64_t i_ = 0;
    double n_ = 0;
    std::string s_;
    LuaRef ref_;
};

// A Lua table held by the core. Reads and writes run the table's
// metamethods inside a protected call.
class LuaTable : public LuaRef {
public:
    using LuaRef::LuaRef;

    // The field's value; a missing field gives V{} (an empty handle for
    // tables and functions), a value of another type throws LuaException.
    template <class V, class K>
    V Get(const K& key) const;
    // The field's value, or nothing when missing or of another type.
    template <class V, class K>
    std::optional<V> TryGet(const K& key) const;
    template <class K, class V>
    void Set(const K& key, const V& value) const;
    // Raw length (the sequence part).
    int64_t Length() const;
    // Calls fn for each entry with an integer key and a table value, in the
    // order Lua's next yields them (others are passed over). fn must not add
    // fields to this table.
    void ForEach(const std::function<void(int64_t key, const LuaTable& value)>& fn) const;
    // Calls self[name](self, args...); throws LuaException when the field is
    // not a function or the call fails.
    template <class R = void, class... A>
    R CallMethod(std::string_view name, A&&... args) const;
    // The native interface this table implements (see RegisterInterface), or
    // null when no adapter is registered for I or the table is empty.
    template <class I>
    std::shared_ptr<I> Cast() const;
};

// A Lua function held by the core.
class LuaFunction : public LuaRef {
public:
    using LuaRef::LuaRef;

    // Calls it in a protected call; a Lua error reaches the machine's error
    // handler, is logged and thrown as LuaException.
    template <class R = void, class... A>
    R Call(A&&... args) const;
    template <class... A>
    std::vector<LuaValue> CallMulti(A&&... args) const;
    // A delegate of the given signature that calls this function.
    template <class Sig>
    std::function<Sig> Cast() const;
};

// One Lua machine: the standard libraries open, a panic handler that logs.
class Env {
public:
    Env();
    ~Env();
    Env(const Env&) = delete;
    Env& operator=(const Env&) = delete;

    lua_State* L() const { return core_->L; }
    const std::shared_ptr<EnvCore>& Core() const { return core_; }
    // The calling thread becomes the machine's own (after creating it on a worker).
    void AdoptThisThread() { core_->owner = std::this_thread::get_id(); }

    LuaTable Global() const;
    LuaTable NewTable() const;
    // Runs a chunk of source; returns what it returns. Binary chunks are refused.
    std::vector<LuaValue> DoString(std::string_view chunk, const std::string& chunkName = "chunk") const;
    // The message handler of every host call; an empty function restores the default.
    void SetErrorHandler(const LuaFunction& handler);
    // Makes require(name) open a native module.
    void AddPreload(const char* name, lua_CFunction opener) const;
    // Releases the handles dropped since the last step; returns how many.
    size_t Tick();
    void FullGc() const;

private:
    std::shared_ptr<EnvCore> core_;
};

// Calls the function below the nargs values on top of L under the machine's
// message handler. On success leaves nresults values (LUA_MULTRET: all). On
// failure pops everything it pushed, logs "<context>: <message>" as an error
// and throws LuaException with the message.
void ProtectedCall(lua_State* L, int nargs, int nresults, std::string_view context);

// Reads t[k] / writes t[k] = v for the table at tableIdx and the key (and
// value) on top; raw when the table has no metatable, else protected.
void ProtectedGetField(lua_State* L, int tableIdx, std::string_view context);
void ProtectedSetField(lua_State* L, int tableIdx, std::string_view context);

// The Lua traceback of L with msg on top, for logs.
std::string Traceback(lua_State* L, std::string_view msg);

}  // namespace Lua
