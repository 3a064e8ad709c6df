/*
 * Publishes the current edit mode to Lua as two classes of static members, IsoEditController and
 * IsoTerrainEditController. The members keep the `current` function, not a controller, and ask it
 * again at each call, so they follow whichever edit mode is open at that moment. Calls go through
 * IsoEditOn when they answer something and IsoEditAct when they do not; both resolve the
 * controller first and then run a small captureless function on it. Helpers in between narrow
 * script numbers, read tables into records and wrap Lua functions so that their errors end in the
 * log.
 */
#include "home/edit/iso_edit_bindings.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/log_console.h"
#include "engine/skeleton_animation.h"
#include "home/edit/iso_edit_controller.h"
#include "home/render/instance_object.h"
#include "runtime/logging/zb_debug.h"
#include "services/lua/binding/lua_binding.h"

namespace home {

namespace {

using IsoEditBindingsCurrent = std::function<IsoEditController*()>;
using IsoEditBindingsValues = std::vector<Lua::LuaValue>;

// The tag types the two script classes hang on: their members are all
// static, each resolving the current edit mode when called.
struct IsoEditBindingsObjectTag {};
// Empty like the tag above, and no object of either is made here. There are two so that each
// script class has its own type to be registered under.
struct IsoEditBindingsTerrainTag {};

// Gives null both when `current` is an empty function and when it answers null, so callers have to
// check the result. The member text is written to the log as it stands, which is why the tables
// below pass it with the class name in front.
IsoEditController* IsoEditBindingsResolve(const IsoEditBindingsCurrent& current, const char* member) {
    IsoEditController* c = current ? current() : nullptr;
    // A warning only: the script's call still returns normally, with the fallback or with nothing
    // done.
    if (c == nullptr)
        engine::LogConsole::Write(engine::LogType::Warning, std::string(member) + ": no edit mode is open");
    return c;
}

// A script callback as a native one; a failing one is logged with its member.
std::function<void()> IsoEditBindingsCallback(const std::optional<Lua::LuaFunction>& fn, const char* member) {
    // A missing or nil function becomes an empty std::function, not a wrapper that does nothing,
    // so the controller can still tell that no callback was given.
    if (!fn || !fn->IsValid()) return nullptr;
    // The Lua function is copied into the closure because it may be called after this call has
    // returned. `member` is kept as a bare pointer, so it has to be a string literal or something
    // that lives as long.
    return [f = *fn, member] {
        try {
            f.Call<void>();
        } catch (const std::exception& e) {
            // The class name is added here, so callers pass the bare member name, unlike the names
            // given to IsoEditOn and IsoEditAct.
            ZBDebug::LogError(std::string("IsoEditController.") + member + " callback: " + e.what());
        }
    };
}

// Clamps where a plain cast would wrap: 3000000000 from a script becomes 2147483647 and not
// -1294967296.
int32_t IsoEditBindingsInt(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The ids are unsigned and handed over as signed 64-bit numbers. The casts keep the bits, so an id
// with the top bit set goes out negative, and casting it back to uint64_t restores it.
IsoEditBindingsValues IsoEditBindingsPair(uint64_t a, uint64_t b) {
    return {Lua::LuaValue::Of(static_cast<int64_t>(a)), Lua::LuaValue::Of(static_cast<int64_t>(b))};
}

// The warehouse list the scripts keep: entries {buildId, functionId, count};
// an entry that is not a table or has no building is skipped and logged.
std::vector<WarehouseEntry> IsoEditBindingsStorage(const std::optional<Lua::LuaTable>& table) {
    std::vector<WarehouseEntry> out;
    // No table at all is a normal case and gives an empty list without a warning.
    if (!table || !table->IsValid()) return out;
    const int64_t n = table->Length();
    // Lua lists count from 1, so the number in the warning below is the script's own index.
    for (int64_t i = 1; i <= n; ++i) {
        const auto e = table->TryGet<Lua::LuaTable>(i);
        const auto id = e ? e->TryGet<int64_t>(std::string("buildId")) : std::nullopt;
        // The sign is checked before the cast to unsigned below, where -1 would turn into
        // 18446744073709551615 and pass for an id.
        if (!id || *id <= 0) {
            engine::LogConsole::Write(engine::LogType::Warning, "IsoEditController.InitEditMode2: storage entry " +
                                                                    std::to_string(i) + " skipped");
            // Later entries are still read, so the result can be shorter than the table and
            // positions in the two need not match.
            continue;
        }
        // Only buildId is required. An entry {buildId = 12, count = 3} comes out as {12, 0, 3},
        // and one with no count is kept with 0.
        out.push_back({static_cast<uint64_t>(*id),
                       static_cast<uint64_t>(e->TryGet<int64_t>(std::string("functionId")).value_or(0)),
                       IsoEditBindingsInt(e->TryGet<int64_t>(std::string("count")).value_or(0))});
    }
    return out;
}

// A callback a script subscribes: its errors are logged with the callback's
// name, so a failing screen script never breaks a gesture or a save.
template <class... A>
std::function<void(A...)> IsoEditBindingsGuarded(std::function<void(A...)> f, const char* member) {
    // An empty function stays empty. Wrapped, it would look like a subscriber to the controller,
    // and calling it would throw std::bad_function_call inside the wrapper and log an error each
    // time.
    if (!f) return nullptr;
    // The wrapper owns the function by move but holds `member` as a pointer, so the name must
    // outlive the subscription; the callers below pass literals.
    return [f = std::move(f), member](A... a) {
        try {
            f(a...);
        } catch (const std::exception& e) {
            ZBDebug::LogError(std::string("IsoEditController.") + member + ": " + e.what());
        }
    };
}

// A placed object's record as the scripts hand it: {instanceId, data =
// {objectId, funcInstanceId, aabb = {minX, minY, maxX, maxY}}}; nothing for
// a record without its instance id, object id or box.
std::optional<InstanceObjData> IsoEditBindingsRecord(const Lua::LuaTable& t) {
    // Required fields are checked before the record is built, so the caller gets either a complete
    // record or nothing, not a half-filled one.
    if (!t.IsValid()) return std::nullopt;
    const auto instanceId = t.TryGet<int64_t>(std::string("instanceId"));
    const auto data = t.TryGet<Lua::LuaTable>(std::string("data"));
    if (!instanceId || !data || !data->IsValid()) return std::nullopt;
    const auto objectId = data->TryGet<int64_t>(std::string("objectId"));
    const auto aabb = data->TryGet<Lua::LuaTable>(std::string("aabb"));
    // The box must have exactly four entries; a shorter or longer list refuses the record instead
    // of being padded or cut.
    if (!objectId || !aabb || !aabb->IsValid() || aabb->Length() != 4) return std::nullopt;
    int32_t box[4];
    for (int64_t i = 0; i < 4; ++i) {
        // The box counts from 0 and the Lua list from 1: aabb = {2, 3, 5, 6} gives minX 2, minY 3,
        // maxX 5, maxY 6. One entry that cannot be read as an integer refuses the whole record.
        const auto v = aabb->TryGet<int64_t>(i + 1);
        if (!v) return std::nullopt;
        box[i] = IsoEditBindingsInt(*v);
    }
    InstanceObjData r;
    r.instanceId = static_cast<uint64_t>(*instanceId);
    // Set here for any record; a block type in the script's table is not read.
    r.blockType = ObjectBlockType::Build;
    r.data.objectId = static_cast<uint64_t>(*objectId);
    // Optional, unlike objectId: a record without a function instance gets 0.
    r.data.funcInstanceId = static_cast<uint64_t>(data->TryGet<int64_t>(std::string("funcInstanceId")).value_or(0));
    r.data.aabb = {box[0], box[1], box[2], box[3]};
    return r;
}

using IsoEditCtl = IsoEditController;

// A script member acting on the current edit mode; without one it answers `fallback`.
template <class R, class... A>
std::function<R(A...)> IsoEditOn(const IsoEditBindingsCurrent& current, const char* member, R fallback,
                                 R (*f)(IsoEditCtl&, A...)) {
    // R is deduced from the fallback and from f together, so the two types must agree exactly.
    // That is why the tables write int64_t{0} and cast results to int64_t; a plain 0 beside a
    // function returning int64_t would not compile. f is a bare function pointer, so the lambdas
    // passed in are turned into one with + and cannot capture: the controller reaches them only as
    // an argument.
    return [current, member, fallback, f](A... a) -> R {
        IsoEditCtl* c = IsoEditBindingsResolve(current, member);
        // The fallback is captured once at install time and copied out at each call, so a script
        // changing what it got does not alter later answers.
        return c != nullptr ? f(*c, std::move(a)...) : fallback;
    };
}

template <class... A>
std::function<void(A...)> IsoEditAct(const IsoEditBindingsCurrent& current, const char* member,
                                     void (*f)(IsoEditCtl&, A...)) {
    // The form for members without an answer: with no edit mode open the arguments are dropped
    // after the warning.
    return [current, member, f](A... a) {
        if (IsoEditCtl* c = IsoEditBindingsResolve(current, member)) f(*c, std::move(a)...);
    };
}

}  // namespace

// `current` is copied into the members and asked long after this returns, so whatever it refers to
// has to stay valid for as long as scripts can call them.
void InstallIsoEditBindings(Lua::Env& env, IsoEditBindingsCurrent current) {
    // What the members below hand over or take.
    Lua::Class<engine::SkeletonAnimation>(env, "SkeletonAnimation");
    // These two types get no members here. They are registered because SetSelected takes an
    // InstanceObject and GetFishingInstance answers a list of SkeletonAnimation pointers.
    Lua::Class<InstanceObject>(env, "InstanceObject");

    // The three callbacks: assigning a function subscribes it, nil unsubscribes.
    auto callback = [current](const char* member, auto field) {
        using Fn = std::remove_reference_t<decltype(std::declval<IsoEditCtl&>().*field)>;
        // Fn is the exact type of the controller's field, so one lambda serves three callbacks
        // with different parameters. Reading gives back what the field holds, which after an
        // assignment from a script is the guarded wrapper and not the function the script
        // assigned.
        auto get = [current, member, field]() -> Fn {
            IsoEditCtl* c = IsoEditBindingsResolve(current, member);
            return c != nullptr ? (c->*field) : Fn();
        };
        // The function is stored in the controller that is current at the assignment, so another
        // controller starts without it and the script has to assign again. A field holds one
        // function: assigning a second replaces the first.
        auto set = [current, member, field](Fn f) {
            if (IsoEditCtl* c = IsoEditBindingsResolve(current, member)) c->*field = IsoEditBindingsGuarded(std::move(f), member);
        };
        return std::make_pair(get, set);
    };
    const auto drag = callback("onDrag", &IsoEditCtl::onDrag);
    const auto created = callback("onCreateSuccess", &IsoEditCtl::onCreateSuccess);
    const auto switched = callback("onSwitch", &IsoEditCtl::onSwitch);

    // IsOpen asks `current` directly, so a script can poll it with no edit mode open without
    // filling the log with warnings. The other members answer false, 0 or something empty in that
    // state, with two exceptions to keep in mind: CreateCountDown answers -1 and CheckExtend
    // answers true.
    Lua::Class<IsoEditBindingsObjectTag>(env, "IsoEditController")
        .StaticProperty("IsOpen", [current] { return current && current() != nullptr; })
        .StaticProperty("onDrag", drag.first, drag.second)
        .StaticProperty("onCreateSuccess", created.first, created.second)
        .StaticProperty("onSwitch", switched.first, switched.second)
        .Static("FoundationMode", IsoEditOn(
                                      current, "IsoEditController.FoundationMode", false,
                                      +[](IsoEditCtl& c) { return c.FoundationMode(); }))
        .Static("CreateObjectIds", IsoEditOn(
                                       current, "IsoEditController.CreateObjectIds", IsoEditBindingsValues{},
                                       +[](IsoEditCtl& c) {
                                           const auto [o, f] = c.CreateObjectIds();
                                           // Both ids travel together. Without an edit mode the
                                           // answer is empty and not a pair of zeros, so a script
                                           // must be ready to find no ids in it.
                                           return IsoEditBindingsPair(o, f);
                                       }))
        .Static("CreateFuncId", IsoEditOn(
                                    current, "IsoEditController.CreateFuncId", int64_t{0},
                                    +[](IsoEditCtl& c) { return static_cast<int64_t>(c.CreateFuncId()); }))
        .Static("SetCreateFuncId",
                IsoEditAct(
                    current, "IsoEditController.SetCreateFuncId",
                    +[](IsoEditCtl& c, int64_t id) { c.CreateFuncId(static_cast<uint64_t>(id)); }))
        .Static("SetOnCreateMode",
                IsoEditAct(
                    current, "IsoEditController.SetOnCreateMode", +[](IsoEditCtl& c, bool v) { c.OnCreateMode(v); }))
        .Static("CreateCountDown", IsoEditOn(
                                       current, "IsoEditController.CreateCountDown", int64_t{-1},
                                       +[](IsoEditCtl& c) { return int64_t{c.CreateCountDown()}; }))
        .Static("AllowScreenMove", IsoEditOn(
                                       current, "IsoEditController.AllowScreenMove", false,
                                       +[](IsoEditCtl& c) { return c.AllowScreenMove(); }))
        // A placed object that streaming showed again stays hidden while it is edited.
        .Static("SetSelected", IsoEditAct(
                                   current, "IsoEditController.SetSelected",
                                   +[](IsoEditCtl& c, InstanceObject* o) { c.SetSelected(o); }))
        // One placed object into the warehouse (edit mode 2 only).
        .Static("StorageObject", IsoEditAct(
                                     current, "IsoEditController.StorageObject",
                                     +[](IsoEditCtl& c, Lua::LuaTable record) {
                                         const std::optional<InstanceObjData> r = IsoEditBindingsRecord(record);
                                         // The table is read completely before the controller is
                                         // touched, so a record lacking its instance id, object id
                                         // or box changes nothing and only leaves a warning.
                                         if (!r) {
                                             engine::LogConsole::Write(engine::LogType::Warning,
                                                                       "IsoEditController.StorageObject: not an object record");
                                             return;
                                         }
                                         c.StorageObject(*r);
                                     }))
        .Static("EditMode",
                IsoEditOn(
                    current, "IsoEditController.EditMode", false, +[](IsoEditCtl& c) { return c.EditMode(); }))
        .Static("SetEditMode",
                IsoEditAct(
                    current, "IsoEditController.SetEditMode", +[](IsoEditCtl& c, bool v) { c.EditMode(v); }))
        .Static("EditMode2",
                IsoEditOn(
                    current, "IsoEditController.EditMode2", false, +[](IsoEditCtl& c) { return c.EditMode2(); }))
        .Static("EraseMode",
                IsoEditOn(
                    current, "IsoEditController.EraseMode", false, +[](IsoEditCtl& c) { return c.EraseMode(); }))
        .Static("Selected",
                IsoEditOn(
                    current, "IsoEditController.Selected", false, +[](IsoEditCtl& c) { return c.Selected(); }))
        .Static("OnCreateMode",
                IsoEditOn(
                    current, "IsoEditController.OnCreateMode", false, +[](IsoEditCtl& c) { return c.OnCreateMode(); }))
        .Static("CreateNum", IsoEditOn(
                                 current, "IsoEditController.CreateNum", int64_t{0},
                                 +[](IsoEditCtl& c) { return int64_t{c.CreateNum()}; }))
        .Static("SetCreateCountDown",
                IsoEditAct(
                    current, "IsoEditController.SetCreateCountDown",
                    +[](IsoEditCtl& c, int64_t frames) { c.CreateCountDown(IsoEditBindingsInt(frames)); }))
        .Static("SetAllowScreenMove", IsoEditAct(
                                          current, "IsoEditController.SetAllowScreenMove",
                                          +[](IsoEditCtl& c, bool v) { c.AllowScreenMove(v); }))
        .Static("SetDisActive",
                IsoEditAct(
                    current, "IsoEditController.SetDisActive", +[](IsoEditCtl& c, bool v) { c.DisActive(v); }))
        .Static("SetCreateLock",
                IsoEditAct(
                    current, "IsoEditController.SetCreateLock", +[](IsoEditCtl& c, bool v) { c.CreateLock = v; }))
        // Creating: the warehouse pair form ({object id, function instance id}
        // first), the full form, a field, a house.
        .Static("CreateEditObjFromWarehouse",
                IsoEditAct(
                    current, "IsoEditController.CreateEditObjFromWarehouse",
                    +[](IsoEditCtl& c, Lua::LuaTable ids, int64_t count, std::optional<Lua::LuaFunction> done,
                        bool bought, int64_t price) {
                        // The ids are read by position: {17, 5} is object 17 with function
                        // instance 5, and {17} is object 17 with function instance 0. An invalid
                        // table takes the same path as one without a first entry.
                        const auto objectId = ids.IsValid() ? ids.TryGet<int64_t>(int64_t{1}) : std::nullopt;
                        const auto funcId = ids.IsValid() ? ids.TryGet<int64_t>(int64_t{2}) : std::nullopt;
                        // Only the object id is essential; without it nothing is created, and
                        // `done` is not called from here either.
                        if (!objectId) {
                            engine::LogConsole::Write(engine::LogType::Warning,
                                                      "IsoEditController.CreateEditObjFromWarehouse: no object id");
                            return;
                        }
                        // The braces form a single argument holding both ids. The form below
                        // passes them separately and adds the currency type and the tutorial flag.
                        c.CreateEditObjFromWarehouse({static_cast<uint64_t>(*objectId), static_cast<uint64_t>(funcId.value_or(0))},
                                                     IsoEditBindingsInt(count),
                                                     IsoEditBindingsCallback(done, "CreateEditObjFromWarehouse"),
                                                     bought, IsoEditBindingsInt(price));
                    }),
                IsoEditAct(
                    current, "IsoEditController.CreateEditObjFromWarehouse",
                    +[](IsoEditCtl& c, int64_t objectId, int64_t funcId, int64_t count,
                        std::optional<Lua::LuaFunction> done, bool bought, int64_t price, int64_t currencyType,
                        bool tutorial) {
                        // The function id keeps its full 64 bits here, while count, price and
                        // currency type are clamped to 32.
                        c.CreateEditObjFromWarehouse(
                            static_cast<uint64_t>(objectId), static_cast<uint64_t>(funcId), IsoEditBindingsInt(count),
                            IsoEditBindingsCallback(done, "CreateEditObjFromWarehouse"), bought,
                            IsoEditBindingsInt(price), IsoEditBindingsInt(currencyType), tutorial);
                    }))
        .Static("CreateEditObjFromWarehouseField",
                IsoEditAct(
                    current, "IsoEditController.CreateEditObjFromWarehouseField",
                    +[](IsoEditCtl& c, int64_t objectId, int64_t functionId, int64_t count,
                        std::optional<Lua::LuaFunction> done, bool bought, int64_t price) {
                        // In this member and the house one below functionId is a 32-bit number, so
                        // a larger value is clamped to 2147483647 and does not arrive as given.
                        // Ids that need 64 bits have to go through CreateEditObjFromWarehouse.
                        c.CreateEditObjFromWarehouseField(
                            static_cast<uint64_t>(objectId), IsoEditBindingsInt(functionId), IsoEditBindingsInt(count),
                            IsoEditBindingsCallback(done, "CreateEditObjFromWarehouseField"), bought,
                            IsoEditBindingsInt(price));
                    }))
        .Static("CreateEditObjFromBuildHouse",
                IsoEditOn(
                    current, "IsoEditController.CreateEditObjFromBuildHouse", int64_t{0},
                    +[](IsoEditCtl& c, int64_t objectId, int64_t functionId, int64_t count,
                        std::optional<Lua::LuaFunction> done, bool bought, int64_t price, int64_t currencyType) {
                        // The one creating member that answers a number. The cast matches the
                        // result to the int64_t{0} given as fallback.
                        return static_cast<int64_t>(c.CreateEditObjFromBuildHouse(
                            static_cast<uint64_t>(objectId), IsoEditBindingsInt(functionId), IsoEditBindingsInt(count),
                            IsoEditBindingsCallback(done, "CreateEditObjFromBuildHouse"), bought,
                            IsoEditBindingsInt(price), IsoEditBindingsInt(currencyType)));
                    }))
        // Saving and ending: the save answers its EditError code (0 when it went through).
        .Static("ConfirmSelectedObjects",
                IsoEditOn(
                    current, "IsoEditController.ConfirmSelectedObjects", int64_t{0},
                    +[](IsoEditCtl& c) { return static_cast<int64_t>(c.ConfirmSelectedObjects()); }))
        .Static("ConfirmSelectedObjectEnd", IsoEditAct(
                                                current, "IsoEditController.ConfirmSelectedObjectEnd",
                                                +[](IsoEditCtl& c) { c.ConfirmSelectedObjectEnd(); }))
        .Static("CancelSelectedObjects", IsoEditAct(
                                             current, "IsoEditController.CancelSelectedObjects",
                                             +[](IsoEditCtl& c) { c.CancelSelectedObjects(); }))
        .Static("HasCollision",
                IsoEditOn(
                    current, "IsoEditController.HasCollision", false, +[](IsoEditCtl& c) { return c.HasCollision(); }))
        .Static("CheckGenerateValid", IsoEditOn(
                                          current, "IsoEditController.CheckGenerateValid", false,
                                          +[](IsoEditCtl& c) { return c.CheckGenerateValid(); }))
        .Static("SaveCorrectionObject", IsoEditOn(
                                            current, "IsoEditController.SaveCorrectionObject", int64_t{0},
                                            +[](IsoEditCtl& c, int64_t objectId, int64_t funcId) {
                                                // Both ids pass at full width, and the result is
                                                // widened to int64_t so that its type equals the
                                                // fallback's.
                                                return static_cast<int64_t>(c.SaveCorrectionObject(
                                                    static_cast<uint64_t>(objectId), static_cast<uint64_t>(funcId)));
                                            }))
        // Storing, selling, deleting, turning.
        .Static("StorageSelectedObjects", IsoEditAct(
                                              current, "IsoEditController.StorageSelectedObjects",
                                              +[](IsoEditCtl& c) { c.StorageSelectedObjects(); }))
        .Static("StorageAllObjInView",
                IsoEditAct(
                    current, "IsoEditController.StorageAllObjInView",
                    +[](IsoEditCtl& c, int64_t index) { c.StorageAllObjInView(IsoEditBindingsInt(index)); }))
        .Static("SellSelectedObjects", IsoEditOn(
                                           current, "IsoEditController.SellSelectedObjects", std::string(),
                                           +[](IsoEditCtl& c) { return c.SellSelectedObjects(); }))
        .Static("GMDeleteObject", IsoEditOn(
                                      current, "IsoEditController.GMDeleteObject", false,
                                      +[](IsoEditCtl& c) { return c.GMDeleteObject(); }))
        .Static("DeletePort", IsoEditAct(
                                  current, "IsoEditController.DeletePort", +[](IsoEditCtl& c) { c.DeletePort(); }))
        .Static("RotateBuilding",
                IsoEditAct(
                    current, "IsoEditController.RotateBuilding", +[](IsoEditCtl& c) { c.RotateBuilding(); }))
        .Static("FlipFoundation",
                IsoEditAct(
                    current, "IsoEditController.FlipFoundation", +[](IsoEditCtl& c) { c.FlipFoundation(); }))
        .Static("ResetFoundation",
                IsoEditAct(
                    current, "IsoEditController.ResetFoundation", +[](IsoEditCtl& c) { c.ResetFoundation(); }))
        .Static("FlipEraseMode",
                IsoEditAct(
                    current, "IsoEditController.FlipEraseMode", +[](IsoEditCtl& c) { c.FlipEraseMode(); }))
        // The warehouse mode: the scripts' storage list, then confirm or cancel.
        .Static("InitEditMode2", IsoEditAct(
                                     current, "IsoEditController.InitEditMode2",
                                     +[](IsoEditCtl& c, std::optional<Lua::LuaTable> storage) {
                                         // A call without a list still reaches InitEditMode2, with
                                         // an empty storage. Faulty entries are left out one by
                                         // one and do not stop the mode from being set up.
                                         c.InitEditMode2(IsoEditBindingsStorage(storage));
                                     }))
        .Static("ConfirmEditMode2",
                IsoEditAct(
                    current, "IsoEditController.ConfirmEditMode2", +[](IsoEditCtl& c) { c.ConfirmEditMode2(); }))
        .Static("CancelEditMode2",
                IsoEditAct(
                    current, "IsoEditController.CancelEditMode2", +[](IsoEditCtl& c) { c.CancelEditMode2(); }))
        // Wallpaper painting along a drag.
        .Static("StartSelectWallpaper",
                IsoEditAct(
                    current, "IsoEditController.StartSelectWallpaper",
                    +[](IsoEditCtl& c, int64_t id) { c.StartSelectWallpaper(IsoEditBindingsInt(id)); }))
        .Static("EndSelectWallpaper", IsoEditAct(
                                          current, "IsoEditController.EndSelectWallpaper",
                                          +[](IsoEditCtl& c, bool save) { c.EndSelectWallpaper(save); }))
        // Queries for the screens.
        .Static("GetSelectedObjectsObjectId",
                IsoEditOn(
                    current, "IsoEditController.GetSelectedObjectsObjectId", int64_t{0},
                    +[](IsoEditCtl& c) -> int64_t {
                        // Held by reference and read within this call only; the test in the next
                        // line has to come before any access, as the record is empty when nothing
                        // is selected.
                        const auto& r = c.SelectedRecord();
                        // The record's objectId goes through the unpacking first, so this number
                        // can differ from the objectId in the record itself and should not be put
                        // back into one.
                        return r ? static_cast<int64_t>(Utility::UnpackObjectIdToConfigObjectId(r->data.objectId)) : 0;
                    }))
        .Static("GetSelectedObjectsFunctionId",
                IsoEditOn(
                    current, "IsoEditController.GetSelectedObjectsFunctionId", int64_t{0},
                    +[](IsoEditCtl& c) -> int64_t {
                        const auto& r = c.SelectedRecord();
                        // 0 covers a selection without a function instance as well as no
                        // selection; the Selected member tells the two apart.
                        return r ? static_cast<int64_t>(r->data.funcInstanceId) : 0;
                    }))
        .Static("GetSelectedObjId", IsoEditOn(
                                        current, "IsoEditController.GetSelectedObjId", int64_t{0},
                                        +[](IsoEditCtl& c) { return int64_t{c.GetSelectedObjId()}; }))
        .Static("GetStorageItemID", IsoEditOn(
                                        current, "IsoEditController.GetStorageItemID", IsoEditBindingsValues{},
                                        +[](IsoEditCtl& c) {
                                            // Same shape as CreateObjectIds: two ids, or an empty
                                            // answer when no edit mode is open.
                                            const auto [o, f] = c.GetStorageItemID();
                                            return IsoEditBindingsPair(o, f);
                                        }))
        .Static("GetBuildingRestrictionAtt",
                IsoEditOn(
                    current, "IsoEditController.GetBuildingRestrictionAtt", IsoEditBindingsValues{},
                    +[](IsoEditCtl& c) {
                        const auto [tradable, recyclable] = c.GetBuildingRestrictionAtt();
                        // The order is part of the script interface: tradable first, recyclable
                        // second. With no edit mode the answer is empty and not two falses.
                        return IsoEditBindingsValues{Lua::LuaValue::Of(tradable), Lua::LuaValue::Of(recyclable)};
                    }))
        .Static("GetBuildingIconPahAndNameID",
                IsoEditOn(
                    current, "IsoEditController.GetBuildingIconPahAndNameID", IsoEditBindingsValues{},
                    +[](IsoEditCtl& c, int64_t objectId) {
                        // Taken by value and not const, unlike the pairs above, so that the icon
                        // text can be moved into the answer and not copied.
                        auto [icon, name, grade] = c.GetBuildingIconPahAndNameID(static_cast<uint64_t>(objectId));
                        // Scripts depend on this order: the icon text, then the name and the grade
                        // as numbers.
                        return IsoEditBindingsValues{Lua::LuaValue::Of(std::move(icon)),
                                                     Lua::LuaValue::Of(int64_t{name}),
                                                     Lua::LuaValue::Of(int64_t{grade})};
                    }))
        .Static("CheckHouse",
                IsoEditOn(
                    current, "IsoEditController.CheckHouse", false, +[](IsoEditCtl& c) { return c.CheckHouse(); }))
        .Static("CheckExtend",
                IsoEditOn(
                    current, "IsoEditController.CheckExtend", true, +[](IsoEditCtl& c) { return c.CheckExtend(); }))
        // The port's animated figures; empty when no port stands at the fishing point.
        .Static("GetFishingInstance",
                IsoEditOn(
                    current, "IsoEditController.GetFishingInstance", std::vector<engine::SkeletonAnimation*>{},
                    +[](IsoEditCtl& c) { return c.GetFishingInstance(); }));

    // These members act on the terrain editor that the current controller hands out through
    // TerrainEdit(), so they too need an open edit mode. Is and Target members read its fields
    // directly and change nothing; BeginEdit and EndEdit are the calls that drive it.
    Lua::Class<IsoEditBindingsTerrainTag>(env, "IsoTerrainEditController")
        .Static("BeginEdit", IsoEditOn(
                                 current, "IsoTerrainEditController.BeginEdit", false,
                                 +[](IsoEditCtl& c, int64_t objectId) {
                                     // The check comes first and cuts the call short: 0 or a
                                     // negative id answers false without starting an edit, where
                                     // the cast alone would turn -1 into a huge id.
                                     return objectId > 0 && c.TerrainEdit().BeginEdit(static_cast<uint64_t>(objectId));
                                 }))
        .Static("EndEdit", IsoEditAct(
                               current, "IsoTerrainEditController.EndEdit",
                               +[](IsoEditCtl& c, bool confirm) { c.TerrainEdit().EndEdit(confirm); }))
        .Static("IsEditing", IsoEditOn(
                                 current, "IsoTerrainEditController.IsEditing", false,
                                 +[](IsoEditCtl& c) { return c.TerrainEdit().isEditing; }))
        .Static("IsPlacing", IsoEditOn(
                                 current, "IsoTerrainEditController.IsPlacing", false,
                                 +[](IsoEditCtl& c) { return c.TerrainEdit().isPlacing; }))
        .Static("TargetObjectID",
                IsoEditOn(
                    current, "IsoTerrainEditController.TargetObjectID", int64_t{0},
                    +[](IsoEditCtl& c) { return static_cast<int64_t>(c.TerrainEdit().targetObjectID); }))
        .Static("TargetTerrainTypeID",
                IsoEditOn(
                    current, "IsoTerrainEditController.TargetTerrainTypeID", int64_t{0},
                    +[](IsoEditCtl& c) { return static_cast<int64_t>(c.TerrainEdit().targetTerrainTypeID); }));
}

}  // namespace home
