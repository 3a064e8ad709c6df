/*
 * Registers the native storage classes with a Lua environment, so that scripts read and write the
 * same manager objects the native code uses. Calls run from a script through a small lambda into
 * the manager; rows and lists that the manager holds by value come back as copies, so a script's
 * edit counts only once it is handed to a method that takes it. Callbacks go the other way: a
 * script function is wrapped in a std::function, which the native side may keep after the call.
 * Absent data is turned into nil throughout the helpers. InstallArchiveBindings runs the binders
 * for one environment.
 */
#include "services/lua/archive_bindings.h"

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "data/storage/archive.h"
#include "data/storage/archive_data.h"
#include "data/storage/archive_data_manager.h"
#include "data/storage/archive_manager.h"
#include "data/storage/int_array2_data_manager.h"
#include "data/storage/player_archive.h"
#include "runtime/core/singleton.h"
#include "services/lua/binding/lua_binding.h"
#include "services/lua/lua_task.h"
#include "services/lua/runtime_platform_bindings.h"

namespace {

using storage::ArchiveManager;
using storage::PlayerArchive;
using storage::PlayerArchiveTable;
using Bytes = std::vector<uint8_t>;
using OptBytes = std::optional<Bytes>;
// A script's content handler: (path, decrypt, check) -> bytes or nil; check
// loads a candidate into the caller and answers whether it was valid.
using LuaContentHandler = std::function<OptBytes(std::string, bool, std::function<bool(Bytes)>)>;

// The content handler and the check cross the language border in both directions here. Native
// checks take a pointer to bytes while script checks take the bytes themselves, so each direction
// needs its own small adapter.
void BindArchiveManager(Lua::Env& env) {
    using M = ArchiveManager;
    // EnableLog is read with load() and written by assignment, so scripts see and change the one
    // static switch that native code uses. The two callback properties replace the function held
    // by the manager; they do not add to it.
    Lua::Class<M>(env, "ArchiveManager")
        .StaticProperty("Instance", [] { return &M::Instance(); })
        .StaticProperty("EnableLog", [] { return M::EnableLog.load(); }, [](bool on) { M::EnableLog = on; })
        .Static("LogFunc", [](std::function<std::string()> f) { M::LogFunc(f); })
        .Property("getArchiveTypeByPathFunc", [](M* m) { return m->getArchiveTypeByPathFunc; },
                  [](M* m, std::function<int32_t(const std::string&)> f) { m->getArchiveTypeByPathFunc = std::move(f); })
        .Property("readArchiveFailCall", [](M* m) { return m->readArchiveFailCall; },
                  [](M* m, std::function<void()> f) { m->readArchiveFailCall = std::move(f); })
        .Method("AddByteContentHandler",
                [](M* m, LuaContentHandler h) {
                    // An absent handler registers nothing and the script gets 0. Wrapping it
                    // anyway would make a later read call an empty std::function, which throws.
                    // Both returns in this lambda must be int, since one return type is deduced
                    // for it.
                    if (!h) return 0;
                    // h is captured by value, so the script's function stays alive as long as the
                    // manager keeps the handler. RemoveByteContentHandler with the returned handle
                    // ends that.
                    return m->AddByteContentHandler([h](const std::string& path, bool decrypt, const storage::ByteCheckFunc* check) {
                        // Stays empty when the reader passes no check, so a script handler has to
                        // test its third argument before calling it.
                        std::function<bool(Bytes)> luaCheck;
                        if (check) {
                            // The check is copied because the script may store the function it is
                            // given, and the caller's pointer need not be valid once the read is
                            // over.
                            storage::ByteCheckFunc copy = *check;
                            // b belongs to this call, so the pointer given to the native check
                            // holds only until it returns.
                            luaCheck = [copy](Bytes b) { return copy(&b); };
                        }
                        // A script that returns nil gives an empty optional, which says that this
                        // handler has no bytes for the path.
                        return h(path, decrypt, luaCheck);
                    });
                })
        .Method("RemoveByteContentHandler", [](M* m, int handle) { m->RemoveByteContentHandler(handle); })
        // The check, when given, loads a candidate into the script and answers whether it is valid.
        .Method("GetArchiveData",
                [](M* m, const std::string& p, bool decrypt, std::function<bool(Bytes)> check) {
                    // Passes a null pointer and not a wrapper round an empty function, which would
                    // throw as soon as a candidate was offered to it.
                    if (!check) return m->GetArchiveData(p, decrypt, nullptr);
                    // A null candidate counts as refused and never reaches the script. For a
                    // candidate of one byte, a script check such as "#b == 2" answers false and
                    // the read goes on without it.
                    storage::ByteCheckFunc native = [check](const Bytes* b) { return b && check(*b); };
                    // native is a local variable, so its address is only lent for the length of
                    // this call.
                    return m->GetArchiveData(p, decrypt, &native);
                })
        .StaticProperty("ArchiveDataManager", [] { return Global::Singleton::GetInstance<ArchiveSQL::ArchiveDataManager>(); })
        .Method("IsArchiveFileExit", [](M* m, const std::string& p, bool decrypt) { return m->IsArchiveFileExit(p, decrypt); })
        .Method("CallReadFail", [](M* m) { m->CallReadFail(); })
        .Method("IsHaveFailRecord", [](M* m) { return m->IsHaveFailRecord(); })
        .Method("ResetFailRecord", [](M* m) { m->ResetFailRecord(); });
}

// The archive groups (constants only).
struct ArchiveLabelNames {};

// Binds the table that holds an archive's values, the label constants, and the static functions
// that open, close and announce tables. Scripts name a table by its key or pass the table itself.
void BindPlayerArchive(Lua::Env& env) {
    using T = PlayerArchiveTable;
    // The first argument of the value accessors is the slot index. The element type is part of the
    // method name because a Lua sequence of numbers does not tell int32_t from int64_t or float.
    // Setters receive their own vector and lend its address for the call, and TryUpdateArchive
    // turns nil into a null pointer. SetIntValue writes one element: key 2 with value 9 in an
    // unused slot gives {0, 0, 9}.
    Lua::Class<T>(env, "PlayerArchiveTable")
        .Property("Count", [](T* t) { return t->Count(); })
        .Property("Key", [](T* t) { return t->Key(); })
        .Property("IsTransaction", [](T* t) { return t->IsTransaction(); })
        .Property("IsDisposed", [](T* t) { return t->IsDisposed(); })
        .Method("GetPath", [](T* t) { return t->GetPath(); })
        .Method("GetData", [](T* t) { return t->GetData(); })
        .Method("SerializeArchive", [](T* t) { return t->SerializeArchive(); })
        .Method("TryUpdateArchive", [](T* t, OptBytes b) { return t->TryUpdateArchive(b ? &*b : nullptr); })
        .Method("SaveArchive", [](T* t) { t->SaveArchive(); })
        .Method("Contains", [](T* t, int32_t i) { return t->Contains(i); })
        .Method("Clear", [](T* t) { t->Clear(); })
        .Method("ClearString", [](T* t, int32_t i) { t->ClearString(i); })
        .Method("ToString", [](T* t) { return t->ToString(); })
        .Method("GetString", [](T* t, int32_t i) { return t->GetString(i); })
        .Method("SetString", [](T* t, int32_t i, const std::string& s) { t->SetString(i, s); })
        .Method("GetByte", [](T* t, int32_t i) { return t->GetByte(i); })
        .Method("SetByte", [](T* t, int32_t i, Bytes v) { t->SetByte(i, &v); })
        .Method("GetBool", [](T* t, int32_t i) { return t->GetBool(i); })
        .Method("SetBool", [](T* t, int32_t i, std::vector<bool> v) { t->SetBool(i, &v); })
        .Method("GetInt", [](T* t, int32_t i) { return t->GetInt(i); })
        .Method("SetInt", [](T* t, int32_t i, std::vector<int32_t> v) { t->SetInt(i, &v); })
        .Method("GetLong", [](T* t, int32_t i) { return t->GetLong(i); })
        .Method("SetLong", [](T* t, int32_t i, std::vector<int64_t> v) { t->SetLong(i, &v); })
        .Method("GetFloat", [](T* t, int32_t i) { return t->GetFloat(i); })
        .Method("SetFloat", [](T* t, int32_t i, std::vector<float> v) { t->SetFloat(i, &v); })
        .Method("SetIntValue", [](T* t, int32_t i, int32_t key, int32_t v) { t->Set<int32_t>(i, key, v); })
        .Method("AddInt", [](T* t, int32_t i, int32_t v) { t->Add<int32_t>(i, v); })
        .Method("ContainsInt", [](T* t, int32_t i, int32_t v) { return t->Contains<int32_t>(i, v); })
        .Method("RemoveInt", [](T* t, int32_t i, int32_t v) { t->Remove<int32_t>(i, v); });
    // The labels reach scripts as plain values read through getters, to be passed as the label
    // argument of Open, TryOpen and CloseByLabel.
    Lua::Class<ArchiveLabelNames>(env, "ArchiveLabel")
        .StaticProperty("None", [] { return storage::ArchiveLabel::None; })
        .StaticProperty("All", [] { return storage::ArchiveLabel::All; })
        .StaticProperty("Global", [] { return storage::ArchiveLabel::Global; })
        .StaticProperty("Scene", [] { return storage::ArchiveLabel::Scene; });
    // ApplyChange and Close each have two forms, picked by whether the script passes a key or a
    // table. The three Add functions return a handle for the matching Remove. The events are
    // static and outlive any one Lua environment, so a script has to remove its handler before its
    // environment closes, or the event is left holding a function of a dead machine.
    Lua::Class<PlayerArchive>(env, "PlayerArchive")
        .Static("LogFunc", [](std::function<std::string()> f) { PlayerArchive::LogFunc(f); })
        .Static("HasArchive", [](const std::string& k) { return PlayerArchive::HasArchive(k); })
        .Static("Exists", [](const std::string& k) { return PlayerArchive::Exists(k); })
        .Static("Open", [](const std::string& k, int32_t label, bool tx) { return PlayerArchive::Open(k, label, tx); })
        // Whether the table loaded, then the table (the out argument).
        .Static("TryOpen",
                [](const std::string& k, int32_t label, bool tx) {
                    // The table can be set even when the open fails: damaged bytes give false and
                    // an empty table. Scripts must therefore go by the first result and not by
                    // whether the second is nil.
                    PlayerArchive::TablePtr table;
                    // A separate statement on purpose: with the call inside the tuple's argument
                    // list, table could be copied before TryOpen had filled it, as the order of
                    // evaluating arguments is not fixed.
                    const bool ok = PlayerArchive::TryOpen(k, label, tx, table);
                    return std::tuple<bool, PlayerArchive::TablePtr>(ok, table);
                })
        .Static("ApplyChange", [](const std::string& k) { PlayerArchive::ApplyChange(k); },
                [](PlayerArchiveTable* t) { PlayerArchive::ApplyChange(t); })
        .Static("Close", [](const std::string& k) { PlayerArchive::Close(k); },
                [](PlayerArchiveTable* t) { PlayerArchive::Close(t); })
        .Static("CloseByLabel", [](int32_t label) { PlayerArchive::CloseByLabel(label); })
        .Static("Dispose", [] { PlayerArchive::Dispose(); })
        .Static("AddOnOpen", [](std::function<void(std::string)> f) { return PlayerArchive::OnOpen.Add([f](const std::string& k) { f(k); }); })
        .Static("AddOnChange", [](std::function<void(std::string)> f) { return PlayerArchive::OnChange.Add([f](const std::string& k) { f(k); }); })
        .Static("AddOnClose", [](std::function<void(std::string)> f) { return PlayerArchive::OnClose.Add([f](const std::string& k) { f(k); }); })
        .Static("RemoveOnOpen", [](int h) { PlayerArchive::OnOpen.Remove(h); })
        .Static("RemoveOnChange", [](int h) { PlayerArchive::OnChange.Remove(h); })
        .Static("RemoveOnClose", [](int h) { PlayerArchive::OnClose.Remove(h); });
}

using FurnitureData = std::map<std::string, std::vector<int32_t>>;
// Gives both forms of GetFurnitureData the same answer for nothing to read. An unknown handle such
// as 999 or a path without a file yields nil, so a script needs one test and no look inside the
// map.
std::optional<FurnitureData> Nonempty(FurnitureData data) {
    if (data.empty()) return std::nullopt;
    return data;
}

// Binds the integer data sets and their save cycle. A script takes GetNeedSaveDataList, stores
// each entry's content under its path, then calls OnSaveSuccess with that entry's index and
// stateCount. The count tells the manager which state was stored, so a change made after the list
// was taken stays pending for the next round.
void BindIntArray2Data(Lua::Env& env) {
    using S = storage::FurnitureSaveStruct;
    using M = storage::IntArray2DataManager;
    Lua::Class<S>(env, "FurnitureSaveStruct")
        .Static("New", [](const std::string& path, Bytes content, int32_t index, int32_t stateCount) {
            // content is this lambda's own copy, so it can be moved into the new object. encrypt
            // and isBinary are not arguments: they keep the struct's defaults unless the script
            // sets the fields.
            return std::make_shared<S>(path, std::move(content), index, stateCount);
        })
        .Field("path", &S::path)
        .Field("content", &S::content)
        .Field("encrypt", &S::encrypt)
        .Field("isBinary", &S::isBinary)
        .Field("index", &S::index)
        .Field("stateCount", &S::stateCount);
    // GetFurnitureData takes a file name or a handle, and the argument's type picks the form.
    // Setting onDataSaving replaces the callback already there, so two scripts cannot both listen
    // through it.
    Lua::Class<M>(env, "IntArray2DataManager")
        .StaticProperty("Instance", [] { return Global::Singleton::GetInstance<M>(); })
        .Property("IsInitialized", [](M* m) { return m->IsInitialized(); })
        .Property("versionChangeCount", [](M* m) { return m->versionChangeCount; })
        .Property("onDataSaving", [](M* m) { return m->onDataSaving; },
                  [](M* m, std::function<void(int32_t, const std::string&)> f) { m->onDataSaving = std::move(f); })
        .Method("IsValidHandle", [](M* m, int32_t i) { return m->IsValidHandle(i); })
        .Method("CreateOrGetDataHandle", &M::CreateOrGetDataHandle)
        .Method("ResetCapacity", &M::ResetCapacity)
        .Method("SetDesValue", &M::SetDesValue)
        .Method("SetDataValue", &M::SetDataValue)
        .Method("TryAddDataValue", &M::TryAddDataValue)
        .Method("ForeachGetDataValue", [](M* m, int32_t i, std::function<void(int32_t)> f) { m->ForeachGetDataValue(i, f); })
        .Method("RecordVersion", &M::RecordVersion)
        // "Des" and "Data", every capacity position; nil when there is nothing to read.
        .Method("GetFurnitureData", [](M* m, const std::string& fileName) { return Nonempty(m->GetFurnitureData(fileName)); },
                [](M* m, int32_t index) { return Nonempty(m->GetFurnitureData(index)); })
        .Method("GetDesValue", [](M* m, int32_t i, int32_t k) { return m->GetDesValue(i, k); })
        .Method("GetDataValue", [](M* m, int32_t i, int32_t k) { return m->GetDataValue(i, k); })
        .Method("GetChangeCount", [](M* m) { return m->GetChangeCount(); })
        .Method("GetNeedSaveDataList",
                [](M* m) {
                    std::vector<std::shared_ptr<S>> out;
                    // Each entry is moved into shared ownership, which lets the script keep it
                    // after the call and report on it later through OnSaveSuccess.
                    for (auto& s : m->GetNeedSaveDataList()) out.push_back(std::make_shared<S>(std::move(s)));
                    return out;
                })
        .Method("OnSaveSuccess", [](M* m, int32_t i, int32_t count) { m->OnSaveSuccess(i, count); })
        .Method("SetFailStateChange", [](M* m) { m->SetFailStateChange(); })
        .Method("ClearAllData", [](M* m) { m->ClearAllData(); })
        .Method("GMJumpTaskChange", [](M* m, std::optional<int32_t> a, std::optional<int32_t> b) {
            // Both numbers are needed for the form with arguments. If a script passes just one,
            // that number is ignored and the form without arguments runs.
            if (a && b)
                m->GMJumpTaskChange(*a, *b);
            else
                m->GMJumpTaskChange();
        });
}

// Binds the members that the user archives have in common and returns the class, so the caller can
// chain its own methods on. A must be reachable through Global::Singleton and have every member
// named below, or the template does not compile.
template <class A>
Lua::Class<A> BindArchiveBase(Lua::Env& env, const char* name) {
    Lua::Class<A> c(env, name);
    // Initialize only sets an archive up; LoadArchive has to follow before the data is there. For
    // the user archive GetPath is still empty between the two calls. ChangeCount is writable, so a
    // script can set it back to 0 after saving.
    c.StaticProperty("Instance", [] { return Global::Singleton::GetInstance<A>(); })
        .Property("ChangeCount", [](A* a) { return a->ChangeCount; }, [](A* a, int32_t v) { a->ChangeCount = v; })
        .Property("LoadedArchive", [](A* a) { return a->LoadedArchive(); })
        .Property("IsInitialized", [](A* a) { return a->IsInitialized(); })
        .Method("Initialize", [](A* a, const std::string& p, bool tx) { a->Initialize(p, tx); })
        .Method("LoadArchive", [](A* a) { a->LoadArchive(); })
        .Method("SaveArchive", [](A* a) { a->SaveArchive(); })
        .Method("GetData", [](A* a) { return a->GetData(); })
        .Method("GetArchiveBytes", [](A* a) { return a->GetArchiveBytes(); })
        .Method("GetBytes", [](A* a) { return a->GetBytes(); })
        .Method("TryUpdateArchive", [](A* a, OptBytes b) { return a->TryUpdateArchive(b ? &*b : nullptr); })
        .Method("GetPath", [](A* a) { return a->GetPath(); })
        .Method("HasArchive", [](A* a) { return a->HasArchive(); })
        .Method("ClearArchive", [](A* a) { a->ClearArchive(); })
        .Method("ResetArchive", [](A* a) { a->ResetArchive(); });
    return c;
}

void BindUserArchives(Lua::Env& env) {
    using U = storage::UserInfoArchive;
    // The static isSfxClose and isBGMClose are flags of their own: writing them from a script sets
    // the flag and does not touch the archive, whereas SetSfx, SetBgm and SetAudioData go through
    // the archive object. The getters use load() so that a plain bool is handed to Lua.
    BindArchiveBase<U>(env, "UserInfoArchive")
        .StaticProperty("isSfxClose", [] { return U::isSfxClose.load(); }, [](bool v) { U::isSfxClose = v; })
        .StaticProperty("isBGMClose", [] { return U::isBGMClose.load(); }, [](bool v) { U::isBGMClose = v; })
        .Method("IsSfxClose", [](U* u) { return u->IsSfxClose(); })
        .Method("IsBGMClose", [](U* u) { return u->IsBGMClose(); })
        .Method("SetAudioData", [](U* u, bool s, bool b) { u->SetAudioData(s, b); })
        .Method("SetSfx", [](U* u, bool v) { u->SetSfx(v); })
        .Method("SetBgm", [](U* u, bool v) { u->SetBgm(v); })
        .Method("SetPayData", [](U* u, bool v) { u->SetPayData(v); })
        .Method("IsPay", [](U* u) { return u->IsPay(); })
        .Method("SetQuestionnaireData", [](U* u, const std::string& t) { u->SetQuestionnaireData(t); })
        .Method("GetQuestionnaireData", [](U* u) { return u->GetQuestionnaireData(); })
        .Method("SetShakeClose", [](U* u, bool v) { u->SetShakeClose(v); })
        .Method("IsShakeClose", [](U* u) { return u->IsShakeClose(); });
    using B = storage::ABTestArchive;
    // SetTestContentData is picked by the number of arguments: (4, "B") sets a group, (5, 77, "C")
    // sets an id and a group.
    BindArchiveBase<B>(env, "ABTestArchive")
        .Method("GetTestGroup", [](B* b, int32_t c) { return b->GetTestGroup(c); })
        .Method("GetTestId", [](B* b, int32_t c) { return b->GetTestId(c); })
        .Method("SetTestContentData",
                [](B* b, int32_t c, const std::string& g) { b->SetTestContentData(c, g); },
                [](B* b, int32_t c, int64_t id, const std::string& g) { b->SetTestContentData(c, id, g); })
        .Method("SetJoinAbTestFlag", [](B* b, int32_t c, bool v) { b->SetJoinAbTestFlag(c, v); })
        .Method("IsJoinAbTest", [](B* b, int32_t c) { return b->IsJoinAbTest(c); })
        .Method("ClearGroupName", [](B* b, int32_t c) { b->ClearGroupName(c); });
    using C = storage::CharacterDataManager;
    // Bound by hand and not through BindArchiveBase, so scripts get no load or save methods for
    // it. An entry that was never set reads as avatar 0.
    Lua::Class<C>(env, "CharacterDataManager")
        .StaticProperty("Instance", [] { return Global::Singleton::GetInstance<C>(); })
        .Property("IsInitialized", [](C* c) { return c->IsInitialized(); })
        .Method("SetAvatarId", [](C* c, int32_t n, int32_t a) { c->SetAvatarId(n, a); })
        .Method("GetAvatarId", [](C* c, int32_t n) { return c->GetAvatarId(n); });
}

// ---- the save database ----

using ArchiveSQL::ArchiveDataManager;
using ArchiveSQL::ArchiveRow;
using ArchiveSQL::IdentifierData;
using ArchiveSQL::LegacyData;
using ArchiveSQL::TableModifyData;

// A row the scripts made or read, as the manager takes it.
ArchiveRow RowOf(lua_State* L, const Lua::LuaValue& v) {
    // Lists the row types a script value may hold. A new row type has to be added here and in
    // RowValue, or scripts could pass it in one direction only.
    return Lua::OneOf<ArchiveSQL::ArchiveDataBase, LegacyData, TableModifyData, IdentifierData>(L, v);
}

// Keeps the length and the order of the script's sequence.
std::vector<ArchiveRow> RowsOf(lua_State* L, const std::vector<Lua::LuaValue>& values) {
    std::vector<ArchiveRow> rows;
    rows.reserve(values.size());
    for (const Lua::LuaValue& v : values) rows.push_back(RowOf(L, v));
    return rows;
}

// The counterpart of RowOf: the row is handed over as its concrete type, because the script needs
// that type's fields, such as archiveData or needSync.
Lua::LuaValue RowValue(lua_State* L, const ArchiveRow& row) {
    return Lua::AsOneOf<LegacyData, TableModifyData, IdentifierData>(L, row);
}

// Rows the manager lists by value, as objects for the scripts; nil for none.
template <class Row>
std::optional<std::vector<std::shared_ptr<Row>>> Shared(const std::shared_ptr<std::vector<Row>>& list) {
    // A null list becomes nil, while a list that exists but has no rows becomes an empty table.
    // Scripts have to allow for nil before they use #.
    if (!list) return std::nullopt;
    std::vector<std::shared_ptr<Row>> out;
    // Copied, so a script's edit of a listed row does not change the manager's list. The edit is
    // stored by passing the row to UpdateArchiveData.
    for (const Row& r : *list) out.push_back(std::make_shared<Row>(r));
    return out;
}

// Binds the database file, the row types, the manager and the utility functions. A script makes a
// row with New, fills its fields and hands it to an insert, an update or a queued job. Reading
// m_connection gives out the open file; assigning it goes through ReplaceConnection and not a
// plain store, since the tables must follow the change. Assigning nil leaves the tables finding
// nothing until a connection is handed back.
void BindSaveDatabase(Lua::Env& env) {
    // The lambdas that convert rows capture this state, so they belong to this environment and
    // must not be used with another one.
    lua_State* L = env.L();
    // The save database's open file, for the scripts to keep and hand back.
    Lua::Class<ArchiveSQL::ArchiveConnection>(env, "ConnectionWithLockAdapter")
        .Property("DatabasePath", [](ArchiveSQL::ArchiveConnection* c) { return c->connectionWithLock->DatabasePath(); })
        .Property("IsOpen", [](ArchiveSQL::ArchiveConnection* c) { return c->Open(); });
    // These rows go in table type 0 and are found by their archiveType: a row with archiveType 7
    // is read back with GetArchiveDataByTypeKey(0, 7).
    Lua::Class<LegacyData>(env, "LegacyData")
        .Static("New", [] { return std::make_shared<LegacyData>(); })
        .Field("archiveType", &LegacyData::archiveType)
        .Field("archiveData", &LegacyData::archiveData);
    // The change records go in table type 2, again keyed by archiveType. needSync decides whether
    // GetSyncData lists the row.
    Lua::Class<TableModifyData>(env, "TableModifyData")
        .Static("New", [] { return std::make_shared<TableModifyData>(); })
        .Field("archiveType", &TableModifyData::archiveType)
        .Field("modifyCumulative", &TableModifyData::modifyCumulative)
        .Field("modifyTime", &TableModifyData::modifyTime)
        .Field("needSync", &TableModifyData::needSync);
    Lua::Class<IdentifierData>(env, "IdentifierData")
        .Static("New", [] { return std::make_shared<IdentifierData>(); })
        .Field("Id", &IdentifierData::Id)
        .Field("GUID", &IdentifierData::GUID)
        .Field("DeviceFinger", &IdentifierData::DeviceFinger)
        .Field("DeviceIdHash", &IdentifierData::DeviceIdHash)
        .Field("DeviceID", &IdentifierData::DeviceID)
        .Field("HaveData", &IdentifierData::HaveData)
        .Field("RuntimeEnvId", &IdentifierData::RuntimeEnvId);

    using M = ArchiveDataManager;
    using Callback = std::function<void(bool)>;
    using Values = std::vector<Lua::LuaValue>;
    // Besides reading Instance, scripts ask CS.Singleton.GetInstance for this manager by the name
    // "ArchiveSQL.ArchiveDataManager".
    Services::RegisterLuaService<M>();
    // The queued entries take the script's callback (told whether the job's
    // transaction committed) and hand back the job's task.
    Lua::Class<M>(env, "ArchiveDataManager")
        .Base<Global::SingletonInstanceBase>()
        .StaticProperty("Instance", [] { return Global::Singleton::GetInstance<M>(); })
        .StaticProperty("dbName", [] { return std::string(M::dbName); })
        .Static("PushTransactionToThread", &M::PushTransactionToThread)
        .Method("AwaitInit", [](M* m) { return LuaTask::Of(m->AwaitInit()); })
        .Method("IsDBPass", &M::IsDBPass)
        .Method("InitFailed", &M::InitFailed)
        .Method("IsInTransaction", &M::IsInTransaction)
        .Method("RunInTransactionForClearSQLiteOldDataAsync",
                [](M* m, Callback cb) { return LuaTask::Of(m->RunInTransactionForClearSQLiteOldDataAsync(std::move(cb))); })
        .Method("RunInTransactionForUpdateVersionDataAsync",
                [L](M* m, Callback cb, Lua::LuaValue version, Lua::LuaValue data) {
                    // The rows are converted while the arguments are built, before the job is
                    // queued, so reading the script's values stays on the calling side and the job
                    // receives native rows.
                    return LuaTask::Of(m->RunInTransactionForUpdateVersionDataAsync(std::move(cb), RowOf(L, version), RowOf(L, data)));
                })
        .Method("RunInTransactionForCheckPullAllCustomDataToSQ",
                [L](M* m, Callback cb, Values types, Values modifies) {
                    // Both sequences are converted before the call, as in the other queued
                    // entries. Their order is kept, but nothing here matches one list against the
                    // other.
                    return LuaTask::Of(m->RunInTransactionForCheckPullAllCustomDataToSQ(std::move(cb), RowsOf(L, types), RowsOf(L, modifies)));
                })
        .Method("RunInTransactionForResetModifySyncData",
                [](M* m, Callback cb) { return LuaTask::Of(m->RunInTransactionForResetModifySyncData(std::move(cb))); })
        .Method("RunInTransactionForUpdateDataAsync",
                [L](M* m, Callback cb, Values types, Values modifies, bool isServerData) {
                    // isServerData is passed on unchanged; a script's ordinary local save gives
                    // false.
                    return LuaTask::Of(m->RunInTransactionForUpdateDataAsync(std::move(cb), RowsOf(L, types), RowsOf(L, modifies), isServerData));
                })
        .Method("RunInTransactionInternal", [](M* m, Callback cb) { return LuaTask::Of(m->RunInTransactionInternal(std::move(cb))); })
        .Method("CheckIsArchiveExist", &M::CheckIsArchiveExist)
        .Method("GetArchiveDataByTypeKey", [L](M* m, int32_t type, int64_t key) { return RowValue(L, m->GetArchiveDataByTypeKey(type, key)); })
        .Method("GetFirstArchiveDataByType", [L](M* m, int32_t type) { return RowValue(L, m->GetFirstArchiveDataByType(type)); })
        .Method("InsertArchiveData", [L](M* m, int32_t type, Lua::LuaValue row) { m->InsertArchiveData(type, RowOf(L, row)); })
        .Method("UpdateArchiveData", [L](M* m, int32_t type, Lua::LuaValue row) { m->UpdateArchiveData(type, RowOf(L, row)); })
        .Method("InsertMultiArchiveData", [L](M* m, int32_t type, Values rows) { m->InsertMultiArchiveData(type, RowsOf(L, rows)); })
        .Method("UpdateMultiArchiveData", [L](M* m, int32_t type, Values rows) { m->UpdateMultiArchiveData(type, RowsOf(L, rows)); })
        .Method("DeleteArchiveData", &M::DeleteArchiveData)
        .Method("DeleteAllArchiveData", &M::DeleteAllArchiveData)
        .Method("DeleteAllArchiveTable", &M::DeleteAllArchiveTable)
        .Method("DeleteAllArchiveDataForQA", &M::DeleteAllArchiveDataForQA)
        .Method("TryCreateNewTable", &M::TryCreateNewTable)
        .Method("ArchiveUpgrade", &M::ArchiveUpgrade)
        .Method("GetAllLegacyDataList", [](M* m) { return Shared(m->GetAllLegacyDataList()); })
        .Method("GetAllModifyDataList", [](M* m) { return Shared(m->GetAllModifyDataList()); })
        .Method("GetIdentifierData", &M::GetIdentifierData)
        .Method("GetSyncData", [](M* m) { return Shared(m->GetSyncData()); })
        .Method("ResetModifySyncData", &M::ResetModifySyncData)
        .Method("SetSyncAllType", &M::SetSyncAllType)
        .Method("IsInitialized", &M::IsInitialized)
        .Static("LogFunc", [](std::function<std::string()> f) { M::LogFunc(f); })
        .Method("TestGetDBPassword", &M::TestGetDBPassword)
        // Rows for the scripts to fill and hand back as a row sequence.
        .Method("GetDataBaseList", [L](M* m) {
            std::vector<Lua::LuaValue> rows;
            // The rows are of different types, so each goes through RowValue; Shared works only on
            // a list of one type.
            for (const ArchiveRow& row : m->GetDataBaseList()) rows.push_back(RowValue(L, row));
            return rows;
        })
        .Property("waitSyncModifyDataList", [](M* m) {
            std::vector<std::shared_ptr<TableModifyData>> out;
            // A snapshot of copies: a list the script already holds stays the same when a later
            // GetSyncData refills the manager's own.
            for (const TableModifyData& r : m->waitSyncModifyDataList()) out.push_back(std::make_shared<TableModifyData>(r));
            return out;
        })
        .Property("dbPath", [](M* m) { return m->dbPath; })
        .Property("IsFull", [](M* m) { return m->IsFull.load(); }, [](M* m, bool v) { m->IsFull = v; })
        .Property("IsCannotOpen", [](M* m) { return m->IsCannotOpen.load(); }, [](M* m, bool v) { m->IsCannotOpen = v; })
        // A replaced connection serves the tables too, as after a repair.
        .Property("m_connection", [](M* m) { return m->m_connection; },
                  [](M* m, std::shared_ptr<ArchiveSQL::ArchiveConnection> c) { m->ReplaceConnection(std::move(c)); });

    using U = ArchiveSQL::ArchiveUtility;
    // XOREncryption works on its own copy of the bytes and returns the result, so the script's
    // string is unchanged. Applying it twice with the same length restores the input, and a length
    // of 0 or below changes nothing.
    Lua::Class<U>(env, "ArchiveUtility")
        .Static("GetGUID", &U::GetGUID)
        .Static("GetDeviceFingerprint", &U::GetDeviceFingerprint)
        .Static("GetDBPassword", &U::GetDBPassword)
        .Static("GetServerTime", &U::GetServerTime)
        .Static("XOREncryption", [](Bytes bytes, int32_t length) { return U::XOREncryption(bytes, length); });
}

}  // namespace

// Call it for each environment before running a script that names one of these classes. The row
// converters are tied to the environment given here.
void InstallArchiveBindings(Lua::Env& env) {
    // Registers the ArchiveDataManager class, which the property of the same name in
    // BindArchiveManager also hands out.
    BindSaveDatabase(env);
    BindArchiveManager(env);
    BindPlayerArchive(env);
    BindIntArray2Data(env);
    BindUserArchives(env);
}
