/*
 * Turns a furniture id into a property patch on the story world, once on request and once more at
 * a timed check. Show and destroy requests patch the node at once and put the id on a waiting
 * list; Update empties both lists when a second has passed since the last check. Shows are
 * replayed before hides, so an id waiting in both lists ends hidden.
 */
#include "story/tasks/preview_furniture_controller.h"

#include <algorithm>
#include <string>

#include "engine/time.h"
#include "runtime/logging/debug.h"
#include "storyworld/furniture/furniture_world.h"

namespace story {

namespace {

// A fid's value type (1 style, 2 node state, 3 area state) as the node property it sets.
storyworld::FnPropertyType PropertyOf(int32_t valueType) {
    switch (valueType) {
        case 1: return storyworld::FnPropertyType::Style;
        case 2: return storyworld::FnPropertyType::State;
        case 3: return storyworld::FnPropertyType::AreaState;
        // Other types pass through as their own number instead of being refused.
        default: return static_cast<storyworld::FnPropertyType>(valueType);
    }
}

}  // namespace

void PreviewFurnitureController::Init() {
    _isInitialized = true;
    previewWaitShowList.reserve(3);
    previewWaitDestroyList.reserve(3);
}

void PreviewFurnitureController::OnDestroy() {
    previewWaitShowList.clear();
    previewWaitDestroyList.clear();
}

float PreviewFurnitureController::Now() const { return Clock ? Clock() : engine::Time::time(); }

void PreviewFurnitureController::ChangeFurnitureState(int64_t fid, bool show) {
    // A world given through SetWorld wins. The hook is tested before the call because calling an
    // empty std::function throws.
    storyworld::IFurnitureWorld* world = world_ ? world_ : (LoadedWorld ? LoadedWorld() : nullptr);
    if (world == nullptr) {
        Debug::LogWarning("PreviewFurnitureController: no story world is loaded; furniture " + std::to_string(fid) +
                          " is not changed");
        return;
    }
    std::optional<storyworld::FidStruct> s = world->GetFidStruct(fid);
    if (!s) {
        Debug::LogWarning("ActivityFurnitureController no furnitureId " + std::to_string(fid));
        return;
    }
    storyworld::FnPatch patch;
    patch.Area = s->AreaId;
    patch.FnIndex = s->FNodeId;
    patch.Type = PropertyOf(s->Type);
    // Showing writes the id itself as the node's value, and hiding writes 0.
    patch.NewValue = show ? fid : 0;
    patch.RGTag = 0;
    world->ChangeFnProperty(patch, true, false);
}

void PreviewFurnitureController::ShowFurniture(int64_t fid) {
    // An id still waiting is skipped entirely, so a repeat sends no second patch before the next
    // check.
    if (std::find(previewWaitShowList.begin(), previewWaitShowList.end(), fid) != previewWaitShowList.end()) return;
    ChangeFurnitureState(fid, true);
    // Queued even when the change above found no world or no such id, which gives it another try
    // at the check.
    previewWaitShowList.push_back(fid);
}

void PreviewFurnitureController::ShowPreviewFurniture(const std::vector<int64_t>& fids) {
    for (int64_t fid : fids) ShowFurniture(fid);
}

void PreviewFurnitureController::DestroyFurniture(int64_t fid) {
    if (std::find(previewWaitDestroyList.begin(), previewWaitDestroyList.end(), fid) != previewWaitDestroyList.end()) return;
    ChangeFurnitureState(fid, false);
    previewWaitDestroyList.push_back(fid);
}

void PreviewFurnitureController::DestroyPreviewFurniture(const std::vector<int64_t>& fids) {
    for (int64_t fid : fids) DestroyFurniture(fid);
}

void PreviewFurnitureController::Update() {
    float now = Now();
    // Time counts from the last check, not from the request: one made at 0.9 is replayed at 1.0 if
    // the last check was at 0.
    if (now - lastCheckTime < 1.0f) return;
    lastCheckTime = now;
    while (!previewWaitShowList.empty()) {
        int64_t fid = previewWaitShowList.back();
        // Removed before the change, so an id that fails again is not retried further. The newest
        // request goes first.
        previewWaitShowList.pop_back();
        ChangeFurnitureState(fid, true);
    }
    while (!previewWaitDestroyList.empty()) {
        int64_t fid = previewWaitDestroyList.back();
        previewWaitDestroyList.pop_back();
        ChangeFurnitureState(fid, false);
    }
}

}  // namespace story
