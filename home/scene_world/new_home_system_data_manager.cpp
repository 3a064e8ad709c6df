/*
 * Connects the C++ home world with the scripts' global data manager table, in both directions.
 * Init takes that table into _data and has to succeed before the calls into the scripts can work;
 * these go through Call, which puts the table path in front of a script's error. Calls from the
 * scripts arrive through the bindings and reach the world found by CurrentWorldData, and results
 * return through ModifySceneDataCallback. The owned-building managers share the same _data, so
 * they follow a later Init.
 */
#include "home/scene_world/new_home_system_data_manager.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "home/remote/remote_block_manager.h"
#include "home/scene_world/isometric_scene_base.h"
#include "home/scene_world/scene_world.h"
#include "home/scene_world/scene_world_manager.h"
#include "home/world_data/dynamic_world_data.h"
#include "runtime/core/singleton.h"
#include "runtime/logging/zb_debug.h"
#include "services/lua/binding/lua_binding.h"

namespace home {

namespace {
// Serves both as the global's name in the Lua machine and as the root of the paths in error
// messages.
constexpr const char* kGlobal = "NewHomeSystemDataManager";

using Records = std::vector<std::shared_ptr<HomeSaveDataStruct>>;
// Each record is copied into its own shared object, so what the scripts keep or change does not
// touch the caller's list.
Records ToLua(const std::vector<HomeSaveDataStruct>& records) {
    Records out;
    out.reserve(records.size());
    for (const auto& r : records) out.push_back(std::make_shared<HomeSaveDataStruct>(r));
    return out;
}

// Calls table:name(args...), naming the function when it is missing or fails.
template <class R = void, class... A>
R Call(const Lua::LuaTable& table, std::string_view path, std::string_view name, A&&... args) {
    // Tested here so that a call made before a successful Init fails with the table's path. Errors
    // of the script itself are rethrown below with path and function name; other exception types
    // pass through unchanged.
    if (!table.IsValid()) throw std::runtime_error(std::string(path) + " missing");
    try {
        return table.CallMethod<R>(name, std::forward<A>(args)...);
    } catch (const Lua::LuaException& e) {
        throw std::runtime_error(std::string(path) + "." + std::string(name) + ": " + e.what());
    }
}
using Detail = std::shared_ptr<BuildObjectDetailStruct>;
// A copy again, so a script may hold on to the detail after the call returns.
Detail ToLua(const BuildObjectDetailStruct& d) { return std::make_shared<BuildObjectDetailStruct>(d); }

// The owned-building data of one user, over the table the data manager
// publishes; the table is looked up at each call, so a script that replaces
// it is followed.
class LuaOwnedBuildDataManager final : public IOwnedBuildDataManager {
public:
    // Keeps a pointer to the owner's table handle and no copy of it, so a table taken by a later
    // Init is seen here too. The handle has to outlive this object.
    LuaOwnedBuildDataManager(const Lua::LuaTable* data, bool friendAccess) : _data(data), _friendAccess(friendAccess) {}

