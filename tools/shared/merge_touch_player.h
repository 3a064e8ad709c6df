#pragma once
// Gesture orders played on the merge board as touches on the screen of a
// board camera, a frame at a time, as a player's finger would: the board's
// program and the client's journey play them alike.

#include <functional>

#include "engine/camera.h"
#include "engine/touch_script.h"
#include "merge/merge_main.h"
#include "tools/shared/merge_gesture.h"

namespace tools {

class MergeTouchPlayer {
public:
    static constexpr float kFrame = 1.0f / 30.0f;
    // The frames a tap or a drag is given to settle (its animations, the saves it makes).
    static constexpr int kSettleFrames = 10;

    // Makes the board camera in the active scene.
    MergeTouchPlayer();
    ~MergeTouchPlayer();
    MergeTouchPlayer(const MergeTouchPlayer&) = delete;
    MergeTouchPlayer& operator=(const MergeTouchPlayer&) = delete;

    // One frame: the board's update, then the engine's with this frame's touches.
    void RunFrame(merge::MergeMain& main);
    // The gesture's touches (down, a drag's move, up) and then its settling
    // frames or its wait, each frame run by `frame`.
    void Play(const MergeGesture& gesture, merge::MergeManager& manager, const std::function<void()>& frame);

private:
    engine::Camera* camera_ = nullptr;
    engine::TouchScript touches_;
};

}  // namespace tools
