/*
 * Carries calls both ways between the native home code and a script table. Init stores that table
 * in _data; outgoing calls look up its sub-tables afresh each time and throw std::runtime_error
 * with the dotted path when a table is missing or a call fails. Incoming calls arrive through the
 * bindings and go on to _worldData for batches or to _remoteBlockManager for upload results, and
 * either pointer may be null. InstallBindings has to run before scripts that use the bound
 * classes, and Init after the script that publishes the table.
 */
#include "home/scene/new_home_system_data_manager.h"

#include <cstdint>
#include <stdexcept>

#include "home/remote/remote_block_manager.h"
#include "home/world/dynamic_world_data.h"
#include "runtime/logging/zb_debug.h"
#include "services/lua/binding/lua_binding.h"

namespace home {

namespace {
// Serves both as the name of the global to look up and as the first part of the paths in error
// messages.
constexpr const char* kGlobal = "NewHomeSystemDataManager";

using Records = std::vector<std::shared_ptr<HomeSaveDataStruct>>;
// Gives each record its own shared_ptr, the same holder that New hands to scripts, so a script may
// keep a record after the caller's vector is gone. No records give an empty vector, and the script
// is still called.
Records ToLua(const std::vector<HomeSaveDataStruct>& records) {
    Records out;
    out.reserve(records.size());
    for (const auto& r : records) out.push_back(std::make_shared<HomeSaveDataStruct>(r));
    return out;
}

// Calls table:name(args...), naming the function when it is missing or fails.
template <class R = void, class... A>
R Call(const Lua::LuaTable& table, std::string_view path, std::string_view name, A&&... args) {
    // _data stays invalid after a failed Init, so a call made then ends here with
    // "NewHomeSystemDataManager missing".
    if (!table.IsValid()) throw std::runtime_error(std::string(path) + " missing");
    try {
        return table.CallMethod<R>(name, std::forward<A>(args)...);
    } catch (const Lua::LuaException& e) {
        throw std::runtime_error(std::string(path) + "." + std::string(name) + ": " + e.what());
    }
}
}  // namespace

NewHomeSystemDataManager& NewHomeSystemDataManager::Instance() {
    // Built on the first call and kept until the program exits, so its table and pointers outlive
    // a single Lua environment. Init has to run again for each new environment.
    static NewHomeSystemDataManager instance;
    return instance;
}

void NewHomeSystemDataManager::InstallBindings(Lua::Env& env) {
    Lua::Class<HomeSaveDataStruct>(env, "HomeSaveDataStruct")
        .Static("New", [] { return std::make_shared<HomeSaveDataStruct>(); })
        .Field("tp", &HomeSaveDataStruct::tp)
        .Field("id", &HomeSaveDataStruct::id)
        .Field("data", &HomeSaveDataStruct::data)
        .Field("del", &HomeSaveDataStruct::del)
        .Field("version", &HomeSaveDataStruct::version)
        .Field("add", &HomeSaveDataStruct::add);
    using M = NewHomeSystemDataManager;
    Lua::Class<M>(env, "NewHomeSystemDataManager")
        .StaticProperty("Instance", [] { return &M::Instance(); })
        .Method("SetBlockSyncFinishState", [](M* m, int64_t id, int64_t version, bool success) {
            // Script integers are signed 64-bit. The cast restores the block id bit for bit, the
            // reverse of the cast in GetVersionByTpId.
            m->SetBlockSyncFinishState(static_cast<uint64_t>(id), static_cast<uint32_t>(version), success);
        })
        .Method("BeginModifyDataBatch",
                [](M* m, int64_t batchId) {
                    // The range is checked before narrowing: 4294967296 would otherwise wrap to 0,
                    // the id that stands for no batch. Zero, negative and too large ids return
                    // false without reaching the manager.
                    return batchId > 0 && batchId <= UINT32_MAX && m->BeginModifyDataBatch(static_cast<uint32_t>(batchId));
                })
        .Method("EndModifyDataBatch", [](M* m) { m->EndModifyDataBatch(); });
}

// Replaces the stored table even when the global is absent, so a failed Init also drops the table
// of an earlier environment.
bool NewHomeSystemDataManager::Init(const Lua::Env& env) {
    _data = env.Global().Get<Lua::LuaTable>(kGlobal);
    if (!_data.IsValid()) ZBDebug::LogError("NewHomeSystemDataManager.Init: the scripts published no global NewHomeSystemDataManager");
    return _data.IsValid();
}

// An absent entry and an invalid table are reported alike. For example, "commonConfigManager"
// under "NewHomeSystemDataManager.configManagerEntry" gives
// "NewHomeSystemDataManager.configManagerEntry.commonConfigManager missing".
Lua::LuaTable NewHomeSystemDataManager::Table(const Lua::LuaTable& from, std::string_view path, std::string_view name) const {
    if (!from.IsValid()) throw std::runtime_error(std::string(path) + " missing");
    auto t = from.TryGet<Lua::LuaTable>(std::string(name));
    if (!t || !t->IsValid()) throw std::runtime_error(std::string(path) + "." + std::string(name) + " missing");
    return *t;
}

uint32_t NewHomeSystemDataManager::GetVersionByTpId(bool friendAccess, int32_t tp, uint64_t persistentBlockId) {
    // Both owners hold a table of the same name, so friendAccess changes just the starting point,
    // and path follows it to keep the error text accurate.
    const Lua::LuaTable owner = friendAccess ? Table(_data, kGlobal, "otherUserDataManager") : _data;
    const std::string path = friendAccess ? "NewHomeSystemDataManager.otherUserDataManager" : kGlobal;
    const auto versions = Table(owner, path, "worldBlockVersionDataManager");
    return static_cast<uint32_t>(Call<int64_t>(versions, path + ".worldBlockVersionDataManager", "GetVersionByTpId", tp,
                                               static_cast<int64_t>(persistentBlockId)));
}

std::string NewHomeSystemDataManager::GetCommonVersion() {
    const auto entry = Table(_data, kGlobal, "configManagerEntry");
    const auto common = Table(entry, "NewHomeSystemDataManager.configManagerEntry", "commonConfigManager");
    return Call<std::string>(common, "NewHomeSystemDataManager.configManagerEntry.commonConfigManager", "GetVersion");
}

int64_t NewHomeSystemDataManager::GetCurFriendUserId() {
    const auto other = Table(_data, kGlobal, "otherUserDataManager");
    return Call<int64_t>(other, "NewHomeSystemDataManager.otherUserDataManager", "GetCurFriendUserId");
}

void NewHomeSystemDataManager::AddModifySceneDataToMsgQueue(const std::vector<HomeSaveDataStruct>& records) {
    // The begin and end pair is sent even for an empty list and closes before the records are
    // handed over. If any of these calls throws, the later ones are not made.
    OperationBegin(NewHomeSystemActionType::SceneOperation, true);
    OperationEnd(NewHomeSystemActionType::SceneOperation);
    ModifySceneDataCallback(0, true, records);
}

void NewHomeSystemDataManager::AddTraceMsg(const std::string& text) { Call(_data, kGlobal, "AddTraceMsg", text); }

void NewHomeSystemDataManager::ModifySceneDataCallback(uint64_t batchId, bool success,
                                                       const std::vector<HomeSaveDataStruct>& records) {
    Call(_data, kGlobal, "ModifySceneDataCallback", static_cast<int64_t>(batchId), success, ToLua(records));
}

uint32_t NewHomeSystemDataManager::OperationBegin(NewHomeSystemActionType action, bool modifySceneData) {
    return static_cast<uint32_t>(
        Call<int64_t>(_data, kGlobal, "OperationBegin", static_cast<int64_t>(action), modifySceneData));
}

void NewHomeSystemDataManager::OperationEnd(NewHomeSystemActionType action) {
    Call(_data, kGlobal, "OperationEnd", static_cast<int64_t>(action));
}

bool NewHomeSystemDataManager::BeginModifyDataBatch(uint32_t batchId) {
    if (_worldData == nullptr) {
        ZBDebug::LogError("BeginModifyDataBatch " + std::to_string(batchId) + ": no server-backed world");
        return false;
    }
    // The manager's nonzero result becomes true for the script. The callback captures this, which
    // stays valid for the static object from Instance, and hands the finished batch's records to
    // the script under the batch's id.
    return _worldData->BeginModifyDataBatch(
               batchId, [this](uint64_t id, bool success, const std::vector<HomeSaveDataStruct>& records) {
                   ModifySceneDataCallback(id, success, records);
               }) != 0;
}

void NewHomeSystemDataManager::EndModifyDataBatch() {
    if (_worldData == nullptr) return;
    _worldData->EndModifyDataBatch();
    // Checked after the end call: while a batch is still open, the automatic save is not applied
    // here.
    if (_worldData->OpenBatchId() == 0) _worldData->ApplyAutoSavePersistentChangeBlockInFrameEnd();
}

void NewHomeSystemDataManager::SetBlockSyncFinishState(uint64_t persistentBlockId, uint32_t version, bool success) {
    // A result that arrives when no block manager is set is dropped.
    if (_remoteBlockManager) _remoteBlockManager->SetBlockSyncFinishState(persistentBlockId, version, success);
}

}  // namespace home
