/*
 * Exposes the dice throw, the activity furniture and the second edit mode to Lua scripts. Most
 * bindings are thin lambdas that turn script values into native ones, call one method and convert
 * the result back; the helpers at the top do the shared conversions of vectors, callbacks and ids.
 * Optional arguments stand for values a script may leave out, and each gets its default here.
 * InstallHomeFeaturesBindings registers the classes on the given environment and must run before a
 * script uses them.
 */
#include "storyworld/home_shell/home_features_bindings.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "runtime/logging/zb_debug.h"
#include "services/lua/binding/lua_binding.h"
#include "storyworld/home_shell/activity_furniture_controller.h"
#include "storyworld/home_shell/iso_edit_mode2.h"
#include "storyworld/home_shell/throw_dice_logic.h"

namespace storyworld {

namespace {

engine::Vector3 HomeFeaturesVector(const std::optional<Lua::LuaTable>& t) {
    // A missing table gives the zero vector, and a missing x, y or z counts as 0, so {x = 3}
    // becomes (3, 0, 0).
    if (!t || !t->IsValid()) return {};
    auto c = [&t](const char* k) { return static_cast<float>(t->TryGet<double>(std::string(k)).value_or(0.0)); };
    return {c("x"), c("y"), c("z")};
}

engine::Vector2 HomeFeaturesVector2(const Lua::LuaTable& t) {
    if (!t.IsValid()) return {};
    auto c = [&t](const char* k, int64_t i) {
        // The named key wins and the array position is the fallback: {5, 7} and {x = 5, y = 7}
        // both give (5, 7), and a value found under neither is 0.
        return static_cast<float>(t.TryGet<double>(std::string(k)).value_or(t.TryGet<double>(i).value_or(0.0)));
    };
    return {c("x", 1), c("y", 2)};
}

// A script callback as a native one, called at most once per handle use; a
// failing call is logged with its member.
std::function<void()> HomeFeaturesCallback(const std::optional<Lua::LuaFunction>& fn, const char* member) {
    // An absent callback becomes an empty function, which the receiver can test for, and not a
    // wrapper that does nothing.
    if (!fn || !fn->IsValid()) return nullptr;
    // The handle is copied into the closure, so the callback does not depend on the argument it
    // came from. Only the pointer to member is kept, so callers must pass a string literal or
    // other text that lives as long.
    return [f = *fn, member] {
        try {
            // An error in the script is caught here and does not pass into the native code that
            // made the call.
            f.Call<void>();
        } catch (const std::exception& e) {
            ZBDebug::LogError(std::string(member) + " callback: " + e.what());
        }
    };
}

// Lua integers are signed, so an id with its top bit set appears negative in a script. The cast
// keeps all 64 bits: -1 stands for 18446744073709551615, and the reverse cast gives -1 again.
uint64_t HomeFeaturesId(int64_t v) { return static_cast<uint64_t>(v); }

}  // namespace

void InstallHomeFeaturesBindings(Lua::Env& env) {
    // Handed out as a plain pointer, because the component belongs to its game object; a script
    // gets one through Get and does not create it by itself.
    Lua::Class<ThrowDiceLogic>(env, "ThrowDiceLogic")
        .Static("Get",
                [](engine::GameObject* go) -> ThrowDiceLogic* {
                    // A null object gives nil. Otherwise Get returns the component already there
                    // or adds one, so repeated calls on one object return the same instance.
                    if (go == nullptr) return nullptr;
                    if (auto* c = go->GetComponent<ThrowDiceLogic>()) return c;
                    return go->AddComponent<ThrowDiceLogic>();
                })
        .Method("SetLayer", [](ThrowDiceLogic* d, int64_t layer) { d->SetLayer(static_cast<int>(layer)); })
        // Both forms: the corners as four numbers, or as two 2D vectors ({x, y} or {x = .., y = ..}).
        .Method("Init",
                [](ThrowDiceLogic* d, float minx, float miny, float maxx, float maxy) { d->Init(minx, miny, maxx, maxy); },
                [](ThrowDiceLogic* d, Lua::LuaTable min, Lua::LuaTable max) { d->Init(HomeFeaturesVector2(min), HomeFeaturesVector2(max)); })
        .Method("InitByMulPoint",
                [](ThrowDiceLogic* d, std::optional<Lua::LuaTable> points) {
                    // Keeps two cases apart: no table passes a null pointer, while an empty table
                    // passes a pointer to an empty list.
                    if (!points || !points->IsValid()) return d->InitByMulPoint(nullptr);
                    std::vector<engine::Vector3> list;
                    // Lua lists start at 1. An entry that is not a table becomes (0, 0, 0) and is
                    // not skipped, so the points after it keep their positions.
                    for (int64_t i = 1; i <= points->Length(); ++i)
                        list.push_back(HomeFeaturesVector(points->TryGet<Lua::LuaTable>(i)));
                    d->InitByMulPoint(&list);
                })
        .Method("SetBeginPos", [](ThrowDiceLogic* d, std::optional<Lua::LuaTable> p) { d->SetBeginPos(HomeFeaturesVector(p)); })
        .Method("ThrowByPosition",
                [](ThrowDiceLogic* d, std::optional<Lua::LuaTable> p1, std::optional<Lua::LuaTable> p2, int64_t n1,
                   int64_t n2, std::optional<Lua::LuaFunction> done) {
                    // The last argument only names the member in the log when the callback fails;
                    // a throw without a callback passes an empty function.
                    d->ThrowByPosition(HomeFeaturesVector(p1), HomeFeaturesVector(p2), static_cast<int>(n1),
                                       static_cast<int>(n2), HomeFeaturesCallback(done, "ThrowDiceLogic.ThrowByPosition"));
                })
        .Method("ThrowByNearPosition",
                [](ThrowDiceLogic* d, engine::GameObject* piece, int64_t n1, int64_t n2,
                   std::optional<Lua::LuaFunction> done) {
                    d->ThrowByNearPosition(piece, static_cast<int>(n1), static_cast<int>(n2),
                                           HomeFeaturesCallback(done, "ThrowDiceLogic.ThrowByNearPosition"));
                })
        .Method("Throw",
                [](ThrowDiceLogic* d, int64_t n1, int64_t n2, std::optional<Lua::LuaFunction> done) {
                    d->Throw(static_cast<int>(n1), static_cast<int>(n2), HomeFeaturesCallback(done, "ThrowDiceLogic.Throw"));
                })
        .Property(
            "posbegin",
            [](ThrowDiceLogic* d) { return std::vector<double>{d->posbegin.x, d->posbegin.y, d->posbegin.z}; },
            [](ThrowDiceLogic* d, std::optional<Lua::LuaTable> p) { d->posbegin = HomeFeaturesVector(p); });

    // Registered without members, so a script can receive a camera and hand it back through
    // mainCamera but can call nothing on it.
    Lua::Class<engine::Camera>(env, "Camera");
    // Unlike the dice component, this object is made by the script through New and held by a
    // shared pointer, so it lives as long as something still holds it.
    Lua::Class<ActivityFurnitureController>(env, "ActivityFurnitureController")
        .Static("New", [] { return std::make_shared<ActivityFurnitureController>(); })
        .Method("Init", [](ActivityFurnitureController* a) { a->Init(); })
        .Method("ClearData", [](ActivityFurnitureController* a) { a->ClearData(); })
        .Method("OnDestroy", [](ActivityFurnitureController* a) { a->OnDestroy(); })
        .Method("Update", [](ActivityFurnitureController* a) { a->Update(); })
        .Method("HaveWorld", [](ActivityFurnitureController* a) { return a->HaveWorld(); })
        .Method("ShowFurniture",
                [](ActivityFurnitureController* a, int64_t fid, bool checkView, std::optional<int64_t> activityId) {
                    // An activity id that is left out is passed as 0.
                    a->ShowFurniture(fid, checkView, static_cast<int32_t>(activityId.value_or(0)));
                })
        .Method("DestroyFurniture",
                [](ActivityFurnitureController* a, int64_t fid, bool checkView) { a->DestroyFurniture(fid, checkView); })
        .Method("ChangeFurnitureState",
                [](ActivityFurnitureController* a, int64_t fid, std::optional<bool> isShow) {
                    // Leaving out the flag means show; hiding needs an explicit false.
                    a->ChangeFurnitureState(fid, isShow.value_or(true));
                })
        .Method("IsFurnitureInView", [](ActivityFurnitureController* a, int64_t fid) { return a->IsFurnitureInView(fid); })
        .Property("IsInitialized", [](ActivityFurnitureController* a) { return a->IsInitialized(); })
        .Property("mainCamera", [](ActivityFurnitureController* a) { return a->mainCamera(); },
                  [](ActivityFurnitureController* a, engine::Camera* camera) { a->SetMainCamera(camera); });

    Lua::Class<IsoEditMode2>(env, "IsoEditMode2")
        .Static("New", [] { return std::make_shared<IsoEditMode2>(); })
        .Method("Init",
                [](IsoEditMode2* m, bool outdoor, std::optional<Lua::LuaTable> storage) {
                    // Stays empty when no table is given, so Init still runs, with an empty
                    // warehouse.
                    std::vector<home::WarehouseEntry> entries;
                    // The length is read again after every entry: a callback may grow the list.
                    for (int64_t k = 1; storage && storage->IsValid() && k <= storage->Length(); ++k) {
                        const auto e = storage->TryGet<Lua::LuaTable>(k);
                        // An entry that is not a table is skipped, so the native list can be
                        // shorter than the script's.
                        if (!e) continue;
                        // A field that is missing counts as 0, so an entry without count is still
                        // added, with a count of 0.
                        entries.push_back({HomeFeaturesId(e->TryGet<int64_t>(std::string("buildId")).value_or(0)),
                                           HomeFeaturesId(e->TryGet<int64_t>(std::string("functionId")).value_or(0)),
                                           static_cast<int32_t>(e->TryGet<int64_t>(std::string("count")).value_or(0))});
                    }
                    m->Init(outdoor, entries);
                })
        .Method("SetBuildingStorage",
                [](IsoEditMode2* m, int64_t id, int64_t funcId, int64_t num, std::optional<bool> refresh) {
                    // Refreshing is the default; a script that sets many entries in a row can pass
                    // false to hold it back.
                    m->SetBuildingStorage(HomeFeaturesId(id), HomeFeaturesId(funcId), static_cast<int32_t>(num),
                                          refresh.value_or(true));
                })
        .Method("GetBuildingNum", [](IsoEditMode2* m, int64_t i) { return int64_t{m->GetBuildingNum(static_cast<int32_t>(i))}; })
        .Method("GetBuildingTotalNum",
                [](IsoEditMode2* m, int64_t i) { return int64_t{m->GetBuildingTotalNum(static_cast<int32_t>(i))}; })
        .Method("GetBuildingId",
                [](IsoEditMode2* m, int64_t tab, int64_t idx) {
                    // Returned as a signed number with the same bits, which HomeFeaturesId turns
                    // back into the same id when the script passes it in.
                    return static_cast<int64_t>(m->GetBuildingId(static_cast<int32_t>(tab), static_cast<int32_t>(idx)));
                })
        .Method("GetBuildingsByIndex",
                [](IsoEditMode2* m, int64_t i) {
                    // Each result is a two-element list and not a keyed table: in the script,
                    // row[1] is the id and row[2] the grade. The order is the one the native call
                    // returned.
                    std::vector<std::vector<int64_t>> out;
                    for (const auto& [sid, grade] : m->GetBuildingsByIndex(static_cast<int32_t>(i)))
                        out.push_back({static_cast<int64_t>(sid), grade});
                    return out;
                })
        .Method("GetBuildingStorage",
                [](IsoEditMode2* m, int64_t id) { return int64_t{m->GetBuildingStorage(HomeFeaturesId(id))}; })
        .Method("GetBuildingFuncId",
                [](IsoEditMode2* m, int64_t id) { return static_cast<int64_t>(m->GetBuildingFuncId(HomeFeaturesId(id))); })
        .Method("GetTypeByIndex", [](IsoEditMode2* m, int64_t i) { return int64_t{m->GetTypeByIndex(static_cast<int32_t>(i))}; })
        .Method("IsChanged", [](IsoEditMode2* m) { return m->IsChanged(); })
        .Method("GetStorageHouses",
                [](IsoEditMode2* m) {
                    // Copied into signed numbers one by one, because the native list holds
                    // unsigned ids.
                    std::vector<int64_t> out;
                    for (uint64_t sid : m->GetStorageHouses()) out.push_back(static_cast<int64_t>(sid));
                    return out;
                })
        .Method("ReloadWareHouse", [](IsoEditMode2* m) { m->ReloadWareHouse(); })
        .Method("Dispose", [](IsoEditMode2* m) { m->Dispose(); })
        .Property(
            "onStorageChange", [](IsoEditMode2* m) { return static_cast<bool>(m->onStorageChange); },
            [](IsoEditMode2* m, std::optional<Lua::LuaFunction> fn) {
                // Assigning nil clears the callback. Reading the property gives only true or false
                // for whether one is set, so a script cannot get its function back from it.
                m->onStorageChange = HomeFeaturesCallback(fn, "IsoEditMode2.onStorageChange");
            });
}

}  // namespace storyworld
