#pragma once
// A particle system component, headless: whether it plays, and the time it
// has played against its main duration (no particles are simulated).

#include "engine/color.h"
#include "engine/component.h"

namespace engine {

class ParticleSystem : public Component {
public:
    struct MainModule {
        float duration = 5;  // seconds of one pass
        bool loop = false;
        Color startColor = Color::white();
        float simulationSpeed = 1;
    };
    MainModule main;

    bool isPlaying() const { return playing_; }
    bool isStopped() const { return !playing_; }
    // Seconds played since the last Play.
    float time() const { return time_; }
    // With children, every particle system below the object too. Play starts from 0.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true);
    int playCount() const { return plays_; }

protected:
    void Update() override;

private:
    bool playing_ = false;
    int plays_ = 0;
    float time_ = 0;
};

}  // namespace engine
