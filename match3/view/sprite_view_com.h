#pragma once
// Small template components: sprites by index or by item type, skeletal
// animations played once and switched off when the last play finishes.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/skeleton_animation.h"
#include "match3/view/init_view_com.h"
#include "match3/view/view_com_util.h"

namespace Core {

class SpriteViewCom : public engine::Component {
public:
    // A negative id shows no sprite.
    void setSprite(engine::GameObject* go, int32_t spriteId);
    void setSprite(SpritePtr sprite);

    SpriteList sprites;
};

class SetSpriteViewCom : public engine::Component {
public:
    void setSprite(SpritePtr sprite);

    engine::GameObject* go = nullptr;
};

// Numbers the plays of its skeleton, so an old play that finishes never
// switches off a newer one.
class SpineItemViewCom : public engine::Component {
public:
    int32_t AddAnimation() { return ++currentIndex; }
    void StopCurrentSpine(int32_t index);

    engine::SkeletonAnimation* spine = nullptr;
    int32_t currentIndex = 0;

protected:
    void Awake() override { spine = GetComponent<engine::SkeletonAnimation>(); }
};

class SpineListViewCom : public engine::Component {
public:
    void Play(std::string_view aniName);
    void resetSpAni();

    std::vector<engine::SkeletonAnimation*> spines;
};

class SetSubItemAtlasViewCom : public SetSubItemViewCom {
public:
    void SetSubItem(ItemType itemType) override;

    engine::SpriteRenderer* spriteRenderer = nullptr;
    std::vector<ItemType> itemTypes;
    SpriteList sprites;
};

}  // namespace Core
