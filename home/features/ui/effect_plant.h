#pragma once

#include <memory>

#include "engine/renderer.h"
#include "engine/ui_graphics.h"
#include "engine/vector.h"
#include "home/features/ui/effect_obj_pool.h"

namespace home {

// The planting puff over a field that was just sown.
class EffectPlant : public PooledEffect {
public:
    static constexpr int32_t kPlantSound = 200871;
    engine::Image* img = nullptr;

    void Init(std::shared_ptr<const engine::Sprite> sprite, engine::Vector3 worldPos);

protected:
    // The image of child "seedImg", found on first use.
    engine::Image* SeedImage();
    void Show(std::shared_ptr<const engine::Sprite> sprite, engine::Vector3 worldPos, int32_t sound);
};

// A harvested crop's icon flying from its field to the warehouse counter.
class EffectHarvestFly : public EffectPlant {
public:
    static constexpr int32_t kFlySound = 200873;
    static constexpr const char* FlyPath = "FarmExptoUIPath.asset";

    void Init(std::shared_ptr<const engine::Sprite> sprite, engine::Vector3 startPos, engine::Vector3 endPos);
    engine::Vector3 EndPos() const { return endPos_; }

private:
    engine::Vector3 endPos_{};
};

}  // namespace home
