/*
 * Publishes the home service to Lua: the manager itself, handles for its scenes and controller,
 * and the table managers it owns. Scenes and the controller go out wrapped in handles whose engine
 * reference is tested before use, while the manager and its tables go out as plain pointers.
 * Reports, layouts and table rows are copied field by field into new Lua tables, so a script that
 * edits one changes nothing on the C++ side. Work that ends later answers through a script
 * callback. Several bindings keep the address of the environment, so it must stay in place for as
 * long as scripts or pending tasks can reach them.
 */
#include "home/scene_world/scene_world_manager_bindings.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/object.h"
#include "home/scene_world/scene_room_behavior.h"
#include "home/scene_world/scene_world_behavior.h"
#include "home/scene_world/scene_world_controller.h"
#include "home/scene_world/scene_world_manager.h"
#include "home/tables/building_summary_initial_manager.h"
#include "home/tables/fm_build_manager.h"
#include "home/tables/fm_build_restriction_attributes_manager.h"
#include "home/tables/foundation_icon_manager.h"
#include "home/tables/object_size_info_manager.h"
#include "home/tables/wallpaper_style_manager.h"
#include "runtime/core/singleton.h"
#include "services/lua/binding/lua_binding.h"
#include "tables/table_accessor.h"

namespace home {

namespace {

// A scene as the scripts hold it.
struct SceneHandle {
    // Tests false once the scene is destroyed, which is why the bindings check it before they
    // dereference it.
    engine::ObjectRef<IsometricSceneBase> scene;
};
// The controller as the scripts hold it.
struct ControllerHandle {
    // Watches the controller without owning it; a script that keeps the handle does not keep the
    // controller alive.
    engine::ObjectRef<SceneWorldController> controller;
};

// No scene becomes nil in the script. A handle that is not nil can still lose its scene later, so
// a nil test is not enough for a stored one; IsValid tells. Each call makes a new handle, so
// several handles may hold the same scene.
std::shared_ptr<SceneHandle> HandleOf(IsometricSceneBase* s) {
    if (s == nullptr) return nullptr;
    return std::make_shared<SceneHandle>(SceneHandle{s});
}

using Point = std::optional<std::vector<double>>;

// 64-bit ids travel as Lua integers, bit for bit.
int64_t Id(uint64_t v) { return static_cast<int64_t>(v); }

// Copies one building record under keys that start in lower case. The rows of the initial layout
// carry similar fields under capitalised keys (ObjectConfigId, not objectConfigId), so a script
// cannot read the two kinds of table with the same code.
Lua::LuaTable DetailTable(const Lua::Env& env, const BuildObjectDetailStruct& d) {
    Lua::LuaTable t = env.NewTable();
    t.Set("objectConfigId", static_cast<int64_t>(d.objectConfigId));
    t.Set("roomId", static_cast<int64_t>(d.roomId));
    t.Set("minX", static_cast<int64_t>(d.minX));
    t.Set("minY", static_cast<int64_t>(d.minY));
    t.Set("maxX", static_cast<int64_t>(d.maxX));
    t.Set("maxY", static_cast<int64_t>(d.maxY));
    t.Set("warehouse", d.warehouse);
    // A value with its top bit set reads as negative in Lua: 0xFFFFFFFFFFFFFFFF arrives as -1.
    // Casting it back to unsigned restores it.
    t.Set("functionId", Id(d.functionId));
    t.Set("flipType", static_cast<int64_t>(d.flipType));
    return t;
}

// An empty list gives an empty table, not nil, so scripts can take its length without a test.
Lua::LuaTable DetailsTable(const Lua::Env& env, const std::vector<BuildObjectDetailStruct>& list) {
    Lua::LuaTable t = env.NewTable();
    int64_t i = 0;
    // The index is raised before it is used, so the first record lands at key 1, as Lua's length
    // operator and ipairs expect.
    for (const BuildObjectDetailStruct& d : list) t.Set(++i, DetailTable(env, d));
    return t;
}

// Turns a range of integers into a list counted from 1, in the range's own order. It serves id
// lists and zone rectangles alike; unsigned 64-bit elements keep their bits, as with Id.
template <class C>
Lua::LuaTable Sequence(const Lua::Env& env, const C& values) {
    Lua::LuaTable t = env.NewTable();
    int64_t i = 0;
    for (auto v : values) t.Set(++i, static_cast<int64_t>(v));
    return t;
}

// Builds the one shape that both reports answer with. objResults and funResults are keyed by
// config id, so scripts walk them with pairs, while forbiddenZoneResults holds an error count
// beside a list counted from 1.
Lua::LuaTable StatisticsTable(const Lua::Env& env, const StatisticalData& d) {
    Lua::LuaTable objects = env.NewTable(), funcs = env.NewTable(), zones = env.NewTable(), list = env.NewTable();
    for (const auto& [config, o] : d.objResults) {
        Lua::LuaTable t = env.NewTable();
        t.Set("objectId", static_cast<int64_t>(o.objectId));
        t.Set("count", static_cast<int64_t>(o.count()));
        t.Set("instanceIds", Sequence(env, o.instanceIds));
        // The key is the config id itself, for example 1100100001, not a position. The length
        // operator therefore says nothing useful about this table.
        objects.Set(static_cast<int64_t>(config), t);
    }
    for (const auto& [config, f] : d.funResults) {
        Lua::LuaTable t = env.NewTable();
        t.Set("objectId", static_cast<int64_t>(f.objectId));
        t.Set("funcInsIds", Sequence(env, f.funcInsIds()));
        funcs.Set(static_cast<int64_t>(config), t);
    }
    int64_t i = 0;
    // The map's key is the zone's rectangle and goes out as aabb, with its elements in their
    // stored order; the value brings the zone's position, its state and the instance id.
    for (const auto& [rect, ins] : d.forbiddenZoneResults.zones) {
        Lua::LuaTable t = env.NewTable();
        t.Set("x", static_cast<int64_t>(ins.zone.x));
        t.Set("y", static_cast<int64_t>(ins.zone.y));
        t.Set("state", static_cast<int64_t>(ins.zone.state));
        t.Set("aabb", Sequence(env, rect));
        t.Set("instanceId", Id(ins.instanceId));
        list.Set(++i, t);
    }
    zones.Set("errorCount", static_cast<int64_t>(d.forbiddenZoneResults.errorCount()));
    // The list sits one level down, so a script reads forbiddenZoneResults.zones[1], with
    // errorCount next to the list and not inside it.
    zones.Set("zones", list);
    Lua::LuaTable out = env.NewTable();
    out.Set("objResults", objects);
    out.Set("funResults", funcs);
    out.Set("forbiddenZoneResults", zones);
    return out;
}

// Hands a report to the script's callback when it ends; a faulted report
// calls it with nil and the message.
void Answer(const Lua::Env& env, Framework::Tasks::Task<StatisticalData> task, std::optional<Lua::LuaFunction> done) {
    // The caller has already asked for the report by the time this runs, so leaving here drops the
    // answer and not the report.
    if (!done || !done->IsValid()) return;
    // The closure below takes its own copy of the function, because the report may end after the
    // script call that passed it has returned.
    Lua::LuaFunction fn = *done;
    const Lua::Env* e = &env;
    // The task is captured too, so its result can still be read when the closure runs. The
    // environment is captured by address and must outlive the report.
    task.OnCompleted([e, fn, task] {
        try {
            fn.Call<void>(StatisticsTable(*e, task.Result()));
        } catch (const Lua::LuaException&) {
            // the callback's own error, already logged by the host
        } catch (const std::exception& ex) {
            // Nil stands in the result's place and the message comes second, so the script tells
            // failure from success by its first argument.
            fn.Call<void>(Lua::LuaValue(), std::string(ex.what()));
        }
    });
}

// The farm tables' rows as the scripts read them: a table of the row's
// fields, nil for no row.
std::optional<Lua::LuaTable> RowTable(const Lua::Env& env, const Farm::FMBuild* r) {
    if (r == nullptr) return std::nullopt;
    Lua::LuaTable t = env.NewTable();
    t.Set("ObjectID", int64_t{r->ObjectID()});
    t.Set("NameID", int64_t{r->NameID()});
    // Copied into an owned string, so the script's table does not depend on the memory of the
    // loaded farm table.
    t.Set("ResourceName", std::string(tables::View(r->ResourceName())));
    t.Set("IconPath", std::string(tables::View(r->IconPath())));
    t.Set("Type", std::string(tables::View(r->Type())));
    t.Set("Price", int64_t{r->Price()});
    t.Set("Grade", int64_t{r->Grade()});
    t.Set("FoundationIcon", int64_t{r->FoundationIcon()});
    t.Set("Prosperity", int64_t{r->Prosperity()});
    t.Set("MaxCount", int64_t{r->MaxCount()});
    return t;
}
// Chosen by the row's type, like the other overloads: whatever a manager's lookup returns picks
// its own set of keys.
std::optional<Lua::LuaTable> RowTable(const Lua::Env& env, const Farm::FMBuildRestrictionAttributes* r) {
    if (r == nullptr) return std::nullopt;
    Lua::LuaTable t = env.NewTable();
    t.Set("ObjectID", int64_t{r->ObjectID()});
    t.Set("Movable", r->Movable());
    t.Set("Rotatable", r->Rotatable());
    t.Set("Tradable", r->Tradable());
    t.Set("Recyclable", r->Recyclable());
    // A number among booleans. In Lua 0 counts as true, so a script has to compare Ground with a
    // value and not just test it.
    t.Set("Ground", int64_t{r->Ground()});
    t.Set("Sidewalk", r->Sidewalk());
    t.Set("Road", r->Road());
    t.Set("DisplayFoundation", r->DisplayFoundation());
    t.Set("Indoor", r->Indoor());
    return t;
}
std::optional<Lua::LuaTable> RowTable(const Lua::Env& env, const Farm::FoundationIcon* r) {
    if (r == nullptr) return std::nullopt;
    Lua::LuaTable t = env.NewTable();
    t.Set("IconID", int64_t{r->IconID()});
    t.Set("Path", std::string(tables::View(r->Path())));
    return t;
}
std::optional<Lua::LuaTable> RowTable(const Lua::Env& env, const Farm::WallpaperStyle* r) {
    if (r == nullptr) return std::nullopt;
    Lua::LuaTable t = env.NewTable();
    t.Set("WallpagerId", int64_t{r->WallpagerId()});
    t.Set("WallTypeId", int64_t{r->WallTypeId()});
    t.Set("NameID", int64_t{r->NameID()});
    t.Set("AssetName", std::string(tables::View(r->AssetName())));
    t.Set("IconPath", std::string(tables::View(r->IconPath())));
    return t;
}

// A row of the initial layout as the scripts read it; nil for no row.
std::optional<Lua::LuaTable> RowTable(const Lua::Env& env, const IsometricEngine::BuildingSummaryItemData* r) {
    // A missing row becomes nil here, so the lookups can pass their result straight in without a
    // test of their own.
    if (r == nullptr) return std::nullopt;
    Lua::LuaTable t = env.NewTable();
    t.Set("Id", int64_t{r->Id()});
    t.Set("ObjectConfigId", int64_t{r->ObjectConfigId()});
    t.Set("RoomId", int64_t{r->RoomId()});
    t.Set("MinX", int64_t{r->MinX()});
    t.Set("MinY", int64_t{r->MinY()});
    t.Set("MaxX", int64_t{r->MaxX()});
    t.Set("MaxY", int64_t{r->MaxY()});
    t.Set("Warehouse", r->Warehouse());
    t.Set("FunctionId", Id(r->FunctionId()));
    t.Set("FlipType", int64_t{r->FlipType()});
    return t;
}

// The five farm table managers and the initial layout, reached through the scene world manager.
void InstallTableManagerBindings(Lua::Env& env) {
    // Captured by address in the row lookups below, which need the environment to make their
    // tables.
    const Lua::Env* e = &env;
    // The managers stay owned by the SceneWorldManager, which holds them by unique_ptr. A script's
    // reference to one is usable only while that owner keeps it.
    Lua::Class<BuildingSummaryInitialManager>(env, "BuildingSummaryInitialManager")
        .Method("Init", [](BuildingSummaryInitialManager* m) { m->Init(); })
        .Method("DataCount", [](BuildingSummaryInitialManager* m) { return int64_t{m->DataCount()}; })
        .Method("GetData",
                [e](BuildingSummaryInitialManager* m, int64_t position) {
                    // The range is checked before the cast, since narrowing would wrap: position
                    // 4294967296 would become 0 and answer with the first row. Out of range gives
                    // nil, like a missing row. The upper end is only the type's limit; a position
                    // past the last row is left to GetData.
                    if (position < 0 || position > INT32_MAX) return std::optional<Lua::LuaTable>();
                    return RowTable(*e, m->GetData(static_cast<int32_t>(position)));
                })
        .Method("GetDataByID", [e](BuildingSummaryInitialManager* m, int64_t id) {
            // The same guard for unsigned ids: without it 4294967300 would be cut to 4 and find
            // the row with id 4.
            if (id < 0 || id > UINT32_MAX) return std::optional<Lua::LuaTable>();
            return RowTable(*e, m->GetDataByID(static_cast<uint32_t>(id)));
        });
    Lua::Class<FMBuildManager>(env, "FMBuildManager")
        .Method("GetAttributes",
                [e](FMBuildManager* m, int64_t configId) {
                    // The id must fit 32 bits, because the cast keeps just the low 32.
                    return RowTable(*e, m->GetAttributes(static_cast<uint32_t>(configId)));
                })
        .Method("GetIconPathByObjectId", [](FMBuildManager* m, int64_t objectId) {
            // This lookup takes the full 64 bits, unlike the 32-bit config id of GetAttributes.
            return m->GetIconPathByObjectId(static_cast<uint64_t>(objectId));
        });
    Lua::Class<FmBuildRestrictionAttributesManager>(env, "FmBuildRestrictionAttributesManager")
        .Method("GetAttributes", [e](FmBuildRestrictionAttributesManager* m, int64_t configId) {
            return RowTable(*e, m->GetAttributes(static_cast<uint32_t>(configId)));
        });
    Lua::Class<FoundationIconManager>(env, "FoundationIconManager")
        .Method("GetAttributes", [e](FoundationIconManager* m, int64_t iconId) {
            return RowTable(*e, m->GetAttributes(static_cast<int32_t>(iconId)));
        });
    Lua::Class<ObjectSizeInfoManager>(env, "ObjectSizeInfoManager")
        .Method("IsUseAnchor",
                [](ObjectSizeInfoManager* m, int64_t id, bool isConfigID) {
                    return m->IsUseAnchor(static_cast<uint64_t>(id), isConfigID);
                })
        .Method("GetAnchor",
                [](ObjectSizeInfoManager* m, int64_t id, bool isConfigID) {
                    const auto a = m->GetAnchor(static_cast<uint64_t>(id), isConfigID);
                    // The pair becomes a two-element list, so the script reads the first value at
                    // [1] and the second at [2].
                    return std::vector<int64_t>{a.first, a.second};
                })
        .Method("GetFlipType", [](ObjectSizeInfoManager* m, int64_t id, bool isConfigID) {
            return static_cast<int64_t>(m->GetFlipType(static_cast<uint64_t>(id), isConfigID));
        });
    Lua::Class<WallpaperStyleManager>(env, "WallpaperStyleManager")
        .Method("GetWallpaperStyle",
                [e](WallpaperStyleManager* m, int64_t id) { return RowTable(*e, m->GetWallpaperStyle(static_cast<int32_t>(id))); })
        // Every style in file order; an error when the table is not loaded.
        .Method("GetAllData", [e](WallpaperStyleManager* m) {
            const Farm::WallpaperStyleTable& root = m->GetAllData();
            Lua::LuaTable list = e->NewTable();
            const uint32_t n = tables::Length(root.Data());
            // Row i goes to key i + 1, so file row 0 is list entry 1. The key follows the file
            // position and not a count of rows written: a row that gave nil would leave its key
            // unset and would not shift the later ones.
            for (uint32_t i = 0; i < n; ++i)
                if (auto row = RowTable(*e, root.Data()->Get(i))) list.Set(static_cast<int64_t>(i + 1), *row);
            return list;
        });
}

}  // namespace

// Must run on an environment before its scripts use these classes. It registers the table managers
// first, then the two handle classes, then the manager whose members hand all of these out.
void InstallSceneWorldManagerBindings(Lua::Env& env) {
    InstallTableManagerBindings(env);
    // Once the scene is gone, worldId answers 0 and the flags answer false. StartFailed is then
    // false as well, so a script that waits for a start has to ask IsValid too, to tell a vanished
    // scene from one still starting.
    Lua::Class<SceneHandle>(env, "IsometricSceneBase")
        .Property("worldId", [](SceneHandle* h) -> int64_t { return h->scene ? h->scene->worldId : 0; })
        .Property("FriendAccess", [](SceneHandle* h) { return h->scene && h->scene->FriendAccess(); })
        .Property("WorldReady", [](SceneHandle* h) { return h->scene && h->scene->WorldReady(); })
        .Property("StartFailed", [](SceneHandle* h) { return h->scene && h->scene->StartFailed(); })
        .Property("IsValid", [](SceneHandle* h) { return static_cast<bool>(h->scene); })
        .Method("Awake", [](SceneHandle* h) {
            if (h->scene) h->scene->WakeStep();
        })
        .Method("Init",
                [](SceneHandle* h, int64_t userId, int64_t friendUserId, bool needSetZoom, Point beginPoint) {
                    // Tested before the begin point is looked at, so a gone scene ignores the call
                    // even when the point is malformed.
                    if (!h->scene) return;
                    // Stays empty when the script gives no point; the scene then chooses its own
                    // begin point.
                    std::optional<float2> begin;
                    if (beginPoint) {
                        // Exactly two numbers are accepted: { 3, 4 } passes and { 3 } raises an
                        // error in the script. The MainWorldBeginPoint setter is more lenient and
                        // treats a short list as no point.
                        if (beginPoint->size() != 2) throw Lua::LuaException("IsometricSceneBase:Init: a begin point is {x, y}");
                        begin = float2{static_cast<float>((*beginPoint)[0]), static_cast<float>((*beginPoint)[1])};
                    }
                    h->scene->Init(userId, friendUserId, needSetZoom, begin);
                })
        .Method("Update", [](SceneHandle* h) {
            if (h->scene) h->scene->FrameStep();
        })
        .Method("Dispose", [](SceneHandle* h) {
            if (h->scene) h->scene->Dispose();
        })
        .Method("SetForbiddenClick", [](SceneHandle* h, bool v) {
            // The flag belongs to SceneWorldBehavior. For a scene of another type the cast gives
            // null and the call does nothing.
            if (auto* m = dynamic_cast<SceneWorldBehavior*>(h->scene.get())) m->SetForbiddenClick(v);
        })
        .Method("DebugForceForbiddenZoneUnlock", [](SceneHandle* h, bool v) {
            if (auto* m = dynamic_cast<SceneWorldBehavior*>(h->scene.get())) m->DebugForceForbiddenZoneUnlock(v);
        });

    // The edit modes are the scripts' own facades (CS.IsoEditController and
    // CS.IsoTerrainEditController), which follow the shown home; nil before
    // the controller made its edit mode.
    const Lua::Env* editEnv = &env;
    // Shared by both edit mode properties. The controller's own object is used just to see whether
    // the mode exists; what the script receives is the table published under CS with the given
    // name.
    auto facade = [editEnv](ControllerHandle* h, bool terrain, const char* name) -> std::optional<Lua::LuaTable> {
        if (!h->controller) return std::nullopt;
        const bool made = terrain ? h->controller->isoTerrainEditController() != nullptr
                                  : h->controller->GetIsoEditController() != nullptr;
        if (!made) return std::nullopt;
        // Looked up at each read and not at install time, so it does not matter whether CS or the
        // facade is filled in after these bindings.
        const auto cs = editEnv->Global().TryGet<Lua::LuaTable>(std::string("CS"));
        if (!cs || !cs->IsValid()) return std::nullopt;
        return cs->TryGet<Lua::LuaTable>(std::string(name));
    };
    // With the controller gone, CurMainWorld answers true and CurRoomId answers -1. A living
    // controller also gives -1 after Switch(-1), so these values do not tell a script whether the
    // controller still exists.
    Lua::Class<ControllerHandle>(env, "SceneWorldController")
        .Property("IsoEditController", [facade](ControllerHandle* h) { return facade(h, false, "IsoEditController"); })
        .Property("isoTerrainEditController",
                  [facade](ControllerHandle* h) { return facade(h, true, "IsoTerrainEditController"); })
        .Method("BuildingOutLineDispose", [](ControllerHandle* h) {
            if (h->controller) h->controller->BuildingOutLineDispose();
        })
        .Property("CurMainWorld", [](ControllerHandle* h) { return !h->controller || h->controller->CurMainWorld(); })
        .Property("CurRoomId", [](ControllerHandle* h) -> int64_t { return h->controller ? h->controller->CurRoomId() : -1; })
        .Method("Switch", [](ControllerHandle* h, int64_t roomId) {
            if (h->controller) h->controller->Switch(static_cast<int32_t>(roomId));
        })
        .Method("SwitchAsync", [](ControllerHandle* h, int64_t roomId, std::optional<Lua::LuaFunction> done) {
            // With no controller there is no switch to wait for, and the callback is not called
            // either.
            if (!h->controller) return;
            // The switch is started before the callback is examined, so a script may leave the
            // callback out and still switch.
            Framework::Tasks::Task<void> task = h->controller->SwitchAsync(static_cast<int32_t>(roomId));
            if (!done || !done->IsValid()) return;
            Lua::LuaFunction fn = *done;
            // The callback takes no arguments: it tells that the switch has ended and nothing
            // about its outcome.
            task.OnCompleted([fn] { fn.Call<void>(); });
        })
        .Method("SetCameraActive", [](ControllerHandle* h, bool on) {
            if (h->controller) h->controller->SetCameraActive(on);
        });

    const Lua::Env* e = &env;
    // Asks the registry at each read of Instance, so scripts get the instance the registry holds
    // at that moment. The plain pointer does not keep it alive; the registry does.
    auto manager = [] { return Global::Singleton::GetInstance<SceneWorldManager>().get(); };
    Lua::Class<SceneWorldManager>(env, "SceneWorldManager")
        .StaticProperty("Instance", manager)
        .Method("Init", [](SceneWorldManager* m) { m->Init(); })
        .Method("OnDestroy", [](SceneWorldManager* m) { m->OnDestroy(); })
        .Method("GetMainWorld", [](SceneWorldManager* m) { return HandleOf(m->GetMainWorld()); })
        .Method("GetSubWorld", [](SceneWorldManager* m) { return HandleOf(m->GetSubWorld()); })
        .Method("GetCurrentWorld", [](SceneWorldManager* m) { return HandleOf(m->GetCurrentWorld()); })
        .Method("SetupInterface",
                [](SceneWorldManager* m, std::shared_ptr<ControllerHandle> c) {
                    // Nil, or a handle whose controller is gone, leaves the present controller in
                    // place. ClearInterface is the call that sets it to none.
                    if (c && c->controller) m->SetupInterface(c->controller.get());
                })
        .Method("ClearInterface", [](SceneWorldManager* m) { m->ClearInterface(); })
        .Method("SetupWorld",
                [](SceneWorldManager* m, int64_t userId, int64_t friendUserId, int64_t roomId) {
                    // The room id narrows to 32 bits. After SetupWorld(0, 0, 3) the controller's
                    // CurRoomId is 3.
                    m->SetupWorld(userId, friendUserId, static_cast<int32_t>(roomId));
                })
        .Method("StatisticalObjectData",
                [e](SceneWorldManager* m, int64_t userId, int64_t friendUserId, std::optional<Lua::LuaFunction> done) {
                    // The report is asked for even without a callback, which still serves a script
                    // that reads GetSceneBuildingSummaryData afterwards, since that returns the
                    // last object report's records.
                    Answer(*e, m->StatisticalObjectData(userId, friendUserId), std::move(done));
                })
        .Method("StatisticalForbiddenZone",
                [e](SceneWorldManager* m, int64_t userId, int64_t friendUserId, std::optional<Lua::LuaFunction> done) {
                    Answer(*e, m->StatisticalForbiddenZone(userId, friendUserId), std::move(done));
                })
        .Method("GetSceneBuildingSummaryData",
                [e](SceneWorldManager* m) { return DetailsTable(*e, m->GetSceneBuildingSummaryData().buildings); })
        .Method("FixOldGuideBuildingDataAsync",
                [e](SceneWorldManager* m, std::optional<Lua::LuaFunction> done) {
                    // The answer is a plan: two id lists and the records to add. Nothing is
                    // changed by asking for it, so the script has to carry it out.
                    Framework::Tasks::Task<FixOldGuideBuildingResult> task = m->FixOldGuideBuildingDataAsync();
                    if (!done || !done->IsValid()) return;
                    Lua::LuaFunction fn = *done;
                    task.OnCompleted([e, fn, task] {
                        try {
                            // A faulted task throws here, before a table is made. Otherwise the
                            // reference points into the result held by the captured task, which
                            // lasts as long as this closure.
                            const FixOldGuideBuildingResult& r = task.Result();
                            Lua::LuaTable t = e->NewTable();
                            t.Set("delInsIDs", Sequence(*e, r.delInsIDs));
                            t.Set("removeToWarehouseInsIDs", Sequence(*e, r.removeToWarehouseInsIDs));
                            t.Set("addDetails", DetailsTable(*e, r.addDetails));
                            fn.Call<void>(t);
                        } catch (const Lua::LuaException&) {
                            // the callback's own error, already logged by the host
                        } catch (const std::exception& ex) {
                            // Same convention as the reports: nil first, then the message.
                            fn.Call<void>(Lua::LuaValue(), std::string(ex.what()));
                        }
                    });
                })
        .Property("IsInitialized", [](SceneWorldManager* m) { return m->IsInitialized(); })
        .Property("FmBuildManager", [](SceneWorldManager* m) { return m->GetFmBuildManager(); })
        .Property("FmBuildRestrictionAttributesManager",
                  [](SceneWorldManager* m) { return m->GetFmBuildRestrictionAttributesManager(); })
        .Property("FoundationIconManager", [](SceneWorldManager* m) { return m->GetFoundationIconManager(); })
        .Property("objectSizeInfoManager", [](SceneWorldManager* m) { return m->GetObjectSizeInfoManager(); })
        .Property("WallpaperStyleManager", [](SceneWorldManager* m) { return m->GetWallpaperStyleManager(); })
        .Property("buildingSummaryInitialManager",
                  [](SceneWorldManager* m) { return m->GetBuildingSummaryInitialManager(); })
        .Property("PureMode", [](SceneWorldManager* m) { return m->PureMode; },
                  [](SceneWorldManager* m, bool v) { m->PureMode = v; })
        .Property("SceneWorldController",
                  [](SceneWorldManager* m) -> std::shared_ptr<ControllerHandle> {
                      // Each read wraps the current controller in a new handle, and no controller
                      // reads as nil. A script that stored an earlier handle keeps the controller
                      // it was made from, even after another one is set up.
                      SceneWorldController* c = m->GetSceneWorldController();
                      if (c == nullptr) return nullptr;
                      return std::make_shared<ControllerHandle>(ControllerHandle{c});
                  })
        .Property("MainWorldBeginPoint",
                  [](SceneWorldManager* m) -> Point {
                      if (!m->MainWorldBeginPoint) return std::nullopt;
                      // A new list on each read. Changing an element of it in the script does not
                      // move the begin point; the script has to assign a whole list.
                      return std::vector<double>{m->MainWorldBeginPoint->x, m->MainWorldBeginPoint->y};
                  },
                  [](SceneWorldManager* m, Point p) {
                      // Nil or a list of fewer than two numbers clears the point, so { 10 } unsets
                      // it. Elements past the second are ignored: { 1, 2, 3 } stores (1, 2).
                      if (!p || p->size() < 2) {
                          m->MainWorldBeginPoint.reset();
                          return;
                      }
                      m->MainWorldBeginPoint = float2{static_cast<float>((*p)[0]), static_cast<float>((*p)[1])};
                  });
}

}  // namespace home
