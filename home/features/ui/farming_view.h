#pragma once

#include <memory>
#include <optional>

#include "engine/component.h"
#include "home/features/ui/effect_obj_pool.h"
#include "home/features/ui/effect_plant.h"

namespace home {

// The farming screen's native side: the pooled planting effects.
class FarmingView : public engine::Component {
public:
    static FarmingView* Inst;
    std::optional<EffectObjPool<EffectPlant>> effectPlantObjPool;

    void PlayPlantingSeedsEff(std::shared_ptr<const engine::Sprite> sprite, engine::Vector3 worldPos);

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace home
