/*
 * Turns scripted finger input into one list of touches per frame. Down, MoveTo, Up and Cancel only
 * change stored finger state; Frame reports it in press order and advances the clock that
 * multi-tap timing uses.
 */
#include "engine/touch_script.h"

#include <algorithm>

namespace engine {

void TouchScript::Down(int fingerId, Vector2 position) {
    Finger f;
    f.position = f.reported = position;
    f.order = nextOrder_++;
    // The time is measured from the frame that reported the last tap's end. A press soon and near
    // enough continues the run, so a third quick tap gets count 3.
    bool again = clock_ - lastTapTime_ <= multiTapTime && Vector2::Distance(position, lastTapPos_) <= multiTapDistance;
    f.tapCount = again ? lastTapCount_ + 1 : 1;
    // Pressing an id that is still down replaces its finger, dropping any queued release.
    fingers_[fingerId] = f;
}

void TouchScript::MoveTo(int fingerId, Vector2 position) {
    auto it = fingers_.find(fingerId);
    if (it != fingers_.end()) it->second.position = position;
}

void TouchScript::Up(int fingerId) {
    auto it = fingers_.find(fingerId);
    if (it != fingers_.end()) it->second.ending = true;
}

void TouchScript::Cancel(int fingerId) {
    auto it = fingers_.find(fingerId);
    if (it != fingers_.end()) {
        it->second.ending = true;
        it->second.cancelled = true;
    }
}

std::vector<Touch> TouchScript::Frame(float dt) {
    clock_ += dt;
    std::vector<std::pair<long, int>> order;
    for (auto& [id, f] : fingers_) order.push_back({f.order, id});
    std::sort(order.begin(), order.end());
    std::vector<Touch> out;
    std::vector<int> done;
    for (auto [ord, id] : order) {
        Finger& f = fingers_[id];
        Touch t;
        t.fingerId = id;
        t.position = f.position;
        t.deltaTime = dt;
        t.tapCount = f.tapCount;
        if (f.began) {
            t.phase = TouchPhase::Began;
            t.deltaPosition = Vector2::zero();
            f.began = false;  // a release queued with the press is reported next frame
        } else if (f.ending) {
            t.phase = f.cancelled ? TouchPhase::Canceled : TouchPhase::Ended;
            t.deltaPosition = f.position - f.reported;
            done.push_back(id);
            // held grows only in frames between the first and the last, so a press released by the
            // next frame counts as held for 0.
            if (!f.cancelled && f.held <= tapHoldLimit) {
                lastTapTime_ = clock_;
                lastTapPos_ = f.position;
                lastTapCount_ = f.tapCount;
            }
        } else {
            t.deltaPosition = f.position - f.reported;
            t.phase = (t.deltaPosition.x != 0 || t.deltaPosition.y != 0) ? TouchPhase::Moved : TouchPhase::Stationary;
            f.held += dt;
        }
        f.reported = f.position;
        out.push_back(t);
    }
    // Removed only after their final phase is in the list.
    for (int id : done) fingers_.erase(id);
    return out;
}

}  // namespace engine
