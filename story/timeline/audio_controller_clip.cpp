/*
 * Plays one-shot sounds from a cut-scene's pre-loaded assets and teaches the timeline reader to
 * build the audio and CG tracks and clips. CollectAssetsAsync lists the sound's key before the
 * cut-scene; CreatePlayable then copies the template and passes on the instance id, by which the
 * behaviour finds the pack and looks up the same key. The registration has to run before a
 * timeline using these kinds is read.
 */
#include "story/timeline/audio_controller_clip.h"

#include <nlohmann/json.hpp>

#include "content/requests/asset_request_pack.h"
#include "data/storage/archive.h"
#include "engine/application.h"
#include "engine/audio.h"
#include "engine/video_player.h"
#include "runtime/logging/zb_debug.h"
#include "story/timeline/timeline_analyzer.h"
#include "story/timeline/timeline_reader_fields.h"
#include "ui/effects/cg_play_subtitile_behavior.h"

namespace story {

namespace {

// Adds nothing to TrackAsset, and being local to this file it can be handled elsewhere only as a
// plain track.
class AudioControllerCGPlayTrack : public engine::TrackAsset {};
class AudioControllerCGSubtitleTrack : public engine::TrackAsset {};

}  // namespace

void AudioControllerBehaviour::OnBehaviourPlay(engine::Playable&, const engine::FrameData&) {
    // A play call ignored because sound effects are off does not set _hasRun, so a later call can
    // still play the sound.
    if (!engine::Application::isPlaying() || _hasRun || storage::UserInfoArchive::isSfxClose) return;
    // Set before the lookup, so a missing sound is warned about once and not tried again.
    _hasRun = true;
    AssetBundleMgr::AssetRequestPack* pack = TimelineAnalyzer::GetRequestPack(_timeLineInstanceId);
    if (pack == nullptr) return;
    const std::string key = GetAudioKey();
    engine::AssetRequestPtr request = pack->Get(key, false);
    std::shared_ptr<const engine::AudioClip> clip;
    if (request && request->succeeded()) clip = engine::AudioClip::FromAsset(request->asset(), audioName);
    if (!clip) {
        ZBDebug::LogWarning("AudioControllerClip: no sound \"" + key + "\" in the cut-scene's assets");
        return;
    }
    engine::AudioSource::PlayClipAtPoint(std::move(clip), {0, 0, 0});
}

std::shared_ptr<engine::Playable> AudioControllerClip::CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) {
    // Each playable gets its own copy and so its own _hasRun. The instance id is copied by value,
    // so SetTimelineInstanceId must have been called on the clip by now.
    auto b = std::make_shared<AudioControllerBehaviour>(template_);
    b->_timeLineInstanceId = _timelineInstanceID;
    return graph.Create(std::move(b));
}

const std::vector<ClipAsset>& AudioControllerClip::GetClipAssets(const ClipData&) {
    const std::string file = template_.GetAudioKey();
    // Rebuilt on each call, so references to the elements of an earlier result do not survive the
    // next one.
    _clipAssets = {{0, file, "Assets/ArtAssetBuild/AudioXasset/TaskAudio/" + file, "TaskTimelineSFX"}};
    return _clipAssets;
}

Framework::Tasks::Task<void> AudioControllerClip::CollectAssetsAsync(std::vector<std::string>& keys) {
    // Collected even while sound effects are off, since the setting is only checked at play time.
    if (!template_.audioName.empty()) keys.push_back(template_.GetAudioKey());
    return {};
}

void RegisterAudioControllerClipKinds(TimelineReaderKinds& kinds) {
    kinds.tracks["AudioTrack"] = [] { return std::make_shared<AudioTrack>(); };
    kinds.clips["AudioControllerClip"] = [](const nlohmann::json& c, int) {
        auto clip = std::make_shared<AudioControllerClip>();
        clip->template_.audioName = TimelineReaderString(TimelineReaderObject(c, "template", false), "audioName");
        return clip;
    };
    kinds.tracks["CGPlayTrack"] = [] { return std::make_shared<AudioControllerCGPlayTrack>(); };
    kinds.tracks["CGPlaySubtitleTrack"] = [] { return std::make_shared<AudioControllerCGSubtitleTrack>(); };
    // A subtitle: its start-up text id, {"cgplaySubtitileBehavior": {"id", "duration"}}.
    kinds.clips["CGplaySubtitleClip"] = [](const nlohmann::json& c, int) {
        auto clip = std::make_shared<CGplaySubtitleClip>();
        const nlohmann::json& t = TimelineReaderObject(c, "cgplaySubtitileBehavior", false);
        clip->cgplaySubtitileBehavior.id = TimelineReaderInt(t, "id", 0);
        // A subtitle without a duration gets 3.
        clip->cgplaySubtitileBehavior.duration = TimelineReaderNumber(t, "duration", false, 3);
        return clip;
    };
    // The video is stored inline: {"name", "length" (seconds), "frameRate"}.
    kinds.clips["CGPlayVideoClip"] = [](const nlohmann::json& c, int) {
        auto clip = std::make_shared<CGPlayVideoClip>();
        const nlohmann::json& t = TimelineReaderObject(c, "cgplayBehavior", false);
        // A clip without this entry is still created, with its videoClip left as constructed.
        if (t.contains("videoClip")) {
            const nlohmann::json& v = TimelineReaderObject(t, "videoClip", true);
            auto video = std::make_shared<engine::VideoClip>();
            video->name = TimelineReaderString(v, "name");
            video->length = TimelineReaderNumber(v, "length", false, 0);
            video->frameRate = TimelineReaderFloat(v, "frameRate", 30);
            // A length of 0, also the default when it is absent, passes; a length of -1 or a frame
            // rate of 0 is rejected. An absent frame rate reads as 30.
            if (video->length < 0 || !(video->frameRate > 0)) TimelineReaderFail("videoClip has no playable length");
            clip->cgplayBehavior.videoClip = std::move(video);
        }
        return clip;
    };
}

}  // namespace story
