#pragma once
// The skeletal-animation component, headless: named animations of the
// skeleton's data, tracks that play one of them by time, the animation
// state's listeners and the setup-pose calls, recorded for tests.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"

namespace engine {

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
    // Run when a non-looping entry reaches its end (or a looping one ends a pass).
    std::vector<Listener> Complete;
    std::vector<Listener> Start;
    std::vector<Listener> End;
    float timeScale = 1;

    void ClearListeners();
    int listenerClears() const { return clears_; }
    void ClearTrack(int track);
    void ClearTracks();
    // Null for an empty track.
    SkeletonTrackEntry* GetCurrent(int track);

private:
    friend class SkeletonAnimation;
    std::vector<SkeletonTrackEntry> tracks_;
    std::vector<bool> used_;
    int clears_ = 0;
};

class SkeletonAnimation : public Component {
public:
    // The skeleton data's animations (there are no data files here).
    void AddAnimation(std::string name, float duration);
    bool HasAnimation(std::string_view name) const;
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

    // A step of dt seconds (scaled by the state's time scale).
    void Update(float deltaTime);
    // Reloads the skeleton: the tracks are cleared (counted for tests).
    void Initialize(bool overwrite);
    int initializations() const { return initializations_; }

protected:
    void Update() override;

private:
    struct Entry {
        std::string name;
        float duration;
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

}  // namespace engine
