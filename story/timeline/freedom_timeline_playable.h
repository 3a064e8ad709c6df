#pragma once
// Sub-timelines that run beside a cut-scene, each on a director of its own:
// a dialog line's repeated gesture and the free-standing clips' timelines.
// A repeating one plays again its interval after each end until its line's
// stop flag is set. stopAll ends them all and cancels every repeat, so that
// nothing plays after the cut-scene (and its asset pack) is gone. The
// directors advance in Update by the frame clock. Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/asset_package.h"
#include "engine/timeline.h"
#include "runtime/core/singleton_instance_base.h"
#include "story/timeline/addressable_clip.h"

namespace Core::Manager {
class ICancel;
}

namespace story {

class FreedomTimelinePlayable final : public Global::SingletonInstanceBase {
public:
    static FreedomTimelinePlayable& Instance();

    void Init() override { _isInitialized = true; }
    void OnDestroy() override;
    bool IsInitialized() const override { return _isInitialized; }
    void Update() override;
    // Advances every running sub-timeline by deltaTime.
    void Step(double deltaTime);

    // interval <= 0: no repeat; index -1: no line.
    void play(const std::shared_ptr<engine::TimelineAsset>& timeline, int32_t instanceId, float interval,
              int32_t index);
    void setStopLoop(int32_t index, bool stop) { playableStateDic[index] = stop; }
    void stopAll();
    static void SetTimelineAssetInstanceId(const std::shared_ptr<engine::TimelineAsset>& timeline, int32_t instanceId);
    // The load the sub-timelines' assets come from: every play started while
    // it is alive holds one reference on it until that play's director stops.
    void SetAssetParent(engine::AssetRequestPtr handle) { _assetParentHandle = std::move(handle); }

    std::map<int32_t, bool> playableStateDic;
    size_t RunningCount() const { return _directors.size(); }
    size_t PendingRepeatCount() const { return _repeats.size(); }

private:
    struct Running {
        engine::GameObject* object = nullptr;
        engine::PlayableDirector* director = nullptr;
        std::shared_ptr<engine::TimelineAsset> timeline;
        int32_t instanceId = -1;
        float interval = 0;
        int32_t index = -1;
        // The parent load this run holds a reference on, if any.
        engine::AssetRequestPtr handle;
    };
    void OnDirectorStopped(engine::PlayableDirector* director);
    void Bury();
    // Gives back the one reference a run took.
    static void ReleaseHandle(Running& r);
    bool _isInitialized = false;
    bool _stoppingAll = false;
    std::vector<Running> _directors;
    std::vector<engine::GameObject*> _dead;
    std::vector<std::shared_ptr<Core::Manager::ICancel>> _repeats;
    engine::AssetRequestPtr _assetParentHandle;
};

// Plays its sub-timeline once, when its clip first starts; with a repeat
// interval above 0 the sub-timeline repeats as a dialog line's action does,
// under line index lineIndex, until that line's stop flag or the stop of the
// cut-scene.
struct FreedomTimelineBehaviour : engine::PlayableBehaviour {
    std::shared_ptr<engine::TimelineAsset> timelineAsset;
    float repeatInterval = -1;
    int32_t lineIndex = -1;
    bool hasRun = false;
    int32_t _timeLineInstanceId = 0;
    void SetTimelineInstanceId(int32_t id) { _timeLineInstanceId = id; }
    void OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) override;
};

class FreedomTimelineClip : public engine::PlayableAsset {
public:
    FreedomTimelineBehaviour template_;
    void SetTimelineInstanceId(int32_t id) { _timelineInstanceID = id; }
    int32_t GetTimelineInstanceId() const { return _timelineInstanceID; }
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject* owner) override;

private:
    int32_t _timelineInstanceID = 0;
};

class FreedomTimelineTrack : public engine::TrackAsset {};

}  // namespace story
