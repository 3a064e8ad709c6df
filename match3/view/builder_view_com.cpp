/*
 * Picks and shows the small pictures on board objects that hold or produce other items. For a
 * spawner, initView reads the ids it drops, fills an id-to-sprite list once, lets ChooseIcons
 * reduce the ids to at most two, and places the result on the child objects icon1 and icon2. The
 * bomb box maps two indexes to two pairs of renderers, and the booster machine steps an index
 * through a tool list picked by GameLogic::isNewMatch.
 */
#include "match3/view/builder_view_com.h"

#include <tuple>

#include "engine/ui_graphics.h"
#include "match3/board/game_logic.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/core/view_databases.h"

namespace Core {

void BuilderViewCom::fillIcons() {
    iconList.clear();
    auto add = [this](int32_t id, const SpritePtr& s) { iconList.emplace_back(id, s); };
    add(11, bombSprite);
    add(8, rowSprite);
    add(9, colSprite);
    // The flag is read when the list is filled, so a later change of mode has no effect on this
    // icon until reuse() forces a refill.
    add(10, GameLogic::isNewMatch ? planeFourSprite : fourSprite);
    add(12, fiveSprite);
    add(16, fallSprite);
    add(14, coin1Sprite);
    add(15, coin2Sprite);
    add(24, coin3Sprite);
    add(23, butterflySprite);
    // All six ice bullet ids share one picture, which is why ChooseIcons can answer 25 for any of
    // them.
    for (int32_t id = 25; id <= 30; ++id) add(id, iceBulletSprite);
    add(31, nut1Sprite);
    add(32, nut2Sprite);
    add(33, nut3Sprite);
    add(34, henSprite);
    add(35, eggSprite);
    add(36, pot1Sprite);
    add(37, pot2Sprite);
    add(38, pot3Sprite);
    add(52, pot2Sprite);
    add(53, mushroomOpen);
    add(54, mushroomClose);
    add(55, jamjar1Sprite);
    add(56, jamjar2Sprite);
    add(57, jamjar3Sprite);
    const SpritePtr bottles[] = {colorBottle0Sprite, colorBottle1Sprite, colorBottle2Sprite, colorBottle3Sprite,
                                 colorBottle4Sprite, colorBottle5Sprite, colorBottle6Sprite};
    for (int32_t i = 0; i < 7; ++i) add(58 + i, bottles[i]);
    add(68, IceBall1Sprite);
    add(69, IceBall2Sprite);
    isInit = true;
}

SpritePtr BuilderViewCom::iconOf(int32_t id) const {
    for (const auto& [k, s] : iconList)
        if (k == id) return s;
    Match3LogBridge::LogError("特殊生成口没有图标: " + std::to_string(id));
    return nullptr;
}

// One id stands alone, and two ids without an ice bullet are both kept, even two colour bottles.
// An ice bullet in a pair moves to the front as 25, and a bottle beside it is dropped: {11, 27}
// gives 25 and 11, {25, 60} gives 25 and 0.
std::pair<int32_t, int32_t> BuilderViewCom::ChooseIcons(const std::vector<int32_t>& ids) {
    if (ids.size() == 1) return {ids[0], 0};
    if (ids.size() == 2) {
        const bool a = isIceBullet(ids[0]), b = isIceBullet(ids[1]);
        if (!a && !b) return {ids[0], ids[1]};
        if (a && b) return {25, 0};
        const int32_t other = a ? ids[1] : ids[0];
        return {25, isColorBottle(other) ? 0 : other};
    }
    // Reached with three or more ids, or with none. The first icon is 25 whether or not an ice
    // bullet is present, and the last id that is neither bullet nor bottle becomes the second: {8,
    // 25, 11, 60} gives 25 and 11, an empty list 25 and 0.
    int32_t second = 0;
    for (int32_t id : ids)
        if (!isIceBullet(id) && !isColorBottle(id)) second = id;
    return {25, second};
}

void BuilderViewCom::initView(const ViewDatabases& data) {
    ViewComUsage::Report("BuilderViewCom");
    const std::vector<int32_t>* ids = nullptr;
    if (!data.TryGetValue(ViewDatabasesKey::SubItemType, ids) || ids == nullptr) {
        Match3LogBridge::LogError("特殊生成口未配置生成id");
        return;
    }
    // The sprite list and child lookups are kept between calls; reuse() clears the flag so that
    // both are done again.
    if (!isInit) {
        fillIcons();
        engine::Transform* one = transform()->Find("icon1");
        engine::Transform* two = transform()->Find("icon2");
        icon1Go = one != nullptr ? one->gameObject() : nullptr;
        icon2Go = two != nullptr ? two->gameObject() : nullptr;
    }
    std::tie(icon1Id, icon2Id) = ChooseIcons(*ids);
    int32_t bottles = 0;
    for (int32_t id : *ids) bottles += isColorBottle(id) ? 1 : 0;
    // Two bottles alone keep their own pictures. With {58, 59, 60} the mixed picture replaces the
    // sprite of icon 1, while icon1Id still holds 25.
    const bool mix = ids->size() >= 3 && bottles > 1;

    SetActive(icon1Go, true);
    if (auto* r = SpriteRendererOf(icon1Go)) r->sprite = mix ? colorBottleMixSprite : iconOf(icon1Id);
    if (icon2Id != 0) {
        if (icon1Go != nullptr) icon1Go->transform()->SetLocalPosition({-0.06f, 0, 0});
        SetActive(icon2Go, true);
        if (auto* r = SpriteRendererOf(icon2Go)) r->sprite = iconOf(icon2Id);
        if (icon2Go != nullptr) icon2Go->transform()->SetLocalPosition({0.06f, 0, 0});
    } else {
        if (icon1Go != nullptr) icon1Go->transform()->SetLocalPosition({0, 0, 0});
        // A reused spawner that had two icons must not keep showing the old second one.
        SetActive(icon2Go, false);
    }
}

void BuilderViewCom::reuse() {
    iconList.clear();
    isInit = false;
}

void BombBoxViewViewCom::initView(const ViewDatabases& data) {
    ViewComUsage::Report("BombBoxViewViewCom");
    int32_t row = 0, col = 0;
    data.TryGetValue(ViewDatabasesKey::TargetRow, row);
    data.TryGetValue(ViewDatabasesKey::TargetCol, col);
    SpritePtr s;
    if (SpriteAt(effectSprites, row, "BombBoxViewViewCom", s)) {
        ShowSprite(spriteRendererH1, s);
        ShowSprite(spriteRendererV1, s);
    }
    // Each index is checked by itself, so a bad one leaves its own pair of renderers alone and the
    // other pair is still updated.
    if (SpriteAt(effectSprites, col, "BombBoxViewViewCom", s)) {
        ShowSprite(spriteRendererH2, s);
        ShowSprite(spriteRendererV2, s);
    }
}

const SpriteList& BoosterMachineViewCom::tools() const { return GameLogic::isNewMatch ? toolSpriteBList : toolSpriteList; }

void BoosterMachineViewCom::show() {
    const SpriteList& list = tools();
    if (list.empty() || spriteGo == nullptr) return;
    // The two tool lists may differ in length and the mode is read on every call, so an index left
    // from the longer list restarts at 0.
    if (_curIndex >= static_cast<int32_t>(list.size())) _curIndex = 0;
    if (auto* img = spriteGo->GetComponent<engine::Image>()) img->sprite = list[static_cast<size_t>(_curIndex)];
}

void BoosterMachineViewCom::Reset() {
    _curIndex = 0;
    show();
}

void BoosterMachineViewCom::ChangedTool() {
    ViewComUsage::Report("BoosterMachineViewCom");
    const SpriteList& list = tools();
    // An empty list must leave here, before its size becomes the divisor below.
    if (list.empty()) return;
    _curIndex = (_curIndex + 1) % static_cast<int32_t>(list.size());
    show();
}

}  // namespace Core
