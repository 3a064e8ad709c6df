/*
 * Exposes the world behaviour, and the types it hands out, to Lua. A script object carries the
 * host pointer; members that need the world itself pass it through Behavior(), while those backed
 * by a static function ignore it. An absent record becomes a null shared_ptr, which scripts see as
 * nil, and a present one is copied first.
 */
#include "storyworld/world/isometric_world_behavior_lua.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "engine/camera.h"
#include "services/lua/binding/lua_binding.h"
#include "services/lua/story_world_bindings.h"
#include "storyworld/camera/base_camera_controller.h"
#include "storyworld/scene/isometric_area_table.h"
#include "storyworld/scene/isometric_scene_utility.h"
#include "storyworld/world/isometric_world_behavior.h"
#include "storyworld/world/long_tap_furniture_helper.h"

namespace storyworld {

namespace {

// The scripts hold the world behaviour through its host face; these members are the world's own.
IsometricWorldBehavior* Behavior(IStoryWorldLua* h) {
    // The cast gives null both for a null host and for another kind of host, so either ends in the
    // exception below and not in a null dereference.
    auto* b = dynamic_cast<IsometricWorldBehavior*>(h);
    if (b == nullptr) throw Lua::LuaException("IsometricWorldBehavior: not the story world's behaviour");
    return b;
}

}  // namespace

void InstallIsometricWorldBehaviorBindings(Lua::Env& env) {
    // Host members that scripts use, such as Root and WorldId, are not registered below; they come
    // from this call.
    InstallStoryWorldBindings(env);
    // No members are bound here for either camera type, so through these two lines scripts can
    // hold such an object and pass it on, but not read into it.
    Lua::Class<engine::Camera>(env, "Camera");
    Lua::Class<BaseCameraController>(env, "BaseCameraController");
    using L = LongTapFurnitureHelper;
    // The active flag is static in C++, so a script write changes it for all helpers at once.
    Lua::Class<L>(env, "LongTapFurnitureHelper")
        .StaticProperty("ActiveLongTapFurniture", [] { return L::ActiveLongTapFurniture; },
                        [](bool on) { L::ActiveLongTapFurniture = on; })
        .Field("curLongTouchFid", &L::curLongTouchFid)
        .Method("CheckLongTap4ThreeInOneValid", [](L* h, int64_t fid) { return h->CheckLongTap4ThreeInOneValid(fid); })
        .Method("Open4ThreeInOneView", [](L* h, int64_t fid) { h->Open4ThreeInOneView(fid); })
        .Method("Reset", [](L* h) { h->Reset(); })
        .Method("Dispose", [](L* h) { h->Dispose(); });
    Lua::Class<IsometricAreaTable>(env, "IsometricAreaTable")
        .Method("GetFidClickType", [](IsometricAreaTable* t, int64_t fid) { return t->GetFidClickType(fid); });
    using F = FidStruct;
    // Scripts get a copy of this record, so writing a field changes nothing in the world.
    Lua::Class<F>(env, "FidStruct")
        .Field("WorldId", &F::WorldId)
        .Field("AreaId", &F::AreaId)
        .Field("FNodeId", &F::FNodeId)
        .Field("FValueId", &F::FValueId)
        .Field("Type", &F::Type);
    using D = HomeCameraControllerData;
    Lua::Class<D>(env, "HomeCameraControllerData")
        .Field("maxZoom", &D::maxZoom)
        .Field("minZoom", &D::minZoom)
        .Field("flexMaxZoom", &D::flexMaxZoom)
        .Field("flexMinZoom", &D::flexMinZoom)
        .Field("zoomDuration", &D::zoomDuration)
        .Field("inertiaMax", &D::inertiaMax)
        .Field("inertiaScaleFactor", &D::inertiaScaleFactor);
    using H = IStoryWorldLua;
    using B = IsometricWorldBehavior;
    // The class is bound on the host interface, the pointer scripts hold, which is why the world's
    // own members must cast.
    Lua::Class<H>(env, "IsometricWorldBehavior")
        .Static("SwitchWorldAsync",
                [](int32_t worldId, bool isBranchRoom, int32_t roomId) { return B::SwitchWorldAsync(worldId, isBranchRoom, roomId); })
        // The controller comes back after the flag, as an out argument does.
        .Static("GetBaseCameraController",
                [] {
                    // Starts as null so that, with no controller registered, the script receives
                    // false and nil.
                    BaseCameraController* controller = nullptr;
                    const bool registered = B::GetBaseCameraController(controller);
                    return std::make_tuple(registered, controller);
                })
        .Method("GetSceneAreaTable",
                [](H* h, int32_t areaId) { return const_cast<IsometricAreaTable*>(Behavior(h)->GetSceneAreaTable(areaId)); })
        .Method("GetCurrentNpcState", [](H* h) { return Behavior(h)->GetCurrentNpcState(); })
        .Method("SetBackNpcState", [](H* h, std::vector<bool> earlier) { Behavior(h)->SetBackNpcState(earlier); })
        .Method("GetCameraData",
                [](H*) -> std::shared_ptr<D> {
                    std::optional<D> data = B::GetCameraData();
                    return data ? std::make_shared<D>(*data) : nullptr;
                })
        .Method("GetHomeCamera", [](H*) { return B::GetHomeCamera(); })
        .Method("GetFidStruct4Preview",
                [](H* h, int64_t fid) -> std::shared_ptr<F> {
                    // A fid without a record, such as 12345 in the tests, reaches the script as
                    // nil.
                    std::optional<F> record = Behavior(h)->GetFidStruct4Preview(fid);
                    return record ? std::make_shared<F>(*record) : nullptr;
                })
        .Property("LongTapFurnitureHelper", [](H* h) { return Behavior(h)->GetLongTapFurnitureHelper(); })
        .Property("CameraController", [](H* h) { return Behavior(h)->CameraController(); });
}

}  // namespace storyworld
