/*
 * Plays a gesture by setting the finger's state and then calling the caller's `frame`, which is
 * expected to reach RunFrame so that the touches go to the engine. Down, move and up each get
 * their own frame.
 */
#include "tools/shared/merge_touch_player.h"

#include <algorithm>
#include <cmath>

#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "merge/merge_board_camera.h"

namespace tools {

MergeTouchPlayer::MergeTouchPlayer() : camera_(merge::MergeBoardCamera::Create()) {}

MergeTouchPlayer::~MergeTouchPlayer() {
    // The camera's whole game object goes, not the component alone.
    if (camera_) engine::Object::Destroy(camera_->gameObject());
}

void MergeTouchPlayer::RunFrame(merge::MergeMain&) {
    // The scene's component runs the board on the engine's frame.
    engine::FrameDriver::SetTouches(touches_.Frame(kFrame));
    engine::FrameDriver::RunFrame(kFrame);
}

void MergeTouchPlayer::Play(const MergeGesture& g, merge::MergeManager& manager, const std::function<void()>& frame) {
    auto at = [&](int32_t r, int32_t c) {
        return merge::MergeBoardCamera::ScreenPoint(*camera_, manager.GetGridCenterXY(r, c));
    };
    if (g.kind != MergeGesture::Wait) {
        touches_.Down(0, at(g.row, g.col));
        frame();
        if (g.kind == MergeGesture::Drag) {
            touches_.MoveTo(0, at(g.toRow, g.toCol));
            frame();
        }
        touches_.Up(0);
        frame();
    }
    // Rounded up, so a wait is not cut short: 0.05 seconds is about 1.5 frames and takes 2. A wait
    // of 0 still runs one frame.
    const int frames = g.kind == MergeGesture::Wait ? static_cast<int>(std::ceil(g.seconds / kFrame)) : kSettleFrames;
    for (int f = 0; f < std::max(frames, 1); ++f) frame();
}

}  // namespace tools
