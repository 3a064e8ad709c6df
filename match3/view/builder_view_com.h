#pragma once
// Small icons of what a board object holds or produces: the special spawner's
// up to two icons, the bomb box's two specials, the booster machine's tools.

#include <cstdint>
#include <utility>
#include <vector>

#include "match3/view/init_view_com.h"
#include "match3/view/view_com_util.h"

namespace Core {

class BuilderViewCom : public InitViewCom {
public:
    void initView(const ViewDatabases& data) override;
    void reuse();
    static bool isIceBullet(int32_t id) { return id >= 25 && id <= 30; }
    static bool isColorBottle(int32_t id) { return id >= 58 && id <= 64; }
    // Icon 1 and icon 2 (0 for none) for the ids a spawner drops.
    static std::pair<int32_t, int32_t> ChooseIcons(const std::vector<int32_t>& ids);

    std::vector<std::pair<int32_t, SpritePtr>> iconList;  // ProduceItemDataId to sprite, filled once
    SpritePtr bombSprite, rowSprite, colSprite, fourSprite, planeFourSprite, fiveSprite, fallSprite, coin1Sprite,
        coin2Sprite, coin3Sprite, butterflySprite, iceBulletSprite, nut1Sprite, nut2Sprite, nut3Sprite, henSprite,
        eggSprite, pot1Sprite, pot2Sprite, pot3Sprite, mushroomOpen, mushroomClose, jamjar1Sprite, jamjar2Sprite,
        jamjar3Sprite, IceBall1Sprite, IceBall2Sprite, colorBottle0Sprite, colorBottle1Sprite, colorBottle2Sprite,
        colorBottle3Sprite, colorBottle4Sprite, colorBottle5Sprite, colorBottle6Sprite, colorBottleMixSprite;
    engine::GameObject* icon1Go = nullptr;
    engine::GameObject* icon2Go = nullptr;
    int32_t icon1Id = 0, icon2Id = 0;
    bool isInit = false;
    int32_t iconNum = 0;

private:
    void fillIcons();
    SpritePtr iconOf(int32_t id) const;
};

class BombBoxViewViewCom : public InitViewCom {
public:
    void initView(const ViewDatabases& data) override;

    engine::SpriteRenderer *spriteRendererH1 = nullptr, *spriteRendererV1 = nullptr, *spriteRendererH2 = nullptr,
                           *spriteRendererV2 = nullptr;
    SpriteList effectSprites;
};

// The level screen's booster machine cycles through the pictures of its tools.
class BoosterMachineViewCom : public engine::Component {
public:
    void Reset();
    void ChangedTool();

    SpriteList toolSpriteList, toolSpriteBList;
    engine::GameObject* spriteGo = nullptr;
    int32_t _curIndex = 0;

protected:
    void Awake() override { Reset(); }

private:
    const SpriteList& tools() const;
    void show();
};

}  // namespace Core