    // As in the methods below, Table() runs anew for the call and throws when a table on the way
    // is missing, so a caller has to expect an exception as well as an empty list.
    BuildDetailList GetBuildAllDataByRoomId(int32_t roomId) override {
        return Details("GetBuildAllDataByRoomId", Call<Lua::LuaTable>(Table(), Path(), "GetBuildAllDataByRoomId", roomId));
    }
    BuildDetailList GetBuildAllDataByWarehouse(bool warehouse) override {
        return Details("GetBuildAllDataByWarehouse",
                       Call<Lua::LuaTable>(Table(), Path(), "GetBuildAllDataByWarehouse", warehouse));
    }
    // Returns 0 when the scripts answer with something that is no valid id; see Id.
    uint32_t AddBuildObject(const BuildObjectDetailStruct& d) override {
        return Id(Call<int64_t>(Table(), Path(), "AddBuildObject", ToLua(d)));
    }
    // Unsigned ids are widened to 64 bits before the call, so one above INT32_MAX, such as
    // 3000000000, arrives in Lua as a positive number.
    int32_t GetBuildObjectCount(uint32_t configObjectId) override {
        return static_cast<int32_t>(Call<int64_t>(Table(), Path(), "GetBuildObjectCount", static_cast<int64_t>(configObjectId)));
    }
    bool RemoveBuildObject(uint32_t id) override {
        return Call<bool>(Table(), Path(), "RemoveBuildObject", static_cast<int64_t>(id));
    }
    bool SetBuildObjectByDataInsId(uint32_t id, const BuildObjectDetailStruct& d) override {
        return Call<bool>(Table(), Path(), "SetBuildObjectByDataInsId", static_cast<int64_t>(id), ToLua(d));
    }
    // Unlike SetBuildObjectByDataInsId, which takes the id and answers with a bool, this one gets
    // its id back from the scripts, with 0 for none.
    uint32_t SetBuildObjectByWarehouse(const BuildObjectDetailStruct& d) override {
        return Id(Call<int64_t>(Table(), Path(), "SetBuildObjectByWarehouse", ToLua(d)));
    }
    // The begin and end calls are passed straight on; nothing here pairs them, so the caller has
    // to match them, also when a call in between throws.
    void BeginCollectModifyData(bool forceLock) override { Call(Table(), Path(), "BeginCollectModifyData", forceLock); }
    void EndCollectModifyData(bool forceLock) override { Call(Table(), Path(), "EndCollectModifyData", forceLock); }
    void AddProsperity(uint32_t c) override { Call(Table(), Path(), "AddProsperity", static_cast<int64_t>(c)); }
    void SubProsperity(uint32_t c) override { Call(Table(), Path(), "SubProsperity", static_cast<int64_t>(c)); }
    bool HasFurnitureInHouse(uint32_t c) override {
        return Call<bool>(Table(), Path(), "HasFurnitureInHouse", static_cast<int64_t>(c));
    }

private:
    // A table of data instance id -> detail, by id (the table's own order is
    // no order: by id, the same every run).
    BuildDetailList Details(const char* name, const Lua::LuaTable& table) const {
        BuildDetailList out;
        // No table from the scripts counts as no buildings; only a value of the wrong kind is an
        // error.
        if (!table.IsValid()) return out;
        lua_State* L = table.HostState();
        // Taken before the first push, because the throws in the loop leave table, key and value
        // on the stack and do not pop them.
        Lua::StackGuard guard(L);
        table.Push(L);
        if (!lua_istable(L, -1)) throw std::runtime_error(Path() + "." + name + ": not a table");
        lua_pushnil(L);
        while (lua_next(L, -2) != 0) {
            // The key has to be a true integer from 1 to UINT32_MAX; a numeric string is refused
            // as well. Zero is excluded because it stands for no id in the results of Id.
            if (!lua_isinteger(L, -2) || lua_tointeger(L, -2) <= 0 || lua_tointeger(L, -2) > UINT32_MAX)
                throw std::runtime_error(Path() + "." + name + ": a key is no data instance id");
            const auto id = static_cast<uint32_t>(lua_tointeger(L, -2));
            const Detail d = Lua::Stack<Detail>::Get(L, -1);
            if (!d) throw std::runtime_error(Path() + "." + name + ": no detail under " + std::to_string(id));
            out.emplace_back(id, *d);
            // Pops the value only; lua_next needs the key left on top to find the next entry.
            lua_pop(L, 1);
        }
        std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        return out;
    }
    // Maps everything outside 1 to UINT32_MAX to 0. A plain cast would turn 4294967297 into 1, the
    // id of some other building.
    static uint32_t Id(int64_t v) { return v > 0 && v <= UINT32_MAX ? static_cast<uint32_t>(v) : 0; }
    // Used for error messages only, but it has to name the same route that Table() walks.
    std::string Path() const {
        return _friendAccess ? "NewHomeSystemDataManager.otherUserDataManager.buildObjectDetailManager"
                             : "NewHomeSystemDataManager.buildObjectDetailManager";
    }
    // Walks from the global table to the building table, through the other user's manager for a
    // friend's home. A missing step throws with its path, so the result is always a valid table.
    Lua::LuaTable Table() const {
        Lua::LuaTable owner = *_data;
        if (_friendAccess) {
            auto other = owner.IsValid() ? owner.TryGet<Lua::LuaTable>(std::string("otherUserDataManager")) : std::nullopt;
            if (!other || !other->IsValid()) throw std::runtime_error(std::string(kGlobal) + ".otherUserDataManager missing");
            owner = *other;
        }
        auto t = owner.IsValid() ? owner.TryGet<Lua::LuaTable>(std::string("buildObjectDetailManager")) : std::nullopt;
        if (!t || !t->IsValid()) throw std::runtime_error(Path() + " missing");
        return *t;
    }
    // Not owned; points at the data manager's own _data.
    const Lua::LuaTable* _data;
    bool _friendAccess;
};
}  // namespace

// One manager for the own home and one for the friend's, made at first use and owned here. The
// returned pointer stays the same across Init calls, so callers may keep it while this object
// lives.
IOwnedBuildDataManager* NewHomeSystemDataManager::GetOwnedBuildDataManager(bool friendAccess) {
    auto& slot = _ownedBuildData[friendAccess ? 1 : 0];
    if (!slot) slot = std::make_unique<LuaOwnedBuildDataManager>(&_data, friendAccess);
    return slot.get();
}

// Built at the first call and shared by C++ callers and the scripts, which get the same object
// through the Instance property.
NewHomeSystemDataManager& NewHomeSystemDataManager::Instance() {
    static NewHomeSystemDataManager instance;
    return instance;
}

// Registers the record types and this manager with one Lua machine. The field and method names are
// what the scripts use, so renaming one here breaks them.
void NewHomeSystemDataManager::InstallBindings(Lua::Env& env) {
    Lua::Class<HomeSaveDataStruct>(env, "HomeSaveDataStruct")
        .Static("New", [] { return std::make_shared<HomeSaveDataStruct>(); })
        .Field("tp", &HomeSaveDataStruct::tp)
        .Field("id", &HomeSaveDataStruct::id)
        .Field("data", &HomeSaveDataStruct::data)
        .Field("del", &HomeSaveDataStruct::del)
        .Field("version", &HomeSaveDataStruct::version)
        .Field("add", &HomeSaveDataStruct::add);
    using D = BuildObjectDetailStruct;
    // New, Invalid and Clone each return a fresh shared object; a script that changes a clone
    // leaves its source as it was.
    Lua::Class<D>(env, "BuildObjectDetailStruct")
        .Static("New", [] { return std::make_shared<D>(); })
        .Static("Invalid", [] { return std::make_shared<D>(D::Invalid()); })
        .Field("objectConfigId", &D::objectConfigId)
        .Field("roomId", &D::roomId)
        .Field("minX", &D::minX)
        .Field("minY", &D::minY)
        .Field("maxX", &D::maxX)
        .Field("maxY", &D::maxY)
        .Field("warehouse", &D::warehouse)
        .Field("functionId", &D::functionId)
        .Field("flipType", &D::flipType)
        .Method("ResetDataInWarehouse", [](D* d) { d->ResetDataInWarehouse(); })
        .Method("Clone", [](D* d) { return std::make_shared<D>(*d); })
        .Method("ToString", [](D* d) { return d->ToString(); });
    using M = NewHomeSystemDataManager;
    // The Init binding keeps this pointer, so the environment has to stay at its address for as
    // long as scripts can call it.
    const Lua::Env* e = &env;
    Lua::Class<M>(env, "NewHomeSystemDataManager")
        .StaticProperty("Instance", [] { return &M::Instance(); })
        // The scripts' global data manager, taken again from this machine.
        .Method("Init", [e](M* m) { return m->Init(*e); })
        .Method("AddModifySceneDataToMsgQueue",
                [](M* m, std::optional<std::vector<std::shared_ptr<HomeSaveDataStruct>>> records) {
                    // A nil list counts as empty and nil entries are dropped, so the code behind
                    // works on plain records without null tests.
                    std::vector<HomeSaveDataStruct> list;
                    for (const auto& r : records.value_or(std::vector<std::shared_ptr<HomeSaveDataStruct>>{}))
                        if (r) list.push_back(*r);
                    m->AddModifySceneDataToMsgQueue(list);
                })
        .Method("SetBlockSyncFinishState", [](M* m, int64_t id, int64_t version, bool success) {
            // Lua has only signed 64-bit integers; the cast gives a block id above INT64_MAX its
            // original bits back.
            m->SetBlockSyncFinishState(static_cast<uint64_t>(id), static_cast<uint32_t>(version), success);
        })
        .Method("BeginModifyDataBatch",
                [](M* m, int64_t batchId) {
                    // Checked before narrowing: 0 and negative ids are refused, and 4294967297
                    // gives false instead of opening batch 1.
                    return batchId > 0 && batchId <= UINT32_MAX && m->BeginModifyDataBatch(static_cast<uint32_t>(batchId));
                })
        .Method("EndModifyDataBatch", [](M* m) { m->EndModifyDataBatch(); })
        .Property("_isArchiveLoaded", [](M* m) { return m->_isArchiveLoaded; },
                  [](M* m, std::function<bool()> f) { m->_isArchiveLoaded = std::move(f); })
        .Property("_isVersionLow", [](M* m) { return m->_isVersionLow; },
                  [](M* m, std::function<bool()> f) { m->_isVersionLow = std::move(f); })
        .Property("_CheckNewHomeValid", [](M* m) { return m->_CheckNewHomeValid; },
                  [](M* m, std::function<int64_t()> f) { m->_CheckNewHomeValid = std::move(f); })
        .Property("_NeedShowNewHomeTip", [](M* m) { return m->_NeedShowNewHomeTip; },
                  [](M* m, std::function<bool()> f) { m->_NeedShowNewHomeTip = std::move(f); });
}

// Replaces _data before testing it, so after a failed Init the former table is no longer in use.
// The failure is logged and returned, not thrown.
bool NewHomeSystemDataManager::Init(const Lua::Env& env) {
    _data = env.Global().Get<Lua::LuaTable>(kGlobal);
    if (!_data.IsValid()) ZBDebug::LogError("NewHomeSystemDataManager.Init: the scripts published no global NewHomeSystemDataManager");
    return _data.IsValid();
}

// Fetches a required sub-table. It throws with the full path when either the parent or the child
// is missing, so callers use the result without a test.
Lua::LuaTable NewHomeSystemDataManager::Table(const Lua::LuaTable& from, std::string_view path, std::string_view name) const {
    if (!from.IsValid()) throw std::runtime_error(std::string(path) + " missing");
    auto t = from.TryGet<Lua::LuaTable>(std::string(name));
    if (!t || !t->IsValid()) throw std::runtime_error(std::string(path) + "." + std::string(name) + " missing");
    return *t;
}

// The path is built along with the owner table so that an error tells the own home from the
// friend's, for example a missing
// NewHomeSystemDataManager.otherUserDataManager.worldBlockVersionDataManager.
uint32_t NewHomeSystemDataManager::GetVersionByTpId(bool friendAccess, int32_t tp, uint64_t persistentBlockId) {
    const Lua::LuaTable owner = friendAccess ? Table(_data, kGlobal, "otherUserDataManager") : _data;
    const std::string path = friendAccess ? "NewHomeSystemDataManager.otherUserDataManager" : kGlobal;
    const auto versions = Table(owner, path, "worldBlockVersionDataManager");
    return static_cast<uint32_t>(Call<int64_t>(versions, path + ".worldBlockVersionDataManager", "GetVersionByTpId", tp,
                                               static_cast<int64_t>(persistentBlockId)));
}

std::optional<std::vector<std::pair<uint64_t, uint32_t>>> NewHomeSystemDataManager::GetBlockIdVersionMapByTp(
    int32_t tp) const {
    const std::string path = std::string(kGlobal) + ".worldBlockVersionDataManager";
    const auto versions = Table(_data, kGlobal, "worldBlockVersionDataManager");
    const auto map = Call<Lua::LuaTable>(versions, path, "GetBlockIdVersionMapByTp", tp);
    // No map from the scripts gives no value, which a caller can tell from an empty map; a value
    // of another kind throws.
    if (!map.IsValid()) return std::nullopt;
    std::vector<std::pair<uint64_t, uint32_t>> out;
    lua_State* L = map.HostState();
    Lua::StackGuard guard(L);
    map.Push(L);
    if (!lua_istable(L, -1)) throw std::runtime_error(path + ".GetBlockIdVersionMapByTp: not a table");
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        // Versions have to fit 32 bits, but the sign of a key is not tested: a negative key is a
        // block id above INT64_MAX in Lua's signed form, and the cast below restores it.
        if (!lua_isinteger(L, -2) || !lua_isinteger(L, -1) || lua_tointeger(L, -1) < 0 || lua_tointeger(L, -1) > UINT32_MAX)
            throw std::runtime_error(path + ".GetBlockIdVersionMapByTp: an entry is no block id and version");
        out.emplace_back(static_cast<uint64_t>(lua_tointeger(L, -2)), static_cast<uint32_t>(lua_tointeger(L, -1)));
        lua_pop(L, 1);
    }
    // The table's own order is no order: by block id, the same every run.
    std::sort(out.begin(), out.end());
    return out;
}

