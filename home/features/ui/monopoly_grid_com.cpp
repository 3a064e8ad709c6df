/*
 * Applies sizes, animation switches and draw orders to the board's scene objects. Most of it runs
 * once or on request; the friend's piece alone checks its depth every frame.
 */
#include "home/features/ui/monopoly_grid_com.h"

#include <cmath>

#include "engine/animator.h"
#include "engine/particle_system.h"
#include "engine/transform.h"
#include "home/edit/iso_object.h"

namespace home {

void MonopolyGridCom::Start() {
    const float d = customSize.x * customSize.x + customSize.y * customSize.y + customSize.z * customSize.z;
    // A size of practically zero means none was set, so the iso object keeps its own.
    if (d < 1e-10f) return;
    if (IsoObject* iso = gameObject()->GetComponent<IsoObject>()) iso->SetSize(customSize);
}

void MonopolyChanceCom::ShowAni(bool on) {
    // Inactive children are included, or systems hidden by an earlier call could not be found and
    // shown again.
    for (engine::ParticleSystem* p : gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true))
        p->gameObject()->SetActive(on);
    for (engine::Animation* a : gameObject()->GetComponentsInChildren<engine::Animation>(true)) a->SetEnabled(on);
    for (engine::Animator* a : gameObject()->GetComponentsInChildren<engine::Animator>(true)) a->SetEnabled(on);
}

void ChangeMeshOrder::Apply() {
    if (auto* r = gameObject()->GetComponent<engine::MeshRenderer>()) r->sortingOrder = meshOrder;
}

void MonopolyFriendPieceCom::Update() {
    const float z = transform()->position().z;
    if (z == lastRecordZ) return;
    // Depth 2.5 gives 997.5, cut to 997; depth -3.5 gives 1003.
    const int order = static_cast<int>(std::trunc(1000.0f - z));
    if (headRender != nullptr) headRender->sortingOrder = order;
    if (bgRender != nullptr) bgRender->sortingOrder = order;
    if (spriteMask != nullptr && spriteMask->isCustomRangeActive) spriteMask->frontSortingOrder = order + 1;
    lastRecordZ = z;
}

}  // namespace home
