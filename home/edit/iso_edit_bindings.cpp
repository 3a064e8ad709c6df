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

using IsoEditBindingsCurrent = std::function<IsoEditController*()>;
using IsoEditBindingsValues = std::vector<Lua::LuaValue>;

// The tag types the two script classes hang on: their members are all
// static, each resolving the current edit mode when called.
struct IsoEditBindingsObjectTag {};
struct IsoEditBindingsTerrainTag {};

IsoEditController* IsoEditBindingsResolve(const IsoEditBindingsCurrent& current, const char* member) {
    IsoEditController* c = current ? current() : nullptr;
    if (c == nullptr)
        engine::LogConsole::Write(engine::LogType::Warning, std::string(member) + ": no edit mode is open");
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

int32_t IsoEditBindingsInt(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

IsoEditBindingsValues IsoEditBindingsPair(uint64_t a, uint64_t b) {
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
            engine::LogConsole::Write(engine::LogType::Warning, "IsoEditController.InitEditMode2: storage entry " +
                                                                    std::to_string(i) + " skipped");
            continue;
        }
        out.push_back({static_cast<uint64_t>(*id),
                       static_cast<uint64_t>(e->TryGet<int64_t>(std::string("functionId")).value_or(0)),
                       IsoEditBindingsInt(e->TryGet<int64_t>(std::string("count")).value_or(0))});
    }
    return out;
}

using IsoEditCtl = IsoEditController;

// A script member acting on the current edit mode; without one it answers `fallback`.
template <class R, class... A>
std::function<R(A...)> IsoEditOn(const IsoEditBindingsCurrent& current, const char* member, R fallback,
                                 R (*f)(IsoEditCtl&, A...)) {
    return [current, member, fallback, f](A... a) -> R {
        IsoEditCtl* c = IsoEditBindingsResolve(current, member);
        return c != nullptr ? f(*c, std::move(a)...) : fallback;
    };
}

template <class... A>
std::function<void(A...)> IsoEditAct(const IsoEditBindingsCurrent& current, const char* member,
                                     void (*f)(IsoEditCtl&, A...)) {
    return [current, member, f](A... a) {
        if (IsoEditCtl* c = IsoEditBindingsResolve(current, member)) f(*c, std::move(a)...);
    };
}

}  // namespace

void InstallIsoEditBindings(Lua::Env& env, IsoEditBindingsCurrent current) {
    Lua::Class<IsoEditBindingsObjectTag>(env, "IsoEditController")
        .StaticProperty("IsOpen", [current] { return current && current() != nullptr; })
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
        // Creating: the warehouse pair form, the full form, a field, a house.
        .Static("CreateEditObjFromWarehousePair",
                IsoEditAct(
                    current, "IsoEditController.CreateEditObjFromWarehousePair",
                    +[](IsoEditCtl& c, int64_t objectId, int64_t funcId, int64_t count,
                        std::optional<Lua::LuaFunction> done, bool bought, int64_t price) {
                        c.CreateEditObjFromWarehouse({static_cast<uint64_t>(objectId), static_cast<uint64_t>(funcId)},
                                                     IsoEditBindingsInt(count),
                                                     IsoEditBindingsCallback(done, "CreateEditObjFromWarehouse"),
                                                     bought, IsoEditBindingsInt(price));
                    }))
        .Static("CreateEditObjFromWarehouse",
                IsoEditAct(
                    current, "IsoEditController.CreateEditObjFromWarehouse",
                    +[](IsoEditCtl& c, int64_t objectId, int64_t funcId, int64_t count,
                        std::optional<Lua::LuaFunction> done, bool bought, int64_t price, int64_t currencyType,
                        bool tutorial) {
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
                        const auto& r = c.SelectedRecord();
                        return r ? static_cast<int64_t>(Utility::UnpackObjectIdToConfigObjectId(r->data.objectId)) : 0;
                    }))
        .Static("GetSelectedObjectsFunctionId",
                IsoEditOn(
                    current, "IsoEditController.GetSelectedObjectsFunctionId", int64_t{0},
                    +[](IsoEditCtl& c) -> int64_t {
                        const auto& r = c.SelectedRecord();
                        return r ? static_cast<int64_t>(r->data.funcInstanceId) : 0;
                    }))
        .Static("GetSelectedObjId", IsoEditOn(
                                        current, "IsoEditController.GetSelectedObjId", int64_t{0},
                                        +[](IsoEditCtl& c) { return int64_t{c.GetSelectedObjId()}; }))
        .Static("GetStorageItemID", IsoEditOn(
                                        current, "IsoEditController.GetStorageItemID", IsoEditBindingsValues{},
                                        +[](IsoEditCtl& c) {
                                            const auto [o, f] = c.GetStorageItemID();
                                            return IsoEditBindingsPair(o, f);
                                        }))
        .Static("GetBuildingRestrictionAtt",
                IsoEditOn(
                    current, "IsoEditController.GetBuildingRestrictionAtt", IsoEditBindingsValues{},
                    +[](IsoEditCtl& c) {
                        const auto [tradable, recyclable] = c.GetBuildingRestrictionAtt();
                        return IsoEditBindingsValues{Lua::LuaValue::Of(tradable), Lua::LuaValue::Of(recyclable)};
                    }))
        .Static("GetBuildingIconPahAndNameID",
                IsoEditOn(
                    current, "IsoEditController.GetBuildingIconPahAndNameID", IsoEditBindingsValues{},
                    +[](IsoEditCtl& c, int64_t objectId) {
                        auto [icon, name, grade] = c.GetBuildingIconPahAndNameID(static_cast<uint64_t>(objectId));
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
        // How many animated figures stand under the port (their components stay native).
        .Static("GetFishingInstanceCount",
                IsoEditOn(
                    current, "IsoEditController.GetFishingInstanceCount", int64_t{0},
                    +[](IsoEditCtl& c) { return static_cast<int64_t>(c.GetFishingInstance().size()); }));

    Lua::Class<IsoEditBindingsTerrainTag>(env, "IsoTerrainEditController")
        .Static("BeginEdit", IsoEditOn(
                                 current, "IsoTerrainEditController.BeginEdit", false,
                                 +[](IsoEditCtl& c, int64_t objectId) {
                                     return objectId > 0 && c.TerrainEdit().BeginEdit(static_cast<uint64_t>(objectId));
                                 }))
        .Static("EndEdit", IsoEditAct(
                               current, "IsoTerrainEditController.EndEdit",
                               +[](IsoEditCtl& c, bool confirm) { c.TerrainEdit().EndEdit(confirm); }))
        .Static("IsEditing", IsoEditOn(
                                 current, "IsoTerrainEditController.IsEditing", false,
                                 +[](IsoEditCtl& c) { return c.TerrainEdit().isEditing; }))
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
