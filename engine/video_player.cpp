/*
 * Builds clips from assets and advances a playback clock from frame time; Play, Pause and Stop
 * only switch state, and Update does the moving.
 */
#include "engine/video_player.h"

#include <nlohmann/json.hpp>

#include "engine/asset_bundle.h"
#include "engine/time.h"

namespace engine {

std::shared_ptr<const VideoClip> VideoClip::FromAsset(const Object* asset, std::string name) {
    nlohmann::json doc;
    double length = 0;
    const Asset* a = TimedAsset(asset, kAssetKind, doc, length);
    if (a == nullptr) return nullptr;
    auto clip = std::make_shared<VideoClip>();
    clip->name = name.empty() ? a->name() : std::move(name);
    clip->length = length;
    if (doc.contains("frameRate")) {
        if (!doc["frameRate"].is_number()) return nullptr;
        const double rate = doc["frameRate"].get<double>();
        // Written as a negated test so that NaN is refused as well as zero and negative rates.
        if (!(rate > 0) || rate > 1000) return nullptr;
        clip->frameRate = static_cast<float>(rate);
    }
    return clip;
}

void VideoPlayer::Play() {
    if (failToPlay) {
        if (errorReceived) errorReceived(this, failMessage);
        return;
    }
    if (!clip) return;
    // frame_ is -1 until the first Play and again after Stop, so resuming from Pause does not call
    // started again.
    const bool first = frame_ < 0;
    playing_ = true;
    paused_ = false;
    if (first) {
        frame_ = 0;
        if (started) started(this);
    }
}

void VideoPlayer::Pause() {
    // Must read playing_ before it is cleared below.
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
    // Truncates: 0.51 s at 30 frames per second is frame 15.
    frame_ = static_cast<long>(time_ * clip->frameRate);
    if (time_ >= clip->length) {
        time_ = clip->length;
        playing_ = false;
    }
}

}  // namespace engine
