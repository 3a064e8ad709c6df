/*
 * Turns a level, colour, direction mask or view data value into a sprite on a renderer or a set of
 * switched objects. Most setters compute a list index, ask SpriteAt for the entry and write the
 * renderer only when that succeeds, so a value without art leaves the earlier picture; the chain
 * and the diamond clear theirs instead. The components do not call each other; what they share is
 * the helpers for fetching sprites, finding renderers and switching objects.
 */
#include "match3/view/iron_chain_view_com.h"

#include <cstdlib>

#include "engine/instantiate.h"
#include "match3/board/game_logic.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/core/view_databases.h"
#include "match3/view/sprite_view_com.h"

namespace Core {

namespace {
struct AxleRow {
    int32_t axle;
    const char* child;
    int32_t sprite;
};
// The axle is both the bit tested in dir and the amount taken off the child's sorting order;
// sprite is the index in the SpriteViewCom list.
constexpr AxleRow kAxles[] = {{1, "HardChain_Row", 0}, {2, "HardChain_Col", 1}, {4, "HardChain_Right", 2}, {8, "HardChain_Left", 3}};
}  // namespace

// SetLevel has nothing to draw on until this has run. A missing child or renderer is stored as
// null. Orders are lowered relative to the template's own, by 1, 2, 4 and 8, so a second run would
// lower them again.
void IronChainViewCom::Awake() {
    for (const AxleRow& a : kAxles) {
        engine::Transform* t = transform()->Find(a.child);
        auto* r = t != nullptr ? t->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
        if (r != nullptr) r->sortingOrder -= a.axle;
        spriteRenderers[a.axle] = r;
    }
}

// The level is ignored. With dir 5, that is 1 + 4, HardChain_Row gets sprite 0 and HardChain_Right
// sprite 2, and the other two are cleared.
void IronChainViewCom::SetLevel(int32_t, int32_t dir) {
    ViewComUsage::Report("IronChainViewCom");
    auto* list = GetComponent<SpriteViewCom>();
    for (const AxleRow& a : kAxles) {
        engine::SpriteRenderer* r = spriteRenderers[a.axle];
        if (r == nullptr) continue;
        SpritePtr s;
        if ((dir & a.axle) != 0 && list != nullptr && SpriteAt(list->sprites, a.sprite, "IronChainViewCom", s))
            r->sprite = s;
        else
            r->sprite = nullptr;
    }
}

// --- ice bullet ---

void IceBulletViewCom::setColor(int32_t color) {
    ViewComUsage::Report("IceBulletViewCom");
    SpritePtr s;
    // Colours count from 1 and the lists from 0, so colour 1 takes entry 0 of each list.
    if (auto* r = SpriteRendererOf(iceBulletObject); r && SpriteAt(iceBulletColorSpritetList, color - 1, "IceBulletViewCom", s)) r->sprite = s;
    if (auto* r = SpriteRendererOf(iceBulletCapObject); r && SpriteAt(iceBulletCapColorSpriteList, color - 1, "IceBulletViewCom", s)) r->sprite = s;
    if (auto* r = SpriteRendererOf(glowObject); r && SpriteAt(glowSpriteList, color - 1, "IceBulletViewCom", s)) r->sprite = s;
    // A colour change ends with the glow off, so showGlow(true) has to come after setColor.
    showGlow(false);
}

void IceBulletViewCom::showGlow(bool isActive) {
    SetActive(glowObject, isActive);
    for (engine::GameObject* go : effectGlowObjects) SetActive(go, isActive);
}

void IceBulletViewCom::setLevel(int32_t level) {
    setLevelNum(level);
    SetActive(effectIceBullet01, level > 3);
    SetActive(effectIceBullet02, level <= 3);
}

void IceBulletViewCom::setLevelNum(int32_t level) {
    SpritePtr s;
    auto* tens = SpriteRendererOf(levelNumGo1);
    auto* units = SpriteRendererOf(levelNumGo2);
    // Division and remainder keep the sign, so abs makes -12 use entries 1 and 2. Level 150 asks
    // for entry 15 as its tens digit.
    if (tens != nullptr && SpriteAt(levelItemSpriteList, std::abs(level / 10), "IceBulletViewCom", s)) tens->sprite = s;
    if (units != nullptr && SpriteAt(levelItemSpriteList, std::abs(level % 10), "IceBulletViewCom", s)) units->sprite = s;
    const bool two = level >= 10 || level <= -10;
    SetActive(levelNumGo1, two);
    SetActive(levelNumGo2, true);
    if (two) {
        if (levelNumGo1) levelNumGo1->transform()->SetLocalPosition({-0.08f, 0, 0}), levelNumGo1->transform()->SetLocalScale({0.8f, 0.8f, 1});
        if (levelNumGo2) levelNumGo2->transform()->SetLocalPosition({0.08f, 0, 0}), levelNumGo2->transform()->SetLocalScale({0.8f, 0.8f, 1});
    } else if (levelNumGo2) {
        // Undoes the shift and the 0.8 scale that an earlier two-digit level may have left.
        levelNumGo2->transform()->SetLocalPosition({0, 0, 0});
        levelNumGo2->transform()->SetLocalScale({1, 1, 1});
    }
}

// Opening goes through setLevel and so rewrites the digits too; closing hides the two effects,
// leaves the digits and ignores level.
void IceBulletViewCom::setEffectOpen(bool isActive, int32_t level) {
    if (isActive) {
        setLevel(level);
        return;
    }
    SetActive(effectIceBullet01, false);
    SetActive(effectIceBullet02, false);
}

void IceBulletViewCom::setCollectGoSprite(engine::GameObject* go, int32_t id) {
    engine::Transform* ani = go != nullptr ? go->transform()->Find("Ani") : nullptr;
    engine::Transform* first = ani != nullptr ? ani->GetChild(0) : nullptr;
    auto* r = first != nullptr ? first->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
    SpritePtr s;
    // Here id is the index as it stands, not reduced by one as in setColor. A null entry keeps the
    // present sprite.
    if (r != nullptr && SpriteAt(iceBulletColorSpritetList, id, "IceBulletViewCom", s) && s) r->sprite = s;
}

std::shared_ptr<const engine::Texture> EffectIceBulletViewCom::getTexture(int32_t color) const {
    // Testing below 1 first matters: cast to size_t, a negative colour would become a huge number.
    if (color < 1 || static_cast<size_t>(color) > textureList.size()) return nullptr;
    return textureList[static_cast<size_t>(color) - 1];
}

void FridgeItemViewCom::SetColor(ColorType color) {
    ViewComUsage::Report("FridgeItemViewCom");
    SetActive(gameObject(), true);
    SpritePtr s;
    if (auto* r = GetComponent<engine::SpriteRenderer>(); r && SpriteAt(sprites, static_cast<int32_t>(color), "FridgeItemViewCom", s) && s)
        r->sprite = s;
}

void DiamondItemViewCom::initView(const ViewDatabases& data) {
    ViewComUsage::Report("DiamondItemViewCom");
    if (diamondSprite == nullptr) return;
    int32_t type = -1, level = 0;
    bool lineIsRow = false;
    data.TryGetValue(ViewDatabasesKey::LineIsRow, lineIsRow);
    data.TryGetValue(ViewDatabasesKey::Level, level);
    SpritePtr s;
    // With no sub item type, or one the switch does not list, s stays null and the diamond is
    // emptied, so a reused view does not keep the last picture.
    if (data.TryGetValue(ViewDatabasesKey::SubItemType, type)) {
        switch (type) {
            case 40002: s = four; break;
            case 40003: s = lineIsRow ? row : col; break;
            case 40004: s = bomb; break;
            case 40005: s = GameLogic::Instance != nullptr && GameLogic::Instance->isSuperPinwheel ? superPinwheel : five; break;
            case 40006: s = butterfly; break;
            case 40016: s = diamond; break;
            case 40023: s = level == 1 ? watch1 : watch2; break;
            default: break;
        }
    }
    diamondSprite->sprite = s;
}

void DigViewCom::PutIndexed(int32_t index) {
    ViewComUsage::Report("DigViewCom");
    SpritePtr s;
    if (spriteRender != nullptr && SpriteAt(sprites, index, "DigViewCom", s)) spriteRender->sprite = s;
}

void HasLevelActiveByGroupCom::setLevel(int32_t level) {
    ViewComUsage::Report("HasLevelActiveByGroupCom");
    if (groups.empty()) {
        Match3LogBridge::LogError("组数据为空");
        return;
    }
    if (level < 0 || static_cast<size_t>(level) >= groups.size()) {
        Match3LogBridge::LogError("等级大于组数据");
        return;
    }
    // Everything goes off before the chosen group goes on; the other way round, objects that are
    // in both would end up hidden. A rejected level returns earlier and changes nothing.
    allControl.SetActive(false);
    groups[static_cast<size_t>(level)].SetActive(true);
}

void InitActiveCom::initView(const ViewDatabases& data) {
    ViewComUsage::Report("InitActiveCom");
    int32_t count = 0;
    if (!data.TryGetValue(ViewDatabasesKey::Count, count)) return;
    // Growing comes before n is read, or the new copies would not be switched. With 5 objects,
    // count 2 and isReversal, entries 3 and 4 are shown.
    InitCount(count);
    const auto n = static_cast<int32_t>(gameObjects.size());
    for (int32_t i = 0; i < n; ++i) SetActive(gameObjects[static_cast<size_t>(i)], (isReversal ? n - 1 - i : i) < count);
}

void InitActiveCom::InitCount(int32_t count) {
    if (gameObjects.empty() || gameObjects.front() == nullptr) return;
    engine::GameObject* first = gameObjects.front();
    // The list grows and never shrinks; surplus objects are only switched off by initView.
    while (static_cast<int32_t>(gameObjects.size()) < count) {
        const size_t index = gameObjects.size();
        engine::GameObject* copy = engine::Instantiate(first, first->transform()->parent());
        copy->transform()->SetLocalPosition({});
        if (index < positions.size()) copy->transform()->SetLocalPosition(positions[index]);
        if (index < eulerAngles.size()) copy->transform()->SetEulerAngles(eulerAngles[index]);
        // Must precede push_back, while back() is still the previous object. Each copy thus lies
        // one order above the one before: 4, then 5, then 6.
        SetSpRenderOrder(gameObjects.back(), copy);
        gameObjects.push_back(copy);
    }
}

void InitActiveCom::SetSpRenderOrder(engine::GameObject* lastGo, engine::GameObject* newGo) {
    if (lastGo == nullptr || newGo == nullptr) return;
    auto from = lastGo->GetComponentsInChildren<engine::SpriteRenderer>(true);
    auto to = newGo->GetComponentsInChildren<engine::SpriteRenderer>(true);
    // Renderers are paired by position, so differing counts leave the new object's orders alone.
    if (from.empty() || from.size() != to.size()) return;
    for (size_t i = 0; i < to.size(); ++i) to[i]->sortingOrder = from[i]->sortingOrder + 1;
}

void InitSpriteCom::init() {
    ViewComUsage::Report("InitSpriteCom");
    if (auto* r = SpriteRendererOf(spriteGo)) r->sprite = initSprite;
}

}  // namespace Core
