#include "home/features/feature_utils_bindings.h"

#include <optional>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/ui_graphics.h"
#include "home/features/farming_utils.h"
#include "home/features/field.h"
#include "home/features/monopoly_manager.h"
#include "home/features/subsystem_utils.h"
#include "runtime/logging/zb_debug.h"
#include "services/lua/binding/lua_binding.h"

namespace home {

namespace {
int4 Box(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    return {static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1), static_cast<int32_t>(y1)};
}

// A wait's call back from the scripts; a failing one is logged and ends its wait.
std::function<void()> Callback(Lua::LuaFunction fn, const char* what) {
    return [fn = std::move(fn), what] {
        try {
            fn.Call<void>();
        } catch (const std::exception& e) {
            ZBDebug::LogError(std::string("MonopolyManager.") + what + ": " + e.what());
        }
    };
}
std::function<void()> HomeFeatureOptionalCallback(std::optional<Lua::LuaFunction> fn, const char* what) {
    return fn ? Callback(std::move(*fn), what) : std::function<void()>{};
}

engine::Vector3 HomeFeatureVec(double x, double y, double z) {
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

std::vector<double> HomeFeatureNumbers(engine::Vector3 v) { return {v.x, v.y, v.z}; }
}  // namespace

void InstallFeatureUtilsBindings(Lua::Env& env) {
    using U = SubsystemUtils;
    Lua::Class<U>(env, "SubsystemUtils")
        .Static("Init", [] { U::Init(); })
        .Static("GetForbiddenZoneState",
                [](int64_t x0, int64_t y0, int64_t x1, int64_t y1, bool includeUnactivated) {
                    return static_cast<int64_t>(U::GetForbiddenZoneState(Box(x0, y0, x1, y1), includeUnactivated));
                })
        .Static("ChangeForbiddenZoneState",
                [](int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t state) {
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
        // The target box as four numbers, or an empty list when no zone is left.
        .Static("SearchCanExtendForbiddenZone",
                [] {
                    float3 pos;
                    int4 box;
                    std::vector<int64_t> out;
                    if (U::SearchCanExtendForbiddenZone(pos, box)) out = {box.x, box.y, box.z, box.w};
                    return out;
                })
        .Static("CreateExtendBuilding",
                [](int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t configObjectId, int64_t funcInstanceId) {
                    return static_cast<int64_t>(U::CreateExtendBuilding(Box(x0, y0, x1, y1),
                                                                        static_cast<uint64_t>(configObjectId),
                                                                        static_cast<uint64_t>(funcInstanceId)));
                })
        .Static("GetExtendBuildObjectAssetId", [] { return static_cast<int64_t>(U::GetExtendBuildObjectAssetId()); })
        .Static("GetExtendBuildFuncInstanceId",
                [](int64_t funcId) { return static_cast<int64_t>(U::GetExtendBuildFuncInstanceId(static_cast<int32_t>(funcId))); })
        .Static("GetAABBCenterWorldPos",
                [](int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
                    return HomeFeatureNumbers(U::GetAABBCenterWorldPos(Box(x0, y0, x1, y1)));
                })
        .Static("GetAABBCenterLogicPos",
                [](int64_t x0, int64_t y0, int64_t x1, int64_t y1, std::optional<bool> needOffset, std::optional<double> dx,
                   std::optional<double> dy) {
                    const float2 c = U::GetAABBCenterLogicPos(Box(x0, y0, x1, y1), needOffset.value_or(false),
                                                              static_cast<float>(dx.value_or(0)), static_cast<float>(dy.value_or(0)));
                    return std::vector<double>{c.x, c.y};
                })
        .StaticProperty("FishingPosition",
                        [] { return std::vector<double>{U::FishingPosition.x, U::FishingPosition.y, U::FishingPosition.z}; })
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
                    U::MainWorldCameraDoMoveByDuration(HomeFeatureVec(x, y, z), static_cast<float>(duration),
                                                       HomeFeatureOptionalCallback(std::move(fn), "MainWorldCameraDoMoveByDuration"));
                })
        .Static("MainWorldCameraDoMoveBySpeed",
                [](double x, double y, double z, double speed, std::optional<Lua::LuaFunction> fn) {
                    return static_cast<double>(U::MainWorldCameraDoMoveBySpeed(
                        HomeFeatureVec(x, y, z), static_cast<float>(speed), HomeFeatureOptionalCallback(std::move(fn), "MainWorldCameraDoMoveBySpeed")));
                })
        .Static("MainWorldCameraDoOrthoSize",
                [](double size, double duration, std::optional<Lua::LuaFunction> fn) {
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
                    U::SubWorldCameraDoMoveByDuration(HomeFeatureVec(x, y, z), static_cast<float>(duration),
                                                      HomeFeatureOptionalCallback(std::move(fn), "SubWorldCameraDoMoveByDuration"), killDrag);
                })
        .Static("SubWorldCameraDoMoveBySpeed",
                [](double x, double y, double z, double speed, std::optional<Lua::LuaFunction> fn) {
                    return static_cast<double>(U::SubWorldCameraDoMoveBySpeed(
                        HomeFeatureVec(x, y, z), static_cast<float>(speed), HomeFeatureOptionalCallback(std::move(fn), "SubWorldCameraDoMoveBySpeed")));
                })
        .Static("SubWorldCameraDoOrthoSize", [](double size, double duration, std::optional<Lua::LuaFunction> fn) {
            return static_cast<double>(U::SubWorldCameraDoOrthoSize(static_cast<float>(size), static_cast<float>(duration),
                                                                    HomeFeatureOptionalCallback(std::move(fn), "SubWorldCameraDoOrthoSize")));
        });

    using F = FarmingUtils;
    Lua::Class<F>(env, "FarmingUtils")
        .Static("GetQuadrantPriority",
                [](int64_t x, int64_t y, int64_t tx, int64_t ty) {
                    return static_cast<int64_t>(F::GetQuadrantPriority(
                        {static_cast<int32_t>(x), static_cast<int32_t>(y)}, {static_cast<int32_t>(tx), static_cast<int32_t>(ty)}));
                })
        .Static("TrySelectNextWaitAcceleratePlant",
                [](int64_t funcInstanceId) { return F::TrySelectNextWaitAcceleratePlant(static_cast<uint64_t>(funcInstanceId)); })
        .Static("GetFieldScreenPosByFieldId",
                [](int64_t funcId) { return HomeFeatureNumbers(F::GetFieldScreenPosByFieldId(static_cast<int32_t>(funcId))); })
        .Static("GetFieldUIPosByFieldId",
                [](int64_t funcId, engine::GameObject* rect) {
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
            Field* f = F::GetFieldByFuncId(static_cast<int32_t>(funcId));
            return f != nullptr && f->TryHarvest();
        })
        .Static("PlayRedBlink", [](int64_t funcId) {
            if (Field* f = F::GetFieldByFuncId(static_cast<int32_t>(funcId))) f->PlayRedBlink();
        });

    using M = MonopolyManager;
    Lua::Class<M>(env, "MonopolyManager")
        .Static("GetBuildCount", [](int64_t group) { return static_cast<int64_t>(M::GetBuildCount(static_cast<int32_t>(group))); })
        .Static("SingleThingClicked", [](int64_t id) { M::Instance().SingleThingClicked(static_cast<int32_t>(id)); })
        // The call back gets the square function ids in index order.
        .Static("QuestGrids",
                [](int64_t roomId, Lua::LuaFunction fn) {
                    M::Instance().QuestGrids(static_cast<int32_t>(roomId), [fn = std::move(fn)](const MonopolyGridManager::Squares& s) {
                        std::vector<int64_t> ids;
                        ids.reserve(s.size());
                        for (const auto& [index, square] : s) ids.push_back(square->FunctionId());
                        try {
                            fn.Call<void>(ids);
                        } catch (const std::exception& e) {
                            ZBDebug::LogError(std::string("MonopolyManager.QuestGrids: ") + e.what());
                        }
                    });
                })
        .Static("QuestBuildRoom",
                [](int64_t group, Lua::LuaFunction fn) {
                    M::Instance().QuestBuildRoom(static_cast<int32_t>(group), Callback(std::move(fn), "QuestBuildRoom"));
                })
        .Static("QuestFundBox", [](Lua::LuaFunction fn) { M::Instance().QuestFundBox(Callback(std::move(fn), "QuestFundBox")); })
        .Static("QuestCatchCash",
                [](Lua::LuaFunction fn) { M::Instance().QuestCatchCash(Callback(std::move(fn), "QuestCatchCash")); })
        .Static("PendingWaits", [] { return static_cast<int64_t>(M::Instance().PendingWaits()); });
}

}  // namespace home
