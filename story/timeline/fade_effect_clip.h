#pragma once
// Clips that fade things of the story world in and out: the cloud over a
// locked node dissolves and goes for good; effect objects built from area
// sections for the cut-scene, or furniture already in the scene, fade by
// their materials' "_Alpha" (or the alpha of "_Color"); a persistent fade
// switches the furniture on first and leaves the result in the world. Tweens
// and timers run on after the clip, and past a stop or skip.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/timeline.h"
#include "story/timeline/addressable_clip.h"
#include "story/timeline/animation_clip.h"
#include "story/timeline/world_clip_host.h"
#include "tables/fid_math.h"

namespace engine {
class GameObject;
}

namespace story {

struct CloudMaskFadeOutBehavior : engine::PlayableBehaviour {
    int64_t TargetId = 0;
    float Duration = 0;
    bool _played = false;
    bool CanPlay() const;
    // TargetId with style and state cleared (stored back).
    int64_t GetTargetId();
    void OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) override;
};

class CloudMaskFadeOutClip : public engine::PlayableAsset, public ITransitionClip {
public:
    CloudMaskFadeOutBehavior template_;
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) override {
        return graph.Create(std::make_shared<CloudMaskFadeOutBehavior>(template_));
    }
    int32_t TargetFnPropertyType() const override { return static_cast<int32_t>(storyworld::FnPropertyType::Style); }
    // The node's fid (style and state cleared).
    int64_t TargetValue() const override { return tables::fid::NodeFid(template_.TargetId); }
    int32_t TargetValueLength() const override { return 1; }
    void SetIndex(int32_t) override {}
};

struct FadeEffectPlayBehavior : engine::PlayableBehaviour {
    std::vector<std::string> effectPrefabNames;
    std::vector<int32_t> effectPrefabFolderIndexes;
    std::vector<std::string> effectPrefabFolders;
    std::vector<int64_t> effectId;
    float duration = 1;
    float startValue = 1;
    float endValue = 0;
    float stayDuration = -1;
    bool inScene = false;
    bool persistent = false;
    int32_t ease = 1;
    bool _played = false;
    int32_t _timeLineInstanceId = 0;
    std::vector<std::string> _postfix{".bytes"};
    int64_t fIdGenerator = 0;

    // Shared by every play behaviour; set and cleared within one start.
    static WorldClipPackGetter s_FadeEffectPlayAssetGetter;

    void SetTimelineInstanceId(int32_t id) { _timeLineInstanceId = id; }
    bool CanPlay() const;
    float GetUpdateDuration() const { return stayDuration > 0 ? stayDuration + duration : duration; }
    void OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) override;
};

class FadeEffectPlayClip : public AddressableClip, public ITransitionClip, public ICheckEmptyClip {
public:
    FadeEffectPlayBehavior template_;
    int32_t _targetValueCurSelectIndex = -1;

    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) override;
    Framework::Tasks::Task<void> CollectAssetsAsync(std::vector<std::string>& keys) override;
    bool CheckIsEmptyClip() const override { return template_.effectPrefabNames.empty() || template_.effectId.empty(); }
    int32_t TargetFnPropertyType() const override { return template_.persistent ? 2 : -1; }
    int64_t TargetValue() const override;
    int32_t TargetValueLength() const override {
        return template_.persistent ? static_cast<int32_t>(template_.effectId.size()) : 0;
    }
    void SetIndex(int32_t index) override {
        if (index >= 0 && index < static_cast<int32_t>(template_.effectId.size())) _targetValueCurSelectIndex = index;
    }
};

struct FadeEffectDestroyBehavior : engine::PlayableBehaviour {
    std::string effectPrefabName;
    bool _played = false;
    // The authoring tools' section text asset (its name); nothing reads it at play time.
    std::string effectSectionInfo;
    bool CanPlay() const;
    // Designer aids: the two hooks do nothing and the effect list is empty here.
    void OnEffectPrefabNameChanged() {}
    void GetEffectSectionInfo() {}
    bool EffectPrefabValid() const { return !effectSectionInfo.empty(); }
    std::vector<std::string> GetEffectList() const { return {}; }
    void OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) override;
};

class FadeEffectDestroyClip : public engine::PlayableAsset, public ICheckEmptyClip {
public:
    FadeEffectDestroyBehavior template_;
    int32_t clipCaps = 0;
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) override {
        return graph.Create(std::make_shared<FadeEffectDestroyBehavior>(template_));
    }
    bool CheckIsEmptyClip() const override { return template_.effectPrefabName.empty(); }
};

class FadeEffectTrack : public AddressableTrack {};

struct TimelineReaderKinds;
void RegisterFadeEffectKinds(TimelineReaderKinds& kinds);

}  // namespace story
