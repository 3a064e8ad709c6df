#include "engine/video_player.h"

#include "engine/time.h"

namespace engine {

void VideoPlayer::Play() {
    if (failToPlay) {
        if (errorReceived) errorReceived(this, failMessage);
        return;
    }
    if (!clip) return;
    const bool first = frame_ < 0;
    playing_ = true;
    paused_ = false;
    if (first) {
        frame_ = 0;
        if (started) started(this);
    }
}

void VideoPlayer::Pause() {
    if (playing_) paused_ = true;
    playing_ = false;
}

void VideoPlayer::Stop() {
    playing_ = false;
    paused_ = false;
    frame_ = -1;
    time_ = 0;
}

void VideoPlayer::Update() {
    if (!playing_ || !clip) return;
    time_ += static_cast<double>(Time::deltaTime()) * playbackSpeed;
    frame_ = static_cast<long>(time_ * clip->frameRate);
    if (time_ >= clip->length) {
        time_ = clip->length;
        playing_ = false;
    }
}

}  // namespace engine
