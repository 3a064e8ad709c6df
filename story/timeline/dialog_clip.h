#pragma once
// The dialog clip of a cut-scene: when it starts it hands its dialog to the
// dialog module, holds the cut-scene (unless it is an end-pause clip, which
// the pause points hold at its end) and lets it go on past the clip when the
// dialog finishes. Each line of the dialog may start action sub-timelines.
// Before the cut-scene plays it names the portraits, bubbles and pictures of
// its rows for the cut-scene's asset pack.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/timeline.h"
#include "story/dialogs/dialog_view_npc_position.h"
#include "story/timeline/addressable_clip.h"

namespace story {

struct DialogLineAction {
    int32_t lineIndex = 0;
    std::shared_ptr<engine::TimelineAsset> timeline;
    // Seconds between repeats until the player leaves the line; -1: once.
    float repeatInterval = -1;
};

struct DialogBehaviour : engine::PlayableBehaviour {
    int32_t dialogId = 0;
    std::vector<DialogLineAction> actions;
    BlackBorder blackBorder = BlackBorder::None;
    bool isEndPause = false;
    int32_t _pausedId = -1;
    int32_t _timeLineInstanceId = 0;
    void OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) override;
};

class DialogClip : public AddressableClip, public ICutsceneKind, public IEndPauseClip {
public:
    DialogBehaviour template_;
    CutsceneKind cutsceneKind() const override { return CutsceneKind::DialogClip; }
    bool isEndPause() const override { return template_.isEndPause; }
    void SetPausedId(int32_t id) override { template_._pausedId = id; }
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject* owner) override;
    Framework::Tasks::Task<void> CollectAssetsAsync(std::vector<std::string>& keys) override;
};

class DialogTrack : public AddressableTrack, public ICutsceneKind {
public:
    CutsceneKind cutsceneKind() const override { return CutsceneKind::DialogTrack; }
};

}  // namespace story
