#pragma once
// A particle system component, headless: only whether it plays.

#include "engine/component.h"

namespace engine {

class ParticleSystem : public Component {
public:
    bool isPlaying() const { return playing_; }
    // With children, every particle system below the object too.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true);
    int playCount() const { return plays_; }

private:
    bool playing_ = false;
    int plays_ = 0;
};

}  // namespace engine
