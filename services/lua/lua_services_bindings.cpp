/*
 * Registers the host's services with a Lua environment, so that scripts can drive the Lua manager,
 * files, resource bundles and the other subsystems through named classes. InstallServicesBindings
 * runs the binders of this file and those of the other services on one environment. Functions that
 * return a task are wrapped with LuaTask::Of before a script sees them. Set-up calls that may
 * replace the running machine pass through SetUpFromScript, which holds a keep flag on the manager
 * while they run.
 */
#include "services/lua/lua_services_bindings.h"

#include <optional>
#include <stdexcept>
#include <string>

#include "services/analytics/analytics_bindings.h"
#include "services/audio/audio_bindings.h"
#include "services/device/device_bindings.h"
#include "services/files/account_bindings.h"
#include "services/files/file_manager.h"
#include "services/lua/archive_bindings.h"
#include "services/lua/binding/lua_binding.h"
#include "services/lua/bundle_res_manager.h"
#include "services/lua/dda_call.h"
#include "services/lua/guide_lua_bindings.h"
#include "services/lua/view_com_lua_bindings.h"
#include "services/lua/diagnostics_bindings.h"
#include "services/lua/game_scene_bindings.h"
#include "services/lua/level_record_bindings.h"
#include "services/lua/lua_manager.h"
#include "services/lua/lua_task.h"
#include "services/lua/runtime_bindings.h"
#include "services/lua/table_manager_bindings.h"
#include "services/tracking/tracking_bindings.h"

