/*
 * Finds the home's live objects anew on each call and turns a missing one into a neutral result:
 * null, zero, Invalid, false or nothing done. Zone and building calls go through the feature
 * host's main world, to its operator for zones and changes and to its settings for extension ids.
 * The MainWorld camera calls use the current world switcher's base camera, while most SubWorld
 * ones use the room's own controller, found through the SceneWorldManager singleton. A callback
 * handed to a camera move is dropped uncalled when there is no camera to move.
 */
#include "home/features/subsystem_utils.h"

#include <cmath>
#include <deque>
#include <set>
#include <utility>
#include <vector>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/skeleton_animation.h"
#include "home/features/func_build_types.h"
#include "home/features/home_feature_host.h"
#include "home/features/port.h"
#include "home/render/instance_object.h"
#include "home/render/world_renderer.h"
#include "home/scene_world/iso_camera_controller.h"
#include "home/scene_world/iso_scene_slots.h"
#include "home/scene_world/scene_room_behavior.h"
#include "home/scene_world/scene_world_manager.h"
#include "home/scene_world/scene_world.h"
#include "home/scene_world/scene_world_operator.h"
#include "home/world_data/modify_data.h"
#include "home/world_data/utility.h"
#include "home/world_data/world_data.h"
#include "home/world_data/world_setting.h"
#include "runtime/core/singleton.h"

