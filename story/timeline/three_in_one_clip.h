#pragma once
// Pick-one-of-three inside a cut-scene. The three-in-one clip holds the
// cut-scene, opens the style choice for its node and, once the player has
// chosen, jumps the director over the clip, prepares the node (back to the
// old furniture, or the new one hidden) and passes the style on to linked
// sub-slots. The building steps come in variants by style index; only the
// variant of the current selection plays. The selection setter derives that
// index from a node's present style; the record clip only answers the
// transition records. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "storyworld/furniture_choice/three_in_one_manager.h"
#include "story/timeline/animation_clip.h"

namespace story {

struct ThreeInOneBehaviour : engine::PlayableBehaviour, std::enable_shared_from_this<ThreeInOneBehaviour> {
    // How long the restore waits for the old furniture's object (seconds).
    static inline double RestoreTimeoutSeconds = 10.0;
    // Seconds of a steady clock; tests may replace it.
    static inline std::function<double()> RestoreClock;

    int64_t fNId = 0;
    bool IsRestore = true;
    std::optional<std::vector<int64_t>> subFnId;
    bool _played = false;
    bool _inTimer = false;
    uint32_t _observerId = 0;
    int64_t _fId = 0;

    void OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) override;
    void OnPlayableDestroy(engine::Playable& playable) override;
    // What the view's finish does; public for the view's callback.
    void OnFinish(storyworld::ThreeInOneFinishReason reason);

private:
    void FinishAfterRestore();
    void WaitForRestore(double deadline);
    engine::PlayableDirector* _director = nullptr;
    double _duration = 0;
    bool _destroyed = false;
    int32_t _area = 0;
    int32_t _node = 0;
};

class ThreeInOneClip : public AddressableClip, public ITransitionClip, public ICutsceneKind {
public:
    int64_t _targetValue = 0;
    ThreeInOneBehaviour template_;

    CutsceneKind cutsceneKind() const override { return CutsceneKind::ThreeInOneClip; }
    int32_t TargetFnPropertyType() const override { return static_cast<int32_t>(FnPropertyType::Style); }
    int64_t TargetValue() const override { return _targetValue / 100000 * 100000 + 200; }
    int32_t TargetValueLength() const override {
        return template_.subFnId ? static_cast<int32_t>(template_.subFnId->size()) + 1 : 1;
    }
    void SetIndex(int32_t index) override;
    Framework::Tasks::Task<void> CollectAssetsAsync(std::vector<std::string>& keys) override;
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject* owner) override;
};

enum class ThreeInOneIndexType : int32_t { _1_ = 0, _2_, _3_, _4_, _5_, _6_, _7_, _8_ };

// A building step that plays only when its index is the current selection.
struct ThreeInOneBuildBehaviour : AnimationBehavior {
    int32_t index = 0;
    ThreeInOneIndexType indexType() const { return static_cast<ThreeInOneIndexType>(index); }
    void indexType(ThreeInOneIndexType v) { index = static_cast<int32_t>(v); }
    bool IsThreeInOneBuild() const override { return true; }
    const char* ClipName() const override { return "ThreeInOneBuildClip"; }
    void OnBehaviourPause(engine::Playable& playable, const engine::FrameData& info) override;

protected:
    void OnClipStart(engine::Playable& playable, const engine::FrameData& info) override;
};

struct ThreeInOneBuildEffectBehaviour : AnimationBehavior {
    int32_t index = 0;
    ThreeInOneIndexType IndexTypeValue() const { return static_cast<ThreeInOneIndexType>(index); }
    void IndexTypeValue(ThreeInOneIndexType v) { index = static_cast<int32_t>(v); }
    const char* ClipName() const override { return "ThreeInOneBuildEffectClip"; }

protected:
    void OnClipStart(engine::Playable& playable, const engine::FrameData& info) override;
};

struct ThreeInOneBuildEffectStopBehaviour : AnimationBehavior {
    int32_t index = 0;
    ThreeInOneIndexType indexType() const { return static_cast<ThreeInOneIndexType>(index); }
    void indexType(ThreeInOneIndexType v) { index = static_cast<int32_t>(v); }
    const char* ClipName() const override { return "ThreeInOneBuildEffectStopClip"; }

protected:
    void OnClipStart(engine::Playable& playable, const engine::FrameData& info) override;
};

// The current selection index of the story world equals index.
bool ThreeInOneIndexSelected(int32_t index);

class ThreeInOneBuildClip : public AnimationClip<ThreeInOneBuildBehaviour> {};
class ThreeInOneBuildEffectClip : public AnimationClip<ThreeInOneBuildEffectBehaviour> {};
class ThreeInOneBuildEffectStopClip : public AnimationClip<ThreeInOneBuildEffectStopBehaviour> {};

struct ThreeInOneSetCurSelect2FnFIDClipBehaviour : engine::PlayableBehaviour {
    int64_t fNId = 0;
    int64_t fettersFnId = -1;
    bool needHideCurSlotFur = false;
    // Runs at every start: a replayed choice sets the index again.
    void OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) override;
};

class ThreeInOneSetCurSelect2FnFIDClip : public AddressableClip {
public:
    ThreeInOneSetCurSelect2FnFIDClipBehaviour template_;
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) override {
        return graph.Create(std::make_shared<ThreeInOneSetCurSelect2FnFIDClipBehaviour>(template_));
    }
};

struct ThreeInOneRecordBehaviour : engine::PlayableBehaviour {
    int64_t fid = 0;
};

class ThreeInOneRecordClip : public engine::PlayableAsset, public ITransitionClip {
public:
    ThreeInOneRecordBehaviour template_;
    int32_t TargetFnPropertyType() const override;
    int64_t TargetValue() const override { return template_.fid; }
    int32_t TargetValueLength() const override { return 1; }
    void SetIndex(int32_t) override {}
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) override {
        return graph.Create(std::make_shared<ThreeInOneRecordBehaviour>(template_));
    }
};

class ThreeInOneTrack : public AddressableTrack, public ICutsceneKind {
public:
    CutsceneKind cutsceneKind() const override { return CutsceneKind::ThreeInOneTrack; }
};
class ThreeInOneBuildEffectTrack : public AddressableTrack {};

struct TimelineReaderKinds;
void RegisterThreeInOneClipKinds(TimelineReaderKinds& kinds);

}  // namespace story
