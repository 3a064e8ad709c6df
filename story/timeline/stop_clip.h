#pragma once
// One-shot clips of the older cut-scene tracks: each acts once, in play
// mode, when its clip starts. A stop clip ends the cut-scene there: it stops
// the director playing its graph from inside that director's step, which
// ends the step at once (no clip after it starts) and raises the stop once.
// Day-night clips run or end the home's night tint; a mail clip puts its
// animation under the main camera; a skeletal-animation clip carries its
// animation and creates nothing; a task-need clip only marks the animations
// a task needs (read through the track's getTaskNeedList).

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/timeline.h"
#include "story/timeline/addressable_clip.h"

namespace engine {
class GameObject;
}

namespace story {

struct TimelineReaderKinds;

// The shared guard: false outside play mode or once run; sets the flag.
bool OneShotClipFirstRun(bool& hasRun);

struct StopBehaviour : engine::PlayableBehaviour {
    bool hasRun = false;
    void OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) override;
};

class StopClip : public engine::PlayableAsset {
public:
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) override {
        return graph.Create(std::make_shared<StopBehaviour>());
    }
};

class StopTrack : public engine::TrackAsset {};

struct DayNightStartBehaviour : engine::PlayableBehaviour {
    bool hasRun = false;
    void OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) override;
};

struct DayNightEndBehaviour : engine::PlayableBehaviour {
    bool hasRun = false;
    void OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) override;
};

class DayNightStartClip : public engine::PlayableAsset {
public:
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) override {
        return graph.Create(std::make_shared<DayNightStartBehaviour>());
    }
};

class DayNightEndClip : public engine::PlayableAsset {
public:
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) override {
        return graph.Create(std::make_shared<DayNightEndBehaviour>());
    }
};

class DayNightTrack : public engine::TrackAsset {};

struct MailSpineBehaviour : engine::PlayableBehaviour {
    // The template holding the mail's skeletal animation; the copy stays after the clip.
    const engine::GameObject* mailSpinePrefab = nullptr;
    // Without a template given, the pack key of one in the cut-scene's pack.
    std::string mailSpinePrefabKey;
    int32_t _timeLineInstanceId = 0;
    bool hasRun = false;
    engine::GameObject* created = nullptr;
    void OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) override;
};

// Its template is a key of the cut-scene's pack ("template": {"mailSpinePrefab"}).
class MailSpineClip : public AddressableClip {
public:
    MailSpineBehaviour template_;
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) override {
        auto b = std::make_shared<MailSpineBehaviour>(template_);
        b->_timeLineInstanceId = _timelineInstanceID;
        return graph.Create(std::move(b));
    }
    Framework::Tasks::Task<void> CollectAssetsAsync(std::vector<std::string>& keys) override {
        if (!template_.mailSpinePrefabKey.empty()) keys.push_back(template_.mailSpinePrefabKey);
        return {};
    }
};

class MailSpineTrack : public AddressableTrack {};

struct SpineTimelineBehaviour : engine::PlayableBehaviour {
    bool hasRun = false;
    const engine::GameObject* spineGo = nullptr;
    engine::GameObject* created = nullptr;  // never made: nothing settles where it would show
    void OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) override;
    void OnBehaviourPause(engine::Playable& playable, const engine::FrameData& info) override;
};

class SpineTimelineClip : public engine::PlayableAsset {
public:
    const engine::GameObject* spineGo = nullptr;
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) override {
        auto b = std::make_shared<SpineTimelineBehaviour>();
        b->spineGo = spineGo;
        return graph.Create(b);
    }
};

class SpineTrack : public engine::TrackAsset {};

struct TaskNeedBehaviour : engine::PlayableBehaviour {
    bool hasRun = false;
    int64_t animationId1 = 0;
    int64_t animationId2 = 0;
    int64_t animationId3 = 0;
    int32_t index = 0;
    void OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) override;
};

class TaskNeedClip : public AddressableClip {
public:
    TaskNeedBehaviour template_;
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) override {
        return graph.Create(std::make_shared<TaskNeedBehaviour>(template_));
    }
};

class TaskNeedTrack : public AddressableTrack {
public:
    // The three ids of the first clip, in order; empty without clips.
    std::vector<int64_t> getTaskNeedList() const;
};

void RegisterStopClipKinds(TimelineReaderKinds& kinds);
void RegisterDayNightClipKinds(TimelineReaderKinds& kinds);
void RegisterSpineClipKinds(TimelineReaderKinds& kinds);
void RegisterTaskNeedClipKinds(TimelineReaderKinds& kinds);

}  // namespace story
