/*
 * Registers character records, the walking speeds, the character manager and the behaviour manager
 * with a Lua environment, so scripts can read, change and drive them. Most entries are thin
 * lambdas that forward to the native object; the rest convert between Lua tables and native types,
 * turn a missing value into a default or nil, or adapt a script function to a native callback.
 * Character manager calls act on the object the script holds, while behaviour manager calls are
 * static and go to the single shared instance. Asynchronous character setups are wrapped in small
 * coroutines kept in one static list until they finish. Main thread only, like the managers behind
 * it.
 */
#include "story/npc/npc_behavior_manager_lua.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "content/requests/asset_request_pack.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/task.h"
#include "services/lua/binding/lua_binding.h"
#include "story/npc/load_animation_manager.h"
#include "story/npc/npc_behavior_manager.h"
#include "story/npc/npc_controller_manager.h"
#include "storyworld/world/table_batch_npc_data.h"
#include "tables/character_tables.h"

namespace story {

namespace {

// Fetched anew by each binding at call time, so no registered lambda holds a pointer to the
// manager.
NPCBehaviorManager& NpcBehaviorLua() { return NPCBehaviorManager::Instance(); }

// The object scripts get for the speed map. It holds no speeds of its own: every call goes through
// to the owner's live map, so two handles see each other's writes. The pointer does not keep the
// owner alive, so a handle must not be used after its LoadAnimationManager is gone.
struct MoveSpeedDicLua {
    LoadAnimationManager* owner;
};

// Adds after what the script's list already holds: with 2 names present and 3 found, the new ones
// land at 3, 4 and 5. Nothing is removed and duplicates are not filtered.
void NpcLuaAppend(Lua::LuaTable& names, const std::vector<std::string>& found) {
    // Without a table to write to the names are dropped, but the calling binding still returns its
    // result code.
    if (!names.IsValid()) return;
    int64_t n = names.Length();
    for (const std::string& name : found) names.Set(++n, name);
}

// Goes out as a plain list of three numbers, not as fields x, y and z. NpcBehaviorLuaPoint reads
// named fields, so a list such as {3, 5, 0} handed straight to MoveCamera would arrive there as
// (0, 0); the script has to build {x = 3, y = 5} itself.
std::vector<float> NpcLuaPoint(engine::Vector3 p) { return {p.x, p.y, p.z}; }

// Started loads stay referenced until they end.
std::vector<Framework::Tasks::Task<void>>& NpcLuaRunning() {
    // One list for the whole process, shared by all environments and by both asynchronous setups.
    static std::vector<Framework::Tasks::Task<void>> running;
    // Finished tasks are swept out here, on the next start, and not when they end. Without this
    // step the list would grow with every load; with it, the last finished ones just linger until
    // another load begins.
    running.erase(std::remove_if(running.begin(), running.end(), [](const auto& t) { return t.IsCompleted(); }),
                  running.end());
    return running;
}

// Both parameters are taken by value on purpose: they move into the coroutine's frame and so
// outlive the binding call that started it. With references, the callback and the task would be
// gone by the time a suspended load resumes.
Framework::Tasks::Task<void> NpcLuaAwait(Framework::Tasks::Task<bool> load, std::function<void(bool)> done) {
    const bool ok = co_await load;
    // A script may start a load without a callback; calling an empty std::function would throw.
    if (done) done(ok);
}

// Reads the fields by name, and a coordinate that is absent counts as 0: {x = 2} becomes (2, 0).
engine::Vector2 NpcBehaviorLuaPoint(const Lua::LuaTable& t) {
    return {t.TryGet<float>("x").value_or(0.0f), t.TryGet<float>("y").value_or(0.0f)};
}

}  // namespace

// Meant for an environment that outlives everything registered here, since some of the lambdas,
// and the furniture click callback stored in the behaviour manager, keep its address.
void InstallNPCBehaviorBindings(Lua::Env& env) {
    using B = NPCBehaviorManager;
    // A pointer, so that the lambdas which create tables can capture it by value; they run long
    // after this function has returned.
    const Lua::Env* lua = &env;
    // The owner crosses as an integer in both directions and is cast to the enum on the way in.
    // Plain fields are bound straight to the member, while the controller and the asset request go
    // through setters because giving them up has consequences.
    Lua::Class<NpcInfo>(env, "NpcInfo")
        .Field("gameObject", &NpcInfo::gameObject)
        .Field("transform", &NpcInfo::transform)
        .Field("sortingGroup", &NpcInfo::sortingGroup)
        .Field("coverLogic", &NpcInfo::coverLogic)
        .Field("backNpcs", &NpcInfo::backNpcs)
        .Field("renderers", &NpcInfo::renderers)
        .Field("myRenderer", &NpcInfo::myRenderer)
        .Field("boxCollider", &NpcInfo::boxCollider)
        .Field("NpcState", &NpcInfo::NpcState)
        .Field("NpcOwnerParam", &NpcInfo::NpcOwnerParam)
        .Property("NpcOwner", [](NpcInfo* i) { return static_cast<int32_t>(i->NpcOwner()); },
                  [](NpcInfo* i, int32_t owner) { i->NpcOwner(static_cast<NpcOwnerType>(owner)); })
        // The record owns its controller: a script may drop it (nil), not hand in another.
        .Property("NpcController", [](NpcInfo* i) { return i->NpcController.get(); },
                  [](NpcInfo* i, NpcController* c) {
                      // Writing a controller, even the one already set, changes nothing; writing
                      // nil to a record that has none is harmless too.
                      if (!c && i->NpcController) {
                          // Dispose has to come before the reset, while the record still holds the
                          // controller. Afterwards the record reads as having none, and getNPC
                          // returns null for that character.
                          i->NpcController->Dispose();
                          i->NpcController.reset();
                      }
                  })
        // The retained request goes back when a script clears it.
        .Property("assetRequest", [](NpcInfo* i) { return i->assetRequest != nullptr; },
                  [](NpcInfo* i, bool keep) {
                      // Scripts see just whether a request is held, not the request itself.
                      // Writing true has no effect, so a released request cannot be brought back
                      // this way.
                      if (!keep) i->assetRequest = nullptr;
                  })
        .Property("BalloonPosition", [](NpcInfo* i) { return i->BalloonPosition(); })
        .Method("Dispose", [](NpcInfo* i) { i->Dispose(); });
    using S = LoadAnimationManager;
    // The speeds by character, in table order, as the scripts read and
    // write them: each row {wlakSpeed = walking type, Speed = speed}; a row
    // written here is a stored value, not a table row.
    Lua::Class<MoveSpeedDicLua>(env, "MoveSpeedDic")
        .Property("Count", [](MoveSpeedDicLua* d) { return static_cast<int64_t>(d->owner->MoveSpeedDic.size()); })
        .Method("Keys",
                [](MoveSpeedDicLua* d) {
                    // A separate copy of the names, so a script can call Set or Remove while it
                    // walks through them.
                    std::vector<std::string> keys;
                    for (const auto& [name, rows] : d->owner->MoveSpeedDic) keys.push_back(name);
                    return keys;
                })
        .Method("ContainsKey", [](MoveSpeedDicLua* d, std::string name) { return d->owner->MoveSpeedDic.count(name) != 0; })
        .Method("Get",
                [lua](MoveSpeedDicLua* d, std::string name) -> std::optional<Lua::LuaTable> {
                    // Looked up with find because operator[] would add an empty entry for an
                    // unknown name, and then Count and ContainsKey would change through a mere
                    // read.
                    const auto it = d->owner->MoveSpeedDic.find(name);
                    if (it == d->owner->MoveSpeedDic.end()) return std::nullopt;
                    // The script gets a copy. Editing the returned rows leaves the stored speeds
                    // as they are until the table is handed back through Set. A name with no rows
                    // gives an empty table, an unknown name gives nil.
                    Lua::LuaTable list = lua->NewTable();
                    int64_t i = 0;
                    for (const NPC::Tools::MoveSpeed& m : it->second) {
                        Lua::LuaTable row = lua->NewTable();
                        // The key is spelled this way in Set as well; a script or a change that
                        // uses another spelling on one side makes the type read back as 0.
                        row.Set("wlakSpeed", static_cast<int64_t>(m.wlakSpeed()));
                        // Widening to double is exact, so a speed read here and written back
                        // through Set ends as the same float.
                        row.Set("Speed", static_cast<double>(m.Speed()));
                        list.Set(++i, row);
                    }
                    return list;
                })
        .Method("Set",
                [](MoveSpeedDicLua* d, std::string name, Lua::LuaTable rows) {
                    // Built completely before the map is touched, so the old rows stay in place
                    // until the new list is ready.
                    std::vector<NPC::Tools::MoveSpeed> list;
                    // An invalid table skips the loop, which stores an empty list under the name:
                    // ContainsKey is then true. Use Remove to drop the name itself.
                    for (int64_t i = 1; rows.IsValid() && i <= rows.Length(); ++i) {
                        const auto row = rows.TryGet<Lua::LuaTable>(i);
                        // Entries that are not tables are left out and the rest close up: with a
                        // number between two proper rows, two rows are stored, and Get returns
                        // them at 1 and 2.
                        if (!row || !row->IsValid()) continue;
                        NPC::Tools::MoveSpeed m;
                        // A row without this field is still stored, with type 0; a missing Speed
                        // likewise becomes 0.
                        m.set_wlakSpeed(static_cast<int32_t>(row->TryGet<int64_t>(std::string("wlakSpeed")).value_or(0)));
                        m.set_Speed(static_cast<float>(row->TryGet<double>(std::string("Speed")).value_or(0)));
                        list.push_back(m);
                    }
                    // Replaces all rows of that name, or adds the name when it is new; there is no
                    // merging with earlier rows.
                    d->owner->MoveSpeedDic[name] = std::move(list);
                })
        .Method("Remove", [](MoveSpeedDicLua* d, std::string name) { return d->owner->MoveSpeedDic.erase(name) != 0; });
    // Each read of MoveSpeedDic makes a fresh handle on the same map. InitializeAsync and
    // LoadMoveSpeedDataAsync hand nothing back to the script, neither a result nor a sign that
    // they are done.
    Lua::Class<S>(env, "LoadAnimationManager")
        .Property("MoveSpeedDic", [](S* s) { return std::make_shared<MoveSpeedDicLua>(MoveSpeedDicLua{s}); })
        .Method("InitializeAsync", [](S* s) { s->InitializeAsync(); })
        .Method("Release", [](S* s) { s->Release(); })
        .Method("LoadMoveSpeedDataAsync", [](S* s) { s->LoadMoveSpeedDataAsync(); })
        .Method("FindSpeed", [](S* s, std::string character, int32_t walkingType) { return s->FindSpeed(character, walkingType); });
    using T = storyworld::TableBatchNpcData;
    // Mind which id goes where: the first two lookups take an avatar id, GetNpcAvatarPrefab takes
    // a character id.
    Lua::Class<T>(env, "TableBatchNpcData")
        .Method("GetNpcIdByAvatarId", [](T* t, int32_t avatar) { return t->GetNpcIdByAvatarId(avatar); })
        .Method("GetAvatarAddressKey", [](T* t, int32_t avatar) { return t->GetAvatarAddressKey(avatar); })
        .Method("GetNpcAvatarPrefab", [](T* t, int32_t npc) { return t->GetNpcAvatarPrefab(npc); });
    using M = NpcControllerManager;
    // SetupNpc4TaskInternal accepts a trailing optional flag and ignores it, whereas SetupNpc4Task
    // passes its own flag on. The first two numbers of the internal call are packed into one
    // argument, a start and a count.
    Lua::Class<M>(env, "NpcControllerManager")
        // A manager over a world's character tables (nil for none), made current.
        .Static("New",
                [](storyworld::TableBatchNpcData* table) {
                    // Just the table is filled in; the other members of the setup keep their
                    // defaults.
                    storyworld::NpcWorldSetup setup;
                    setup.npcTable = table;
                    auto m = std::make_shared<M>(setup);
                    // Done before the return, so a script that reads Current right after New
                    // already finds this manager.
                    m->MakeCurrent();
                    return m;
                })
        // The running world's manager; nil without one.
        .StaticProperty("Current", [] { return M::Current(); })
        .Property("cCamera", [](M* m) { return m->cCamera(); })
        .Method("LateUpdate", [](M* m) { m->LateUpdate(); })
        // The slots, index 1 the protagonist's; an empty slot is nil.
        .Method("GetAllNpc",
                [lua](M* m) {
                    Lua::LuaTable t = lua->NewTable();
                    int64_t i = 0;
                    for (const auto& info : m->GetAllNpc()) {
                        // Counts empty slots too, so that an index stays tied to its slot. With
                        // three slots and the middle one empty, the table has entries at 1 and 3;
                        // ipairs would stop after 1 and the length operator is not dependable, so
                        // scripts should test the indexes themselves.
                        ++i;
                        // A bare pointer: the slot keeps ownership of the record.
                        if (info) t.Set(i, info.get());
                    }
                    return t;
                })
        .Method("GetAtHomeNpc",
                [lua](M* m) {
                    Lua::LuaTable t = lua->NewTable();
                    // Keyed by character id, not by position, so scripts walk it with pairs; a
                    // character with id 1005 sits at t[1005].
                    for (const auto& [id, info] : m->GetAtHomeNpc()) t.Set(static_cast<int64_t>(id), info);
                    return t;
                })
        // The names are appended to the script's list; the result is Success 0, Failed 1 or Repeat 2.
        .Method("CollectRequestNpcLocation",
                [](M* m, int32_t id, Lua::LuaTable names) {
                    // Collected into a native list first and copied over afterwards. The copy does
                    // not depend on the result code, so names gathered before a Failed or Repeat
                    // reach the script as well.
                    std::vector<std::string> found;
                    const auto r = m->CollectRequestNpcLocation(id, found);
                    NpcLuaAppend(names, found);
                    return static_cast<int32_t>(r);
                })
        .Method("CollectRequestNpcAnimGroupLocation",
                [](M* m, int32_t id, int32_t group, Lua::LuaTable names) {
                    std::vector<std::string> found;
                    const auto r = m->CollectRequestNpcAnimGroupLocation(id, group, found);
                    NpcLuaAppend(names, found);
                    return static_cast<int32_t>(r);
                })
        .Method("CollectRequestNpcHandObjLocation",
                [](M* m, int32_t id, int32_t prop, Lua::LuaTable names) {
                    std::vector<std::string> found;
                    const auto r = m->CollectRequestNpcHandObjLocation(id, prop, found);
                    NpcLuaAppend(names, found);
                    return static_cast<int32_t>(r);
                })
        .Method("SetupNpcCache",
                [](M* m, int32_t id, AssetBundleMgr::AssetRequestPack* pack, float x, float y, float r) {
                    return m->SetupNpcCache(id, pack, x, y, r);
                })
        .Method("SetupNpcAnimGroupCache",
                [](M* m, int32_t id, int32_t group, AssetBundleMgr::AssetRequestPack* pack) {
                    return m->SetupNpcAnimGroupCache(id, group, pack);
                })
        // The result comes to the callback, if any, once the load ends.
        .Method("SetupNpcAsync",
                [](M* m, int32_t id, float x, float y, float r, std::function<void(bool)> done) {
                    // The list is swept first, then the load starts, and its wrapper is stored so
                    // that it stays referenced while it waits. The script gets no return value, so
                    // the callback is its way to learn the outcome.
                    NpcLuaRunning().push_back(NpcLuaAwait(m->SetupNpcAsync(id, x, y, r), std::move(done)));
                })
        .Method("SetupNpcAnimGroupAsync",
                [](M* m, int32_t id, int32_t group, std::function<void(bool)> done) {
                    NpcLuaRunning().push_back(NpcLuaAwait(m->SetupNpcAnimGroupAsync(id, group), std::move(done)));
                })
        .Method("ChangeAllNpc", [](M* m, int32_t layer) { m->ChangeAllNpc(layer); })
        .Method("StopAllNpcs", [](M* m, std::vector<int32_t> ids) { m->StopAllNpcs(ids); })
        .Static("OnClickNpc",
                [](std::shared_ptr<Core::Event::GameEvent> e) {
                    // OnClickNpc takes a reference, so a null event has to be stopped here.
                    if (e) M::OnClickNpc(*e);
                })
        .Method("SetupNpc4TaskInternal",
                [](M* m, int32_t first, int32_t count, int32_t task, bool skipped, std::function<void()> done,
                   std::optional<bool>) { m->SetupNpc4TaskInternal({first, count}, task, skipped, std::move(done)); })
        .Method("CalTask", [](M* m, int32_t world) { m->CalTask(world); })
        .Property("CacheTaskId", [](M* m) { return m->CacheTaskId(); })
        .Method("SwitchWorld", [](M* m, int32_t world, std::function<void()> done) { m->SwitchWorld(world, std::move(done)); })
        .Method("GetWorldMerinNpcPos", [](M* m, int32_t world, int32_t task) { return NpcLuaPoint(m->GetWorldMerinNpcPos(world, task)); })
        .Method("GetCurrentTaskPos", [](M* m, int32_t world) { return NpcLuaPoint(m->GetCurrentTaskPos(world)); })
        // A z given as well is not used.
        .Method("AddCacheTimelineNpcPosition",
                [](M* m, int32_t id, float x, float y, std::optional<float>) { m->AddCacheTimelineNpcPosition(id, x, y); })
        .Method("AddCacheTimelineNpcRotation", [](M* m, int32_t id, float r) { m->AddCacheTimelineNpcRotation(id, r); })
        // {x, y}, or nil when none is kept; read once.
        .Method("TryGetCacheTimelineNpcPosition",
                [](M* m, int32_t id) -> std::optional<std::vector<float>> {
                    engine::Vector2 p;
                    // Nil rather than {0, 0}, because the origin can be a real cached position.
                    // The pair comes back as a list, so x is at index 1 and y at index 2.
                    if (!m->TryGetCacheTimelineNpcPosition(id, p)) return std::nullopt;
                    return std::vector<float>{p.x, p.y};
                })
        .Method("TryGetCacheTimelineNpcRotation",
                [](M* m, int32_t id) -> std::optional<float> {
                    float r = 0;
                    // A rotation of 0 is a valid cached value, which is why absence is told by
                    // nil.
                    if (!m->TryGetCacheTimelineNpcRotation(id, r)) return std::nullopt;
                    return r;
                })
        .Method("ClearCacheTimelineNpcPosition", [](M* m) { m->ClearCacheTimelineNpcPosition(); })
        .Method("SetBackNpcSlots", [](M* m, std::vector<NpcInfo*> earlier) { m->SetBackNpcSlots(earlier); })
        // The world's walking speeds; nil when the world has none.
        .Property("AnimationTable", [](M* m) { return m->Services().animationTable; })
        // The world's character tables; nil when the world has none.
        .Property("NpcTable", [](M* m) { return m->NpcTable(); })
        .Static("ActiveNpcClick", [] { M::ActiveNpcClick(); })
        .Static("UnactiveNpcClick", [] { M::UnactiveNpcClick(); })
        .StaticProperty("CurClickNpcId", [] { return M::CurClickNpcId(); })
        .Property("isDisposed", [](M* m) { return m->isDisposed; }, [](M* m, bool d) { m->isDisposed = d; })
        .Property("MerinPosX", [](M* m) { return m->MerinPosX(); })
        .Property("MerinPosY", [](M* m) { return m->MerinPosY(); })
        .Method("Dispose", [](M* m) { m->Dispose(); })
        .Method("Update", [](M* m) { m->Update(); })
        .Method("GetNpcInfo", [](M* m, int32_t id) { return m->GetNpcInfo(id); })
        .Method("GetCurrentNpcSlots", [](M* m) { return m->GetCurrentNpcSlots(); })
        .Method("ClearRequestLoadNpcId", [](M* m) { m->ClearRequestLoadNpcId(); })
        .Method("EnsureNpcAsync",
                [](M* m, int32_t id, int32_t state, std::function<void()> done) { m->EnsureNpcAsync(id, state, std::move(done)); })
        .Method("ReleaseAllNpcUnusedAnimClip", [](M* m) { m->ReleaseAllNpcUnusedAnimClip(); })
        .Method("ClearNpcHand", [](M* m) { m->ClearNpcHand(); })
        .Method("ResetAllNpcState", [](M* m) { m->ResetAllNpcState(); })
        .Method("IsInCameraViewRange",
                [](M* m, float x, float y, float z, float r, float h) { return m->IsInCameraViewRange(x, y, z, r, h); })
        .Method("DisappearAllNpc", [](M* m, double fade) { m->DisappearAllNpc(fade); })
        .Method("AppearAllNpc", [](M* m, double fade) { m->AppearAllNpc(fade); })
        .Method("EnableNpcAppear", [](M* m, bool on) { m->EnableNpcAppear(on); })
        .Method("HideAllNpcFast", [](M* m) { m->HideAllNpcFast(); })
        .Method("ShowAllNpcFast", [](M* m) { m->ShowAllNpcFast(); })
        .Method("ShowAllNPCButHide",
                [](M* m, std::vector<int32_t> ids, double fade) {
                    // Order and repeats in the script's list do not matter: {7, 3, 7} becomes the
                    // set {3, 7}.
                    m->ShowAllNPCButHide(std::set<int32_t>(ids.begin(), ids.end()), fade);
                })
        .Method("StopAllNpc", [](M* m) { m->StopAllNpc(); })
        .Method("StopNpcImm", [](M* m, std::vector<int32_t> ids) { m->StopNpcImm(ids); })
        .Method("SetupNpc4Task",
                [](M* m, int32_t task, bool skipped, std::function<void()> done, std::optional<bool> pre) {
                    // Leaving out the last argument means false.
                    m->SetupNpc4Task(task, skipped, std::move(done), pre.value_or(false));
                })
        .Method("ForceNpcStay", [](M* m, int32_t id, bool stay) { m->ForceNpcStay(id, stay); })
        .Method("IsNpcForceStay", [](M* m, int32_t id) { return m->IsNpcForceStay(id); })
        .Method("ForceNpcEnd", [](M* m) { m->ForceNpcEnd(); })
        .Method("RemoveNpc", [](M* m, int32_t id, bool force) { m->RemoveNpc(id, force); });
    // Scripts call these without an object. The three sweeping setters for callbacks below replace
    // the previous function instead of adding to it, so one script function at a time hears each
    // event.
    Lua::Class<B>(env, "NPCBehaviorManager")
        .StaticProperty("INVALID_HANDLE", [] { return B::INVALID_HANDLE; })
        .Static("initialize", [] { NpcBehaviorLua().initialize(); })
        .Static("OnEnterHomeScene", [] { NpcBehaviorLua().OnEnterHomeScene(); })
        .Static("OnExitHomeScene", [] { NpcBehaviorLua().OnExitHomeScene(); })
        .Static("OnSwitchWorldClearData", [] { NpcBehaviorLua().OnSwitchWorldClearData(); })
        .StaticProperty("isEnable", [] { return NpcBehaviorLua().isEnable(); })
        .Static("PlayTimeline",
                [](std::string key, std::function<void(bool)> onPlayResult, std::function<void()> onStopped) {
                    // Besides a new handle this can return -1 while disabled or -2 when no
                    // director is available. INVALID_HANDLE is the one of these registered by
                    // name, so a script has to compare with -2 as a number. A returned handle does
                    // not yet mean playback; onPlayResult tells that later.
                    return NpcBehaviorLua().PlayTimeline(key, std::move(onPlayResult), std::move(onStopped));
                })
        .Static("StopTimeline", [](int32_t handle) { NpcBehaviorLua().StopTimeline(handle); })
        .Static("getTimelineTime", [](int32_t handle) { return NpcBehaviorLua().getTimelineTime(handle); })
        .Static("setTimelineTime", [](int32_t handle, double t) { return NpcBehaviorLua().setTimelineTime(handle, t); })
        .Static("SetTimelineNpcPosition",
                [](std::string name, bool cache) { NpcBehaviorLua().SetTimelineNpcPosition(name, cache); })
        .Static("CacheTimelineNpcPosition", [](std::string name) { return NpcBehaviorLua().CacheTimelineNpcPosition(name); })
        .Static("ClearCacheTimelineNpcPosition",
                [](std::optional<std::string> name) { NpcBehaviorLua().ClearCacheTimelineNpcPosition(name); })
        .Static("DelayShowTimelineNpc", [](float t) { NpcBehaviorLua().DelayShowTimelineNpc(t); })
        .Static("getNPC",
                [](int32_t id) -> NpcController* {
                    NpcInfo* info = nullptr;
                    // Null has two meanings here: the character was not found, or its record
                    // exists without a controller. The dereference relies on TryGetNpc filling
                    // info whenever it returns true.
                    return NpcBehaviorLua().TryGetNpc(id, info) ? info->NpcController.get() : nullptr;
                })
        .Static("GetNPCInfo", [](int32_t id) { return NpcBehaviorLua().GetNPCInfo(id); })
        .Static("RemoveNPC", [](int32_t id, bool force) { NpcBehaviorLua().RemoveNPC(id, force); })
        .Static("ShowNPC", [](int32_t id) { NpcBehaviorLua().ShowNPC(id); })
        .Static("HideNPC", [](int32_t id) { NpcBehaviorLua().HideNPC(id); })
        .Static("EnsureNPCAndAsync",
                [](int32_t id, int32_t state, std::function<void()> done) {
                    NpcBehaviorLua().EnsureNPCAndAsync(id, state, std::move(done));
                })
        .Static("ForceNpcStay", [](int32_t id, bool stay) { NpcBehaviorLua().ForceNpcStay(id, stay); })
        .Static("IsNpcForceStay", [](int32_t id) { return NpcBehaviorLua().IsNpcForceStay(id); })
        .Static("ForceNpcEnd", [] { NpcBehaviorLua().ForceNpcEnd(); })
        // The point travels as a table with x and y.
        .Static("MoveCamera",
                [](Lua::LuaTable point, float time, std::function<void()> done) {
                    NpcBehaviorLua().MoveCamera(NpcBehaviorLuaPoint(point), time, std::move(done));
                })
        .Static("GetAreaIdByPos", [](float x, float y) { return NpcBehaviorLua().GetAreaIdByPos(x, y); })
        .Static("GetWorldAreaIdByPos", [](float x, float y) { return NpcBehaviorLua().GetWorldAreaIdByPos(x, y); })
        .Static("CheckAreaNavAbilityOnlyAreaId", [](int32_t area) { return NpcBehaviorLua().CheckAreaNavAbilityOnlyAreaId(area); })
        .Static("CheckAreaNavAbility", [](int32_t worldArea) { return NpcBehaviorLua().CheckAreaNavAbility(worldArea); })
        .Static("CheckAreaNavAbilityByPos", [](float x, float y) { return NpcBehaviorLua().CheckAreaNavAbilityByPos(x, y); })
        .Static("CheckAreaNavAbilityByFid", [](int64_t fid) { return NpcBehaviorLua().CheckAreaNavAbilityByFid(fid); })
        .Static("GetFID", [](int32_t area, int32_t node) { return NpcBehaviorLua().GetFID(area, node); })
        .Static("IsInPetHouse", [](int32_t id, std::string path) { return NpcBehaviorLua().IsInPetHouse(id, path); })
        .Static("GetFurnitureClickObj", [](std::string fid) { return NpcBehaviorLua().GetFurnitureClickObj(fid); })
        .Static("GetFurTypeData", [] { return NpcBehaviorLua().GetFurTypeData(); })
        // Origin and size travel as tables with x and y.
        .Static("GetFurnitureCountInRangeView",
                [](Lua::LuaTable origin, Lua::LuaTable size) {
                    // Has to run before GetFurnitureInRangeView, which reports what the latest
                    // count kept. That binding's lambda returns by value, so the script's side is
                    // made from a copy, not from the list native callers share.
                    return NpcBehaviorLua().GetFurnitureCountInRangeView(NpcBehaviorLuaPoint(origin), NpcBehaviorLuaPoint(size));
                })
        .Static("GetFurnitureInRangeView", [] { return NpcBehaviorLua().GetFurnitureInRangeView(); })
        .Static("IsInCameraViewRange",
                [](Lua::LuaTable point, engine::Camera* camera, float sizeX, float sizeY) {
                    // Here the depth is read too; a point given without z is tested at z = 0.
                    const engine::Vector3 p{point.TryGet<float>("x").value_or(0.0f), point.TryGet<float>("y").value_or(0.0f),
                                            point.TryGet<float>("z").value_or(0.0f)};
                    return B::IsInCameraViewRange(p, camera, sizeX, sizeY);
                })
        .Static("pauseAI",
                [](bool pause, std::optional<std::vector<int32_t>> ids) {
                    // No list and an empty list differ. pauseAI(true) passes a null pointer, which
                    // the script function hears as nil, meaning all characters; an empty list
                    // passes a pointer to an empty vector and so names nobody.
                    if (ids)
                        NpcBehaviorLua().pauseAI(pause, *ids);
                    else
                        NpcBehaviorLua().pauseAI(pause);
                })
        .Static("OnTaskBegin", [](int32_t taskId) { NpcBehaviorLua().OnTaskBegin(taskId); })
        .Static("OnTaskOver", [](int32_t taskId, bool skipped) { NpcBehaviorLua().OnTaskOver(taskId, skipped); })
        .StaticProperty(
            "_onTaskBegin", [] { return NpcBehaviorLua()._onTaskBegin; },
            [](std::function<void(int32_t)> f) { NpcBehaviorLua()._onTaskBegin = std::move(f); })
        .StaticProperty(
            "_onTaskOver", [] { return NpcBehaviorLua()._onTaskOver; },
            [](std::function<void(int32_t, bool)> f) { NpcBehaviorLua()._onTaskOver = std::move(f); })
        .StaticProperty(
            "onNPCBeClicked", [] { return NpcBehaviorLua().onNPCBeClicked; },
            [](std::function<void(int32_t)> f) { NpcBehaviorLua().onNPCBeClicked = std::move(f); })
        // The scripts' function hears the furniture id text and the world position as a table x, y, z.
        .StaticProperty(
            "onFurnitureClicked", [] { return NpcBehaviorLua().onFurnitureClicked != nullptr; },
            [lua](std::function<void(std::string, Lua::LuaTable)> f) {
                // An empty function must not be wrapped: the wrapper itself would be non-null, so
                // the property would read true and a click would call an empty std::function,
                // which throws.
                if (!f) {
                    NpcBehaviorLua().onFurnitureClicked = nullptr;
                    return;
                }
                // Holds its own copy of the script function, and the environment's address, until
                // the property is set again. Reading the property gives just true or false, so a
                // script cannot save the old handler and restore it later, as it can with
                // _onTaskBegin.
                NpcBehaviorLua().onFurnitureClicked = [lua, f](const std::string& fid, engine::Vector3 at) {
                    // A new table for each click, so the script may keep or change it without
                    // affecting later ones.
                    Lua::LuaTable t = lua->NewTable();
                    t.Set("x", at.x);
                    t.Set("y", at.y);
                    t.Set("z", at.z);
                    f(fid, t);
                };
            })
        // The scripts' function hears pause and the ids (nil for all characters).
        .StaticProperty(
            "_pauseAI", [] { return NpcBehaviorLua()._pauseAI != nullptr; },
            [](std::function<void(bool, std::optional<std::vector<int32_t>>)> f) {
                // The manager's pauseAI tests whether _pauseAI is set before calling it; storing a
                // wrapper around nothing would defeat that test.
                if (!f) {
                    NpcBehaviorLua()._pauseAI = nullptr;
                    return;
                }
                NpcBehaviorLua()._pauseAI = [f](bool pause, const std::vector<int32_t>* ids) {
                    // The ids are copied because the pointer is good just for the duration of the
                    // call: it refers to the list of whoever called pauseAI.
                    f(pause, ids ? std::optional(*ids) : std::nullopt);
                };
            });
}

}  // namespace story
