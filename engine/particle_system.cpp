/*
 * Keeps a playback clock and two state flags, with no particles behind them. While playing, Update
 * adds the frame's delta time, and Wrap then folds or clamps the clock to the main duration. Calls
 * with children fan out over the object's systems, passing false so that the fan-out ends after
 * one level.
 */
#include "engine/particle_system.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/time.h"

namespace engine {

std::string_view ToString(ParticleSystemGradientMode mode) {
    switch (mode) {
        case ParticleSystemGradientMode::Color: return "Color";
        case ParticleSystemGradientMode::Gradient: return "Gradient";
        case ParticleSystemGradientMode::TwoColors: return "TwoColors";
        case ParticleSystemGradientMode::TwoGradients: return "TwoGradients";
        case ParticleSystemGradientMode::RandomColor: return "RandomColor";
    }
    return "Unknown";
}

void ParticleSystem::Play(bool withChildren) {
    if (withChildren) {
        for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) p->Play(false);
        return;
    }
    playing_ = true;
    paused_ = false;
    time_ = 0;
    ++plays_;
}

void ParticleSystem::Stop(bool withChildren) {
    if (withChildren) {
        for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) p->Stop(false);
        return;
    }
    playing_ = false;
    paused_ = false;
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
    if (withChildren) {
        for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) p->Simulate(t, false, restart);
        return;
    }
    // A negative t counts as 0. With a duration of 5, t = 12 after a restart ends at 2 when
    // looping and at 5 when not.
    time_ = (restart ? 0 : time_) + std::max(t, 0.0f);
    Wrap();
    playing_ = false;
    paused_ = true;
}

void ParticleSystem::Wrap() {
    // Without the duration check a looping system of duration 0 would subtract nothing and never
    // leave the loop.
    if (main.loop && main.duration > 0) {
        while (time_ >= main.duration) time_ -= main.duration;
    } else if (time_ > main.duration) {
        time_ = main.duration;
    }
}

void ParticleSystem::Update() {
    if (!playing_) return;
    time_ += Time::deltaTime();
    Wrap();
}

}  // namespace engine
