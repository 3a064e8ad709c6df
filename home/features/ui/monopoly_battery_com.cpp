/*
 * Shows a charge as lit and gray battery sprites, or as a separate full object, and makes copies
 * of either. ShowLight and ShowFull each set every battery and the full object, so they can be
 * called in any order.
 */
#include "home/features/ui/monopoly_battery_com.h"

#include <string>

#include "engine/instantiate.h"
#include "engine/transform.h"
#include "runtime/logging/zb_debug.h"

namespace home {

void MonopolyBatteryCom::ShowSprite(engine::GameObject* battery, const std::shared_ptr<const engine::Sprite>& sprite) {
    if (battery == nullptr) return;
    if (auto* r = battery->GetComponent<engine::SpriteRenderer>()) r->sprite = sprite;
}

// Batteries below count are lit: 2 of 3 gives light, light, gray. The signed comparison makes a
// zero or negative count gray them all, and a count beyond the list lights them all.
void MonopolyBatteryCom::ShowLight(int32_t count) {
    if (full != nullptr) full->SetActive(false);
    for (size_t i = 0; i < batteries.size(); ++i)
        ShowSprite(batteries[i], static_cast<int64_t>(i) < count ? lightSprite : graySprite);
}

void MonopolyBatteryCom::ShowFull() {
    for (engine::GameObject* b : batteries) ShowSprite(b, graySprite);
    if (full != nullptr) full->SetActive(true);
    if (fullEffect != nullptr && particle != nullptr) {
        fullEffect->SetActive(true);
        particle->Play();
    }
}

engine::GameObject* MonopolyBatteryCom::CloneLightBatteries(int32_t index) {
    // The negative test must precede the cast, which would turn -1 into a huge index.
    if (index < 0 || static_cast<size_t>(index) >= batteries.size() || batteries[static_cast<size_t>(index)] == nullptr) {
        ZBDebug::LogError("MonopolyBatteryCom.CloneLightBatteries: battery index " + std::to_string(index) +
                          " out of range (" + std::to_string(batteries.size()) + ")");
        return nullptr;
    }
    engine::GameObject* copy = engine::Instantiate(batteries[static_cast<size_t>(index)], nullptr);
    ShowSprite(copy, lightSprite);
    return copy;
}

engine::GameObject* MonopolyBatteryCom::CloneFullBatteries() {
    if (full == nullptr) return nullptr;
    engine::Transform* parent = full->transform()->parent();
    engine::GameObject* copy = engine::Instantiate(full, parent);
    copy->transform()->SetLocalPosition(full->transform()->localPosition());
    copy->transform()->SetRotation(full->transform()->rotation());
    // The original may be hidden by ShowLight, so the copy is switched on explicitly.
    copy->SetActive(true);
    engine::Transform* grand = parent != nullptr ? parent->parent() : nullptr;
    // Moves the copy one level up while keeping its world placement.
    copy->transform()->SetParent(grand, true);
    return copy;
}

}  // namespace home
