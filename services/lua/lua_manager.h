#pragma once
// The Lua host: one Lua 5.4 machine, made in the boot stage (BootingUpInit)
// and switched to the game stage (GameInit), with the script loader, the
// delegates the scripts store, and access to globals, tables and chunks for
// the rest of the core.
//
// Script loading: require asks the preload table, then this host's loader
// (Lua's own file-system searchers are removed, so scripts come only from the
// script roots and bundles). In the boot stage a module comes from the script
// bundles (and debug modules from the "gm" and "qa" resource bundles); in the
// game stage from the boot root, then the game roots "Assets/Code/",
// "Assets/ConfigAssetsData/Scripts/" and "Assets/AppModules/". The chunk name
// Lua reports is the place that answered. Module names that would leave the
// roots ("..", rooted, backslashes, drive or scheme colons) are refused.
//
// Errors: a script error, a missing module or a script entry that cannot be
// deciphered is logged with the module name and raised in Lua, where it
// reaches the scripts' error handler (RegisterLuaError); the host throws
// Lua::LuaException to its native caller and never ends the process.
//
// Other subsystems offer their classes to Lua through AddBindingInstaller:
// every new machine runs the installers, in order, before its first script.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/task.h"
#include "services/lua/binding/lua_binding.h"
#include "services/lua/lua_script_assets.h"

// The engine's forced-crash kinds.
enum class ForcedCrashCategory { AccessViolation = 0, FatalError = 1, Abort = 2, PureVirtualFunction = 3 };

class LuaManager {
public:
    using Bytes = LuaBytes;
    // Delegates the scripts store.
    using AddRefreshNum = std::function<void()>;
    using SwapItemDelegate = std::function<std::string(const std::string& item1, const std::string& item2)>;
    using GetGameServerAddress = std::function<std::vector<std::string>()>;
    using GetUserCurrentLevel = std::function<int32_t()>;
    using GetUserCurrentBonusLevel = std::function<int32_t()>;
    using OnLuaImportScripts = std::function<void(const std::vector<std::string>& scripts)>;
    // Used to call functions read from tables.
    using IsGameScene = std::function<bool(const Lua::LuaTable& self)>;
    using GetCurScene = std::function<Lua::LuaTable(const Lua::LuaTable& self)>;
    using TriggerShaken = std::function<void(const Lua::LuaTable& self, int32_t shakeID)>;
    using BindingInstaller = std::function<void(Lua::Env&)>;

    static inline std::atomic<bool> EnableLog{false};
    static LuaManager* Instance();

    static inline std::string _luaBootingUpPath;
    static inline std::string _luaCodeFolder;
    static inline std::string _flatbufferExcelCfgLuaScriptsFullPath;
    static inline std::string _luaScriptsFullPath;
    static constexpr const char* luaBootingUpFolder = "BootingUp/";
    static constexpr const char* luaCodeFolder = "Code/";
    static constexpr const char* flatbufferExcelCfgLuaScriptsFolder = "ConfigAssetsData/Scripts/";
    static constexpr const char* luaScriptsFolder = "AppModules/";
    static inline std::atomic<bool> _luaEnvBootingUpStage{false};

    std::unique_ptr<Lua::Env> lua;
    std::atomic<bool> MainInited{false};
    AddRefreshNum onAddRefreshNum;
    SwapItemDelegate onSwapItem;
    GetGameServerAddress getGameServerAddress;
    GetUserCurrentLevel getUserLevel;
    GetUserCurrentBonusLevel getUserBonusLevel;
    OnLuaImportScripts luaImportScripts;

    // --- set-up ---
    void BootingUpInit();
    Framework::Tasks::Task<void> GameInit(const std::string& firstFileName);
    void Init();
    Framework::Tasks::Task<void> InitAsync(bool enableMultithread, std::string mainLua);
    // Completes on the first frame at which MainInited is set (at once when set).
    Framework::Tasks::Task<void> WaitMainLuaFinish();

