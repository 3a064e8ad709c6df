/*
 * Declares components that a caller drives with plain numbers or with view data, each writing to
 * renderers and objects that are plain pointers it does not own. Two families share code: the axle
 * components behind one abstract base, and the indexed sprite components, whose public setters all
 * lead to PutIndexed. The rest stand alone and keep their art in public fields, which must be
 * filled before the setters are called.
 */
#pragma once
// Small components that change a sprite or switch objects when an item's
// level, colour, count or sub item changes.

#include <cstdint>
#include <map>
#include <vector>

#include "match3/view/init_view_com.h"
#include "match3/view/view_com_util.h"

namespace Core {

// Powers of two, so that one dir value can name several axles: 5 is RowAxle together with
// LeftObliqueAxle.
enum class FourAxle : int32_t { RowAxle = 1, ColAxle = 2, LeftObliqueAxle = 4, RightObliqueAxle = 8 };

class FourAxleCom : public engine::Component {
public:
    // dir is a mask of FourAxle bits, not a single direction.
    virtual void SetLevel(int32_t level, int32_t dir) = 0;
    virtual void PlayClick(int32_t level, int32_t dir) = 0;
};

class IronChainViewCom : public FourAxleCom {
public:
    void SetLevel(int32_t level, int32_t dir) override;
    void PlayClick(int32_t, int32_t) override {}

    // Keyed by axle bit (1, 2, 4, 8), not by position. Awake fills it, with null for an axle that
    // has no renderer.
    std::map<int32_t, engine::SpriteRenderer*> spriteRenderers;

protected:
    void Awake() override;
};

class IceBulletViewCom : public engine::Component {
public:
    void setColor(int32_t color);
    void showGlow(bool isActive);
    void setLevel(int32_t level);
    void setLevelNum(int32_t level);
    void setEffectOpen(bool isActive, int32_t level);
    void setCollectGoSprite(engine::GameObject* go, int32_t id);

    // The first three are read at colour - 1 by setColor; levelItemSpriteList is read by digit, so
    // entry 0 is the figure zero.
    SpriteList iceBulletColorSpritetList, iceBulletCapColorSpriteList, glowSpriteList, levelItemSpriteList;
    engine::GameObject *iceBulletObject = nullptr, *iceBulletCapObject = nullptr, *effectIceBullet01 = nullptr,
                       *effectIceBullet02 = nullptr, *levelNumGo1 = nullptr, *levelNumGo2 = nullptr,
                       *glowObject = nullptr;
    std::vector<engine::GameObject*> effectGlowObjects;
};

class EffectIceBulletViewCom : public engine::Component {
public:
    // Colours start at 1; null for a colour outside the list.
    std::shared_ptr<const engine::Texture> getTexture(int32_t color) const;

    std::vector<std::shared_ptr<const engine::Texture>> textureList;
};

class FridgeItemViewCom : public ColorsViewElementCom {
public:
    void SetColor(ColorType color) override;
    // Hides the object whatever value is passed, as SetEnabled does; SetColor is what shows it
    // again.
    void SetTrigger(bool) override { SetActive(gameObject(), false); }
    void SetEnabled(bool) override { SetActive(gameObject(), false); }
    void SetIndexAndTotal(int32_t, int32_t) override {}

    SpriteList sprites;
};

class DiamondItemViewCom : public InitViewCom {
public:
    void initView(const ViewDatabases& data) override;

    engine::SpriteRenderer* diamondSprite = nullptr;
    SpritePtr diamond, bomb, col, five, four, row, butterfly, watch1, watch2, planeFour, superPinwheel;
};

// A sprite from a list by an index.
class DigViewCom : public engine::Component {
public:
    // Here the type is itself the index; the derived classes pass a level the same way.
    void setType(int32_t type) { PutIndexed(type); }
    engine::SpriteRenderer* spriteRender = nullptr;
    SpriteList sprites;

protected:
    void PutIndexed(int32_t index);
};

class DynamicLevelItemCom : public DigViewCom {
public:
    void setLevel(int32_t level) { PutIndexed(level); }
};

class HasLevelItemCom : public DigViewCom {
public:
    void setLevel(int32_t level) { PutIndexed(level); }
};

struct GameObjetGroup {
    std::vector<engine::GameObject*> gameObjects;
    // The call is qualified because this member's own name would otherwise hide the free function.
    void SetActive(bool value) const {
        for (engine::GameObject* go : gameObjects) Core::SetActive(go, value);
    }
};

class HasLevelActiveByGroupCom : public engine::Component {
public:
    void setLevel(int32_t level);

    // The objects switched off before a group is shown. An object that is in a group but not in
    // here stays on when the level changes.
    GameObjetGroup allControl;
    // Indexed by level from 0, so two groups serve levels 0 and 1.
    std::vector<GameObjetGroup> groups;
};

class InitActiveCom : public InitViewCom {
public:
    void initView(const ViewDatabases& data) override;
    // Makes sure there are at least count objects; initView calls it before switching them.
    virtual void InitCount(int32_t count);
    void SetSpRenderOrder(engine::GameObject* lastGo, engine::GameObject* newGo);

    // The first entry is the template for copies. With an empty list or a null first entry nothing
    // can be added.
    std::vector<engine::GameObject*> gameObjects;
    // Indexed like gameObjects and read only for copies: with 3 objects at the start, entry 3
    // places the first copy. A copy past the end of positions sits at the local origin.
    std::vector<engine::Vector3> positions, eulerAngles;
    // Counts from the end of the list instead of the start when choosing which objects are shown.
    bool isReversal = false;
};

class InitSpriteCom : public NeedInitCom {
public:
    void init() override;

    engine::GameObject* spriteGo = nullptr;
    SpritePtr initSprite;
};

}  // namespace Core
