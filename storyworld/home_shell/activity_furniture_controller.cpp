/*
 * Turns show and destroy requests into a pair of style and state patches on the loaded world's
 * scene data. Request first takes the fid out of the opposite queue, then either queues it while
 * IsFurnitureInView holds or patches at once; Update tests both queues again at an interval and
 * patches what has left the view. Patching can run listeners that come back into this class, so
 * the queues are brought up to date before a patch is made.
 */
#include "storyworld/home_shell/activity_furniture_controller.h"

#include <algorithm>

#include "engine/physics.h"
#include "engine/time.h"
#include "runtime/logging/debug.h"
#include "storyworld/camera/home_click_mgr.h"
#include "storyworld/furniture/furniture_world.h"
#include "storyworld/scene/isometric_scene_utility.h"
#include "storyworld/world/isometric_world.h"

namespace storyworld {

namespace {

bool ActivityListHas(const std::vector<int64_t>& list, int64_t fid) {
    return std::find(list.begin(), list.end(), fid) != list.end();
}

// Removes every copy of the fid and does nothing if it is absent, so callers need not look first.
void ActivityListDrop(std::vector<int64_t>& list, int64_t fid) {
    list.erase(std::remove(list.begin(), list.end(), fid), list.end());
}

}  // namespace

void ActivityFurnitureController::Init() {
    _isInitialized = true;
    waitShowList.clear();
    waitShowList.reserve(3);
    waitDestroyList.clear();
    waitDestroyList.reserve(3);
}

bool ActivityFurnitureController::HaveWorld() const { return CurrentWorld().world != nullptr; }

// Looked up on first use and kept until the reference is empty; the result can still be null when
// there is no main camera.
engine::Camera* ActivityFurnitureController::mainCamera() {
    if (!_mainCamera) _mainCamera = engine::Camera::main();
    return _mainCamera.get();
}

void ActivityFurnitureController::ChangeFurnitureState(int64_t fid, bool isShow) {
    IsometricWorld* world = CurrentWorld().world;
    if (world == nullptr || world->SceneData == nullptr) return;
    const auto info = world->SceneData->GetFidStruct(fid);
    if (!info) {
        Debug::LogWarning("ActivityFurnitureController no furnitureId " + std::to_string(fid));
        return;
    }
    // Hiding is expressed as the value 0, not as a patch of its own: showing fid 123 writes 123 to
    // both properties, destroying it writes 0 to both.
    const int64_t value = isShow ? fid : 0;
    for (FnPropertyType type : {FnPropertyType::Style, FnPropertyType::State})
        world->SceneData->ChangeFnProperty(FnPatch{info->AreaId, info->FNodeId, type, value, 0}, true, false);
}

void ActivityFurnitureController::ShowFurniture(int64_t fid, bool checkView, int32_t /*activityId*/) {
    Request(fid, checkView, true);
}

void ActivityFurnitureController::DestroyFurniture(int64_t fid, bool checkView) { Request(fid, checkView, false); }

void ActivityFurnitureController::Request(int64_t fid, bool checkView, bool show) {
    IsometricWorld* world = CurrentWorld().world;
    if (world == nullptr) return;
    if (IsometricSceneUtility::ParseFidToStruct(fid).WorldId != world->WorldId) return;
    // Done before the view test so that it also covers a switch made at once. Otherwise a show
    // still waiting would undo a later destroy.
    ActivityListDrop(show ? waitDestroyList : waitShowList, fid);
    std::vector<int64_t>& own = show ? waitShowList : waitDestroyList;
    if (checkView) {
        // A fid already waiting is left to the next check, even if it has just gone out of view; a
        // second copy would patch it twice.
        if (ActivityListHas(own, fid)) return;
        if (IsFurnitureInView(fid)) {
            own.push_back(fid);
            return;
        }
    }
    ChangeFurnitureState(fid, show);
}

// Answers false whenever it cannot tell, as without a world, click manager, tap object or camera,
// and a false answer lets the switch go ahead.
bool ActivityFurnitureController::IsFurnitureInView(int64_t fid) {
    const ActivityWorldContext current = CurrentWorld();
    HomeClickMgr* clicks = current.clicks;
    if (current.world == nullptr || clicks == nullptr) return false;
    const int32_t n = HomeClickMgr::GetAFNIDFomeFID(fid);
    ClickFurIDValue* clickable = clicks->GetBaseClickObjWithAFNID(n);
    engine::Collider2D* collider = clickable != nullptr ? clickable->GetComponent<engine::Collider2D>() : nullptr;
    if (collider == nullptr) {
        // insert reports true just the first time, which keeps the checks from logging the same
        // fid again and again.
        if (_reportedUnseeable.insert(fid).second) {
            if (clickable == nullptr)
                Debug::LogError("GetBaseClickObjWithAFNID can not null  " + std::to_string(n));
            else
                Debug::LogError("Collider2D can not null");
        }
        return false;
    }
    engine::Camera* camera = mainCamera();
    if (camera == nullptr) return false;
    const engine::Bounds b = collider->bounds();
    const engine::Vector3 c = b.center, e = b.extents;
    const engine::Vector3 corners[4] = {c - e, c + e, {c.x - e.x, c.y + e.y, 0}, {c.x + e.x, c.y - e.y, 0}};
    for (const engine::Vector3& p : corners) {
        const engine::Vector3 v = camera->WorldToViewportPoint(p);
        // The comparison is strict, so a corner lying exactly on the edge, such as x = 1, counts
        // as outside. One corner inside is enough.
        if (v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1) return true;
    }
    return false;
}

void ActivityFurnitureController::Update() {
    const float now = engine::Time::time();
    if (now - lastCheckTime < CheckInterval) return;
    lastCheckTime = now;
    CheckList(waitShowList, true);
    CheckList(waitDestroyList, false);
}

void ActivityFurnitureController::CheckList(std::vector<int64_t>& list, bool show) {
    // Runs from the back so that erasing entry i does not move the entries still to be visited.
    for (size_t i = list.size(); i-- > 0;) {
        if (i >= list.size()) continue;  // a switch's listeners may have cleared the list
        const int64_t fid = list[i];
        if (IsFurnitureInView(fid)) continue;
        // Erased before the switch, while i is still known to be valid, and so that a listener
        // finds the fid no longer waiting.
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        ChangeFurnitureState(fid, show);
    }
}

// Waiting switches are dropped without being applied; the fids already logged and the camera are
// kept.
void ActivityFurnitureController::ClearData() {
    waitShowList.clear();
    waitDestroyList.clear();
}

}  // namespace storyworld
