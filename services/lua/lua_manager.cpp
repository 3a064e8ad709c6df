/*
 * Owns the game's current Lua machine and rebuilds it for each start-up path: the old machine is
 * dropped, a new Env is made, bindings, added installers and the module loader go in, and then a
 * first chunk may run. Scripts' require calls come back through HostSearcher, which picks the
 * booting or the main loader by _luaEnvBootingUpStage and turns a module name into source bytes.
 * Installers and protobuf openers are kept outside the machine, so they survive a rebuild, but
 * they must be set before a build to take part in it.
 */
#include "services/lua/lua_manager.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>

#include "match3/view/game_view_logic.h"
#include "runtime/core/co_scheduler.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/logging/string_format.h"
#include "services/lua/bundle_res_manager.h"
#include "services/lua/lua_services_bindings.h"
#include "services/lua/runtime_bindings.h"

using Framework::Tasks::CoScheduler;
using Framework::Tasks::Task;

namespace {

struct HostSeams {
    std::shared_ptr<ILuaScriptAssets> assets;
    std::function<bool()> testGameAvailable;
    std::function<void(int32_t)> testGamePrepare;
    std::vector<std::pair<int, LuaManager::BindingInstaller>> installers;
    // Handles count up from 1, and an erased one is not given out again until a reset.
    int nextInstaller = 1;
    lua_CFunction pb = nullptr, pbSlice = nullptr, pbBuffer = nullptr;
};

// Built at the first call, so other files may register hooks even during static initialisation.
HostSeams& Seams() {
    static HostSeams s;
    return s;
}

constexpr size_t kMessageRoom = 4096;

// The loader require asks after the preload table. The C++ work happens in
// an inner scope; Lua errors are raised only after it has ended.
int HostSearcher(lua_State* L) {
    // The message buffer and the outcome need no destructor, so lua_error may leave this function
    // by a long jump without skipping any cleanup.
    char message[kMessageRoom];
    enum { Found, NotFound, Failed } outcome = NotFound;
    {
        std::string name;
        try {
            size_t len = 0;
            // An argument that is no string becomes the empty name, which the check below refuses.
            const char* s = lua_type(L, 1) == LUA_TSTRING ? lua_tolstring(L, 1, &len) : "";
            name.assign(s, len);
            if (!LuaManager::IsSafeModuleName(name)) {
                ZBDebug::LogError("Lua module name refused: " + name);
                std::snprintf(message, kMessageRoom, "module name '%s' is refused: it would leave the script roots",
                              name.c_str());
                outcome = Failed;
            } else {
                // The loaders take the name by reference and may rewrite it to the path they
                // tried, so chunk ends up naming the source while name keeps what the script asked
                // for.
                std::string chunk = name;
                auto bytes = LuaManager::_luaEnvBootingUpStage ? LuaManager::LoadLuaScriptFileBootingMode(chunk)
                                                               : LuaManager::LoadLuaScriptFile(chunk);
                if (bytes) {
                    lua_pushlstring(L, reinterpret_cast<const char*>(bytes->data()), bytes->size());
                    // The leading '@' tells Lua that the chunk name is a file name; chunkName + 1
                    // skips it again below.
                    lua_pushstring(L, ("@" + chunk).c_str());
                    outcome = Found;
                } else {
                    if (name != "emmy_core") ZBDebug::LogError("Lua module not found: " + name);
                    std::snprintf(message, kMessageRoom, "\n\tno script '%s' in the script roots or bundles",
                                  name.c_str());
                    outcome = NotFound;
                }
            }
        } catch (const std::exception& e) {
            ZBDebug::LogError("Lua module " + name + " cannot be read: " + e.what());
            std::snprintf(message, kMessageRoom, "module '%s' cannot be read: %s", name.c_str(), e.what());
            outcome = Failed;
        } catch (...) {
            std::snprintf(message, kMessageRoom, "module '%s' cannot be read", name.c_str());
            outcome = Failed;
        }
    }
    // A returned string means "not here": require collects it for its own error text. A raised
    // error, as for a refused name, ends the search at once.
    if (outcome == NotFound) {
        lua_pushstring(L, message);
        return 1;
    }
    if (outcome == Failed) {
        lua_pushstring(L, message);
        return lua_error(L);
    }
    size_t len = 0;
    // Both strings stay on the Lua stack while these pointers are in use, which keeps them from
    // being collected.
    const char* source = lua_tolstring(L, -2, &len);
    const char* chunkName = lua_tostring(L, -1);
    // Mode "t" accepts source text only; precompiled bytecode fails to load.
    if (luaL_loadbufferx(L, source, len, chunkName, "t") != LUA_OK)
        return luaL_error(L, "error loading module '%s' from '%s':\n\t%s", lua_tostring(L, 1), chunkName + 1,
                          lua_tostring(L, -1));
    // require hands this second value, the path, to the chunk as its second argument.
    lua_pushstring(L, chunkName + 1);
    return 2;
}

// package.searchers becomes { preload, host loader }; loadlib goes too, so
// no native library is loaded from a file.
void InstallLoader(lua_State* L) {
    Lua::StackGuard g(L);
    lua_getfield(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
    lua_getfield(L, -1, LUA_LOADLIBNAME);
    int package = lua_gettop(L);
    if (!lua_istable(L, package)) throw Lua::LuaException("the package library is not open");
    lua_getfield(L, package, "searchers");
    // Only the old first entry moves over, so a module added with AddPreload is found before
    // HostSearcher is asked, and the standard searches along package.path and package.cpath drop
    // out.
    lua_createtable(L, 2, 0);
    lua_rawgeti(L, -2, 1);  // the preload searcher
    lua_rawseti(L, -2, 1);
    lua_pushcfunction(L, HostSearcher);
    lua_rawseti(L, -2, 2);
    lua_setfield(L, package, "searchers");
    lua_pushnil(L);
    lua_setfield(L, package, "loadlib");
}

void Replace(std::string& s, char from, char to) {
    for (auto& c : s)
        if (c == from) c = to;
}

}  // namespace

LuaManager* LuaManager::Instance() {
    static LuaManager instance;
    return &instance;
}

// Each root ends in a slash because CustomLoader joins it to the module path by plain
// concatenation.
void LuaManager::SetRoots() {
    _luaBootingUpPath = "Assets/BootingUp/";
    _luaCodeFolder = "Assets/Code/";
    _flatbufferExcelCfgLuaScriptsFullPath = "Assets/ConfigAssetsData/Scripts/";
    _luaScriptsFullPath = "Assets/AppModules/";
}

// What refers to the machine is let go while the Env still exists, and the Env goes last. Each
// build passes through here, the first one too, when lua is still null.
void LuaManager::DropMachine() {
    // The delegates and the error handler belong to the machine they came from.
    onAddRefreshNum = nullptr;
    onSwapItem = nullptr;
    getGameServerAddress = nullptr;
    getUserLevel = nullptr;
    getUserBonusLevel = nullptr;
    luaImportScripts = nullptr;
    Core::GameViewLogic::host.doString = nullptr;
    // The machine's scheduler tells its scripts before they go.
    DropRuntimeMachineObjects();
    if (keepReplacedMachine_ && lua) {
        // The calling script returns into it; it goes once that call is over.
        replacedMachines_.push_back(std::shared_ptr<Lua::Env>(std::move(lua)));
        // Clears the whole list, so after two replacements in a row the first task frees both
        // machines and the second finds nothing to do.
        Framework::Tasks::MainThreadContext::Instance().Post([this] { replacedMachines_.clear(); });
    }
    // Does nothing when the machine was parked above, as the move left lua null; otherwise the
    // machine is destroyed right here.
    lua.reset();
}

void LuaManager::CreateMachine() {
    DropMachine();
    lua = std::make_unique<Lua::Env>();
}

// Needs a fresh Env in lua. Added installers run after the built-in bindings, and the loader is in
// place before any chunk runs, so the first require already goes through HostSearcher.
void LuaManager::SetUpMachine() {
    InstallServicesBindings(*lua);
    MakeRuntimeMachineObjects();
    auto& s = Seams();
    for (auto& [handle, installer] : s.installers)
        if (installer) installer(*lua);
    if (s.pb) lua->AddPreload("pb", s.pb);
    if (s.pbSlice) lua->AddPreload("pb.slice", s.pbSlice);
    if (s.pbBuffer) lua->AddPreload("pb.buffer", s.pbBuffer);
    InstallLoader(lua->L());
    // The level view's chunks (extra moves of a reward) run on this machine.
    Core::GameViewLogic::host.doString = [](const std::string& chunk) {
        // Looked up at call time, so the hook holds no pointer to the machine it was set up with.
        LuaManager* m = Instance();
        if (!m->lua) return;
        try {
            m->doString(chunk);
        } catch (const Lua::LuaException&) {
            // logged, and seen by the scripts' error handler, already
        }
    };
}

void LuaManager::RunChunk(const std::string& chunk) { lua->DoString(chunk, "chunk"); }

void LuaManager::BootingUpInit() {
    // Must be set before the chunk below runs, since its require already picks a loader by this
    // flag.
    _luaEnvBootingUpStage = true;
    SetRoots();
    CreateMachine();
    SetUpMachine();
    RunChunk("require('BootingUp.Lua.BootingUpPipeline')");
}

// Ends the booting stage without replacing the machine: the Env from BootingUpInit is kept, and
// later requires go to the main loader because the flag is down.
Task<void> LuaManager::GameInit(const std::string& firstFileName) {
    (void)firstFileName;
    _luaScriptsFullPath = "Assets/AppModules/";
    _flatbufferExcelCfgLuaScriptsFullPath = "Assets/ConfigAssetsData/Scripts/";
    _luaCodeFolder = "Assets/Code/";
    // The flag is down when no booting has run or an earlier GameInit ended it; either way a new
    // machine is built and booted first.
    if (!_luaEnvBootingUpStage) BootingUpInit();
    _luaEnvBootingUpStage = false;
    MainInited = true;
    co_return;
}

// The blocking counterpart of InitAsync, with a fixed main script. It leaves _luaEnvBootingUpStage
// alone, so that script's requires use whichever loader the flag selects.
void LuaManager::Init() {
    LogFunc([] { return std::string("SStage InitLua -- 3  "); });
    SetRoots();
    CreateMachine();
    SetUpMachine();
    RunChunk("require('Common.Lua.Main')");
    LogFunc([] { return std::string("SStage InitLua -- 6  "); });
}

// mainLua is taken by value so that the coroutine has its own copy after the wait.
Task<void> LuaManager::InitAsync(bool enableMultithread, std::string mainLua) {
    LogFunc([] { return std::string("SStage InitLua -- 3  "); });
    SetRoots();
    if (enableMultithread) {
        // The old machine goes before the new one is made, so lua is null while the task runs and
        // doString throws in that time.
        DropMachine();
        auto madeTask = CoScheduler::RunTask([] { return new Lua::Env(); });
        Lua::Env* made = co_await madeTask;
        lua.reset(made);
        // The Env was constructed inside the task, so this thread takes it over before anything is
        // installed. LogFunc and GetLuaCallerName compare the owner with the running thread.
        lua->AdoptThisThread();
    } else {
        CreateMachine();
    }
    SetUpMachine();
    // Without a main script there is nothing to wait for, so WaitMainLuaFinish is released at
    // once.
    if (mainLua.empty())
        MainInited = true;
    else
        RunChunk(mainLua);
    LogFunc([] { return std::string("SStage InitLua -- 6  "); });
}

Task<void> LuaManager::WaitMainLuaFinish() {
    while (!MainInited) co_await CoScheduler::YieldTask();
}

Lua::LuaTable LuaManager::global() {
    if (!lua) throw Lua::LuaException("no Lua machine");
    return lua->Global();
}

// An empty table stands for a missing machine as well as a missing global, so callers test IsValid
// where global() would throw.
Lua::LuaTable LuaManager::GetLuaTable(const std::string& name) {
    if (!lua) return {};
    auto t = global().TryGet<Lua::LuaTable>(name);
    if (!t) return {};
    t->SetLabel(name);
    return *t;
}

Lua::LuaTable LuaManager::newTable() {
    if (!lua) throw Lua::LuaException("no Lua machine");
    return lua->NewTable();
}

std::vector<Lua::LuaValue> LuaManager::doString(const std::string& str) {
    if (!lua) throw Lua::LuaException("no Lua machine");
    return lua->DoString(str, "chunk");
}

void LuaManager::gc() {
    if (lua) lua->Tick();
}

void LuaManager::FullGc() {
    if (lua) lua->FullGc();
}

// Takes a function instead of a string so that the text is built only when both this class's
// switch and ZBDebug's are on.
void LuaManager::LogFunc(const std::function<std::string()>& func) {
    if (!EnableLog || !func || !ZBDebug::EnableLog.load()) return;
    std::string message = func();
    std::string stack;
    LuaManager* self = Instance();
    // A Lua state must not be used by two threads at once, so other threads log with an empty
    // stack.
    if (self->lua && self->lua->Core()->owner == std::this_thread::get_id()) stack = Lua::Traceback(self->lua->L(), "");
    ZBDebug::Log("cl-log-Lua " + message + " stack: " + stack);
}

std::string LuaManager::GetLuaCallerName() {
    if (!lua || lua->Core()->owner != std::this_thread::get_id()) return {};
    // Level 1 is this chunk itself, so the walk starts at 2 and stops at 20 or at the first
    // missing frame. A function f stopped in row 12 of a chunk named @a.lua gives "@a.lua:12: in
    // f". rawget keeps a metatable on _G from reacting to globals that are not there.
    static const char* const kChunk = R"(
        local out = {}
        for level = 2, 20 do
            local info = debug.getinfo(level, "Sln")
            if not info then break end
            out[#out + 1] = string.format("%s:%d: in %s", info.source, info.currentline, info.name or "")
        end
        local traces = rawget(_G, "DEBUG_TRACE")
        local running = rawget(_G, "RUNNING_CO")
        local entry = type(traces) == "table" and running ~= nil and traces[running] or nil
        if type(entry) == "table" and type(entry.context) == "table" then
            for _, line in ipairs(entry.context) do out[#out + 1] = tostring(line) end
        end
        return table.concat(out, "\n")
    )";
    try {
        std::vector<Lua::LuaValue> r = lua->DoString(kChunk, "chunk");
        if (!r.empty() && r[0].type() == Lua::LuaType::String) return r[0].AsString();
    } catch (const Lua::LuaException&) {
        // logged where it failed
    }
    return {};
}

void LuaManager::addRefreshNum() {
    if (onAddRefreshNum) onAddRefreshNum();
}

void LuaManager::triggerBoardShakenExec(int32_t shakeID) { ShakeExec(shakeID, "triggerBoardShaken"); }
void LuaManager::preparePhoneShakenExec(int32_t shakeID) { ShakeExec(shakeID, "preparePhoneShaken"); }

// Ends in scene:functionName(shakeID) when each link is there: SceneManager, an IsGameScene that
// answers true, a current scene and the function on it. A missing link ends the call quietly.
void LuaManager::ShakeExec(int32_t shakeID, const char* functionName) {
    auto& s = Seams();
    // An available test game takes the shake over: the prepare call is passed on, the trigger call
    // is dropped, and Lua is not asked.
    if (s.testGameAvailable && s.testGameAvailable()) {
        if (std::string(functionName) == "preparePhoneShaken" && s.testGamePrepare) s.testGamePrepare(shakeID);
        return;
    }
    if (!lua) return;
    try {
        Lua::LuaTable sceneManager = GetLuaTable("SceneManager");
        if (!sceneManager.IsValid()) return;
        auto isGameScene = sceneManager.TryGet<Lua::LuaFunction>("IsGameScene");
        if (!isGameScene || !isGameScene->IsValid()) return;
        // The table goes in as the first argument, as a colon call in Lua would pass self.
        if (!Lua::DelegateTraits<IsGameScene>::From(*isGameScene)(sceneManager)) return;
        auto getCurScene = sceneManager.TryGet<Lua::LuaFunction>("GetCurScene");
        if (!getCurScene || !getCurScene->IsValid()) return;
        Lua::LuaTable scene = Lua::DelegateTraits<GetCurScene>::From(*getCurScene)(sceneManager);
        if (!scene.IsValid()) return;
        auto trigger = scene.TryGet<Lua::LuaFunction>(functionName);
        if (!trigger || !trigger->IsValid()) return;
        Lua::DelegateTraits<TriggerShaken>::From(*trigger)(scene, shakeID);
    } catch (const Lua::LuaException&) {
        // logged, and seen by the scripts' error handler, already
    }
}

// The handler belongs to the current Env, so it has to be registered again after a rebuild;
// without a machine the call is ignored.
void LuaManager::RegisterLuaError(const Lua::LuaFunction& _delegate) {
    if (lua) lua->SetErrorHandler(_delegate);
}

void LuaManager::Crash(ForcedCrashCategory category) {
    ZBDebug::LogError("forced crash " + std::to_string(static_cast<int>(category)));
    switch (category) {
        case ForcedCrashCategory::AccessViolation:
            std::raise(SIGSEGV);
            break;
        case ForcedCrashCategory::PureVirtualFunction:
            std::terminate();
        default:
            break;
    }
    // Reached by categories without a case of their own, and also when a SIGSEGV handler returns,
    // so the process ends either way.
    std::abort();
}

// --- script loader ---

bool LuaManager::IsSafeModuleName(const std::string& name) {
    // CustomLoader turns dots into slashes, so a leading '.' would become a leading '/' and "a..b"
    // would become "a//b". Single slashes inside a name are let through.
    if (name.empty() || name.front() == '/' || name.front() == '.') return false;
    if (name.find("..") != std::string::npos) return false;
    for (char c : name)
        if (c == '\\' || c == ':' || c == '\0') return false;
    return true;
}

// fileName is also an output: once the bundle path is taken, it comes back with dots for slashes,
// whether or not the bundle has the asset.
std::optional<LuaManager::Bytes> LuaManager::LoadLuaScriptFileBootingMode(std::string& fileName) {
    LogFunc([&] {
        return std::string("LoadLuaScriptFileBootingMode simulation: ") + (Assets().IsSimulationMode() ? "True" : "False") +
               ", fileName: " + fileName;
    });
    if (auto bytes = Assets().LoadLuaScriptFile(fileName)) return bytes;
    // A name that holds both words counts as GMSystem and goes to the gm bundle.
    bool gm = fileName.find("GMSystem") != std::string::npos;
    bool qa = !gm && fileName.find("QA") != std::string::npos;
    if (!gm && !qa) return std::nullopt;
    Replace(fileName, '/', '.');
    // Only the last part names the asset: "Tools/QA/Menu" becomes "Tools.QA.Menu" and then
    // "Menu.lua". With no dot, npos + 1 wraps to 0 and the whole name is kept.
    std::string asset = fileName.substr(fileName.rfind('.') + 1) + ".lua";
    return BundleResManager::Instance()->LoadBytesFromResBundle(asset, gm ? "gm" : "qa");
}

std::optional<LuaManager::Bytes> LuaManager::LoadLuaScriptFile(std::string& fileName) {
    if (fileName == "emmy_core") return std::nullopt;
    return CustomLoader(fileName);
}

// The booting root comes first, then the code, config and module roots; the first hit wins.
// "Common.Lua.Main" is tried as Assets/BootingUp/Common/Lua/Main.lua.txt, then as
// Assets/Code/Common/Lua/Main.lua.bytes, and so on.
std::optional<LuaManager::Bytes> LuaManager::CustomLoader(std::string& filepath) {
    std::string pathForm = filepath;
    Replace(pathForm, '.', '/');
    std::string candidate = _luaBootingUpPath + pathForm + ".lua.txt";
    // The module name goes along because the booting root is read by name; the roots below pass
    // none and are read by path.
    auto bytes = SafeReadAllBytes(candidate, filepath);
    if (!bytes) {
        for (const std::string* root : {&_luaCodeFolder, &_flatbufferExcelCfgLuaScriptsFullPath, &_luaScriptsFullPath}) {
            candidate = *root + pathForm + ".lua.bytes";
            bytes = SafeReadAllBytes(candidate, std::nullopt);
            if (bytes) break;
        }
    }
    // After a hit this is the candidate that gave the bytes; after a miss it is the last one
    // tried, so the caller's name changes in both cases.
    filepath = candidate;
    return bytes;
}

std::optional<LuaManager::Bytes> LuaManager::SafeReadAllBytes(const std::string& inFile,
                                                              const std::optional<std::string>& basefilename) {
    if (inFile.empty()) return std::nullopt;
    LogFunc([&] {
        return "SafeReadAllBytes inFile: " + inFile + ", basefilename: " + basefilename.value_or("null") +
               ", luaBootingUpPath: " + _luaBootingUpPath;
    });
    try {
        // rfind from position 0 is a prefix test. The booting loader gets a copy of the name, so
        // its rewriting does not reach the caller.
        if (basefilename && inFile.rfind(_luaBootingUpPath, 0) == 0) {
            std::string base = *basefilename;
            return LoadLuaScriptFileBootingMode(base);
        }
        if (Assets().IsAssetAvailable(inFile)) return Assets().LoadTextAssetsSync(inFile);
        return std::nullopt;
    } catch (const std::exception& e) {
        // A failed read is logged and then counts as a miss, so CustomLoader goes on to the next
        // root.
        std::string stack = Instance()->lua ? Lua::Traceback(Instance()->lua->L(), "") : "";
        ZBDebug::LogErrorFormat("SafeReadAllBytes failed! path = {0} with err = {1}, stack: {2}",
                                {inFile, std::string(e.what()), stack});
        return std::nullopt;
    }
}

// --- seams ---

void LuaManager::SetAssets(std::shared_ptr<ILuaScriptAssets> assets) { Seams().assets = std::move(assets); }

// The default is made on first use, and again after SetAssets was given null. Don't keep the
// reference across a SetAssets call, which may free the object.
ILuaScriptAssets& LuaManager::Assets() {
    auto& s = Seams();
    if (!s.assets) s.assets = std::make_shared<ScriptBundleAssets>();
    return *s.assets;
}

void LuaManager::SetTestGame(std::function<bool()> isAvailable, std::function<void(int32_t)> preparePhoneShaken) {
    Seams().testGameAvailable = std::move(isAvailable);
    Seams().testGamePrepare = std::move(preparePhoneShaken);
}

// Takes effect at the next SetUpMachine; a machine already built is not touched. The returned
// handle is the one just stored, 1 for the first installer.
int LuaManager::AddBindingInstaller(BindingInstaller installer) {
    auto& s = Seams();
    s.installers.emplace_back(s.nextInstaller, std::move(installer));
    return s.nextInstaller++;
}

// An unknown handle is ignored, and what the installer already put into a machine stays there.
void LuaManager::RemoveBindingInstaller(int handle) {
    auto& v = Seams().installers;
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it->first == handle) {
            v.erase(it);
            return;
        }
}

// Read at the next build; a null leaves that module out of the preload table.
void LuaManager::SetProtobufModules(lua_CFunction pb, lua_CFunction slice, lua_CFunction buffer) {
    Seams().pb = pb;
    Seams().pbSlice = slice;
    Seams().pbBuffer = buffer;
}

void LuaManager::ResetForTests() {
    LuaManager* m = Instance();
    // The slots first: they hold objects of the machine dropped next.
    UninstallServicesBindings();
    // Cleared before DropMachine so that the machine is destroyed at once and no clean-up task is
    // posted past the end of the test.
    m->keepReplacedMachine_ = false;
    m->DropMachine();
    m->replacedMachines_.clear();
    m->MainInited = false;
    EnableLog = false;
    _luaEnvBootingUpStage = false;
    _luaBootingUpPath.clear();
    _luaCodeFolder.clear();
    _flatbufferExcelCfgLuaScriptsFullPath.clear();
    _luaScriptsFullPath.clear();
    // The handle count starts over too, so handles from before the reset mean nothing afterwards.
    Seams() = HostSeams{};
}
