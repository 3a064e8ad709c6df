#include "engine/particle_system.h"

#include "engine/game_object.h"
#include "engine/time.h"

namespace engine {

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
