#pragma once
// The legacy animation component: named clips played by time, each with a
// state record in the component's own order.

#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"

namespace engine {

struct AnimationState {
    std::string name;
    float length = 0;
    float time = 0;
    float speed = 1;
    bool enabled = false;  // playing
    bool loop = false;
};

class Animation : public Component {
public:
    // Whether the default clip plays when the object starts (authored data).
    bool playAutomatically = true;
    // 0 always animates; any other mode lets the engine skip it while unseen.
    int cullingType = 0;
    void AddClip(std::string name, float length, bool loop = false);
    // Null for an unknown name.
    AnimationState* GetState(std::string_view name);
    const std::vector<AnimationState>& states() const { return states_; }
    std::vector<AnimationState>& states() { return states_; }
    bool isPlaying() const;
    // Stops the others; false for an unknown clip.
    bool Play(std::string_view name);
    // The default (first) clip; false without clips.
    bool Play();
    // Headless a cross-fade plays the clip at once; false for an unknown clip.
    bool CrossFade(std::string_view name, float fadeLength = 0.3f) {
        (void)fadeLength;
        return Play(name);
    }
    void Stop();
    // Poses the object at the states' times (counted for tests).
    void Sample() { ++samples_; }
    int samples() const { return samples_; }

protected:
    void Update() override;

private:
    std::vector<AnimationState> states_;
    int samples_ = 0;
};

}  // namespace engine
