/*
 * Shows a pooled effect with a given sprite, place and sound. Both Init methods go through Show,
 * whose activation starts the countdown that ends the effect. The harvest one then also sends it
 * flying to its end point.
 */
#include "home/features/ui/effect_plant.h"

#include "engine/tween_shortcuts.h"
#include "runtime/core/singleton.h"
#include "runtime/motion/fly_path_manager.h"
#include "home/features/home_feature_host.h"

namespace home {

// A missing child is not remembered, so it is looked for again at the next call.
engine::Image* EffectPlant::SeedImage() {
    if (img == nullptr) {
        if (engine::Transform* t = transform()->Find("seedImg")) img = t->gameObject()->GetComponent<engine::Image>();
    }
    return img;
}

void EffectPlant::Show(std::shared_ptr<const engine::Sprite> sprite, engine::Vector3 worldPos, int32_t sound) {
    if (engine::Image* i = SeedImage()) i->sprite = std::move(sprite);
    // Placed before it is activated, so a reused effect does not appear at its last spot.
    transform()->SetPosition(worldPos);
    gameObject()->SetActive(true);
    IHomeFeatureHost::Current().PlaySoundEffectImmediately(sound);
}

void EffectPlant::Init(std::shared_ptr<const engine::Sprite> sprite, engine::Vector3 worldPos) {
    Show(std::move(sprite), worldPos, kPlantSound);
}

void EffectHarvestFly::Init(std::shared_ptr<const engine::Sprite> sprite, engine::Vector3 startPos,
                            engine::Vector3 endPos) {
    Show(std::move(sprite), startPos, kFlySound);
    endPos_ = endPos;
    // Nothing waits for the flight; without the fly-path service it goes straight.
    if (Global::Singleton::IsCreateInstance<Core::FlyPathManager>()) {
        auto flights = Global::Singleton::GetInstance<Core::FlyPathManager>();
        (void)flights->PlayFlyPath(transform(), transform()->position(), endPos, FlyPath, true, 1.0f);
    } else {
        transform()->SetLocalScale({1, 1, 1});
        // With the default wait of 1 s the move takes 0.8 s and ends before the effect is
        // recycled.
        engine::DOMove(transform(), endPos, _waitForSeconds * 0.8f);
    }
}

}  // namespace home