namespace {

using Opt = std::optional<std::vector<uint8_t>>;

// Runs a set-up called from a script; when the script runs on the host's own
// machine, that machine outlives the call it returns into.
template <class Op>
auto SetUpFromScript(const Lua::Env* caller, LuaManager* m, Op op) {
    // Clears the flag on scope exit, so it is also reset when op throws. Otherwise one failed
    // set-up would leave the manager holding on to replaced machines during later, unrelated
    // set-ups.
    struct Keep {
        LuaManager* m;
        ~Keep() { m->KeepReplacedMachineUntilNextFrame(false); }
    } keep{m};
    // The comparison has to come before op, since op may install another environment and the
    // manager's pointer would then no longer equal the caller. For example, a script on machine A
    // calls Init: both pointers are A, the flag becomes true, and A's call frames still exist when
    // Init returns into them. A script on an environment that is not the manager's gives false.
    m->KeepReplacedMachineUntilNextFrame(m->getLuaEnvButYouShouldNotDoThat() == caller);
    // The result is built before keep is destroyed, so the flag covers the whole of op. When op
    // returns a task, the flag covers only the part that ran before the task was handed back, not
    // the task's completion.
    return op();
}

void BindLuaManager(Lua::Env& env) {
    // The set-up lambdas below copy this pointer and use it only as an identity to compare with
    // the manager's current environment. It ties the registered methods to this one environment,
    // so another environment needs its own BindLuaManager call.
    const Lua::Env* caller = &env;
    // Chunks run through DoString from a script all carry the fixed name "chunk", so error
    // positions in them cannot be told apart by name.
    Lua::Class<Lua::Env>(env, "LuaEnv")
        .Method("DoString", [](Lua::Env* e, const std::string& chunk) { return e->DoString(chunk, "chunk"); })
        .Method("FullGc", [](Lua::Env* e) { e->FullGc(); })
        .Property("Global", [](Lua::Env* e) { return e->Global(); });
    // Properties given a single accessor are read-only for scripts; EnableLog and MainInited also
    // get a setter. The flags are read with load(), which hands the script a plain value instead
    // of the flag object itself. The path properties are evaluated at each read, so a script sees
    // the manager's current value and not the one from registration time.
    Lua::Class<LuaManager>(env, "LuaManager")
        .StaticProperty("Instance", [] { return LuaManager::Instance(); })
        .StaticProperty("EnableLog", [] { return LuaManager::EnableLog.load(); },
                        [](bool on) { LuaManager::EnableLog = on; })
        .StaticProperty("_luaEnvBootingUpStage", [] { return LuaManager::_luaEnvBootingUpStage.load(); })
        .StaticProperty("_luaBootingUpPath", [] { return LuaManager::_luaBootingUpPath; })
        .StaticProperty("_luaCodeFolder", [] { return LuaManager::_luaCodeFolder; })
        .StaticProperty("_flatbufferExcelCfgLuaScriptsFullPath",
                        [] { return LuaManager::_flatbufferExcelCfgLuaScriptsFullPath; })
        .StaticProperty("_luaScriptsFullPath", [] { return LuaManager::_luaScriptsFullPath; })
        .StaticProperty("luaBootingUpFolder", [] { return std::string(LuaManager::luaBootingUpFolder); })
        .StaticProperty("luaCodeFolder", [] { return std::string(LuaManager::luaCodeFolder); })
        .StaticProperty("flatbufferExcelCfgLuaScriptsFolder",
                        [] { return std::string(LuaManager::flatbufferExcelCfgLuaScriptsFolder); })
        .StaticProperty("luaScriptsFolder", [] { return std::string(LuaManager::luaScriptsFolder); })
        .Static("LogFunc", [](std::function<std::string()> func) { LuaManager::LogFunc(func); })
        .Static("SafeReadAllBytes", [](const std::string& inFile, std::optional<std::string> basefilename) {
            return LuaManager::SafeReadAllBytes(inFile, basefilename);
        })
        .Property("MainInited", [](LuaManager* m) { return m->MainInited.load(); },
                  [](LuaManager* m, bool on) { m->MainInited = on; })
        .Field("onAddRefreshNum", &LuaManager::onAddRefreshNum)
        .Field("onSwapItem", &LuaManager::onSwapItem)
        .Field("getGameServerAddress", &LuaManager::getGameServerAddress)
        .Field("getUserLevel", &LuaManager::getUserLevel)
        .Field("getUserBonusLevel", &LuaManager::getUserBonusLevel)
        .Field("luaImportScripts", &LuaManager::luaImportScripts)
        .Method("global", &LuaManager::global)
        .Method("GetLuaTable", &LuaManager::GetLuaTable)
        .Method("newTable", &LuaManager::newTable)
        .Method("doString", &LuaManager::doString)
        .Method("gc", &LuaManager::gc)
        .Method("FullGc", &LuaManager::FullGc)
        .Method("addRefreshNum", &LuaManager::addRefreshNum)
        .Method("triggerBoardShaken", &LuaManager::triggerBoardShaken)
        .Method("preparePhoneShaken", &LuaManager::preparePhoneShaken)
        .Method("triggerBoardShakenExec", &LuaManager::triggerBoardShakenExec)
        .Method("preparePhoneShakenExec", &LuaManager::preparePhoneShakenExec)
        .Method("RegisterLuaError", &LuaManager::RegisterLuaError)
        .Method("AddLuaCsMemoryProfilerTag", &LuaManager::AddLuaCsMemoryProfilerTag)
        .Method("getLuaEnvButYouShouldNotDoThat", &LuaManager::getLuaEnvButYouShouldNotDoThat)
        // The global as a function; nil when it is missing or not a function.
        .Method("getLuaFunction",
                [](LuaManager* m, const std::string& funcName) {
                    // global() is called only when an environment exists, so before set-up the
                    // result just stays empty. A handle that was found but is not valid is reset
                    // too, which leaves the script a single nil test for all these cases.
                    std::optional<Lua::LuaFunction> f;
                    if (m->getLuaEnvButYouShouldNotDoThat()) f = m->global().TryGet<Lua::LuaFunction>(funcName);
                    if (f && !f->IsValid()) f.reset();
                    return f;
                })
        .Method("WaitMainLuaFinish", [](LuaManager* m) { return LuaTask::Of(m->WaitMainLuaFinish()); })
        .Method("BootingUpInit", [caller](LuaManager* m) { SetUpFromScript(caller, m, [m] { m->BootingUpInit(); }); })
        .Method("Init", [caller](LuaManager* m) { SetUpFromScript(caller, m, [m] { m->Init(); }); })
        .Method("GameInit",
                [caller](LuaManager* m, std::optional<std::string> firstFileName) {
                    // Capturing firstFileName by reference works because SetUpFromScript runs op
                    // before it returns; a lambda kept for later would refer to a dead parameter.
                    // A name left out by the script reaches GameInit as an empty string.
                    return SetUpFromScript(caller, m, [m, &firstFileName] {
                        return LuaTask::Of(m->GameInit(firstFileName.value_or("")));
                    });
                })
        .Method("InitAsync",
                [caller](LuaManager* m, bool enableMultithread, std::optional<std::string> mainLua) {
                    // As in GameInit, mainLua may be captured by reference only because op runs at
                    // once. The returned task can outlive this call, so InitAsync is given its own
                    // string from value_or and not the optional.
                    return SetUpFromScript(caller, m, [m, enableMultithread, &mainLua] {
                        return LuaTask::Of(m->InitAsync(enableMultithread, mainLua.value_or("")));
                    });
                })
        .Method("Crash", [](LuaManager* m, int category) { m->Crash(static_cast<ForcedCrashCategory>(category)); });
}

// Synchronous functions are mostly bound by address. Lambdas stand where an overload has to be
// picked, as with WriteText, or where a task has to be wrapped for the script, as with the Async
// functions.
void BindFiles(Lua::Env& env) {
    using F = FileManager;
    // Scripts get the encoding as an integer, which is the type that the second WriteText callable
    // takes and checks.
    Lua::Class<TextEncoding>(env, "TextEncoding").StaticProperty("UTF8", [] { return static_cast<int32_t>(TextEncoding::UTF8); });
    // dataDir and logDir are overloaded by argument: without one they return the folder, with one
    // they set it. The lambdas pick the right form for the getter and the setter.
    Lua::Class<FileManager>(env, "FileManager")
        .StaticProperty("dataDir", [] { return F::dataDir(); }, [](std::string d) { F::dataDir(std::move(d)); })
        .StaticProperty("logDir", [] { return F::logDir(); }, [](std::string d) { F::logDir(std::move(d)); })
        .StaticProperty("OriginalStreamingAssetsPath", [] { return F::OriginalStreamingAssetsPath(); })
        .Static("TransformName", &F::TransformName)
        .Static("TransformBakName", &F::TransformBakName)
        .Static("TransformOldName", &F::TransformOldName)
        .Static("Combine", &F::Combine)
        .Static("IsFileExist", &F::IsFileExist)
        .Static("CreateFile", &F::CreateFile)
        .Static("MoveFile", &F::MoveFile)
        .Static("DeleteFile", &F::DeleteFile)
        .Static("CreateDirectory", &F::CreateDirectory)
        .Static("DeleteDirectory", &F::DeleteDirectory)
        .Static("DeleteAllFileInDirectory", &F::DeleteAllFileInDirectory)
        .Static("GetFilesInDir", &F::GetFilesInDir)
        // The last argument is either the encrypt flag or an encoding (CS.TextEncoding.UTF8).
        .Static("WriteText", [](const std::string& p, const std::string& c, bool e) { return F::WriteText(p, c, e); },
                [](const std::string& p, const std::string& c, int32_t encode) {
                    // A script can pass an arbitrary number here, so it is compared before it is
                    // treated as an encoding; an unknown one raises an error and nothing is
                    // written.
                    if (encode != static_cast<int32_t>(TextEncoding::UTF8))
                        throw std::invalid_argument("WriteText: unknown text encoding " + std::to_string(encode));
                    // Passing the enum constant selects the encoding overload. The raw integer
                    // would not convert to the enum and could end up as the bool encrypt flag
                    // instead.
                    return F::WriteText(p, c, TextEncoding::UTF8);
                })
        .Static("WriteBytes",
                [](const std::string& p, const std::vector<uint8_t>& b, bool e) { return F::WriteBytes(p, b, e); })
        .Static("ReadText", &F::ReadText)
        .Static("ReadBytes", &F::ReadBytes)
        .Static("IsFileExistOfShortPath", &F::IsFileExistOfShortPath)
        .Static("TryWriteBytes", &F::TryWriteBytes)
        .Static("TryReadBytes", &F::TryReadBytes)
        .Static("WriteBytesAsync", [](const std::string& p, const std::vector<uint8_t>& b) { return LuaTask::Of(F::WriteBytesAsync(p, b)); })
        .Static("WriteTextAsync", [](const std::string& p, const std::string& c, bool e) { return LuaTask::Of(F::WriteTextAsync(p, c, e)); })
        .Static("ReadBytesAsync", [](const std::string& p, bool d) { return LuaTask::Of(F::ReadBytesAsync(p, d)); })
        .Static("ReadTextAsync", [](const std::string& p, bool d) { return LuaTask::Of(F::ReadTextAsync(p, d)); })
        .Static("EncryptString", &F::EncryptString)
        .Static("EncryptBuffer", &F::EncryptBuffer)
        .Static("DecryptToString", &F::DecryptToString)
        .Static("DecryptBuffer", &F::DecryptBuffer)
        .Static("EncryptToBytes", &F::EncryptToBytes)
        .Static("DecryptToBytes", &F::DecryptToBytes);
    // These are the same helpers that the script bundles rely on: ScriptBundleAssets deciphers its
    // entries with FileUtil::DecryptToBytes. A change to them therefore affects module loading as
    // well as what scripts do with their own data.
    Lua::Class<FileUtil>(env, "FileUtil")
        .Static("EncryptString", [](const std::string& c) { return FileUtil::EncryptString(c); })
        .Static("DecryptToString", &FileUtil::DecryptToString)
        .Static("DecryptToBytes", &FileUtil::DecryptToBytes)
        .Static("EncryptToBytes", &FileUtil::EncryptToBytes)
        .Static("ReNameFile", &FileUtil::ReNameFile);
}

// passBundle has no setter, so scripts can read the state but not change it. PreloadResBundle
// hands back a wrapped task, while the two load methods return their result directly.
void BindBundles(Lua::Env& env) {
    Lua::Class<BundleResManager>(env, "BundleResManager")
        .StaticProperty("Instance", [] { return BundleResManager::Instance(); })
        .StaticProperty("resBundleFolderPath", [] { return BundleResManager::resBundleFolderPath(); })
        .Property("passBundle", [](BundleResManager* m) { return m->passBundle; })
        .Method("PreloadResBundle", [](BundleResManager* m) { return LuaTask::Of(m->PreloadResBundle()); })
        .Method("LoadBytesFromResBundle", &BundleResManager::LoadBytesFromResBundle)
        .Method("LoadFromResBundle", &BundleResManager::LoadFromResBundle)
        .Method("CheckBundlePass", &BundleResManager::CheckBundlePass)
        .Method("CheckBundleMark", &BundleResManager::CheckBundleMark);
}

}  // namespace

// Has to run for each new Lua environment, since the classes are registered with the environment
// passed in and a replacement machine starts without them.
void InstallServicesBindings(Lua::Env& env) {
    InstallRuntimeBindings(env);
    BindLuaManager(env);
    BindFiles(env);
    BindBundles(env);
    InstallGameSceneBindings(env);
    InstallLevelRecordBindings(env);
    Services::InstallDDACallBindings(env);
    Services::InstallGuideLuaBindings(env);
    Services::InstallViewComLuaBindings(env);
    InstallDiagnosticsBindings(env);
    InstallTableManagerBindings(env);
    InstallAnalyticsBindings(env);
    InstallDeviceBindings(env);
    InstallAudioBindings(env);
    InstallArchiveBindings(env);
    InstallAccountBindings(env);
    Tracking::InstallTrackingBindings(env);
}

// Takes no environment, unlike the install function, and calls only the two uninstallers for the
// runtime and guide bindings. A binder that gains state outside its environment needs its own
// clean-up call added here.
void UninstallServicesBindings() {
    UninstallRuntimeBindings();
    Services::UninstallGuideLuaBindings();
}
