#pragma once
// The sound-effect clip: plays its sound (name + ".ogg", from the cut-scene's
// pack) once at the world origin when it first starts, unless the player has
// switched sound effects off; then it stays unplayed, so a later start plays
// it. A sound runs to its end whatever the cut-scene does. A name that is not
// in the pack is a logged miss. Also the CG scene's track kinds.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/timeline.h"
#include "story/timeline/addressable_clip.h"

namespace story {

struct TimelineReaderKinds;

struct AudioControllerBehaviour : engine::PlayableBehaviour {
    std::string audioName;
    bool _hasRun = false;
    int32_t _timeLineInstanceId = 0;
    std::string GetAudioKey() const { return audioName + ".ogg"; }
    void SetTimelineInstanceId(int32_t id) { _timeLineInstanceId = id; }
    void OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) override;
};

class AudioControllerClip : public AddressableClip {
public:
    AudioControllerBehaviour template_;
    bool CheckIsEmptyClip() const { return template_.audioName.empty(); }
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject* owner) override;
    const std::vector<ClipAsset>& GetClipAssets(const ClipData& data) override;
    Framework::Tasks::Task<void> CollectAssetsAsync(std::vector<std::string>& keys) override;

private:
    std::vector<ClipAsset> _clipAssets;
};

class AudioTrack : public AddressableTrack {};

// "AudioTrack", "AudioControllerClip" and the CG scene's "CGPlayTrack",
// "CGPlaySubtitleTrack" and "CGPlayVideoClip".
void RegisterAudioControllerClipKinds(TimelineReaderKinds& kinds);

}  // namespace story
