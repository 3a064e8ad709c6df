#pragma once
// The hand-prop clips of a cut-scene: show or hide a prop in a story
// character's hand, fire one of the prop's effects, or set a trigger on the
// prop's animator, each once, when its clip first starts. The props, their
// fades and effects belong to the character's side. Two track families
// carry the clips: the current one and an older one (namespace CoreTimeline),
// which pre-collects nothing; both show props from their own cut-scene's pack.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/timeline.h"
#include "story/npc/npc_hand_object.h"
#include "story/timeline/addressable_clip.h"

namespace story {

struct TimelineReaderKinds;

struct HandObjectBehaviour : engine::PlayableBehaviour {
    int32_t handObjectId = 0;
    HandObjectActionType handObjectActionType = HandObjectActionType::FadeIn;
    bool isImmediately = false;
    int32_t npcId = 0;
    bool _hasRun = false;
    int32_t _timeLineInstanceId = 0;
    void SetTimelineInstanceId(int32_t id) { _timeLineInstanceId = id; }
    void OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) override;
};

struct HandObjectActionBehaviour : engine::PlayableBehaviour {
    int32_t handObjectId = 0;
    std::string actionName;
    int32_t npcId = 0;
    bool _hasRun = false;
    void OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) override;
};

struct HandObjectAnimatorBehaviour : engine::PlayableBehaviour {
    int32_t handObjectId = 0;
    std::string triggerName;
    int32_t npcId = 0;
    bool _hasRun = false;
    void OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) override;
};

// The prop clip's show or hide, read by the character side's clean-up of a stopped walk.
class HandObjectClipBase : public AddressableClip, public ICutsceneKind, public IHandObjectClip {
public:
    HandObjectBehaviour template_;
    CutsceneKind cutsceneKind() const override { return CutsceneKind::HandObjectClip; }
    int32_t npcId() const override { return template_.npcId; }
    int32_t handObjectId() const override { return template_.handObjectId; }
    int32_t handObjectActionType() const override { return static_cast<int32_t>(template_.handObjectActionType); }
    bool CheckIsEmptyClip() const { return template_.handObjectId == 0 || template_.npcId == 0; }
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject* owner) override;
};

class HandObjectClip : public HandObjectClipBase {
public:
    Framework::Tasks::Task<void> CollectAssetsAsync(std::vector<std::string>& keys) override;
    // Designer tools: the character's assets, then the prop's.
    const std::vector<ClipAsset>& GetClipAssets(const ClipData& clipData) override;

private:
    std::vector<ClipAsset> _clipAssets;
};

class HandObjectActionClip : public AddressableClip {
public:
    HandObjectActionBehaviour template_;
    bool CheckIsEmptyClip() const { return template_.handObjectId == 0 || template_.npcId == 0; }
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject* owner) override;
};

class HandObjectAnimatorClip : public AddressableClip {
public:
    HandObjectAnimatorBehaviour template_;
    bool CheckIsEmptyClip() const {
        return template_.handObjectId == 0 || template_.npcId == 0 || template_.triggerName.empty();
    }
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject* owner) override;
};

class HandObjectTrack : public AddressableTrack, public ICutsceneKind {
public:
    CutsceneKind cutsceneKind() const override { return CutsceneKind::HandObjectTrack; }
};

namespace CoreTimeline {

// Pre-collects nothing; its props come from what its cut-scene's pack holds.
class HandObjectClip : public HandObjectClipBase {};

class HandObjectActionClip : public story::HandObjectActionClip {
public:
    bool CheckIsEmptyClip() const { return false; }
};

class HandObjectAnimatorClip : public story::HandObjectAnimatorClip {
public:
    bool CheckIsEmptyClip() const { return false; }
};

class HandObjectTrack : public story::HandObjectTrack {};

}  // namespace CoreTimeline

void RegisterHandObjectClipKinds(TimelineReaderKinds& kinds);

}  // namespace story
