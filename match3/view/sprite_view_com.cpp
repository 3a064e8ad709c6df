/*
 * Puts sprites on renderers, chosen by index, given directly or found by item type, and plays
 * skeleton animations once. Each play takes a number from the SpineItemViewCom beside the skeleton
 * and hands it to a completion listener. When the play completes, the listener passes the number
 * back, and the skeleton is switched off only if no newer play has taken a later one.
 */
#include "match3/view/sprite_view_com.h"

#include <algorithm>

#include "match3/bridge/match3_log_bridge.h"

namespace Core {

namespace {

// The completion listener of one play; found again by its play number.
struct StopOnComplete {
    // Held as object references, not plain pointers, because the objects may be gone by the time
    // the play completes; get() is then null.
    engine::ObjectRef<SpineItemViewCom> item;
    engine::ObjectRef<engine::SkeletonAnimation> spine;
    int32_t index;
    void operator()(engine::SkeletonTrackEntry&) const {
        if (engine::SkeletonAnimation* s = spine.get()) {
            auto& listeners = s->AnimationState().Complete;
            listeners.erase(std::remove_if(listeners.begin(), listeners.end(),
                                           [this](const engine::SkeletonAnimationState::Listener& l) {
                                               // target gives null for a listener of another type,
                                               // so foreign listeners stay in the list.
                                               const auto* t = l.target<StopOnComplete>();
                                               return t != nullptr && t->index == index;
                                           }),
                            listeners.end());
        }
        if (SpineItemViewCom* i = item.get()) i->StopCurrentSpine(index);
    }
};

}  // namespace

void SpriteViewCom::setSprite(engine::GameObject* go, int32_t spriteId) {
    ViewComUsage::Report("SpriteViewCom");
    auto* r = SpriteRendererOf(go);
    if (r == nullptr) {
        Match3LogBridge::LogError("SpriteViewCom配置节点" + (go != nullptr ? go->name() : std::string()) + "无SpriteRenderer组件");
        return;
    }
    // A negative id clears the sprite on purpose, while an id past the end of the list leaves the
    // old sprite in place.
    if (spriteId < 0) {
        r->sprite = nullptr;
        return;
    }
    SpritePtr s;
    if (SpriteAt(sprites, spriteId, "SpriteViewCom", s)) r->sprite = s;
}

void SpriteViewCom::setSprite(SpritePtr sprite) {
    auto* r = GetComponent<engine::SpriteRenderer>();
    if (r == nullptr) {
        Match3LogBridge::LogError("SpriteViewCom配置节点" + name() + "无SpriteRenderer组件");
        return;
    }
    r->sprite = std::move(sprite);
}

void SetSpriteViewCom::setSprite(SpritePtr sprite) {
    // Writes to the renderer of the assigned go, yet the error below names the component's own
    // object.
    auto* r = SpriteRendererOf(go);
    if (r == nullptr) {
        Match3LogBridge::LogError("SetSpriteViewCom配置节点" + name() + "无SpriteRenderer组件");
        return;
    }
    r->sprite = std::move(sprite);
}

void SpineItemViewCom::StopCurrentSpine(int32_t index) {
    // If play 1 completes after play 2 has begun, index 1 differs from currentIndex 2 and the
    // skeleton stays on.
    if (spine != nullptr && index == currentIndex) spine->SetEnabled(false);
}

void SpineListViewCom::Play(std::string_view aniName) {
    ViewComUsage::Report("SpineListViewCom");
    for (engine::SkeletonAnimation* s : spines) {
        if (s == nullptr) continue;
        // Done before the checks below: a finished play left the skeleton off, and one that lacks
        // the animation still has to be visible.
        s->SetEnabled(true);
        auto* item = s->GetComponent<SpineItemViewCom>();
        if (!s->HasAnimation(aniName) || item == nullptr) continue;
        s->SetToSetupPose();
        // Drops the listener of an interrupted play, so repeated calls don't pile listeners up.
        s->AnimationState().ClearListeners();
        s->AnimationState().ClearTrack(0);
        s->SetAnimation(0, aniName, false);
        // The number must be taken before the listener is built, since the listener carries it.
        const int32_t index = item->AddAnimation();
        s->AnimationState().timeScale = 1;
        s->AnimationState().Complete.emplace_back(
            StopOnComplete{engine::ObjectRef<SpineItemViewCom>(item), engine::ObjectRef<engine::SkeletonAnimation>(s), index});
    }
}

void SpineListViewCom::resetSpAni() {
    for (engine::SkeletonAnimation* s : spines) {
        if (s == nullptr) continue;
        s->SetEnabled(true);
        s->AnimationState().ClearTracks();
        s->SetToSetupPose();
    }
}

void SetSubItemAtlasViewCom::SetSubItem(ItemType itemType) {
    ViewComUsage::Report("SetSubItemAtlasViewCom");
    if (itemTypes.empty() || sprites.empty() || spriteRenderer == nullptr) return;
    auto it = std::find(itemTypes.begin(), itemTypes.end(), itemType);
    const auto at = it == itemTypes.end() ? -1 : static_cast<int64_t>(it - itemTypes.begin());
    // Position 0 changes nothing, just like a type that is not in the list (-1) or a position with
    // no sprite.
    if (at < 1 || at >= static_cast<int64_t>(sprites.size())) return;
    spriteRenderer->sprite = sprites[static_cast<size_t>(at)];
}

}  // namespace Core
