/*
 * Turns queued key and touch events into per-frame state. BeginFrame replays the key queue in
 * order into the held, down and up sets; EndFrame drops what lasts one frame but leaves held_
 * alone, so a key stays held until its release is replayed.
 */
#include "engine/input.h"

#include <stdexcept>
#include <string>

namespace engine {

bool Input::GetKey(KeyCode key) { return held_.count(key) != 0; }
bool Input::GetKeyDown(KeyCode key) { return down_.count(key) != 0; }
bool Input::GetKeyUp(KeyCode key) { return up_.count(key) != 0; }
bool Input::anyKey() { return !held_.empty(); }
bool Input::anyKeyDown() { return !down_.empty(); }

const Touch& Input::GetTouch(int index) {
    if (index < 0 || index >= touchCount())
        throw std::out_of_range("Input.GetTouch: index " + std::to_string(index) + " out of bounds");
    return touches_[static_cast<size_t>(index)];
}

void Input::Reset() {
    held_.clear();
    down_.clear();
    up_.clear();
    queued_.clear();
    touches_.clear();
    queuedTouches_.clear();
    touchesQueued_ = false;
    mousePosition_ = {};
    multiTouchEnabled_ = true;
}

void Input::BeginFrame() {
    for (const KeyEvent& e : queued_) {
        if (e.down) {
            // A repeated press of a held key inserts nothing, so it does not count as going down
            // again.
            if (held_.insert(e.key).second) down_.insert(e.key);
        } else if (held_.erase(e.key) != 0) {
            up_.insert(e.key);
        }
    }
    queued_.clear();
    // The flag decides, not the size: an empty queued list still replaces the touches.
    if (touchesQueued_) {
        touches_ = std::move(queuedTouches_);
        queuedTouches_.clear();
        touchesQueued_ = false;
    }
    if (!multiTouchEnabled_ && touches_.size() > 1) touches_.resize(1);
}

void Input::EndFrame() {
    down_.clear();
    up_.clear();
    touches_.clear();
}

}  // namespace engine
