#pragma once
// The illustration clip of a cut-scene: freezes the cut-scene, has the
// illustration module show its illustration (as a phone screen, a letter or
// a comic) and, once the page is closed, lets the cut-scene go on past the
// clip. An illustration missing from the cut-scene's pack is logged and the
// cut-scene goes on at once; a stop or skip ends the wait.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/timeline.h"
#include "story/timeline/addressable_clip.h"
#include "story/timeline/illustration_module.h"
#include "story/timeline/timeline_hold.h"

namespace story {

struct TimelineReaderKinds;

struct IllustrationBehaviour : engine::PlayableBehaviour {
    std::optional<std::string> illustrationName;
    bool isPhone = false;
    PhoneInfo phoneInfo;
    bool isLetter = false;
    LetterInfo letterInfo;
    bool isComics = false;
    int32_t skipNameId = 0;
    int32_t _timeLineInstanceId = 0;
    ClipLabel label;

    void SetTimelineInstanceId(int32_t id) { _timeLineInstanceId = id; }
    void OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) override;
};

class IllustrationClip : public AddressableClip, public ICutsceneKind {
public:
    IllustrationBehaviour template_;
    CutsceneKind cutsceneKind() const override { return CutsceneKind::IllustrationClip; }
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject* owner) override;
    const std::vector<ClipAsset>& GetClipAssets(const ClipData& data) override;
    Framework::Tasks::Task<void> CollectAssetsAsync(std::vector<std::string>& keys) override;
    bool CheckIsEmptyClip() const { return !template_.illustrationName.has_value(); }

private:
    std::vector<ClipAsset> _clipAssets;
};

class IllustrationTrack : public AddressableTrack {};

void RegisterIllustrationClipKinds(TimelineReaderKinds& kinds);

}  // namespace story
