/*
 * Registers the edit records, the scene world operator and the edit error codes with a Lua
 * environment, so that scripts can edit and query a home. Scripts pass plain numbers. The small
 * helpers first turn these into block types, zone states, boxes and cells, then the bound lambdas
 * call the operator and flatten its answers into numbers, booleans and lists of instance ids.
 * Operators and worlds cross as raw pointers that the bindings do not own, while edit and save
 * records cross as shared pointers. A script reads the operator from Current, and the calls that
 * force a zone open first pass a debug check.
 */
#include "home/scene_world/scene_world_operator_bindings.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/log_console.h"
#include "home/edit/iso_object.h"
#include "home/render/instance_object.h"
#include "home/render/world_renderer.h"
#include "home/scene_world/scene_world.h"
#include "home/scene_world/scene_world_operator.h"
#include "protocol/core/core.pb.h"
#include "runtime/platform/sys_config.h"
#include "services/lua/binding/lua_binding.h"
#include "services/lua/binding/lua_env.h"

namespace home {

namespace {

using Ids = std::vector<int64_t>;
using Op = SceneWorldOperator;

// Cheats reach the game only in a debug run: downloaded scripts could call them.
bool DebugOnly(const char* name) {
    // The callers test this before they call the operator, so a refused cheat changes nothing.
    if (Core::SysConfig::IsDebugMode()) return true;
    engine::LogConsole::Write(engine::LogType::Warning, std::string("SceneWorldOperator.") + name +
                                                            " refused outside debug mode");
    // The script receives the same false as from an operator that declined the change; the warning
    // just written is what tells the two apart.
    return false;
}

// The range is checked on the 64-bit number before the cast, so a large value cannot wrap into a
// valid type: 4294967296 is refused, where a 32-bit cast would have made it 0. Build is the
// highest type accepted, so an enumerator added after it stays refused until this bound moves.
std::optional<ObjectBlockType> BlockType(int64_t t) {
    if (t < 0 || t > static_cast<int64_t>(ObjectBlockType::Build)) return std::nullopt;
    return static_cast<ObjectBlockType>(t);
}

// Works as BlockType does, with Unlock as the highest state accepted; -1 gives nullopt.
std::optional<ForbiddenZoneState> ZoneState(int64_t s) {
    if (s < 0 || s > static_cast<int64_t>(ForbiddenZoneState::Unlock)) return std::nullopt;
    return static_cast<ForbiddenZoneState>(s);
}

// The first corner goes to x and y, the second to z and w. The corners are kept in the order
// given, not sorted, so that Inverted can still recognise a swapped pair.
int4 Box(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    return {static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1), static_cast<int32_t>(y1)};
}

// Equal corners are not inverted: (3, 3, 3, 3) passes, while (4, 3, 3, 3) is refused because x
// exceeds z. One swapped axis is enough.
bool Inverted(int4 b) { return b.x > b.z || b.y > b.w; }

int2 Cell(int64_t x, int64_t y) { return {static_cast<int32_t>(x), static_cast<int32_t>(y)}; }

// Keeps the order of the records and any repeated ids. An id above the signed 64-bit maximum shows
// as a negative number in Lua, and the cast back to uint64_t, as in HasInstanceObject, restores
// the same id.
Ids IdsOf(const std::vector<InstanceObjData>& records) {
    Ids out;
    out.reserve(records.size());
    for (const auto& r : records) out.push_back(static_cast<int64_t>(r.instanceId));
    return out;
}

// Keeps just the ids; a script that needs a zone's position or state asks
// GetForbiddenZoneInstance.
Ids ZoneIds(const std::vector<ForbiddenZoneInstance>& zones) {
    Ids out;
    out.reserve(zones.size());
    for (const auto& z : zones) out.push_back(static_cast<int64_t>(z.instanceId));
    return out;
}

using Records = std::vector<std::shared_ptr<HomeSaveDataStruct>>;

}  // namespace

