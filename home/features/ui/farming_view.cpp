/*
 * Owns the pool of planting effects and publishes the live view through Inst for seed cells to
 * reach.
 */
#include "home/features/ui/farming_view.h"

namespace home {

FarmingView* FarmingView::Inst = nullptr;

void FarmingView::Awake() {
    engine::Transform* t = transform()->Find("Eff_Plant");
    engine::GameObject* templateObj = t != nullptr ? t->gameObject() : nullptr;
    // The template itself stays hidden; its copies are what is shown.
    if (templateObj != nullptr) templateObj->SetActive(false);
    effectPlantObjPool.emplace(templateObj, transform(), "EffectPlantObjPool", 4);
    Inst = this;
}

void FarmingView::OnDestroy() {
    // Clear comes first, since dropping the pool destroys no engine objects.
    if (effectPlantObjPool) effectPlantObjPool->Clear();
    effectPlantObjPool.reset();
    // A view awakened later keeps its place.
    if (Inst == this) Inst = nullptr;
}

void FarmingView::PlayPlantingSeedsEff(std::shared_ptr<const engine::Sprite> sprite, engine::Vector3 worldPos) {
    if (!effectPlantObjPool) return;
    if (EffectPlant* e = effectPlantObjPool->Get()) e->Init(std::move(sprite), worldPos);
}

}  // namespace home