    // --- access ---
    Lua::LuaTable global();
    // Null when the global is missing or not a table.
    Lua::LuaTable GetLuaTable(const std::string& name);
    // The global function as a delegate; empty when missing or not a function.
    template <class Delegate>
    Delegate getLuaFunction(const std::string& funcName);
    Lua::LuaTable newTable();
    std::vector<Lua::LuaValue> doString(const std::string& str);
    // Releases the handles the core dropped; no Lua collection.
    void gc();
    void FullGc();
    // Logs "cl-log-Lua <message> stack: <traceback>" only while both logs are on.
    static void LogFunc(const std::function<std::string()>& func);
    // Who called into the native code from Lua: "source:line: in name" for
    // the Lua stack levels 2 to 20, then the running routine's trace context
    // (DEBUG_TRACE[RUNNING_CO].context), one per line. Empty without a
    // machine, off its thread, or when the chunk fails.
    std::string GetLuaCallerName();
    void addRefreshNum();
    void triggerBoardShaken(int32_t) {}
    void preparePhoneShaken(int32_t) {}
    void triggerBoardShakenExec(int32_t shakeID);
    void preparePhoneShakenExec(int32_t shakeID);
    // The function becomes the message handler of every host call.
    void RegisterLuaError(const Lua::LuaFunction& _delegate);
    [[noreturn]] void Crash(ForcedCrashCategory category);
    Lua::Env* getLuaEnvButYouShouldNotDoThat() { return lua.get(); }
    void AddLuaCsMemoryProfilerTag(const std::string&) {}

    // --- script loader ---
    static std::optional<Bytes> LoadLuaScriptFileBootingMode(std::string& fileName);
    static std::optional<Bytes> LoadLuaScriptFile(std::string& fileName);
    static std::optional<Bytes> CustomLoader(std::string& filepath);
    static std::optional<Bytes> SafeReadAllBytes(const std::string& inFile, const std::optional<std::string>& basefilename);
    static bool IsSafeModuleName(const std::string& name);

    // --- seams ---
    // The asset system (a ScriptBundleAssets until one is installed).
    static void SetAssets(std::shared_ptr<ILuaScriptAssets> assets);
    static ILuaScriptAssets& Assets();
    // The QA test game: whether it runs, and its phone-shake preparation.
    static void SetTestGame(std::function<bool()> isAvailable, std::function<void(int32_t)> preparePhoneShaken);
    // Offers classes to every machine made from now on; returns a handle.
    static int AddBindingInstaller(BindingInstaller installer);
    static void RemoveBindingInstaller(int handle);
    // The openers of "pb", "pb.slice" and "pb.buffer" (the protobuf module for
    // Lua). No Debian package provides one for Lua 5.4; a port installs them
    // here, and until then require of those names fails as a missing module.
    static void SetProtobufModules(lua_CFunction pb, lua_CFunction slice, lua_CFunction buffer);

    // A set-up a script of the live machine calls replaces the machine the
    // script still runs on: while this is on, a replaced machine is kept
    // until the frames next run instead of going at once.
    void KeepReplacedMachineUntilNextFrame(bool on) { keepReplacedMachine_ = on; }

    // A fresh host for tests (the machine closed, flags, roots and seams reset).
    static void ResetForTests();

private:
    void SetRoots();
    void DropMachine();
    void CreateMachine();
    void SetUpMachine();
    void RunChunk(const std::string& chunk);
    void ShakeExec(int32_t shakeID, const char* functionName);

    bool keepReplacedMachine_ = false;
    std::vector<std::shared_ptr<Lua::Env>> replacedMachines_;
};

template <class Delegate>
Delegate LuaManager::getLuaFunction(const std::string& funcName) {
    if (!lua) return Delegate{};
    auto f = global().TryGet<Lua::LuaFunction>(funcName);
    if (!f || !f->IsValid()) return Delegate{};
    f->SetLabel(funcName);
    return Lua::DelegateTraits<Delegate>::From(*f);
}