// The getter of Current keeps its own copy of the callback and calls it to find the operator, so
// whatever the callback refers to must outlive the environment's use of it. An empty callback is
// allowed and makes Current null.
void InstallSceneWorldOperatorBindings(Lua::Env& env, std::function<SceneWorldOperator*()> current) {
    Lua::LuaTable codes = env.NewTable();
    const std::pair<const char*, EditError> names[] = {
        {"None", EditError::None},
        {"UnopenedAreas", EditError::UnopenedAreas},
        {"SpaceOccupied", EditError::SpaceOccupied},
        {"PurchaseExtension", EditError::PurchaseExtension},
        {"WaitingExtension", EditError::WaitingExtension},
        {"CannotBePlacedOnWater", EditError::CannotBePlacedOnWater},
        {"CanntPlaceWaterOnOccupied", EditError::CanntPlaceWaterOnOccupied},
        {"OnlyPlaceOnWater", EditError::OnlyPlaceOnWater},
        {"CanntDemolitionWithoutRoad", EditError::CanntDemolitionWithoutRoad},
    };
    // The check methods return their EditError through the same cast, so a script can compare
    // their result directly with an entry of this table.
    for (const auto& [name, value] : names) codes.Set(std::string(name), static_cast<int64_t>(value));
    // An existing global CS table is reused, so that entries already in it survive. The invalid
    // table from value_or marks the case where there is none, and only then is a new one created
    // and made global.
    Lua::LuaTable cs = env.Global().TryGet<Lua::LuaTable>(std::string("CS")).value_or(Lua::LuaTable());
    if (!cs.IsValid()) {
        cs = env.NewTable();
        env.Global().Set(std::string("CS"), cs);
    }
    cs.Set(std::string("EditError"), codes);

    Lua::Class<ModifyData>(env, "ModifyData")
        .Static("GenerateAddData",
                [](int64_t type, int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t objectId, int64_t funcId,
                   int64_t warehouse) {
                    // The record is held by a shared pointer, so that the script can keep it and
                    // hand it to SubmitModifyData later. A type number outside the enum becomes
                    // Build here, whereas the queries below answer such a number with nothing.
                    return std::make_shared<ModifyData>(ModifyData::GenerateAddData(
                        BlockType(type).value_or(ObjectBlockType::Build), Box(x0, y0, x1, y1),
                        static_cast<uint64_t>(objectId), static_cast<uint64_t>(funcId), static_cast<uint8_t>(warehouse)));
                })
        .Static("GenerateDeleteData",
                [](int64_t type, int64_t objectId, int64_t instanceId, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                   int64_t warehouse) {
                    // The argument order differs from GenerateAddData: both ids come before the
                    // box here, while there the box comes first.
                    return std::make_shared<ModifyData>(ModifyData::GenerateDeleteData(
                        BlockType(type).value_or(ObjectBlockType::Build), static_cast<uint64_t>(objectId),
                        static_cast<uint64_t>(instanceId), Box(x0, y0, x1, y1), static_cast<uint8_t>(warehouse)));
                })
        .Static("GenerateModifyNil", [] { return std::make_shared<ModifyData>(ModifyData::GenerateModifyNil()); });

    // A script hands an operator the world it works on: the one it read from it.
    Lua::Class<SceneWorld>(env, "SceneWorld");
    Lua::Class<Op>(env, "SceneWorldOperator")
        .StaticProperty("Current", [current] { return current ? current() : nullptr; })
        .Property("World", [](Op* o) { return o->World(); })
        .Method("Init",
                [](Op* o, SceneWorld* world) {
                    // A null world is turned into a Lua error in the calling script, before the
                    // operator's Init is reached.
                    if (world == nullptr) throw Lua::LuaException("SceneWorldOperator:Init needs a scene world");
                    o->Init(world);
                })
        .Method("Dispose", [](Op* o) { o->Dispose(); })
        .Method("Reset", [](Op* o) { o->Reset(); })
        .Method("SetViewPosition",
                [](Op* o, double x, double y, double size) {
                    o->SetViewPosition({static_cast<float>(x), static_cast<float>(y)}, static_cast<float>(size));
                })
        .Method("SubmitModifyData",
                [](Op* o, std::shared_ptr<ModifyData> m) { return m ? static_cast<int64_t>(o->SubmitModifyData(*m)) : 0; })
        .Method("BeginModifyDataBatch",
                [](Op* o, int64_t batchId, Lua::LuaFunction done) -> int64_t {
                    // Accepted ids run from 1 to 4294967295. Any other id returns 0 without
                    // opening a batch, and the script's function is then not called.
                    if (batchId <= 0 || batchId > UINT32_MAX) return 0;
                    return o->BeginModifyDataBatch(
                        static_cast<uint32_t>(batchId),
                        [done](uint64_t id, bool success, const std::vector<HomeSaveDataStruct>& records) {
                            // The callback holds its own copy of the function handle, since the
                            // batch may finish after this binding has returned. Without a valid
                            // function the result is dropped quietly.
                            if (!done.IsValid()) return;
                            Records out;
                            // The records arrive by reference and belong to the operator's side,
                            // so each is copied into a shared object that the script may keep
                            // after the call. The list has the type that ResetModifyDataBatchId
                            // takes.
                            for (const auto& r : records) out.push_back(std::make_shared<HomeSaveDataStruct>(r));
                            done.Call<void>(static_cast<int64_t>(id), success, out);
                        });
                })
        .Method("EndModifyDataBatch", [](Op* o) { o->EndModifyDataBatch(); })
        .Method("ResetModifyDataBatchId",
                [](Op* o, bool success, std::optional<Records> records) {
                    // A missing list counts as empty and null entries are skipped, so the operator
                    // may receive fewer records than the script passed: two valid records with a
                    // null between them arrive as two.
                    std::vector<HomeSaveDataStruct> list;
                    for (const auto& r : records.value_or(Records{}))
                        if (r) list.push_back(*r);
                    o->ResetModifyDataBatchId(success, list);
                })
        .Method("ApplyAutoSavePersistentChangeBlockInFrameEnd",
                [](Op* o) { o->ApplyAutoSavePersistentChangeBlockInFrameEnd(); })
        .Method(
            "SetBlockSyncFinishState",
            [](Op* o, int64_t persistentBlockId, int64_t version, bool success) {
                // A version that does not fit 32 bits is ignored before the cast, since a wrapped
                // number could acknowledge a different version. This form returns without a log
                // line; the table form below writes a warning.
                if (version < 0 || version > UINT32_MAX) return;
                o->SetBlockSyncFinishState(static_cast<uint64_t>(persistentBlockId), static_cast<uint32_t>(version),
                                           success);
            },
            // The server's acknowledgement as the scripts decoded it: {BlockId, Version}.
            [](Op* o, Lua::LuaTable message) {
                // Both fields must be present and readable as integers. A missing one is refused
                // with the warning, not taken as 0, which would report on a block or version the
                // server did not name.
                const auto blockId = message.TryGet<int64_t>(std::string("BlockId"));
                const auto version = message.TryGet<int64_t>(std::string("Version"));
                if (!blockId || !version || *version < 0 || *version > UINT32_MAX) {
                    engine::LogConsole::Write(engine::LogType::Warning,
                                              "SceneWorldOperator.SetBlockSyncFinishState: not a block version");
                    return;
                }
                // The message is rebuilt from the two fields so that this form uses the operator's
                // BlockVersion overload. It carries no success flag, unlike the form with three
                // arguments.
                Com::Orvane::Tessily::Protocol::BlockVersion ack;
                ack.set_blockid(*blockId);
                ack.set_version(static_cast<uint32_t>(*version));
                o->SetBlockSyncFinishState(ack);
            })
        .Method("SetDisplayExtendedRange", [](Op* o, bool on) { o->SetDisplayExtendedRange(on); })
        .Method("GetDisplayExtendedRange", [](Op* o) { return o->GetDisplayExtendedRange(); })
        .Method("QueryPoint",
                [](Op* o, int64_t type, int64_t x, int64_t y) -> std::optional<Ids> {
                    // The type is tested before the operator is asked. An unknown type and a cell
                    // for which the operator has no answer both give nil, while an answer without
                    // records gives an empty list, so scripts have to tell the two apart.
                    const auto t = BlockType(type);
                    const auto r = t ? o->QueryPoint(*t, Cell(x, y)) : std::nullopt;
                    if (!r) return std::nullopt;
                    return IdsOf(*r);
                })
        .Method("QueryArea",
                [](Op* o, int64_t type, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
                    // An unknown type or an inverted box gives an empty list without asking the
                    // operator. Unlike QueryPoint, this never answers nil.
                    const auto t = BlockType(type);
                    const int4 b = Box(x0, y0, x1, y1);
                    return t && !Inverted(b) ? IdsOf(o->QueryArea(*t, b)) : Ids{};
                })
        .Method(
            "QueryForbiddenZone",
            [](Op* o, int64_t x, int64_t y) -> std::optional<Ids> {
                // The cell form passes on the operator's missing answer as nil, and gives an empty
                // list when there is an answer that holds no zones.
                const auto z = o->QueryForbiddenZone(Cell(x, y));
                if (!z) return std::nullopt;
                return ZoneIds(*z);
            },
            [](Op* o, int64_t x0, int64_t y0, int64_t x1, int64_t y1) -> std::optional<Ids> {
                // The box form always answers with a list, despite its optional return type; an
                // inverted box gives an empty one.
                const int4 b = Box(x0, y0, x1, y1);
                return Inverted(b) ? Ids{} : ZoneIds(o->QueryForbiddenZone(b));
            })
        .Method("QueryTerrainSurfaceType",
                [](Op* o, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
                    // Each surface type becomes its enum number, in the order the operator gave
                    // them, so an entry's position is what ties it to its cell.
                    std::vector<int64_t> out;
                    for (TerrainSurfaceType t : o->QueryTerrainSurfaceType(Box(x0, y0, x1, y1)))
                        out.push_back(static_cast<int64_t>(t));
                    return out;
                })
        .Static("GetAabbIndex",
                [](int64_t sx, int64_t sy, int64_t lx, int64_t ly) {
                    // Counts row by row from zero, as local y times width plus local x: size (4,
                    // 3) with local (1, 2) gives 2 * 4 + 1 = 9. The height plays no part, and
                    // nothing checks that the local cell lies inside the size. Lua sequences
                    // conventionally start at one, so a script using this as a list position has
                    // to allow for that.
                    return static_cast<int64_t>(Op::GetAabbIndex(Cell(sx, sy), Cell(lx, ly)));
                })
        .Method("Select",
                [](Op* o, int64_t type, double x, double y) -> std::optional<Ids> {
                    const auto t = BlockType(type);
                    // The scene position gets depth 0, as scripts give just x and y. Nil means an
                    // unknown type or no answer from the operator.
                    const auto r = t ? o->Select(*t, {static_cast<float>(x), static_cast<float>(y), 0}) : std::nullopt;
                    if (!r) return std::nullopt;
                    Ids out;
                    // Scripts receive ids and not the object pointers, so they cannot hold on to
                    // an object after the renderer has let it go.
                    for (InstanceObject* io : *r) out.push_back(static_cast<int64_t>(io->Data().instanceId));
                    return out;
                })
        .Method("IsoQtSelect",
                [](Op* o, int64_t type, double x, double y, std::optional<int64_t> filter) -> int64_t {
                    const auto t = BlockType(type);
                    // An omitted filter becomes 0, the operator's own default for that argument.
                    InstanceObject* io = t ? o->IsoQtSelect(*t, {static_cast<float>(x), static_cast<float>(y), 0},
                                                           static_cast<uint64_t>(filter.value_or(0)))
                                           : nullptr;
                    // 0 stands for no object, whether nothing was hit or the type was unknown.
                    return io != nullptr ? static_cast<int64_t>(io->Data().instanceId) : 0;
                })
        .Method("LookUpForItem",
                [](Op* o, double x0, double y0, double x1, double y1) {
                    Ids out;
                    // A swapped rectangle gives an empty list before an IsoRect is built from it.
                    // Equal edges pass, so a rectangle of zero width or height is still looked up.
                    if (x0 > x1 || y0 > y1) return out;
                    const IsoRect rect(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1),
                                       static_cast<float>(y1));
                    // The operator returns a reference to a list it keeps, so the ids are copied
                    // out at once, before another call can change that list.
                    for (IsoObject* io : o->LookUpForItem(rect)) out.push_back(static_cast<int64_t>(io->InstanceId()));
                    return out;
                })
        // Whether a shown object of the block type has the instance id; false for any id it does not know.
        .Method("HasInstanceObject",
                [](Op* o, int64_t type, int64_t instanceId) {
                    // The answer comes from the renderer's group for the type and not from the
                    // operator's block queries. Each link may be missing, such as the world before
                    // Init, and the first missing one ends the chain with false.
                    const auto t = BlockType(type);
                    SceneWorld* w = o->World();
                    InstanceObjectGroup* g = t && w != nullptr && w->Renderer() != nullptr
                                                 ? w->Renderer()->GetInstanceObjectGroup(*t)
                                                 : nullptr;
                    return g != nullptr && g->GetInstanceObject(static_cast<uint64_t>(instanceId)) != nullptr;
                })
        // {x, y, state, instance id}; all 0 when no zone answers. A cell is
        // two integers, a scene position three numbers.
        .Method(
            "GetForbiddenZoneInstance",
            [](Op* o, int64_t x, int64_t y, bool includeUnactivated) {
                // The list has fixed positions, so scripts read it by index; a new value belongs
                // at the end, or existing readers would take the wrong field.
                const ForbiddenZoneInstance z = o->GetForbiddenZoneInstance(Cell(x, y), includeUnactivated);
                return std::vector<int64_t>{z.zone.x, z.zone.y, z.zone.state, static_cast<int64_t>(z.instanceId)};
            },
            [](Op* o, double x, double y, double z, bool includeUnactivated) {
                // The depth given by the script is passed on here, whereas Select and IsoQtSelect
                // put 0 in its place.
                const ForbiddenZoneInstance f = o->GetForbiddenZoneInstance(
                    engine::Vector3{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)},
                    includeUnactivated);
                return std::vector<int64_t>{f.zone.x, f.zone.y, f.zone.state, static_cast<int64_t>(f.instanceId)};
            })
        .Method("GetTerrainSurfaceInstanceObject",
                [](Op* o, int64_t x, int64_t y) -> int64_t {
                    // 0 means that the cell has no surface object to offer.
                    InstanceObject* io = o->GetTerrainSurfaceInstanceObject(Cell(x, y));
                    return io != nullptr ? static_cast<int64_t>(io->Data().instanceId) : 0;
                })
        .Method("ChangeForbiddenZoneState",
                [](Op* o, double x, double y, int64_t state, bool force) {
                    // The order of the tests below matters. An unknown state is refused without a
                    // log line, and DebugOnly comes last, so its warning appears only for a forced
                    // unlock. An unlock without force, or a forced change to another state, goes
                    // on to the operator in any run.
                    const auto s = ZoneState(state);
                    // A forced unlock is the force-unlock cheat by another name.
                    if (!s || (force && *s == ForbiddenZoneState::Unlock && !DebugOnly("ChangeForbiddenZoneState")))
                        return false;
                    return o->ChangeForbiddenZoneState(engine::Vector3{static_cast<float>(x), static_cast<float>(y), 0}, *s,
                                                       force);
                })
        // The cell form (two integers) and the scene form (three numbers).
        .Method(
            "ForceForbiddenZoneUnlock",
            [](Op* o, int64_t x, int64_t y) {
                // The debug check stands on the left of the &&, so outside debug mode the operator
                // is not called at all. The scene form below follows the same order.
                return DebugOnly("ForceForbiddenZoneUnlock") && o->ForceForbiddenZoneUnlock(Cell(x, y));
            },
            [](Op* o, double x, double y, double z) {
                return DebugOnly("ForceForbiddenZoneUnlock") &&
                       o->ForceForbiddenZoneUnlock(
                           engine::Vector3{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
            })
        .Method("DebugForceForbiddenZoneUnlock",
                [](Op* o, int64_t x, int64_t y) {
                    // The operator's method is a forced change to Unlock, the combination that
                    // ChangeForbiddenZoneState above also guards. Passing its own name lets the
                    // warning show which entry was used.
                    return DebugOnly("DebugForceForbiddenZoneUnlock") && o->DebugForceForbiddenZoneUnlock(Cell(x, y));
                })
        .Method("ChangeWallpaper",
                [](Op* o, double x, double y, int64_t wallpaperId) {
                    // The id is checked before it is narrowed, because a wrapped one could select
                    // another wallpaper: 4294967297 would become 1.
                    if (wallpaperId < INT32_MIN || wallpaperId > INT32_MAX) return false;
                    return o->ChangeWallpaper(engine::Vector3{static_cast<float>(x), static_cast<float>(y), 0},
                                              static_cast<int32_t>(wallpaperId));
                })
        .Method(
            "CheckValidityOfEditing4Terrain",
            [](Op* o, int64_t x, int64_t y, bool allowOnWater) {
                // The result is the number of an EditError, to be compared with the entries of
                // CS.EditError; None is the entry for no error. Three arguments select this cell
                // form and five the box form below.
                return static_cast<int64_t>(o->CheckValidityOfEditing4Terrain(Cell(x, y), allowOnWater));
            },
            [](Op* o, int64_t x0, int64_t y0, int64_t x1, int64_t y1, bool allowOnWater) {
                return static_cast<int64_t>(o->CheckValidityOfEditing4Terrain(Box(x0, y0, x1, y1), allowOnWater));
            });
}

}  // namespace home
