#pragma once
// Clips that change furniture nodes outright. The creator empties a list of
// nodes at once and puts section animation objects in their place, recorded
// by section key in the world's disappear registry; the player plays one of
// them later and releases it when its clip ends; the registry releases what
// is left when the cut-scene director stops (so a skip leaves the nodes empty
// and no object behind). The node state clip sets a node's state.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/timeline.h"
#include "story/timeline/addressable_clip.h"
#include "story/timeline/animation_clip.h"
#include "story/timeline/world_clip_host.h"

namespace story {

struct CreateDisappearAnimationBehavior : engine::PlayableBehaviour {
    // Null stands for a list that was never set; an entry may be null too.
    std::optional<std::vector<std::optional<std::string>>> AnimationNames;
    std::vector<int32_t> AnimationFolderIndexes;
    std::vector<std::string> AnimationFolders;
    std::optional<std::vector<int64_t>> DisappearFId;
    bool _played = false;
    int64_t fIdGenerator = 0;
    int32_t _timeLineInstanceId = 0;

    static WorldClipPackGetter s_CreateDisappearAnimationAssetGetter;

    void OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) override;

private:
    void CreateDisappearObjects();
};

class CreateDisappearAnimationClip : public AddressableClip, public ITransitionClip, public ICheckEmptyClip {
public:
    int32_t _targetValueCurSelectIndex = -1;
    CreateDisappearAnimationBehavior template_;

    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) override;
    Framework::Tasks::Task<void> CollectAssetsAsync(std::vector<std::string>& keys) override;
    int32_t TargetFnPropertyType() const override { return static_cast<int32_t>(FnPropertyType::Style); }
    int64_t TargetValue() const override;
    int32_t TargetValueLength() const override;
    void SetIndex(int32_t index) override;
    bool CheckIsEmptyClip() const override;
};

struct PlayDisappearAnimationBehavior : engine::PlayableBehaviour {
    std::optional<std::string> AnimationName;
    bool IsForbiddenRefreshDuration = false;
    bool _played = false;
    void OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) override;
    void OnBehaviourPause(engine::Playable& playable, const engine::FrameData& info) override;
};

class PlayDisappearAnimationClip : public engine::PlayableAsset, public ICheckEmptyClip {
public:
    PlayDisappearAnimationBehavior template_;
    int32_t clipCaps = 0;
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) override {
        return graph.Create(std::make_shared<PlayDisappearAnimationBehavior>(template_));
    }
    bool CheckIsEmptyClip() const override { return !template_.AnimationName.has_value(); }
};

struct FNSAnimationBehaviour : engine::PlayableBehaviour {
    int64_t fnsId = 0;
    bool _played = false;
    void OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) override;
};

class FNSAnimationClip : public engine::PlayableAsset, public ITransitionClip, public ICheckEmptyClip {
public:
    // The state id designers leave on an unset clip.
    static constexpr int64_t kUnsetStateId = 200000000;
    FNSAnimationBehaviour template_;
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) override {
        return graph.Create(std::make_shared<FNSAnimationBehaviour>(template_));
    }
    int64_t GetTargetId() const { return template_.fnsId; }
    int32_t TargetFnPropertyType() const override { return static_cast<int32_t>(FnPropertyType::State); }
    int64_t TargetValue() const override { return template_.fnsId; }
    int32_t TargetValueLength() const override { return 1; }
    void SetIndex(int32_t) override {}
    bool CheckIsEmptyClip() const override { return template_.fnsId == 0 || template_.fnsId == kUnsetStateId; }
};

class DisappearAnimationTrack : public AddressableTrack {};
class FNSAnimationTrack : public AddressableTrack {};

struct TimelineReaderKinds;
void RegisterDisappearAnimationKinds(TimelineReaderKinds& kinds);

}  // namespace story