// Manager 1 picks the first table, every other number the second. A missing table gives no value
// here, where Table() would throw, so this can be asked before Init; errors inside the script
// function still throw.
std::optional<std::vector<uint8_t>> NewHomeSystemDataManager::GetBlockBytes(int32_t manager,
                                                                            uint64_t persistentBlockId) const {
    const std::string name = manager == 1 ? "world1SceneBlockDataManager" : "world2SceneBlockDataManager";
    const auto blocks = _data.IsValid() ? _data.TryGet<Lua::LuaTable>(name) : std::nullopt;
    if (!blocks || !blocks->IsValid()) return std::nullopt;
    return Call<std::optional<Lua::Bytes>>(*blocks, std::string(kGlobal) + "." + name, "GetBlockBytesById",
                                           static_cast<int64_t>(persistentBlockId));
}

std::optional<std::vector<uint8_t>> NewHomeSystemDataManager::GetBlockBytesByTpId(bool friendAccess, int32_t tp,
                                                                                   uint64_t persistentBlockId) {
    // Only the own home's blocks are held here.
    if (friendAccess) return std::nullopt;
    // Type 10001 belongs to the first world's table; all other types are looked up in the
    // second's.
    return GetBlockBytes(tp == 10001 ? 1 : 2, persistentBlockId);
}

