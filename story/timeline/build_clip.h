#pragma once
// The building steps of a story cut-scene, each one area-section animation
// on a furniture node through the animation module: a build (the one step
// that may hold a temporary cover for its track), a build effect played or
// destroyed, a black-mask fade over a node, and the black mask leaving an area.

#include <cstdint>

#include <nlohmann/json_fwd.hpp>

#include "story/timeline/animation_clip.h"

namespace story {

enum class FadeType : int32_t { FadeType_Appear = 0, FadeType_Disappear = 1 };

struct BuildBehaviour : AnimationBehavior {
    bool EnableRecord = true;
    const char* ClipName() const override { return "BuildClip"; }
};

struct BuildEffectBehaviour : AnimationBehavior {
    const char* ClipName() const override { return "BuildEffectClip"; }

protected:
    void OnClipStart(engine::Playable& playable, const engine::FrameData& info) override;
};

struct BuildEffectStopBehaviour : AnimationBehavior {
    const char* ClipName() const override { return "BuildEffectStopClip"; }

protected:
    void OnClipStart(engine::Playable& playable, const engine::FrameData& info) override;
};

struct BlackMaskFadeBehaviour : AnimationBehavior {
    FadeType fadeType = FadeType::FadeType_Appear;
    int32_t IdType() const override { return 3; }
    const char* ClipName() const override { return "BlackMaskFadeClip"; }

protected:
    void OnClipStart(engine::Playable& playable, const engine::FrameData& info) override;
};

struct HideBlackMaskAreaBehaviour : AnimationBehavior {
    const char* ClipName() const override { return "HideBlackMaskAreaClip"; }

protected:
    void OnClipStart(engine::Playable& playable, const engine::FrameData& info) override;
};

// The untyped parameter the transition's object reads: an action or a fade direction.
const void* AnimationActionParam(int32_t value);

class BuildClip : public AnimationClip<BuildBehaviour> {
public:
    bool needRecordClipTarget() const override { return true; }
    int32_t TargetFnPropertyType() const override { return Records() ? static_cast<int32_t>(FnPropertyType::Style) : -1; }
    int64_t TargetValue() const override { return Records() ? template_.TargetId : -1; }

private:
    bool Records() const { return template_.EnableRecord && template_.TargetId % 100 == 0; }
};

class BuildEffectClip : public AnimationClip<BuildEffectBehaviour> {};
class BuildEffectStopClip : public AnimationClip<BuildEffectStopBehaviour> {};

class BlackMaskFadeClip : public AnimationClip<BlackMaskFadeBehaviour> {
public:
    bool needRecordClipTarget() const override { return true; }
    int32_t TargetFnPropertyType() const override {
        return template_.TargetId % 100 == 0 ? static_cast<int32_t>(FnPropertyType::Style) : -1;
    }
    int64_t TargetValue() const override { return template_.TargetId % 100 == 0 ? template_.TargetId : -1; }
};

class HideBlackMaskAreaClip : public AnimationClip<HideBlackMaskAreaBehaviour> {
public:
    int32_t TargetFnPropertyType() const override { return static_cast<int32_t>(FnPropertyType::AreaState); }
};

class BuildTrack : public AddressableTrack {};
class BuildEffectTrack : public AddressableTrack {};
class BlackMaskFadeTrack : public AddressableTrack {};
class HideBlackMaskAreaTrack : public AddressableTrack {};

struct TimelineReaderKinds;
void RegisterBuildClipKinds(TimelineReaderKinds& kinds);
// The animation fields every world-building clip stores in its "template".
void ReadAnimationBehavior(const nlohmann::json& t, AnimationBehavior& b);

}  // namespace story
