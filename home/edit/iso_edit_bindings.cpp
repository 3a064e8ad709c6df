#include "home/edit/iso_edit_bindings.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "engine/log_console.h"
#include "home/edit/iso_edit_controller.h"
#include "runtime/logging/zb_debug.h"
#include "services/lua/binding/lua_binding.h"

namespace home {

namespace {

using Current = std::function<IsoEditController*()>;
using Values = std::vector<Lua::LuaValue>;

// The tag types the two script classes hang on: their members are all
// static, each resolving the current edit mode when called.
struct IsoEditBindingsObjectTag {};
struct IsoEditBindingsTerrainTag {};

IsoEditController* IsoEditBindingsResolve(const Current& current, const char* member) {
    IsoEditController* c = current ? current() : nullptr;
    if (c == nullptr)
        engine::LogConsole::Write(engine::LogType::Warning,
                                  std::string(member) + ": no edit mode is open");
    return c;
}

// A script callback as a native one; a failing one is logged with its member.
std::function<void()> IsoEditBindingsCallback(const std::optional<Lua::LuaFunction>& fn, const char* member) {
    if (!fn || !fn->IsValid()) return nullptr;
    return [f = *fn, member] {
        try {
            f.Call<void>();
        } catch (const std::exception& e) {
            ZBDebug::LogError(std::string("IsoEditController.") + member + " callback: " + e.what());
        }
    };
}

int32_t IsoEditBindingsInt(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

Values IsoEditBindingsPair(uint64_t a, uint64_t b) {
    return {Lua::LuaValue::Of(static_cast<int64_t>(a)), Lua::LuaValue::Of(static_cast<int64_t>(b))};
}

// The warehouse list the scripts keep: entries {buildId, functionId, count};
// an entry that is not a table or has no building is skipped and logged.
std::vector<WarehouseEntry> IsoEditBindingsStorage(const std::optional<Lua::LuaTable>& table) {
    std::vector<WarehouseEntry> out;
    if (!table || !table->IsValid()) return out;
    const int64_t n = table->Length();
    for (int64_t i = 1; i <= n; ++i) {
        const auto e = table->TryGet<Lua::LuaTable>(i);
        const auto id = e ? e->TryGet<int64_t>(std::string("buildId")) : std::nullopt;
        if (!id || *id <= 0) {
            engine::LogConsole::Write(engine::LogType::Warning,
                                      "IsoEditController.InitEditMode2: storage entry " + std::to_string(i) + " skipped");
            continue;
        }
        out.push_back({static_cast<uint64_t>(*id),
                       static_cast<uint64_t>(e->TryGet<int64_t>(std::string("functionId")).value_or(0)),
                       IsoEditBindingsInt(e->TryGet<int64_t>(std::string("count")).value_or(0))});
    }
    return out;
}

using C = IsoEditController;

// A script member acting on the current edit mode; without one it answers `fallback`.
template <class R, class... A>
std::function<R(A...)> On(const Current& current, const char* member, R fallback, R (*f)(C&, A...)) {
    return [current, member, fallback, f](A... a) -> R {
        C* c = IsoEditBindingsResolve(current, member);
        return c != nullptr ? f(*c, std::move(a)...) : fallback;
    };
}

template <class... A>
std::function<void(A...)> Act(const Current& current, const char* member, void (*f)(C&, A...)) {
    return [current, member, f](A... a) {
        if (C* c = IsoEditBindingsResolve(current, member)) f(*c, std::move(a)...);
    };
}

}  // namespace

void InstallIsoEditBindings(Lua::Env& env, Current current) {

    Lua::Class<IsoEditBindingsObjectTag>(env, "IsoEditController")
        .StaticProperty("IsOpen", [current] { return current && current() != nullptr; })
        .Static("EditMode", On(current, "IsoEditController.EditMode", false, +[](C& c) { return c.EditMode(); }))
        .Static("SetEditMode", Act(current, "IsoEditController.SetEditMode", +[](C& c, bool v) { c.EditMode(v); }))
        .Static("EditMode2", On(current, "IsoEditController.EditMode2", false, +[](C& c) { return c.EditMode2(); }))
        .Static("EraseMode", On(current, "IsoEditController.EraseMode", false, +[](C& c) { return c.EraseMode(); }))
        .Static("Selected", On(current, "IsoEditController.Selected", false, +[](C& c) { return c.Selected(); }))
        .Static("OnCreateMode", On(current, "IsoEditController.OnCreateMode", false, +[](C& c) { return c.OnCreateMode(); }))
        .Static("CreateNum", On(current, "IsoEditController.CreateNum", int64_t{0}, +[](C& c) { return int64_t{c.CreateNum()}; }))
        .Static("SetCreateCountDown",
                Act(current, "IsoEditController.SetCreateCountDown", +[](C& c, int64_t frames) { c.CreateCountDown(IsoEditBindingsInt(frames)); }))
        .Static("SetAllowScreenMove", Act(current, "IsoEditController.SetAllowScreenMove", +[](C& c, bool v) { c.AllowScreenMove(v); }))
        .Static("SetDisActive", Act(current, "IsoEditController.SetDisActive", +[](C& c, bool v) { c.DisActive(v); }))
        .Static("SetCreateLock", Act(current, "IsoEditController.SetCreateLock", +[](C& c, bool v) { c.CreateLock = v; }))
        // Creating: the warehouse pair form, the full form, a field, a house.
        .Static("CreateEditObjFromWarehousePair",
                Act(current, "IsoEditController.CreateEditObjFromWarehousePair",
                    +[](C& c, int64_t objectId, int64_t funcId, int64_t count, std::optional<Lua::LuaFunction> done,
                       bool bought, int64_t price) {
                        c.CreateEditObjFromWarehouse({static_cast<uint64_t>(objectId), static_cast<uint64_t>(funcId)},
                                                     IsoEditBindingsInt(count),
                                                     IsoEditBindingsCallback(done, "CreateEditObjFromWarehouse"), bought,
                                                     IsoEditBindingsInt(price));
                    }))
        .Static("CreateEditObjFromWarehouse",
                Act(current, "IsoEditController.CreateEditObjFromWarehouse",
                    +[](C& c, int64_t objectId, int64_t funcId, int64_t count, std::optional<Lua::LuaFunction> done,
                       bool bought, int64_t price, int64_t currencyType, bool tutorial) {
                        c.CreateEditObjFromWarehouse(static_cast<uint64_t>(objectId), static_cast<uint64_t>(funcId),
                                                     IsoEditBindingsInt(count),
                                                     IsoEditBindingsCallback(done, "CreateEditObjFromWarehouse"), bought,
                                                     IsoEditBindingsInt(price), IsoEditBindingsInt(currencyType), tutorial);
                    }))
        .Static("CreateEditObjFromWarehouseField",
                Act(current, "IsoEditController.CreateEditObjFromWarehouseField",
                    +[](C& c, int64_t objectId, int64_t functionId, int64_t count, std::optional<Lua::LuaFunction> done,
                       bool bought, int64_t price) {
                        c.CreateEditObjFromWarehouseField(static_cast<uint64_t>(objectId), IsoEditBindingsInt(functionId),
                                                          IsoEditBindingsInt(count),
                                                          IsoEditBindingsCallback(done, "CreateEditObjFromWarehouseField"),
                                                          bought, IsoEditBindingsInt(price));
                    }))
        .Static("CreateEditObjFromBuildHouse",
                On(current, "IsoEditController.CreateEditObjFromBuildHouse", int64_t{0},
                   +[](C& c, int64_t objectId, int64_t functionId, int64_t count, std::optional<Lua::LuaFunction> done,
                      bool bought, int64_t price, int64_t currencyType) {
                       return static_cast<int64_t>(c.CreateEditObjFromBuildHouse(
                           static_cast<uint64_t>(objectId), IsoEditBindingsInt(functionId), IsoEditBindingsInt(count),
                           IsoEditBindingsCallback(done, "CreateEditObjFromBuildHouse"), bought, IsoEditBindingsInt(price),
                           IsoEditBindingsInt(currencyType)));
                   }))
        // Saving and ending: the save answers its EditError code (0 when it went through).
        .Static("ConfirmSelectedObjects", On(current, "IsoEditController.ConfirmSelectedObjects", int64_t{0}, +[](C& c) {
                    return static_cast<int64_t>(c.ConfirmSelectedObjects());
                }))
        .Static("ConfirmSelectedObjectEnd", Act(current, "IsoEditController.ConfirmSelectedObjectEnd", +[](C& c) { c.ConfirmSelectedObjectEnd(); }))
        .Static("CancelSelectedObjects", Act(current, "IsoEditController.CancelSelectedObjects", +[](C& c) { c.CancelSelectedObjects(); }))
        .Static("HasCollision", On(current, "IsoEditController.HasCollision", false, +[](C& c) { return c.HasCollision(); }))
        .Static("CheckGenerateValid", On(current, "IsoEditController.CheckGenerateValid", false, +[](C& c) { return c.CheckGenerateValid(); }))
        .Static("SaveCorrectionObject", On(current, "IsoEditController.SaveCorrectionObject", int64_t{0}, +[](C& c, int64_t objectId, int64_t funcId) {
                    return static_cast<int64_t>(
                        c.SaveCorrectionObject(static_cast<uint64_t>(objectId), static_cast<uint64_t>(funcId)));
                }))
        // Storing, selling, deleting, turning.
        .Static("StorageSelectedObjects", Act(current, "IsoEditController.StorageSelectedObjects", +[](C& c) { c.StorageSelectedObjects(); }))
        .Static("StorageAllObjInView",
                Act(current, "IsoEditController.StorageAllObjInView", +[](C& c, int64_t index) { c.StorageAllObjInView(IsoEditBindingsInt(index)); }))
        .Static("SellSelectedObjects", On(current, "IsoEditController.SellSelectedObjects", std::string(), +[](C& c) { return c.SellSelectedObjects(); }))
        .Static("GMDeleteObject", On(current, "IsoEditController.GMDeleteObject", false, +[](C& c) { return c.GMDeleteObject(); }))
        .Static("DeletePort", Act(current, "IsoEditController.DeletePort", +[](C& c) { c.DeletePort(); }))
        .Static("RotateBuilding", Act(current, "IsoEditController.RotateBuilding", +[](C& c) { c.RotateBuilding(); }))
        .Static("FlipFoundation", Act(current, "IsoEditController.FlipFoundation", +[](C& c) { c.FlipFoundation(); }))
        .Static("ResetFoundation", Act(current, "IsoEditController.ResetFoundation", +[](C& c) { c.ResetFoundation(); }))
        .Static("FlipEraseMode", Act(current, "IsoEditController.FlipEraseMode", +[](C& c) { c.FlipEraseMode(); }))
        // The warehouse mode: the scripts' storage list, then confirm or cancel.
        .Static("InitEditMode2", Act(current, "IsoEditController.InitEditMode2", +[](C& c, std::optional<Lua::LuaTable> storage) {
                    c.InitEditMode2(IsoEditBindingsStorage(storage));
                }))
        .Static("ConfirmEditMode2", Act(current, "IsoEditController.ConfirmEditMode2", +[](C& c) { c.ConfirmEditMode2(); }))
        .Static("CancelEditMode2", Act(current, "IsoEditController.CancelEditMode2", +[](C& c) { c.CancelEditMode2(); }))
        // Wallpaper painting along a drag.
        .Static("StartSelectWallpaper",
                Act(current, "IsoEditController.StartSelectWallpaper", +[](C& c, int64_t id) { c.StartSelectWallpaper(IsoEditBindingsInt(id)); }))
        .Static("EndSelectWallpaper", Act(current, "IsoEditController.EndSelectWallpaper", +[](C& c, bool save) { c.EndSelectWallpaper(save); }))
        // Queries for the screens.
        .Static("GetSelectedObjectsObjectId", On(current, "IsoEditController.GetSelectedObjectsObjectId", int64_t{0}, +[](C& c) -> int64_t {
                    const auto& r = c.SelectedRecord();
                    return r ? static_cast<int64_t>(Utility::UnpackObjectIdToConfigObjectId(r->data.objectId)) : 0;
                }))
        .Static("GetSelectedObjectsFunctionId", On(current, "IsoEditController.GetSelectedObjectsFunctionId", int64_t{0}, +[](C& c) -> int64_t {
                    const auto& r = c.SelectedRecord();
                    return r ? static_cast<int64_t>(r->data.funcInstanceId) : 0;
                }))
        .Static("GetSelectedObjId", On(current, "IsoEditController.GetSelectedObjId", int64_t{0}, +[](C& c) { return int64_t{c.GetSelectedObjId()}; }))
        .Static("GetStorageItemID", On(current, "IsoEditController.GetStorageItemID", Values{}, +[](C& c) {
                    const auto [o, f] = c.GetStorageItemID();
                    return IsoEditBindingsPair(o, f);
                }))
        .Static("GetBuildingRestrictionAtt", On(current, "IsoEditController.GetBuildingRestrictionAtt", Values{}, +[](C& c) {
                    const auto [tradable, recyclable] = c.GetBuildingRestrictionAtt();
                    return Values{Lua::LuaValue::Of(tradable), Lua::LuaValue::Of(recyclable)};
                }))
        .Static("GetBuildingIconPahAndNameID", On(current, "IsoEditController.GetBuildingIconPahAndNameID", Values{}, +[](C& c, int64_t objectId) {
                    auto [icon, name, grade] = c.GetBuildingIconPahAndNameID(static_cast<uint64_t>(objectId));
                    return Values{Lua::LuaValue::Of(std::move(icon)), Lua::LuaValue::Of(int64_t{name}),
                                  Lua::LuaValue::Of(int64_t{grade})};
                }))
        .Static("CheckHouse", On(current, "IsoEditController.CheckHouse", false, +[](C& c) { return c.CheckHouse(); }))
        .Static("CheckExtend", On(current, "IsoEditController.CheckExtend", true, +[](C& c) { return c.CheckExtend(); }))
        // How many animated figures stand under the port (their components stay native).
        .Static("GetFishingInstanceCount", On(current, "IsoEditController.GetFishingInstanceCount", int64_t{0}, +[](C& c) {
                    return static_cast<int64_t>(c.GetFishingInstance().size());
                }));

    Lua::Class<IsoEditBindingsTerrainTag>(env, "IsoTerrainEditController")
        .Static("BeginEdit", On(current, "IsoTerrainEditController.BeginEdit", false, +[](C& c, int64_t objectId) {
                    return objectId > 0 && c.TerrainEdit().BeginEdit(static_cast<uint64_t>(objectId));
                }))
        .Static("EndEdit", Act(current, "IsoTerrainEditController.EndEdit", +[](C& c, bool confirm) { c.TerrainEdit().EndEdit(confirm); }))
        .Static("IsEditing", On(current, "IsoTerrainEditController.IsEditing", false, +[](C& c) { return c.TerrainEdit().isEditing; }))
        .Static("TargetObjectID", On(current, "IsoTerrainEditController.TargetObjectID", int64_t{0}, +[](C& c) {
                    return static_cast<int64_t>(c.TerrainEdit().targetObjectID);
                }))
        .Static("TargetTerrainTypeID", On(current, "IsoTerrainEditController.TargetTerrainTypeID", int64_t{0}, +[](C& c) {
                    return static_cast<int64_t>(c.TerrainEdit().targetTerrainTypeID);
                }));
}

}  // namespace home
