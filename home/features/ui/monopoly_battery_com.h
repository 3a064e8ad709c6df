#pragma once

#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/particle_system.h"
#include "engine/renderer.h"

namespace home {

// The energy batteries of a board square.
class MonopolyBatteryCom : public engine::Component {
public:
    std::shared_ptr<const engine::Sprite> graySprite, lightSprite;
    std::vector<engine::GameObject*> batteries;
    engine::GameObject* full = nullptr;
    engine::GameObject* fullEffect = nullptr;
    engine::ParticleSystem* particle = nullptr;

    void ShowFull();
    void ShowLight(int32_t count);
    // A lit copy of one battery, unparented, for the scripts to animate; none
    // (and a logged error) for an index outside the batteries.
    engine::GameObject* CloneLightBatteries(int32_t index);
    engine::GameObject* CloneFullBatteries();

private:
    static void ShowSprite(engine::GameObject* battery, const std::shared_ptr<const engine::Sprite>& sprite);
};

}  // namespace home