// Returns 0 when no hook is set, when the hook throws, or when its code does not fit 32 bits, so
// no exception of a hook reaches the caller. A code of 4294967301 gives 0 and is not cut to 5.
int32_t NewHomeSystemDataManager::CheckNewHomeValid() const {
    if (!_CheckNewHomeValid) return 0;
    try {
        const int64_t code = _CheckNewHomeValid();
        return code >= INT32_MIN && code <= INT32_MAX ? static_cast<int32_t>(code) : 0;
    } catch (const std::exception& e) {
        ZBDebug::LogError(std::string("NewHomeSystemDataManager._CheckNewHomeValid: ") + e.what());
        return 0;
    }
}

// Falls back to true, so a missing or failing hook leaves the tip shown.
bool NewHomeSystemDataManager::NeedShowNewHomeTip() const {
    if (!_NeedShowNewHomeTip) return true;
    try {
        return _NeedShowNewHomeTip();
    } catch (const std::exception& e) {
        ZBDebug::LogError(std::string("NewHomeSystemDataManager._NeedShowNewHomeTip: ") + e.what());
        return true;
    }
}

// Looks up both tables at each call, and the error names the first one that is missing.
std::string NewHomeSystemDataManager::GetCommonVersion() {
    const auto entry = Table(_data, kGlobal, "configManagerEntry");
    const auto common = Table(entry, "NewHomeSystemDataManager.configManagerEntry", "commonConfigManager");
    return Call<std::string>(common, "NewHomeSystemDataManager.configManagerEntry.commonConfigManager", "GetVersion");
}