namespace home {

namespace {
SceneWorldOperator* MainOperator() {
    home::SceneWorld* w = IHomeFeatureHost::Current().MainWorld();
    return w != nullptr ? w->Operator() : nullptr;
}
}  // namespace

// The box is looked up by its centre cell alone: (34, 38, 40, 44) asks about cell (37, 41).
// Invalid covers both no main world and no zone at that cell.
ForbiddenZoneState SubsystemUtils::GetForbiddenZoneState(int4 aabb, bool includeUnactivated) {
    SceneWorldOperator* op = MainOperator();
    if (op == nullptr) return ForbiddenZoneState::Invalid;
    const ForbiddenZoneInstance z = op->GetForbiddenZoneInstance(AABBCenterCell(aabb), includeUnactivated);
    if (z == ForbiddenZoneInstance::InvalidForbiddenZoneInstance) return ForbiddenZoneState::Invalid;
    return static_cast<ForbiddenZoneState>(z.zone.state);
}

// Addresses the zone by the same centre cell as GetForbiddenZoneState, so one box reads and
// changes the same zone. False also when there is no main world.
bool SubsystemUtils::ChangeForbiddenZoneState(int4 aabb, ForbiddenZoneState newState) {
    SceneWorldOperator* op = MainOperator();
    return op != nullptr && op->ChangeForbiddenZoneState(AABBCenterCell(aabb), newState, false);
}

// Floods outwards from the start box in steps of one zone size, files each box under its state,
// then takes the first box of the highest state found.
bool SubsystemUtils::SearchCanExtendForbiddenZone(float3& worldPos, int4& targetAabb) {
    home::SceneWorld* world = IHomeFeatureHost::Current().MainWorld();
    // Cleared before the first return, so a failed search leaves zeros and not the caller's old
    // values.
    targetAabb = {};
    worldPos = {};
    if (world == nullptr || world->WorldData() == nullptr) return false;
    const int32_t s = world->WorldData()->Setting().SettingData().ForbiddenZoneSize;
    // The edges are inclusive. With a zone size of 6 the start box reaches x from 16 to 64 and y
    // from 20 to 62 exactly, a grid of 8 by 7 boxes.
    const int4 bound{16, 20, 64, 62};
    const int2 moves[4] = {{s, 0}, {0, -s}, {-s, 0}, {0, s}};
    // Lists by state: Lock, EnableUnLock, Unlocking, UnlockConfirm.
    std::vector<int4> lists[4];
    for (auto& l : lists) l.reserve(30);
    auto key = [](int4 b) { return std::make_pair(std::make_pair(b.x, b.y), std::make_pair(b.z, b.w)); };
    std::set<decltype(key(int4{}))> visited;
    std::deque<int4> queue{int4{34, 38, 40, 44}};
    while (!queue.empty()) {
        const int4 b = queue.front();
        queue.pop_front();
        // A box is marked when it leaves the queue, so one reached from two neighbours can wait
        // there twice; insert succeeds only for the first, which files it once.
        if (IsAABBInBound(b, bound) && visited.insert(key(b)).second) {
            const auto st = static_cast<int32_t>(GetForbiddenZoneState(b, true));
            // A state outside 1 to 4 files nothing, but the search still goes on through that
            // box's neighbours, so such a box does not cut off the zones behind it.
            if (st >= 1 && st <= 4) lists[st - 1].push_back(b);
        }
        for (const int2 m : moves) {
            const int4 n{b.x + m.x, b.y + m.y, b.z + m.x, b.w + m.y};
            if (IsAABBInBound(n, bound) && !visited.count(key(n))) queue.push_back(n);
        }
    }
    // The state outranks the distance: with boxes of states 1 and 3 found, the state 3 list wins
    // even if a state 1 box lies nearer. Within a list the front is the one fewest steps from the
    // start.
    for (int i = 3; i >= 0; --i)
        if (!lists[i].empty()) {
            targetAabb = lists[i].front();
            // Without a renderer the box is still returned with true, and worldPos keeps its
            // zeros.
            if (world->Renderer() != nullptr) {
                const engine::Vector3 p = world->Renderer()->LogicPosToScreenPos(GetAABBCenterLogicPos(targetAabb));
                worldPos = {p.x, p.y, p.z};
            }
            return true;
        }
    // No zone: the zero box, and the position the origin converts to.
    if (world->Renderer() != nullptr) {
        const engine::Vector3 p = world->Renderer()->LogicPosToScreenPos(float2{0, 0});
        worldPos = {p.x, p.y, p.z};
    }
    return false;
}

// The config id is packed into an object id first, the reverse of GetConfigObjectIdByObjectId. The
// returned id says nothing about success: it comes back even when there is no main world to submit
// to.
uint64_t SubsystemUtils::CreateExtendBuilding(int4 aabb, uint64_t configObjectId, uint64_t funcInstanceId) {
    if (SceneWorldOperator* op = MainOperator())
        op->SubmitModifyData(ModifyData::GenerateAddData(ObjectBlockType::Build, aabb,
                                                         Utility::PackConfigObjectIdToObjectId(configObjectId),
                                                         funcInstanceId, 0));
    return funcInstanceId;
}

uint64_t SubsystemUtils::GetExtendBuildObjectAssetId() {
    home::SceneWorld* w = IHomeFeatureHost::Current().MainWorld();
    return w != nullptr && w->WorldData() != nullptr ? w->WorldData()->Setting().SettingData().ExtendBuildObjectAssetId : 0;
}

// The main and sub types come from the world's settings and only the last part from the caller, so
// the result can change with the world loaded.
uint64_t SubsystemUtils::GetExtendBuildFuncInstanceId(int32_t funcId) {
    home::SceneWorld* w = IHomeFeatureHost::Current().MainWorld();
    if (w == nullptr || w->WorldData() == nullptr) return 0;
    const WorldSettingData& s = w->WorldData()->Setting().SettingData();
    return Utility::PackFuncId({s.ExtendBuildFuncMainType, s.ExtendBuildSubFuncType, funcId});
}

// Uses the exact centre, not the centre cell: a box (0, 0, 3, 3) gives (1.5, 1.5) here, where
// AABBCenterCell gives (1, 1).
engine::Vector3 SubsystemUtils::GetAABBCenterWorldPos(int4 aabb) {
    home::SceneWorld* w = IHomeFeatureHost::Current().MainWorld();
    if (w == nullptr || w->Renderer() == nullptr) return {};
    return w->Renderer()->LogicPosToScreenPos(GetAABBCenterLogicPos(aabb));
}

// Packed from constants, so it needs no main world, unlike the extension ids.
uint64_t SubsystemUtils::GetPortFuncInstanceId() {
    return Utility::PackFuncId({FuncBuildType::Special, SpecialBuildType::Port, 1});
}
uint64_t SubsystemUtils::GetCottageFuncInstanceId() {
    return Utility::PackFuncId({FuncBuildType::Houses, HousesBuildType::Cottage, 1});
}
// The rod hangs below the port's object and is replaced at a rod change, so the list should be
// fetched again after one and not kept.
std::vector<engine::SkeletonAnimation*> SubsystemUtils::GetFishingRodAnimations() {
    engine::GameObject* go = Port::PortInstance != nullptr ? Port::PortInstance->Instance() : nullptr;
    if (go == nullptr) return {};
    return go->GetComponentsInChildren<engine::SkeletonAnimation>(true);
}

uint64_t SubsystemUtils::GetConfigObjectIdByObjectId(uint64_t objectId) {
    return Utility::UnpackObjectIdToConfigObjectId(objectId);
}

namespace {

IIsoBaseCamera* SubsystemIsoCamera() {
    IIsoWorldSwitcher* switcher = CurrentIsoWorldSwitcher();
    return switcher != nullptr ? switcher->BaseCamera() : nullptr;
}

// The room's camera controller; none while no room scene is up.
IsoCameraController* SubsystemRoomCamera() {
    // Asked first, so GetInstance is reached only when the manager already exists.
    if (!Global::Singleton::IsCreateInstance<SceneWorldManager>()) return nullptr;
    const auto manager = Global::Singleton::GetInstance<SceneWorldManager>();
    SceneRoomBehavior* room = manager ? manager->GetSubWorld() : nullptr;
    return room != nullptr ? room->CameraController : nullptr;
}

}  // namespace

// This move always passes true for killDrag; the by-speed variant leaves that to its caller.
void SubsystemUtils::MainWorldCameraDoMoveByDuration(engine::Vector3 position, float duration,
                                                     std::function<void()> callback) {
    if (IIsoBaseCamera* cam = SubsystemIsoCamera()) cam->doMove(position, duration, std::move(callback), true);
}

float SubsystemUtils::MainWorldCameraDoMoveBySpeed(engine::Vector3 position, float speed, std::function<void()> callback,
                                                   bool killDrag) {
    IIsoBaseCamera* cam = SubsystemIsoCamera();
    if (cam == nullptr) return 0;
    // The distance counts all three axes, so a difference in z lengthens the move too. A target
    // (3, 4, 0) away at speed 15 takes 5 / 15, about 0.33 seconds.
    const engine::Vector3 d = position - cam->CameraPos();
    const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // A zero or negative speed gives a duration of 0 instead of a division by zero or a negative
    // time.
    const float duration = speed > 0 ? distance / speed : 0;
    cam->doMove(position, duration, std::move(callback), killDrag);
    return duration;
}

float SubsystemUtils::MainWorldCameraDoOrthoSize(float size, float duration, std::function<void()> callback) {
    IIsoBaseCamera* cam = SubsystemIsoCamera();
    return cam != nullptr ? cam->DoOrthoSize(size, duration, engine::Ease::Unset, std::move(callback)) : 0;
}

void SubsystemUtils::MainWorldApplyCameraController(bool valid) {
    IIsoBaseCamera* cam = SubsystemIsoCamera();
    if (cam == nullptr) return;
    if (valid) cam->resumeCameraController();
    else cam->pauseCameraController();
}

engine::Vector3 SubsystemUtils::MainWorldGetCameraPosition() {
    IIsoBaseCamera* cam = SubsystemIsoCamera();
    return cam != nullptr ? cam->CameraPos() : engine::Vector3{};
}

engine::Vector3 SubsystemUtils::SubWorldScreenToWorldPosition(engine::Vector2 screen) {
    engine::Camera* cam = engine::Camera::main();
    if (cam == nullptr) return {};
    // A camera at z = -10 gives a depth of 10, which reaches z = 0 when it looks straight along
    // +z.
    const float depth = -cam->transform()->position().z;
    return cam->ScreenToWorldPoint({screen.x, screen.y, depth});
}

engine::Vector3 SubsystemUtils::SubWorldGetCameraPosition() {
    IsoCameraController* c = SubsystemRoomCamera();
    return c != nullptr ? c->CameraPos() : engine::Vector3{};
}

float SubsystemUtils::SubWorldGetCameraOrthographicSize() {
    IsoCameraController* c = SubsystemRoomCamera();
    return c != nullptr ? c->OrthographicSize() : 0.0f;
}

void SubsystemUtils::SubWorldApplyCameraController(bool valid) {
    if (IsoCameraController* c = SubsystemRoomCamera()) c->ApplyCamController(valid);
}

void SubsystemUtils::SubWorldCameraDoMoveByDuration(engine::Vector3 position, float duration,
                                                    std::function<void()> callback, bool killDrag) {
    if (IsoCameraController* c = SubsystemRoomCamera())
        c->DoMoveByDuration(position, duration, std::move(callback), killDrag, false);
}

// The controller works out the duration itself here, whereas the main world's variant computes it
// from the distance.
float SubsystemUtils::SubWorldCameraDoMoveBySpeed(engine::Vector3 position, float speed, std::function<void()> callback) {
    IsoCameraController* c = SubsystemRoomCamera();
    return c != nullptr ? c->DoMoveBySpeed(position, speed, std::move(callback), false) : 0.0f;
}

float SubsystemUtils::SubWorldCameraDoOrthoSize(float size, float duration, std::function<void()> callback) {
    IsoCameraController* c = SubsystemRoomCamera();
    return c != nullptr ? c->DoOrthoSize(size, duration, std::move(callback)) : 0.0f;
}

}  // namespace home
