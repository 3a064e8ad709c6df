#pragma once
// Marker clips of a story cut-scene. A finish clip reports the cut-scene
// finished (success) before the timeline runs out and hides the skip
// button; the timeline plays on. A show-skip-all clip does nothing itself:
// the skip logic offers the button from the earliest one's start.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/timeline.h"
#include "story/timeline/addressable_clip.h"

namespace story {

struct FinishTimelineBehaviour : engine::PlayableBehaviour {
    bool needReturnCamera = false;
    std::vector<int32_t> destroyNpcs;
    std::vector<int32_t> recordAniNpcs;
    // Installed by the story library (InstallCutscenePlayer). The clip does
    // nothing until the task line is up (none installed: never); the camera
    // goes back unless the task goes straight on into the next one's
    // pre-cut-scene; none installed: the camera stays.
    static inline std::function<bool()> TaskLineReady;
    static inline std::function<bool()> ShouldReturnCamera;
    static inline std::function<void()> ApplyReturnCamera;
    void OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) override;
};

class FinishTimelineClip : public engine::PlayableAsset {
public:
    FinishTimelineBehaviour template_;
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) override {
        return graph.Create(std::make_shared<FinishTimelineBehaviour>(template_));
    }
};

class FinishTimelineTrack : public engine::TrackAsset, public ICutsceneKind {
public:
    CutsceneKind cutsceneKind() const override { return CutsceneKind::FinishTrack; }
};

struct ShowSkipAllBehaviour : engine::PlayableBehaviour {};

class ShowSkipAllClip : public engine::PlayableAsset, public ICutsceneKind {
public:
    ShowSkipAllBehaviour template_;
    CutsceneKind cutsceneKind() const override { return CutsceneKind::ShowSkipAllClip; }
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) override {
        return graph.Create(std::make_shared<ShowSkipAllBehaviour>(template_));
    }
};

class ShowSkipAllTrack : public AddressableTrack, public ICutsceneKind {
public:
    CutsceneKind cutsceneKind() const override { return CutsceneKind::ShowSkipAllTrack; }
};

}  // namespace story
