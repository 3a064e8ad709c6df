#include "engine/particle_system.h"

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
    time_ = 0;
    ++plays_;
}

void ParticleSystem::Stop(bool withChildren) {
    if (withChildren) {
        for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) p->Stop(false);
        return;
    }
    playing_ = false;
}

void ParticleSystem::Update() {
    if (!playing_) return;
    time_ += Time::deltaTime();
    if (main.loop && main.duration > 0) {
        while (time_ >= main.duration) time_ -= main.duration;
    } else if (time_ > main.duration) {
        time_ = main.duration;
    }
}

}  // namespace engine
