/*
 * Scans the current touches for new presses over UI, remembers the first finger, and turns the
 * mask image's raycastTarget on for a different one; the mask and the finger are reset together.
 */
#include "storyworld/camera/touch_mask_control.h"

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/ui_graphics.h"
#include "runtime/input/skivan.h"

namespace storyworld {

void TouchMaskControl::Awake() { _topMask = gameObject()->GetComponent<engine::Image>(); }

void TouchMaskControl::UpdateTouchCount() {
    const auto& touches = engine::Input::touches();
    if (!touches.empty() && !CloseRaycastTarget()) {
        auto* skivan = Core::TouchSystem::Skivan::Instance();
        for (auto it = touches.rbegin(); it != touches.rend(); ++it) {
            if (it->phase != engine::TouchPhase::Began || !skivan->IsOverUi(it->position)) continue;
            // With finger 1 tracked, a new press by finger 2 goes to the mask branch, while finger
            // 1 pressing again does not.
            if (_currFingerId < 0 || _currFingerId == it->fingerId)
                _currFingerId = it->fingerId;
            else if (_topMask != nullptr)
                _topMask->raycastTarget = true;
        }
        return;
    }
    if (_topMask != nullptr && _topMask->raycastTarget) {
        _topMask->raycastTarget = false;
        _currFingerId = -1;
    }
}

}  // namespace storyworld
