#include "story/npc/npc_behavior_manager_lua.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "services/lua/binding/lua_binding.h"
#include "story/npc/load_animation_manager.h"
#include "story/npc/npc_behavior_manager.h"
#include "story/npc/npc_controller_manager.h"
#include "storyworld/world/table_batch_npc_data.h"
#include "tables/character_tables.h"

namespace story {

namespace {

NPCBehaviorManager& NpcBehaviorLua() { return NPCBehaviorManager::Instance(); }

struct MoveSpeedDicLua {
    LoadAnimationManager* owner;
};

engine::Vector2 NpcBehaviorLuaPoint(const Lua::LuaTable& t) {
    return {t.TryGet<float>("x").value_or(0.0f), t.TryGet<float>("y").value_or(0.0f)};
}

}  // namespace

void InstallNPCBehaviorBindings(Lua::Env& env) {
    using B = NPCBehaviorManager;
    const Lua::Env* lua = &env;
    Lua::Class<NpcInfo>(env, "NpcInfo")
        .Property("NpcState", [](NpcInfo* i) { return i->NpcState; })
        .Property("NpcOwnerParam", [](NpcInfo* i) { return i->NpcOwnerParam; })
        .Property("NpcOwner", [](NpcInfo* i) { return static_cast<int32_t>(i->NpcOwner()); })
        .Property("NpcController", [](NpcInfo* i) { return i->NpcController.get(); });
    using S = LoadAnimationManager;
    // The speeds by character, in table order, as the scripts read and
    // write them: each row {wlakSpeed = walking type, Speed = speed}; a row
    // written here is a stored value, not a table row.
    Lua::Class<MoveSpeedDicLua>(env, "MoveSpeedDic")
        .Property("Count", [](MoveSpeedDicLua* d) { return static_cast<int64_t>(d->owner->MoveSpeedDic.size()); })
        .Method("Keys",
                [](MoveSpeedDicLua* d) {
                    std::vector<std::string> keys;
                    for (const auto& [name, rows] : d->owner->MoveSpeedDic) keys.push_back(name);
                    return keys;
                })
        .Method("ContainsKey", [](MoveSpeedDicLua* d, std::string name) { return d->owner->MoveSpeedDic.count(name) != 0; })
        .Method("Get",
                [lua](MoveSpeedDicLua* d, std::string name) -> std::optional<Lua::LuaTable> {
                    const auto it = d->owner->MoveSpeedDic.find(name);
                    if (it == d->owner->MoveSpeedDic.end()) return std::nullopt;
                    Lua::LuaTable list = lua->NewTable();
                    int64_t i = 0;
                    for (const NPC::Tools::MoveSpeed& m : it->second) {
                        Lua::LuaTable row = lua->NewTable();
                        row.Set("wlakSpeed", static_cast<int64_t>(m.wlakSpeed()));
                        row.Set("Speed", static_cast<double>(m.Speed()));
                        list.Set(++i, row);
                    }
                    return list;
                })
        .Method("Set",
                [](MoveSpeedDicLua* d, std::string name, Lua::LuaTable rows) {
                    std::vector<NPC::Tools::MoveSpeed> list;
                    for (int64_t i = 1; rows.IsValid() && i <= rows.Length(); ++i) {
                        const auto row = rows.TryGet<Lua::LuaTable>(i);
                        if (!row || !row->IsValid()) continue;
                        NPC::Tools::MoveSpeed m;
                        m.set_wlakSpeed(static_cast<int32_t>(row->TryGet<int64_t>(std::string("wlakSpeed")).value_or(0)));
                        m.set_Speed(static_cast<float>(row->TryGet<double>(std::string("Speed")).value_or(0)));
                        list.push_back(m);
                    }
                    d->owner->MoveSpeedDic[name] = std::move(list);
                })
        .Method("Remove", [](MoveSpeedDicLua* d, std::string name) { return d->owner->MoveSpeedDic.erase(name) != 0; });
    Lua::Class<S>(env, "LoadAnimationManager")
        .Property("MoveSpeedDic", [](S* s) { return std::make_shared<MoveSpeedDicLua>(MoveSpeedDicLua{s}); })
        .Method("InitializeAsync", [](S* s) { s->InitializeAsync(); })
        .Method("Release", [](S* s) { s->Release(); })
        .Method("LoadMoveSpeedDataAsync", [](S* s) { s->LoadMoveSpeedDataAsync(); })
        .Method("FindSpeed", [](S* s, std::string character, int32_t walkingType) { return s->FindSpeed(character, walkingType); });
    using T = storyworld::TableBatchNpcData;
    Lua::Class<T>(env, "TableBatchNpcData")
        .Method("GetNpcIdByAvatarId", [](T* t, int32_t avatar) { return t->GetNpcIdByAvatarId(avatar); })
        .Method("GetAvatarAddressKey", [](T* t, int32_t avatar) { return t->GetAvatarAddressKey(avatar); })
        .Method("GetNpcAvatarPrefab", [](T* t, int32_t npc) { return t->GetNpcAvatarPrefab(npc); });
    using M = NpcControllerManager;
    Lua::Class<M>(env, "NpcControllerManager")
        // The running world's manager; nil without one.
        .StaticProperty("Current", [] { return M::Current(); })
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
                    m->ShowAllNPCButHide(std::set<int32_t>(ids.begin(), ids.end()), fade);
                })
        .Method("StopAllNpc", [](M* m) { m->StopAllNpc(); })
        .Method("StopNpcImm", [](M* m, std::vector<int32_t> ids) { m->StopNpcImm(ids); })
        .Method("SetupNpc4Task",
                [](M* m, int32_t task, bool skipped, std::function<void()> done, std::optional<bool> pre) {
                    m->SetupNpc4Task(task, skipped, std::move(done), pre.value_or(false));
                })
        .Method("ForceNpcStay", [](M* m, int32_t id, bool stay) { m->ForceNpcStay(id, stay); })
        .Method("IsNpcForceStay", [](M* m, int32_t id) { return m->IsNpcForceStay(id); })
        .Method("ForceNpcEnd", [](M* m) { m->ForceNpcEnd(); })
        .Method("RemoveNpc", [](M* m, int32_t id, bool force) { m->RemoveNpc(id, force); });
    Lua::Class<B>(env, "NPCBehaviorManager")
        .StaticProperty("INVALID_HANDLE", [] { return B::INVALID_HANDLE; })
        .Static("initialize", [] { NpcBehaviorLua().initialize(); })
        .Static("OnEnterHomeScene", [] { NpcBehaviorLua().OnEnterHomeScene(); })
        .Static("OnExitHomeScene", [] { NpcBehaviorLua().OnExitHomeScene(); })
        .Static("OnSwitchWorldClearData", [] { NpcBehaviorLua().OnSwitchWorldClearData(); })
        .StaticProperty("isEnable", [] { return NpcBehaviorLua().isEnable(); })
        .Static("PlayTimeline",
                [](std::string key, std::function<void(bool)> onPlayResult, std::function<void()> onStopped) {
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
                    return NpcBehaviorLua().GetFurnitureCountInRangeView(NpcBehaviorLuaPoint(origin), NpcBehaviorLuaPoint(size));
                })
        .Static("GetFurnitureInRangeView", [] { return NpcBehaviorLua().GetFurnitureInRangeView(); })
        .Static("IsInCameraViewRange",
                [](Lua::LuaTable point, engine::Camera* camera, float sizeX, float sizeY) {
                    const engine::Vector3 p{point.TryGet<float>("x").value_or(0.0f), point.TryGet<float>("y").value_or(0.0f),
                                            point.TryGet<float>("z").value_or(0.0f)};
                    return B::IsInCameraViewRange(p, camera, sizeX, sizeY);
                })
        .Static("pauseAI",
                [](bool pause, std::optional<std::vector<int32_t>> ids) {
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
                if (!f) {
                    NpcBehaviorLua().onFurnitureClicked = nullptr;
                    return;
                }
                NpcBehaviorLua().onFurnitureClicked = [lua, f](const std::string& fid, engine::Vector3 at) {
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
                if (!f) {
                    NpcBehaviorLua()._pauseAI = nullptr;
                    return;
                }
                NpcBehaviorLua()._pauseAI = [f](bool pause, const std::vector<int32_t>* ids) {
                    f(pause, ids ? std::optional(*ids) : std::nullopt);
                };
            });
}

}  // namespace story
