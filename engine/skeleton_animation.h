#pragma once
// The skeletal-animation component, headless: named animations of the
// skeleton's data, tracks that play one of them by time, the animation
// state's listeners (and the named events keyed in the animations) and the
// setup-pose calls, recorded for tests. The UI graphic of the same runtime
// (SkeletonGraphic, in ui_graphics.h) plays the same way.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"

namespace engine {

// A named event keyed at a time of an animation.
struct SkeletonEvent {
    std::string name;
    float time = 0;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

struct SkeletonTrackEntry {
    std::string animation;
    float duration = 0;
    float trackTime = 0;
    bool loop = false;
    bool completed = false;  // a pass ended since the entry was set
    float mixDuration = 0;
    float animationStart = 0;  // where in the animation the entry begins
};

class SkeletonAnimationState {
public:
    using Listener = std::function<void(SkeletonTrackEntry&)>;
    using EventListener = std::function<void(SkeletonTrackEntry&, const SkeletonEvent&)>;
    // Run when a non-looping entry reaches its end (or a looping one ends a pass).
    std::vector<Listener> Complete;
    std::vector<Listener> Start;
    std::vector<Listener> End;
    // Run when a track passes an event keyed in its animation.
    std::vector<EventListener> Event;
    float timeScale = 1;

    void ClearListeners();
    int listenerClears() const { return clears_; }
    void ClearTrack(int track);
    void ClearTracks();
    // Null for an empty track.
    SkeletonTrackEntry* GetCurrent(int track);

private:
    friend class SkeletonPlayer;
    std::vector<SkeletonTrackEntry> tracks_;
    std::vector<bool> used_;
    int clears_ = 0;
};

// What plays a skeleton: its data's animations and events, the tracks and the recorded calls.
class SkeletonPlayer {
public:
    virtual ~SkeletonPlayer() = default;
    // The skeleton data's animations (there are no data files here).
    void AddAnimation(std::string name, float duration);
    bool HasAnimation(std::string_view name) const;
    // The animation's length in seconds; negative when the data lacks it.
    float AnimationDuration(std::string_view name) const;
    // An event keyed in an animation of the data.
    void AddEvent(std::string_view animation, SkeletonEvent e);
    // Null (and nothing set) for an animation the data lacks.
    SkeletonTrackEntry* SetAnimation(int track, std::string_view name, bool loop);
    // The empty animation (no name, no length) on a track.
    SkeletonTrackEntry* SetEmptyAnimation(int track, float mixDuration);
    std::vector<std::string> animationNames() const;
    // The skeleton data's skins (there are no data files here).
    void AddSkin(std::string name) { skins_.push_back(std::move(name)); }
    const std::vector<std::string>& skinNames() const { return skins_; }
    SkeletonAnimationState& AnimationState() { return state_; }
    void SetToSetupPose() { ++setupPoses_; }
    // The skin shown; empty for the default skin.
    void SetSkin(std::string name) { skin_ = std::move(name); }
    const std::string& skin() const { return skin_; }
    int setupPoses() const { return setupPoses_; }
    // The state applied to the skeleton, the update counters reset, a pose of
    // an animation at a time, a zero-length update and a late update's render:
    // recorded for tests.
    void ApplyState() { ++applies_; }
    int applies() const { return applies_; }
    void ResetUpdateCounters() { ++counterResets_; }
    int counterResets() const { return counterResets_; }
    void PoseWith(std::string_view animation, float time) {
        posedAnimation_ = std::string(animation);
        posedTime_ = time;
    }
    const std::string& posedAnimation() const { return posedAnimation_; }
    float posedTime() const { return posedTime_; }
    void Render() { ++renders_; }
    int renders() const { return renders_; }
    float timeScale = 1;
    // The animation on track 0, empty when none.
    std::string currentAnimation() const;

    // A step of dt seconds (scaled by the state's time scale), as a frame makes.
    void Update(float deltaTime) { Advance(deltaTime); }
    // Reloads the skeleton: the tracks are cleared (counted for tests).
    void Initialize(bool overwrite);
    int initializations() const { return initializations_; }
    // The skeleton data of another (animations, events, skins, time scale), not its tracks or calls.
    void CopySkeletonData(const SkeletonPlayer& o) {
        animations_ = o.animations_;
        skin_ = o.skin_;
        skins_ = o.skins_;
        timeScale = o.timeScale;
    }

protected:
    // Moves the tracks on by dt seconds (times the state's time scale): the
    // events passed, then the completions.
    void Advance(float dt);

private:
    const std::vector<SkeletonEvent>* EventsOf(const std::string& animation) const;
    struct Entry {
        std::string name;
        float duration;
        std::vector<SkeletonEvent> events;
    };
    std::vector<Entry> animations_;
    SkeletonAnimationState state_;
    int setupPoses_ = 0;
    int initializations_ = 0;
    int applies_ = 0, counterResets_ = 0, renders_ = 0;
    std::string posedAnimation_;
    float posedTime_ = 0;
    std::string skin_;
    std::vector<std::string> skins_;
};

class SkeletonAnimation : public Component, public SkeletonPlayer {
public:
    using SkeletonPlayer::Update;
    // The authored default animation; empty when none.
    std::string AnimationName;
    // A copy has the same data and default animation and nothing playing.
    std::unique_ptr<Component> CloneComponent() const override {
        auto c = std::make_unique<SkeletonAnimation>();
        c->CopySkeletonData(*this);
        c->AnimationName = AnimationName;
        return c;
    }

protected:
    void Update() override;
};

}  // namespace engine
