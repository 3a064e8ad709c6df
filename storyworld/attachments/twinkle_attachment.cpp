/*
 * Collects the active child renderers once, then sorts them at the first blink into two maps keyed
 * by instance ID: materials with their copies, and skeletal renderers. SetRendererCanTwinkle fills
 * both maps, SetRendererCannotTwinkle reads them to undo the change, and LateUpdate works from the
 * skeletal map alone while shouldTwinkle is set. After OnDestroy these methods return at once.
 */
#include "storyworld/attachments/twinkle_attachment.h"

#include "engine/game_object.h"
#include "engine/skeleton_animation.h"

namespace storyworld {

void TwinkleAttachment::GetRenderer() {
    if (_isDestroyed || _cached) return;
    _cached = true;
    rendererObjs.clear();
    for (engine::Renderer* r : gameObject()->GetComponentsInChildren<engine::Renderer>(false))
        if (r->gameObject()->activeInHierarchy()) rendererObjs.push_back(r);
}

void TwinkleAttachment::SetRendererCanTwinkle() {
    if (_isDestroyed) return;
    GetRenderer();
    for (engine::Renderer* r : rendererObjs) {
        sharedMaterial = r->sharedMaterial();
        if (!sharedMaterial) continue;
        if (r->gameObject()->GetComponent<engine::SkeletonAnimation>() != nullptr) {
            skeletonRenderersDic[r->GetInstanceID()] = r;
            continue;
        }
        auto it = matDatasDic.find(sharedMaterial->GetInstanceID());
        if (it == matDatasDic.end()) {
            auto copy = std::make_shared<engine::Material>(*sharedMaterial);
            copy->EnableKeyword(TwinkleKeyword);
            MaterialDatas d{sharedMaterial, copy};
            // The same record goes in under both IDs. With source 7 and copy 12, keys 7 and 12
            // both lead to the pair, so a repeated start finds 12 and keeps that copy instead of
            // copying it again, and a stop finds 12 and restores 7. CopyCount halves the map size
            // for this reason.
            matDatasDic[sharedMaterial->GetInstanceID()] = d;
            it = matDatasDic.emplace(copy->GetInstanceID(), d).first;
        }
        r->SetSharedMaterial(it->second.newMat);
    }
    shouldTwinkle = true;
}

void TwinkleAttachment::SetRendererCannotTwinkle() {
    if (_isDestroyed) return;
    GetRenderer();
    for (engine::Renderer* r : rendererObjs) {
        sharedMaterial = r->sharedMaterial();
        if (!sharedMaterial) continue;
        if (skeletonRenderersDic.count(r->GetInstanceID()) != 0) {
            r->material()->DisableKeyword(TwinkleKeyword);
            continue;
        }
        auto it = matDatasDic.find(sharedMaterial->GetInstanceID());
        if (it != matDatasDic.end()) r->SetSharedMaterial(it->second.oldMat);
    }
    shouldTwinkle = false;
}

void TwinkleAttachment::LateUpdate() {
    if (!shouldTwinkle || _isDestroyed) return;
    for (auto& [id, r] : skeletonRenderersDic) r->material()->EnableKeyword(TwinkleKeyword);
}

void TwinkleAttachment::OnDestroy() {
    sharedMaterial.reset();
    matDatasDic.clear();
    skeletonRenderersDic.clear();
    rendererObjs.clear();
    _isDestroyed = true;
}

}  // namespace storyworld
