#pragma once
// A clip that embeds an object template carrying timelines: while the clip
// is active the template's instance is shown, its timelines play in step with
// the cut-scene (built into the cut-scene's own graph by the engine's control
// clip) and its particle systems run. Pre-collection reaches into the nested
// timelines: their addressable clips get the cut-scene's instance id and add
// their keys to its list, so the one asset pack serves them too.
//
// A template that reaches itself again while it is being built, directly or
// through others, and nesting past the engine's depth cap, are logged and
// give the clip a playable without inputs; so is a nested duration past the
// 64-bit tick range, for that clip only.
//
// With `updateTimeControl` the clip drives the time-controlled components of
// the object its `sourceObject` names in the director's references (that
// object and its children); without a name, those of the template's
// instance. A name nothing answers to controls nothing.
//
// Without a template the object `sourceObject` names is itself controlled:
// shown while the clip is active, its particle systems and its directors
// (not the one playing this clip) run with the clip, and it stays when the
// clip goes. Naming the playing director's own object is warned about and
// turns activation off (and director control, unless searchHierarchy).

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/timeline.h"
#include "story/timeline/addressable_clip.h"
#include "story/timeline/animation_clip.h"

namespace engine {
class GameObject;
}

namespace story {

// What a template carries: the root object's timeline, the timelines of
// directors further down, and particle systems.
struct NestingTimelineTemplate {
    struct Director {
        std::string name;
        std::shared_ptr<engine::TimelineAsset> timeline;
        bool loop = false;  // wraps in loop mode
    };
    struct Particle {
        float duration = 5;
        bool loop = false;
    };
    std::string name;
    std::shared_ptr<engine::TimelineAsset> timeline;
    bool loop = false;
    std::vector<Director> directors;
    std::vector<Particle> particles;
};

enum class PostPlaybackState : int32_t { Active = 0, Inactive = 1, Revert = 2 };

// The controlled instance: shown while the clip is active, its particles run.
struct NestingTimelineBehaviour : engine::PlayableBehaviour {
    std::shared_ptr<engine::ObjectRef<engine::GameObject>> instance;
    // The template's instance goes with the graph; a scene object it only controls stays.
    bool ownsInstance = true;
    // Scene directors it plays in step with the clip (without a template).
    std::vector<engine::ObjectRef<engine::PlayableDirector>> directors;
    bool active = true;
    PostPlaybackState postPlayback = PostPlaybackState::Revert;
    bool updateParticle = true;
    uint32_t particleRandomSeed = 0;
    engine::TimeControlSet timeControls;
    ~NestingTimelineBehaviour() override;
    void OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) override;
    void ProcessFrame(engine::Playable& playable, const engine::FrameData& info) override;
    void OnBehaviourPause(engine::Playable& playable, const engine::FrameData& info) override;
    // The instance goes with the graph that made it.
    void OnPlayableDestroy(engine::Playable& playable) override;

private:
    bool wasActive_ = true;
    bool playing_ = false;
};

class NestingTimelineClip : public engine::ControlPlayableAsset, public IAddressableClip, public ICheckEmptyClip {
public:
    static constexpr int32_t MaxRandInt = 10000;
    static constexpr double Tick = 1e-12;
    // seconds / Tick + 0.5, truncated; outside the 64-bit range throws std::out_of_range.
    static int64_t DoubleToDiscreteTime(double seconds);

    std::shared_ptr<NestingTimelineTemplate> templateObject;
    bool updateParticle = true;
    uint32_t particleRandomSeed = 0;
    bool updateDirector = true;
    bool searchHierarchy = false;
    bool active = true;
    PostPlaybackState postPlayback = PostPlaybackState::Revert;
    double _duration = std::numeric_limits<double>::infinity();
    bool _supportLoop = false;
    bool ControllingDirectors = false;
    bool ControllingParticles = false;
    // The asset of the director that plays this clip's graph, found when the
    // playable is built; held weakly, as that asset holds this clip.
    std::weak_ptr<engine::PlayableAsset> _controlDirectorAsset;

    NestingTimelineClip() { hasSourceObject = true; }
    ~NestingTimelineClip() override;
    // The stored seed rule: 0 becomes a random seed in [1, MaxRandInt).
    void OnLoaded();
    double duration() const { return _duration; }
    // Clip-in and speed multiplier, plus looping when a nested part loops.
    int32_t clipCaps() const { return ClipCaps::ClipIn | ClipCaps::SpeedMultiplier | (_supportLoop ? ClipCaps::Looping : 0); }
    bool CheckIsEmptyClip() const override { return templateObject == nullptr; }
    engine::GameObject* InstancedObject() const { return _instancedObject ? _instancedObject->get() : nullptr; }

    std::vector<std::shared_ptr<engine::TimelineAsset>> BeginNested(const engine::TimelineAsset& outer,
                                                                    int depth) override;
    void EndNested() override;
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject* owner) override;

    void SetTimelineInstanceId(const engine::TimelineAsset* timeline, int32_t instanceId) override {
        _timelineAsset = timeline;
        _timelineInstanceID = instanceId;
    }
    const engine::TimelineAsset* GetTimelineAsset() const override { return _timelineAsset; }
    int32_t GetTimelineInstanceId() const override { return _timelineInstanceID; }
    const std::vector<ClipAsset>& GetClipAssets(const ClipData& data) override;
    const std::vector<std::shared_ptr<engine::TimelineAsset>>& GetTimelineAssets(const ClipData& data) override;
    Framework::Tasks::Task<void> CollectAssetsAsync(std::vector<std::string>& keys) override;
    static Framework::Tasks::Task<void> CollectTimelineAssetsAsyncRunTime(
        std::vector<std::string>& keys, std::shared_ptr<engine::TimelineAsset> timeline, int32_t instanceId);

private:
    // The template's timelines other than the root one (all with searchHierarchy, none otherwise).
    std::vector<const NestingTimelineTemplate::Director*> Directors() const;
    std::string TemplateKey() const;
    void UpdateDurationAndLoop();
    void DestroyInstance();
    // Without a template: the source object itself is controlled.
    std::shared_ptr<engine::Playable> CreateSourcePlayable(engine::PlayableGraph& graph, engine::GameObject* owner);

    const engine::TimelineAsset* _timelineAsset = nullptr;
    int32_t _timelineInstanceID = 0;
    std::shared_ptr<engine::ObjectRef<engine::GameObject>> _instancedObject;
    // This build refused the nesting: the playable has no inputs.
    bool refused_ = false;
    bool entered_ = false;
    std::vector<ClipAsset> clipAssets_;
    std::vector<std::shared_ptr<engine::TimelineAsset>> timelineAssets_;
};

class NestingTimelineTrack : public AddressableTrack {};

struct TimelineReaderKinds;
void RegisterNestingTimelineKinds(TimelineReaderKinds& kinds);

}  // namespace story
