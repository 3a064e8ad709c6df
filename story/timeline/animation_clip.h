#pragma once
// The base of the cut-scene clips that build the story world: each plays one
// area-section animation (a transition) on one furniture node and leaves the
// node on a target furniture id, through the animation module. Around that
// the base keeps one temporary dynamic cover per build track, puts the cover
// back and finishes its transitions when the clip ends, tells the module when
// the clip is torn down (a cancel may restore the node), and pre-loads the
// section of its animation with the cut-scene's assets. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/timeline.h"
#include "runtime/core/task.h"
#include "storyworld/scene/fn_property_type.h"
#include "storyworld/transitions/transition_param.h"
#include "story/timeline/addressable_clip.h"

namespace story {

using storyworld::FnPropertyType;
using storyworld::FurnitureDestroyOpp;

class ICheckEmptyClip {
public:
    virtual ~ICheckEmptyClip() = default;
    virtual bool CheckIsEmptyClip() const = 0;
};

// What the story world's transition records read of a clip: the property and
// value the clip leaves its node on.
class ITransitionClip {
public:
    virtual ~ITransitionClip() = default;
    virtual int32_t TargetFnPropertyType() const = 0;
    virtual int64_t TargetValue() const = 0;
    virtual int32_t TargetValueLength() const = 0;
    virtual void SetIndex(int32_t index) = 0;
};

// The translator knows a clip behaviour by these; the fields of the same
// names live on the behaviours below.
class AnimationTransitionProducer : public engine::PlayableBehaviour,
                                    public storyworld::ITransitionProducer,
                                    public std::enable_shared_from_this<AnimationTransitionProducer> {
public:
    bool IsAnimationClip() const final { return true; }
    double ClipEndFrameTime() const final { return ProducerClipEndFrameTime(); }
    int32_t AssetPathId() const final { return static_cast<int32_t>(ProducerAssetPathId()); }

protected:
    virtual double ProducerClipEndFrameTime() const { return -1; }
    virtual int64_t ProducerAssetPathId() const = 0;
};

class AnimationBehaviorBase : public AnimationTransitionProducer {
public:
    // Section key of the animation (also its asset key); empty: no animation.
    std::string AnimationName;
    std::string AnimationFolder;
    int64_t AssetPathId = 0;
    bool IsForbiddenRefreshDuration = false;
    bool _played = false;
    std::vector<std::string> _postfix{".bytes"};
    // Key of the section info asset the designer picked; empty: missing.
    std::string animationSectionInfo;
    int32_t _timeLineInstanceId = 0;

    virtual std::string AnimationPrefabDir() const { return "/CodeGenData/SA_HomeTools/AreaSectionInfos/"; }
    // In play mode and not yet started.
    bool CanPlay() const;
    void SetTimelineInstanceId(int32_t id) { _timeLineInstanceId = id; }
    int32_t GetTimelineInstanceId() const { return _timeLineInstanceId; }
    const std::string& GetAnimationPrefabAddressableKey() const { return AnimationName; }

protected:
    int64_t ProducerAssetPathId() const override { return AssetPathId; }
};

// A clip's end as its pause call tells it: run out (the frame's effective
// state paused and the clip's time plus the frame's step reaching its
// duration) or the whole graph done. Otherwise the director paused, or the
// clip was jumped over while the director plays.
bool IsAnimationClipEnded(const engine::Playable& playable, const engine::FrameData& info);

class AnimationBehavior : public AnimationBehaviorBase {
public:
    // The build track holding the clip (root build and three-in-one tracks only).
    const engine::TrackAsset* OwnerTrack = nullptr;
    int64_t TargetId = 0;
    bool IsCut = true;
    bool IsCreateCover = false;
    bool IsDestroyCoverWhenSkip = false;
    bool IsDestroyCover = false;
    FurnitureDestroyOpp Opp = FurnitureDestroyOpp::StartTransition;
    double ClipEndFrameTime = 0;
    bool RevertWhenCancel = false;

    virtual int32_t IdType() const { return 1; }
    virtual int32_t FValueId() const { return 2; }
    int64_t GetTargetId() const { return TargetId; }
    // The module leaves three-in-one building steps alone on a cancel.
    virtual bool IsThreeInOneBuild() const { return false; }
    // The clip kind, for errors.
    virtual const char* ClipName() const { return "AnimationClip"; }
    // False, with an error naming the clip, for a value that is no fid.
    bool CheckFid(int64_t fid, const char* what) const;

    void OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) final;
    void OnBehaviourPause(engine::Playable& playable, const engine::FrameData& info) override;
    void OnPlayableDestroy(engine::Playable& playable) override;

protected:
    // The start after the guard (CanPlay, then _played set): the cover step
    // and the module's transition with no parameter.
    virtual void OnClipStart(engine::Playable& playable, const engine::FrameData& info);
    // Registers the owner track's dynamic cover and moves the node's cover to the target.
    void CreateCover();
    // Moves the node's cover back to the furniture it had before the track's first step.
    void ResetCover();
    // Force-finishes what the step started; safe to run twice.
    void CleanUp();
    void EnterModule(FnPropertyType type, const void* param);
    double ProducerClipEndFrameTime() const override { return ClipEndFrameTime; }
};

namespace animation_clip_detail {
// The root build or three-in-one track holding this clip template in the
// timeline the owner's director plays; null otherwise.
const engine::TrackAsset* FindOwnerTrack(engine::GameObject* owner, const engine::PlayableAsset* clip);
// Loads the section of the animation and appends its key.
Framework::Tasks::Task<void> CollectAnimation(const std::string& animationName, std::vector<std::string>& keys);
}  // namespace animation_clip_detail

// A clip over its behaviour type; each playing instance copies the template.
template <class T>
class AnimationClip : public AddressableClip, public ITransitionClip, public ICheckEmptyClip {
public:
    T template_;

    virtual bool needRecordClipTarget() const { return false; }
    int32_t TargetFnPropertyType() const override {
        return needRecordClipTarget() ? static_cast<int32_t>(FnPropertyType::Style) : -1;
    }
    int64_t TargetValue() const override { return needRecordClipTarget() ? template_.TargetId : -1; }
    int32_t TargetValueLength() const override { return 1; }
    void SetIndex(int32_t) override {}
    bool CheckIsEmptyClip() const override {
        return template_.AnimationName.empty() || template_.animationSectionInfo.empty();
    }
    Framework::Tasks::Task<void> CollectAssetsAsync(std::vector<std::string>& keys) override {
        return animation_clip_detail::CollectAnimation(template_.AnimationName, keys);
    }
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject* owner) override {
        auto behaviour = std::make_shared<T>(template_);
        behaviour->SetTimelineInstanceId(_timelineInstanceID);
        behaviour->OwnerTrack = animation_clip_detail::FindOwnerTrack(owner, this);
        return graph.Create(std::move(behaviour));
    }
};

}  // namespace story
