#pragma once
// The host side of the difficulty adjustment, offered to Lua as CS.DDACall:
// the core's questions go to the scripts' "CheckDDA" function; the scripts'
// answers become records that travel to the running level.

#include <cstdint>
#include <functional>
#include <memory>

#include "services/lua/binding/lua_env.h"

namespace Core {
class DDAData;
}

namespace Services {

class DDACall {
public:
    using CheckDDADelegate = std::function<void(Lua::LuaTable, int32_t)>;

    static DDACall& Instance();

    // Keeps the table and its "CheckDDA" function.
    void SetLuaCallback(Lua::LuaTable table);
    // Silently dropped without a "CheckDDA" function.
    void CheckDDA(int32_t kind);
    bool IsCanCheckDDA() const { return isQASceneStarted; }
    void SetDDAOpenLog(bool open);
    // The scripts' answer; a kind outside 1..7 throws (an error to the script).
    void OnDDATrigger(int32_t kind, const Lua::LuaValue& value);
    // The record of the kind, or null for a kind outside 1..7.
    static std::shared_ptr<Core::DDAData> TransDDAData(int32_t kind, const Lua::LuaValue& value);
    void Reset();

    Lua::LuaTable luaCallbackTable;
    CheckDDADelegate checkDDADelegate;
    // Set by the QA scene once it has started.
    bool isQASceneStarted = false;
};

// CS.DDACall, and the core's difficulty bridge wired to it.
void InstallDDACallBindings(Lua::Env& env);

}  // namespace Services