int64_t NewHomeSystemDataManager::GetCurFriendUserId() {
    const auto other = Table(_data, kGlobal, "otherUserDataManager");
    return Call<int64_t>(other, "NewHomeSystemDataManager.otherUserDataManager", "GetCurFriendUserId");
}

// The operation is begun and ended before the records are handed on, so the scripts see it closed
// by the time a callback arrives. If the world does not take the records, or there is none, they
// are reported at once as a success under batch 0, an id the scripts cannot open themselves.
void NewHomeSystemDataManager::AddModifySceneDataToMsgQueue(const std::vector<HomeSaveDataStruct>& records) {
    OperationBegin(NewHomeSystemActionType::SceneOperation, true);
    OperationEnd(NewHomeSystemActionType::SceneOperation);
    DynamicWorldData* world = CurrentWorldData();
    if (world != nullptr && world->ResetModifyDataBatchId(true, records)) return;
    ModifySceneDataCallback(0, true, records);
}

void NewHomeSystemDataManager::AddTraceMsg(const std::string& text) { Call(_data, kGlobal, "AddTraceMsg", text); }

// The way results get back to the scripts, both for answered batches and for records no batch
// took. A script error is thrown to whoever delivers the result.
void NewHomeSystemDataManager::ModifySceneDataCallback(uint64_t batchId, bool success,
                                                       const std::vector<HomeSaveDataStruct>& records) {
    Call(_data, kGlobal, "ModifySceneDataCallback", static_cast<int64_t>(batchId), success, ToLua(records));
}

