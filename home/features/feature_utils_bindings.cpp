/*
 * Publishes the home feature helpers to Lua as classes made of thin lambdas. A call arrives with
 * Lua numbers, is narrowed to the C++ types, goes to SubsystemUtils, FarmingUtils or
 * MonopolyManager, and returns as numbers, small tables, objects or nil. Fields travel as a
 * FieldHandle, which keeps an id and searches for the field again when used. Script functions are
 * wrapped so that an exception ends in the log and not in the code that calls them back. The
 * install has to run before scripts use these names, and the environment must outlive them,
 * because some lambdas keep its address.
 */
#include "home/features/feature_utils_bindings.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/skeleton_animation.h"
#include "engine/transform.h"
#include "engine/ui_graphics.h"
#include "home/features/farming_utils.h"
#include "home/features/field.h"
#include "home/features/func_data_adapter_base.h"
#include "home/features/home_feature_host.h"
#include "home/features/monopoly_manager.h"
#include "home/features/port.h"
#include "home/render/instance_object.h"
#include "home/features/subsystem_utils.h"
#include "runtime/logging/zb_debug.h"
#include "services/lua/binding/lua_binding.h"

namespace home {

namespace {
// Boxes cross the border as four separate numbers, minimum corner first: x and y hold the minimum,
// z and w the maximum. Lua integers have 64 bits and the grid has 32, so a value beyond that range
// doesn't survive the cast.
int4 Box(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    return {static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1), static_cast<int32_t>(y1)};
}

// A wait's call back from the scripts; a failing one is logged and ends its wait.
std::function<void()> Callback(Lua::LuaFunction fn, const char* what) {
    // The closure owns the script function, so it stays callable for as long as the wait holds the
    // closure. The name is kept as a bare pointer and must outlive the wait too; the callers here
    // pass string literals.
    return [fn = std::move(fn), what] {
        // The code that runs a finished wait isn't the script that started it, so an error has no
        // script caller to go to. Catching it here keeps one bad function from unwinding through
        // that code.
        try {
            fn.Call<void>();
        } catch (const std::exception& e) {
            ZBDebug::LogError(std::string("MonopolyManager.") + what + ": " + e.what());
        }
    };
}
// Nil from the script becomes an empty std::function, not a wrapper around nothing, so the
// receiver can test it like a null callback.
std::function<void()> HomeFeatureOptionalCallback(std::optional<Lua::LuaFunction> fn, const char* what) {
    return fn ? Callback(std::move(*fn), what) : std::function<void()>{};
}

// Lua numbers are doubles and the engine uses floats, so a coordinate may lose digits on the way
// in.
engine::Vector3 HomeFeatureVec(double x, double y, double z) {
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

// A vector reaches Lua as a list: x at [1], y at [2] and z at [3].
std::vector<double> HomeFeatureNumbers(engine::Vector3 v) { return {v.x, v.y, v.z}; }

// Scripts name a rectangle by its game object. Nil and an object without a RectTransform both end
// as null, which FarmingUtils' conversion answers with zero.
const engine::RectTransform* RectOf(engine::GameObject* go) {
    return go != nullptr ? go->GetComponent<engine::RectTransform>() : nullptr;
}

// What a script holds in place of a Field pointer. It owns nothing and keeps no field alive, and
// an id of 0 means no field.
struct FieldHandle {
    uint64_t funcInstanceId = 0;
    // Searches on each use, so the result is good for the current call and shouldn't be stored. An
    // id of 0 skips the search.
    Field* Get() const { return funcInstanceId != 0 ? FarmingUtils::GetFieldByFuncInstanceId(funcInstanceId) : nullptr; }
    // Nil for no field.
    static std::shared_ptr<FieldHandle> Of(Field* f) {
        if (f == nullptr) return nullptr;
        // The id is read once, here, while the field is known to exist; later calls rely on the id
        // alone.
        return std::make_shared<FieldHandle>(FieldHandle{f->FuncInstanceId()});
    }
};

// The piece itself must not be null. A piece without an instance object gives null, which the
// scripts see as no object.
engine::GameObject* PieceObject(const BaseFuncBuild* piece) {
    return piece->InstanceObject() != nullptr ? piece->InstanceObject()->Instance() : nullptr;
}

// A board map (index or slot -> piece) as a new Lua table.
template <class Piece>
Lua::LuaTable ByIndex(lua_State* L, const std::map<int32_t, Piece*>& pieces) {
    // The guard puts the Lua stack back when the function ends, so the raw table pushed below
    // doesn't pile up there. The returned LuaTable therefore has to hold the table by itself and
    // not by its stack slot.
    Lua::StackGuard guard(L);
    // The size goes in as the hash part, not the array part, because the keys are board indexes
    // and need not run from 1. It merely reserves room.
    lua_createtable(L, 0, static_cast<int>(pieces.size()));
    Lua::LuaTable table(L, -1);
    // The keys are kept as they are, so a square with index 0 sits at [0], where ipairs and the
    // length operator don't see it; scripts should use pairs.
    for (const auto& [index, piece] : pieces) table.Set(static_cast<int64_t>(index), piece);
    return table;
}
}  // namespace

// Several lambdas below capture env by reference or by address and build their result tables in
// it, so it must neither move nor go away while scripts can still call them. Types are registered
// ahead of the functions that return them: engine objects first, then fields, then the board's
// pieces.
void InstallFeatureUtilsBindings(Lua::Env& env) {
    // The engine objects these operations hand over.
    Lua::Class<engine::GameObject>(env, "GameObject")
        .Property("name", [](engine::GameObject* g) { return g->name(); })
        .Property("activeSelf", [](engine::GameObject* g) { return g->activeSelf(); });
    Lua::Class<engine::Transform>(env, "Transform").Property("gameObject", [](engine::Transform* t) { return t->gameObject(); });
    // No members: the name exists so that the rod animations can be passed around as typed
    // objects.
    Lua::Class<engine::SkeletonAnimation>(env, "SkeletonAnimation");
    // The game object is asked for at each read and not stored with the wrapper.
    Lua::Class<InstanceObject>(env, "InstanceObject")
        .Property("gameObject", [](InstanceObject* o) { return o->Instance(); });

    using U = SubsystemUtils;
    // Entries are lambdas and not the functions themselves because boxes, vectors, enums and
    // 64-bit ids need converting in both directions. Constants are exposed as properties with a
    // getter alone; OldCameraOrthographicSize also has a setter, so scripts can keep the earlier
    // zoom there.
    Lua::Class<U>(env, "SubsystemUtils")
        .Static("Init", [] { U::Init(); })
        .Static("GetForbiddenZoneState",
                [](int64_t x0, int64_t y0, int64_t x1, int64_t y1, bool includeUnactivated) {
                    // The state goes back as its enum number, the same numbers that
                    // ChangeForbiddenZoneState takes.
                    return static_cast<int64_t>(U::GetForbiddenZoneState(Box(x0, y0, x1, y1), includeUnactivated));
                })
        .Static("ChangeForbiddenZoneState",
                [](int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t state) {
                    // The range is checked before the cast, since a cast would turn a stray number
                    // into a state that has no name. A state of -1, for instance, is logged and
                    // answered with false, and no zone is touched.
                    if (state < 0 || state > static_cast<int64_t>(ForbiddenZoneState::Unlock)) {
                        ZBDebug::LogError("SubsystemUtils.ChangeForbiddenZoneState: no zone state " + std::to_string(state));
                        return false;
                    }
                    return U::ChangeForbiddenZoneState(Box(x0, y0, x1, y1), static_cast<ForbiddenZoneState>(state));
                })
        .Static("IsAABBInBound",
                [](int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t bx0, int64_t by0, int64_t bx1, int64_t by1) {
                    return U::IsAABBInBound(Box(x0, y0, x1, y1), Box(bx0, by0, bx1, by1));
                })
        // { found, worldPos = {x, y, z}, targetAABB = {minX, minY, maxX, maxY} }.
        .Static("SearchCanExtendForbiddenZone",
                [&env] {
                    // Both are filled in by the search, and the table below carries all three
                    // entries whatever the outcome, so a script has to test found before it uses
                    // the position or the box.
                    float3 pos;
                    int4 box;
                    const bool found = U::SearchCanExtendForbiddenZone(pos, box);
                    Lua::LuaTable out = env.NewTable();
                    out.Set("found", found);
                    out.Set("worldPos", std::vector<double>{pos.x, pos.y, pos.z});
                    out.Set("targetAABB", std::vector<int64_t>{box.x, box.y, box.z, box.w});
                    return out;
                })
        .Static("CreateExtendBuilding",
                [](int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t configObjectId, int64_t funcInstanceId) {
                    // Ids are unsigned 64-bit here and signed in Lua. The bits are kept both ways:
                    // an id with the top bit set shows as a negative number in a script and turns
                    // back into the same id when passed in. Scripts may store and compare ids but
                    // shouldn't order them.
                    return static_cast<int64_t>(U::CreateExtendBuilding(Box(x0, y0, x1, y1),
                                                                        static_cast<uint64_t>(configObjectId),
                                                                        static_cast<uint64_t>(funcInstanceId)));
                })
        .Static("GetExtendBuildObjectAssetId", [] { return static_cast<int64_t>(U::GetExtendBuildObjectAssetId()); })
        .Static("GetExtendBuildFuncInstanceId",
                [](int64_t funcId) { return static_cast<int64_t>(U::GetExtendBuildFuncInstanceId(static_cast<int32_t>(funcId))); })
        .Static("GetAABBCenterWorldPos",
                [](int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
                    // Three numbers, a world position; the logic position below has two.
                    return HomeFeatureNumbers(U::GetAABBCenterWorldPos(Box(x0, y0, x1, y1)));
                })
        .Static("GetAABBCenterLogicPos",
                [](int64_t x0, int64_t y0, int64_t x1, int64_t y1, std::optional<bool> needOffset, std::optional<double> dx,
                   std::optional<double> dy) {
                    // The last three arguments may be left out: no offset is applied then, and dx
                    // and dy count as 0. Passing dx and dy alone isn't enough, because needOffset
                    // is handed on as false unless the script sets it.
                    const float2 c = U::GetAABBCenterLogicPos(Box(x0, y0, x1, y1), needOffset.value_or(false),
                                                              static_cast<float>(dx.value_or(0)), static_cast<float>(dy.value_or(0)));
                    return std::vector<double>{c.x, c.y};
                })
        .StaticProperty("FishingPosition",
                        [] { return std::vector<double>{U::FishingPosition.x, U::FishingPosition.y, U::FishingPosition.z}; })
        .StaticProperty("PortConfigObjectId", [] { return static_cast<int64_t>(U::PortConfigObjectId); })
        .StaticProperty("FishingCameraOrthographicSize", [] { return static_cast<double>(U::FishingCameraOrthographicSize); })
        .StaticProperty("CameraMoveDuration", [] { return static_cast<double>(U::CameraMoveDuration); })
        .StaticProperty("CameraMoveSpeed", [] { return static_cast<double>(U::CameraMoveSpeed); })
        .StaticProperty("CameraZoomDuration", [] { return static_cast<double>(U::CameraZoomDuration); })
        .StaticProperty("PortAABBAccelerateBtnOffset",
                        [] { return std::vector<double>{U::PortAABBAccelerateBtnOffset.x, U::PortAABBAccelerateBtnOffset.y}; })
        .StaticProperty("PortAABBUnlockIconOffset",
                        [] { return std::vector<double>{U::PortAABBUnlockIconOffset.x, U::PortAABBUnlockIconOffset.y}; })
        // The port's object while it is bound; nil otherwise.
        .StaticProperty("PortInstance", [] { return Port::PortInstance; })
        .Static("GetFishingRodAnimations",
                []() -> std::optional<std::vector<engine::SkeletonAnimation*>> {
                    // Nil tells a script that there is no port; an empty list would mean a port
                    // without animations. The port is looked at on each call, as it can be bound
                    // later than this install.
                    if (Port::PortInstance == nullptr) return std::nullopt;
                    return U::GetFishingRodAnimations();
                })
        .StaticProperty(
            "OldCameraOrthographicSize", [] { return static_cast<double>(U::OldCameraOrthographicSize); },
            [](double v) { U::OldCameraOrthographicSize = static_cast<float>(v); })
        .Static("GetPortFuncInstanceId", [] { return static_cast<int64_t>(U::GetPortFuncInstanceId()); })
        .Static("GetCottageFuncInstanceId", [] { return static_cast<int64_t>(U::GetCottageFuncInstanceId()); })
        .Static("GetConfigObjectIdByObjectId", [](int64_t objectId) {
            return static_cast<int64_t>(U::GetConfigObjectIdByObjectId(static_cast<uint64_t>(objectId)));
        })
        // Camera moves: positions as three numbers, a callback that may be nil.
        .Static("MainWorldCameraDoMoveByDuration",
                [](double x, double y, double z, double duration, std::optional<Lua::LuaFunction> fn) {
                    // The function is moved into its wrapper, since the move may finish long after
                    // this call has returned.
                    U::MainWorldCameraDoMoveByDuration(HomeFeatureVec(x, y, z), static_cast<float>(duration),
                                                       HomeFeatureOptionalCallback(std::move(fn), "MainWorldCameraDoMoveByDuration"));
                })
        .Static("MainWorldCameraDoMoveBySpeed",
                [](double x, double y, double z, double speed, std::optional<Lua::LuaFunction> fn) {
                    // Returns the seconds the move will take, so a script can time other steps by
                    // it: 50 units at speed 10 give 5. With no home camera the answer is 0 and the
                    // callback doesn't run.
                    return static_cast<double>(U::MainWorldCameraDoMoveBySpeed(
                        HomeFeatureVec(x, y, z), static_cast<float>(speed), HomeFeatureOptionalCallback(std::move(fn), "MainWorldCameraDoMoveBySpeed")));
                })
        .Static("MainWorldCameraDoOrthoSize",
                [](double size, double duration, std::optional<Lua::LuaFunction> fn) {
                    // Returns a time as well, so a script can line up its own steps with the zoom.
                    return static_cast<double>(U::MainWorldCameraDoOrthoSize(
                        static_cast<float>(size), static_cast<float>(duration), HomeFeatureOptionalCallback(std::move(fn), "MainWorldCameraDoOrthoSize")));
                })
        .Static("MainWorldApplyCameraController", [](bool valid) { U::MainWorldApplyCameraController(valid); })
        .Static("MainWorldGetCameraPosition", [] { return HomeFeatureNumbers(U::MainWorldGetCameraPosition()); })
        .Static("SubWorldScreenToWorldPosition",
                [](double x, double y) { return HomeFeatureNumbers(U::SubWorldScreenToWorldPosition({static_cast<float>(x), static_cast<float>(y)})); })
        .Static("SubWorldGetCameraPosition", [] { return HomeFeatureNumbers(U::SubWorldGetCameraPosition()); })
        .Static("SubWorldGetCameraOrthographicSize", [] { return static_cast<double>(U::SubWorldGetCameraOrthographicSize()); })
        .Static("SubWorldApplyCameraController", [](bool valid) { U::SubWorldApplyCameraController(valid); })
        .Static("SubWorldCameraDoMoveByDuration",
                [](double x, double y, double z, double duration, std::optional<Lua::LuaFunction> fn, bool killDrag) {
                    // The drag flag is a plain bool, unlike the callback, which may be nil: the
                    // script has to say whether a running drag is stopped. The main world's moves
                    // offer no such choice.
                    U::SubWorldCameraDoMoveByDuration(HomeFeatureVec(x, y, z), static_cast<float>(duration),
                                                      HomeFeatureOptionalCallback(std::move(fn), "SubWorldCameraDoMoveByDuration"), killDrag);
                })
        .Static("SubWorldCameraDoMoveBySpeed",
                [](double x, double y, double z, double speed, std::optional<Lua::LuaFunction> fn) {
                    // No drag flag here: a move by speed leaves a running drag alone. Without a
                    // room it does nothing.
                    return static_cast<double>(U::SubWorldCameraDoMoveBySpeed(
                        HomeFeatureVec(x, y, z), static_cast<float>(speed), HomeFeatureOptionalCallback(std::move(fn), "SubWorldCameraDoMoveBySpeed")));
                })
        .Static("SubWorldCameraDoOrthoSize", [](double size, double duration, std::optional<Lua::LuaFunction> fn) {
            // Without a room the answer is 0, so a script shouldn't read 0 as a zoom that has
            // already been carried out.
            return static_cast<double>(U::SubWorldCameraDoOrthoSize(static_cast<float>(size), static_cast<float>(duration),
                                                                    HomeFeatureOptionalCallback(std::move(fn), "SubWorldCameraDoOrthoSize")));
        });

    using F = FarmingUtils;
    // A field as the scripts hold it: its function instance id, looked up
    // again at each call, so a handle outliving its field answers as none.
    Lua::Class<FieldHandle>(env, "Field")
        .Property("funcInstanceId", [](FieldHandle* h) { return static_cast<int64_t>(h->funcInstanceId); })
        .Property("functionId", [](FieldHandle* h) -> int64_t {
            // A handle whose field is gone answers -1, while its funcInstanceId still gives the
            // stored id, so a script can tell which field it had.
            Field* f = h->Get();
            return f != nullptr ? f->FunctionId() : -1;
        })
        .Property("IsValid", [](FieldHandle* h) { return h->Get() != nullptr; })
        .Property("Loaded", [](FieldHandle* h) { return h->Get() != nullptr && h->Get()->Loaded(); })
        .Property("IsSelect", [](FieldHandle* h) { return h->Get() != nullptr && h->Get()->IsSelect(); })
        .Property("instanceObject", [](FieldHandle* h) { return h->Get() != nullptr ? h->Get()->InstanceObject() : nullptr; })
        .Method("IsCanPlanting", [](FieldHandle* h) { return h->Get() != nullptr && h->Get()->IsCanPlanting(); })
        .Method("IsCanHarvest", [](FieldHandle* h) { return h->Get() != nullptr && h->Get()->IsCanHarvest(); })
        .Method("IsCanAccelerate", [](FieldHandle* h) { return h->Get() != nullptr && h->Get()->IsCanAccelerate(); })
        .Method("OnClick", [](FieldHandle* h) {
            // The field is looked up once and used straight away; for a field that is gone the
            // call does nothing and raises no error. The other actions of the handle follow the
            // same pattern.
            if (Field* f = h->Get()) f->OnClick();
        })
        .Method("UnSelect", [](FieldHandle* h) {
            if (Field* f = h->Get()) f->UnSelect();
        })
        .Method("RefreshPlant", [](FieldHandle* h) {
            // A script that gets no answer here can ask IsValid first if it needs to know whether
            // the field was still there.
            if (Field* f = h->Get()) f->RefreshPlant();
        })
        .Method("TryHarvest", [](FieldHandle* h) { return h->Get() != nullptr && h->Get()->TryHarvest(); })
        .Method("PlayRedBlink", [](FieldHandle* h) {
            if (Field* f = h->Get()) f->PlayRedBlink();
        });
    // The adapter itself is given to scripts, with its function type as the single readable value.
    Lua::Class<ProductionManagerFuncDataAdapter>(env, "ProductionManagerFuncDataAdapter")
        .Property("FuncType", [](ProductionManagerFuncDataAdapter* a) { return static_cast<int64_t>(a->FuncType()); });
    // A pointer, copied into the lambda below, so it has the same lifetime rule as env itself.
    const Lua::Env* farmEnv = &env;
    Lua::Class<F>(env, "FarmingUtils")
        .Static("GetFarmingManagerFuncDataAdapter", [] { return F::GetFarmingManagerFuncDataAdapter(); })
        .Static("GetFieldByScreenPos",
                [](double x, double y) { return FieldHandle::Of(F::GetFieldByScreenPos({static_cast<float>(x), static_cast<float>(y)})); })
        .Static("GetFieldByFuncId", [](int64_t funcId) { return FieldHandle::Of(F::GetFieldByFuncId(static_cast<int32_t>(funcId))); })
        .Static("GetFieldByFuncInstanceId",
                [](int64_t id) { return FieldHandle::Of(F::GetFieldByFuncInstanceId(static_cast<uint64_t>(id))); })
        // The records under a screen point's cell widened by the offsets, as
        // { funcInstanceId, objectId, instanceId, aabb = {minX, minY, maxX, maxY} }.
        .Static("GetInstObjectDatasByScreenPos",
                [farmEnv](double x, double y, std::optional<int64_t> ox, std::optional<int64_t> oy, std::optional<int64_t> oz,
                          std::optional<int64_t> ow) {
                    // Offsets left out count as 0, 0, 1, 1, in the order of a box: nothing at the
                    // minimum corner and one cell at the maximum. Each can be left out by passing
                    // nil in its place.
                    const std::vector<InstanceObjData> records = F::GetInstObjectDatasByScreenPos(
                        {static_cast<float>(x), static_cast<float>(y)}, static_cast<int32_t>(ox.value_or(0)),
                        static_cast<int32_t>(oy.value_or(0)), static_cast<int32_t>(oz.value_or(1)), static_cast<int32_t>(ow.value_or(1)));
                    Lua::LuaTable out = farmEnv->NewTable();
                    // Raised before it is used, so the records start at [1] as a Lua list should.
                    // With no records the script gets an empty table and not nil.
                    int64_t i = 0;
                    for (const InstanceObjData& r : records) {
                        // A new table for each record; one shared table would leave the list full
                        // of copies of the last record.
                        Lua::LuaTable t = farmEnv->NewTable();
                        t.Set("funcInstanceId", static_cast<int64_t>(r.data.funcInstanceId));
                        t.Set("objectId", static_cast<int64_t>(r.data.objectId));
                        t.Set("instanceId", static_cast<int64_t>(r.instanceId));
                        t.Set("aabb", std::vector<int64_t>{r.data.aabb.x, r.data.aabb.y, r.data.aabb.z, r.data.aabb.w});
                        out.Set(++i, t);
                    }
                    return out;
                })
        // The field of the first record of a field's kind in a list of such records.
        .Static("GetFieldByInstanceObjDatas",
                [](Lua::LuaTable records) {
                    std::vector<InstanceObjData> list;
                    // Validity is tested before the length is asked for, so an invalid table gives
                    // an empty list and falls through to the lookup.
                    for (int64_t i = 1; records.IsValid() && i <= records.Length(); ++i) {
                        const auto r = records.TryGet<Lua::LuaTable>(i);
                        // Entries that aren't tables are passed over, and the rest keep their
                        // order, which matters because the first matching record decides.
                        if (!r || !r->IsValid()) continue;
                        InstanceObjData d;
                        // A missing number counts as 0. The box isn't read back, so a script may
                        // pass records without aabb, and changing aabb in a record has no effect
                        // on the result.
                        d.data.funcInstanceId = static_cast<uint64_t>(r->TryGet<int64_t>(std::string("funcInstanceId")).value_or(0));
                        d.data.objectId = static_cast<uint64_t>(r->TryGet<int64_t>(std::string("objectId")).value_or(0));
                        d.instanceId = static_cast<uint64_t>(r->TryGet<int64_t>(std::string("instanceId")).value_or(0));
                        list.push_back(d);
                    }
                    // Of turns a null result into nil, so the script gets either a handle or
                    // nothing.
                    return FieldHandle::Of(F::GetFieldByInstanceObjDatas(list));
                })
        .Static("GetInstanceObjectByFieldInstanceId",
                [](int64_t id) { return F::GetInstanceObjectByFieldInstanceId(static_cast<uint64_t>(id)); })
        .Static("GetAccelerateBtnScreenPos",
                [](InstanceObject* object) {
                    // The utility takes a reference, so nil has to be caught here; the script then
                    // still gets a list of three numbers.
                    return HomeFeatureNumbers(object != nullptr ? F::GetAccelerateBtnScreenPos(*object) : engine::Vector3{});
                })
        .Static("TryMoveIsoCameraToField",
                [](std::shared_ptr<FieldHandle> field, double speed, std::optional<Lua::LuaFunction> fn) {
                    // A nil handle and a handle whose field is gone both arrive as null. The field
                    // is resolved now, at the start of the move, not when the callback runs.
                    F::TryMoveIsoCameraToField(field ? field->Get() : nullptr, static_cast<float>(speed),
                                               HomeFeatureOptionalCallback(std::move(fn), "TryMoveIsoCameraToField"));
                })
        .Static("GetQuadrantPriority",
                [](int64_t x, int64_t y, int64_t tx, int64_t ty) {
                    // The cell to be ranked comes first and the reference cell second: (12, 10)
                    // seen from (10, 10) gives 0, and swapping them would give 2.
                    return static_cast<int64_t>(F::GetQuadrantPriority(
                        {static_cast<int32_t>(x), static_cast<int32_t>(y)}, {static_cast<int32_t>(tx), static_cast<int32_t>(ty)}));
                })
        .Static("TrySelectNextWaitAcceleratePlant",
                [](int64_t funcInstanceId) { return F::TrySelectNextWaitAcceleratePlant(static_cast<uint64_t>(funcInstanceId)); })
        .Static("GetFieldScreenPosByFieldId",
                [](int64_t funcId) { return HomeFeatureNumbers(F::GetFieldScreenPosByFieldId(static_cast<int32_t>(funcId))); })
        .Static("GetFieldUIPosByFieldId",
                [](int64_t funcId, engine::GameObject* rect) {
                    // Takes a game object and finds its RectTransform here. A nil object still
                    // gives three numbers, all zero.
                    return HomeFeatureNumbers(F::GetFieldUIPosByFieldId(
                        static_cast<int32_t>(funcId), rect != nullptr ? rect->GetComponent<engine::RectTransform>() : nullptr));
                })
        .Static("GetFieldUIWorldPosByFieldId",
                [](int64_t funcId, engine::GameObject* rect) {
                    return HomeFeatureNumbers(F::GetFieldUIWorldPosByFieldId(
                        static_cast<int32_t>(funcId), rect != nullptr ? rect->GetComponent<engine::RectTransform>() : nullptr));
                })
        .Static("DoClickFieldByFuncId", [](int64_t funcId) { F::DoClickFieldByFuncId(static_cast<int32_t>(funcId)); })
        .Static("CheckExistInstanceObjectByFieldId",
                [](int64_t funcId) { return F::CheckExistInstanceObjectByFieldId(static_cast<int32_t>(funcId)); })
        // Field answers by function id; false for a field not shown.
        .Static("IsCanPlanting", [](int64_t funcId) {
            // These shortcuts take the function id, not the instance id used by the handles;
            // mixing up the two would ask for another field or none.
            Field* f = F::GetFieldByFuncId(static_cast<int32_t>(funcId));
            return f != nullptr && f->IsCanPlanting();
        })
        .Static("IsCanHarvest", [](int64_t funcId) {
            Field* f = F::GetFieldByFuncId(static_cast<int32_t>(funcId));
            return f != nullptr && f->IsCanHarvest();
        })
        .Static("RefreshPlant", [](int64_t funcId) {
            if (Field* f = F::GetFieldByFuncId(static_cast<int32_t>(funcId))) f->RefreshPlant();
        })
        .Static("TryHarvest", [](int64_t funcId) {
            // False covers both cases, no field shown and a harvest that was refused;
            // GetFieldByFuncId tells them apart by returning nil.
            Field* f = F::GetFieldByFuncId(static_cast<int32_t>(funcId));
            return f != nullptr && f->TryHarvest();
        })
        .Static("PlayRedBlink", [](int64_t funcId) {
            if (Field* f = F::GetFieldByFuncId(static_cast<int32_t>(funcId))) f->PlayRedBlink();
        })
        .Static("GetFieldIdByScreenPos",
                [](double x, double y) {
                    // Gives the bare id and not a handle, for scripts that go on with the
                    // shortcuts by id.
                    return static_cast<int64_t>(F::GetFieldIdByScreenPos({static_cast<float>(x), static_cast<float>(y)}));
                })
        .Static("GetFieldPosInScreen",
                [](int64_t funcInstanceId) { return HomeFeatureNumbers(F::GetFieldPosInScreen(static_cast<uint64_t>(funcInstanceId))); })
        .Static("CheckExistInstanceObjectByFieldInstanceId",
                [](int64_t funcInstanceId) { return F::CheckExistInstanceObjectByFieldInstanceId(static_cast<uint64_t>(funcInstanceId)); })
        .Static("GetAABBCenterScreenPos",
                [](int64_t x0, int64_t y0, int64_t x1, int64_t y1, std::optional<bool> needOffset, std::optional<double> dx,
                   std::optional<double> dy) {
                    // Same optional arguments as GetAABBCenterLogicPos, but the result is a screen
                    // position with three numbers.
                    return HomeFeatureNumbers(F::GetAABBCenterScreenPos(Box(x0, y0, x1, y1), needOffset.value_or(false),
                                                                        static_cast<float>(dx.value_or(0)),
                                                                        static_cast<float>(dy.value_or(0))));
                })
        .Static("ScreenPointToLocalPointInRectangle",
                [](engine::GameObject* rect, double x, double y) {
                    // Here the point is already in screen units; the function of the same name in
                    // MonopolyManager takes a world position.
                    const engine::Vector2 p =
                        F::ScreenPointToLocalPointInRectangle(RectOf(rect), {static_cast<float>(x), static_cast<float>(y)});
                    return std::vector<double>{p.x, p.y};
                })
        .Static("TryMoveIsoCameraWhenOutScreen",
                [](double x, double y) { F::TryMoveIsoCameraWhenOutScreen({static_cast<float>(x), static_cast<float>(y)}); })
        .Static("DoMoveCameraToFieldByFuncId",
                [](int64_t funcId, double speed, std::optional<Lua::LuaFunction> fn) {
                    // The field is named by its id, so a script needs no handle to start the move.
                    F::DoMoveCameraToFieldByFuncId(static_cast<int32_t>(funcId), static_cast<float>(speed),
                                                   HomeFeatureOptionalCallback(std::move(fn), "DoMoveCameraToFieldByFuncId"));
                })
        // A free plot for a new field near the start cell: { found, pos = {x, y, z} }.
        .Static("SearchOnePosCanPutField",
                [&env](int64_t x, int64_t y, int64_t searchR) {
                    // A radius of 0 examines just the start cell. For a larger one the order is
                    // right, down, up, left, so two equally good plots give a predictable answer.
                    const auto [found, pos] =
                        F::SearchOnePosCanPutField(static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(searchR));
                    Lua::LuaTable out = env.NewTable();
                    out.Set("found", found);
                    // The position is set in the table even when nothing was found, so found has
                    // to be tested first.
                    out.Set("pos", HomeFeatureNumbers(pos));
                    return out;
                })
        // On the main world, with the field's own ground rule unless given
        // (0 only ground, 1 only water, 2 any; the sidewalk then too).
        .Static("CheckGridPosCanPutField",
                [](int64_t x, int64_t y, std::optional<int64_t> support, std::optional<bool> sidewalk) {
                    // Asked for on each call, because the main world can come and go while the
                    // bindings stay installed. Without one there is no plot, hence false.
                    SceneWorld* world = IHomeFeatureHost::Current().MainWorld();
                    if (world == nullptr) return false;
                    const int2 cell{static_cast<int32_t>(x), static_cast<int32_t>(y)};
                    // With no rule given the field's own one applies, and the sidewalk argument
                    // isn't looked at in that case.
                    if (!support) return F::CheckGridPosCanPutField(*world, cell);
                    // The bounds are checked on the 64-bit number before it is cast to the enum: 7
                    // or -1 is logged and refused, while 0 to 2 pass.
                    if (*support < 0 || *support > static_cast<int64_t>(SupportSurfaceType::Any)) {
                        ZBDebug::LogError("FarmingUtils.CheckGridPosCanPutField: no ground rule " + std::to_string(*support));
                        return false;
                    }
                    // The sidewalk counts as allowed unless the script passes false.
                    return F::CheckGridPosCanPutField(*world, cell, static_cast<SupportSurfaceType>(*support),
                                                      sidewalk.value_or(true));
                });

    // The board's pieces as the scripts see them.
    Lua::Class<MonopolyGird>(env, "MonopolyGrid")
        .Property("functionId", [](MonopolyGird* g) { return static_cast<int64_t>(g->FunctionId()); })
        .Property("gameObject", [](MonopolyGird* g) { return PieceObject(g); });
    // Unlike a field, a piece isn't wrapped in a handle that looks it up again; the script gets
    // the piece itself. Its game object is still asked for at each read, so it is nil while the
    // piece has no instance.
    Lua::Class<MonopolyBuild>(env, "MonopolyBuild")
        .Property("functionId", [](MonopolyBuild* b) { return static_cast<int64_t>(b->FunctionId()); })
        .Property("gameObject", [](MonopolyBuild* b) { return PieceObject(b); });
    // The one kind of piece that scripts can also change, by showing or hiding it.
    Lua::Class<MonopolySingleThing>(env, "MonopolySingleThing")
        .Property("functionId", [](MonopolySingleThing* t) { return static_cast<int64_t>(t->FunctionId()); })
        .Property("gameObject", [](MonopolySingleThing* t) { return PieceObject(t); })
        .Method("SetVisible", [](MonopolySingleThing* t, bool visible) { t->SetVisible(visible); });

    using M = MonopolyManager;
    // Scripts reach the manager through the Instance property and call its methods on that; the
    // entries added with Static find the instance by themselves and need no object.
    Lua::Class<M>(env, "MonopolyManager")
        .StaticProperty("Instance", [] { return &M::Instance(); })
        .Method("GetRoot", [](M* m) { return m->GetRoot(); })
        // Index -> square; nil when the room scene has no such room.
        .Method("GetGrids",
                [&env](M* m, int64_t roomId) -> std::optional<Lua::LuaTable> {
                    // Null means there is no such room, which becomes nil; a room without squares
                    // would give an empty table instead. The script should test for nil before it
                    // loops.
                    const MonopolyGridManager::Squares* s = m->GetGrids(static_cast<int32_t>(roomId));
                    if (s == nullptr) return std::nullopt;
                    // The table is a copy made for this call, so squares added or removed later
                    // don't show up in it and changes to it don't reach the board.
                    return ByIndex(env.L(), *s);
                })
        // Slot -> building; nil when the group has none.
        .Method("GetBuildRoom",
                [&env](M* m, int64_t group) -> std::optional<Lua::LuaTable> {
                    // Handled as in GetGrids: nil for a group that isn't there, otherwise a fresh
                    // table keyed by slot.
                    const MonopolyBuildManager::Group* g = m->GetBuildRoom(static_cast<int32_t>(group));
                    if (g == nullptr) return std::nullopt;
                    return ByIndex(env.L(), *g);
                })
        .Method("GetFundBox", [](M* m) { return m->GetFundBox(); })
        .Method("GetCatchCash", [](M* m) { return m->GetCatchCash(); })
        .Static("GetBuildCount", [](int64_t group) { return static_cast<int64_t>(M::GetBuildCount(static_cast<int32_t>(group))); })
        .Static("SingleThingClicked", [](int64_t id) { M::Instance().SingleThingClicked(static_cast<int32_t>(id)); })
        // A world position through the main camera onto a user-interface
        // rectangle (an object with a rectangle): two numbers, and three.
        .Static("ScreenPointToLocalPointInRectangle",
                [](engine::GameObject* rect, double x, double y, double z) {
                    // Takes three numbers because the point lies in the world. The result is two
                    // numbers in the rectangle's own space; the world version below returns three.
                    const engine::Vector2 p = M::ScreenPointToLocalPointInRectangle(RectOf(rect), HomeFeatureVec(x, y, z));
                    return std::vector<double>{p.x, p.y};
                })
        .Static("ScreenPointToWorldPointInRectangle",
                [](engine::GameObject* rect, double x, double y, double z) {
                    return HomeFeatureNumbers(M::ScreenPointToWorldPointInRectangle(RectOf(rect), HomeFeatureVec(x, y, z)));
                })
        // The call back gets the room's root and its squares by index.
        .Static("QuestGrids",
                [](int64_t roomId, Lua::LuaFunction fn) {
                    // A wait for a room's squares: the script function is kept in the closure
                    // until the manager calls it, and the room id is narrowed before it is handed
                    // over.
                    M::Instance().QuestGrids(static_cast<int32_t>(roomId),
                                             [fn = std::move(fn)](engine::Transform* root, const MonopolyGridManager::Squares& s) {
                                                 // Callback can't be used here because it passes no
                                                 // arguments. Building the table sits inside the try
                                                 // as well, so an error there is logged like one in
                                                 // the script.
                                                 try {
                                                     // The state is taken from the function itself, so
                                                     // the closure doesn't need env. The table is filled
                                                     // when the wait ends and shows the squares as they
                                                     // are then.
                                                     fn.Call<void>(root, ByIndex(fn.HostState(), s));
                                                 } catch (const std::exception& e) {
                                                     ZBDebug::LogError(std::string("MonopolyManager.QuestGrids: ") + e.what());
                                                 }
                                             });
                })
        .Static("QuestBuildRoom",
                [](int64_t group, Lua::LuaFunction fn) {
                    // The function is required here and in the two waits below, where the camera
                    // moves accept nil. It gets no arguments, so the script fetches what it waited
                    // for itself, for example with GetBuildRoom.
                    M::Instance().QuestBuildRoom(static_cast<int32_t>(group), Callback(std::move(fn), "QuestBuildRoom"));
                })
        .Static("QuestFundBox", [](Lua::LuaFunction fn) { M::Instance().QuestFundBox(Callback(std::move(fn), "QuestFundBox")); })
        .Static("QuestCatchCash",
                [](Lua::LuaFunction fn) { M::Instance().QuestCatchCash(Callback(std::move(fn), "QuestCatchCash")); })
        .Static("PendingWaits", [] { return static_cast<int64_t>(M::Instance().PendingWaits()); });
}

}  // namespace home