// The action is passed as its number, so the enum's values have to agree with those the scripts
// use.
uint32_t NewHomeSystemDataManager::OperationBegin(NewHomeSystemActionType action, bool modifySceneData) {
    return static_cast<uint32_t>(
        Call<int64_t>(_data, kGlobal, "OperationBegin", static_cast<int64_t>(action), modifySceneData));
}

void NewHomeSystemDataManager::OperationEnd(NewHomeSystemActionType action) {
    Call(_data, kGlobal, "OperationEnd", static_cast<int64_t>(action));
}

// A world set in _worldData wins over the shown scene. The result is null when there is no scene
// manager, no current scene, no world in it, or a world whose data is not server-backed, so
// callers test it each time.
DynamicWorldData* NewHomeSystemDataManager::CurrentWorldData() const {
    if (_worldData != nullptr) return _worldData;
    // The shown world or room of the home the scene world manager runs.
    if (!Global::Singleton::IsCreateInstance<SceneWorldManager>()) return nullptr;
    IsometricSceneBase* scene = Global::Singleton::GetInstance<SceneWorldManager>()->GetCurrentWorld();
    SceneWorld* world = scene != nullptr ? scene->DynamicWorld() : nullptr;
    return world != nullptr ? dynamic_cast<DynamicWorldData*>(world->WorldData()) : nullptr;
}

bool NewHomeSystemDataManager::BeginModifyDataBatch(uint32_t batchId) {
    DynamicWorldData* world = CurrentWorldData();
    if (world == nullptr) {
        ZBDebug::LogError("BeginModifyDataBatch " + std::to_string(batchId) + ": no server-backed world");
        return false;
    }
    // The callback captures this object, which has to be alive when the batch is answered. A batch
    // number of 0 from the world means that none was opened and becomes false.
    return world->BeginModifyDataBatch(
               batchId, [this](uint64_t id, bool success, const std::vector<HomeSaveDataStruct>& records) {
                   ModifySceneDataCallback(id, success, records);
               }) != 0;
}

void NewHomeSystemDataManager::EndModifyDataBatch() {
    DynamicWorldData* world = CurrentWorldData();
    if (world == nullptr) return;
    world->EndModifyDataBatch();
    // Saving waits until no batch is open: if one remains after this end, the changes are left for
    // the end that closes it.
    if (world->OpenBatchId() == 0) world->ApplyAutoSavePersistentChangeBlockInFrameEnd();
}

// The result is dropped silently when no remote block manager is set, as there is no handle left
// to update.
void NewHomeSystemDataManager::SetBlockSyncFinishState(uint64_t persistentBlockId, uint32_t version, bool success) {
    if (_remoteBlockManager) _remoteBlockManager->SetBlockSyncFinishState(persistentBlockId, version, success);
}

}  // namespace home
