/*
 * Changes how board objects look when their level changes: by switching groups of objects,
 * swapping a sprite, or playing spine animations. Most entry points take the new level and apply
 * it at once, and levels without configured art are logged where a table is searched. The rope
 * wall depends on order: Init stores the direction that HitLevel later needs to choose the final
 * effect.
 */
#include "match3/view/change_level_node_view_com.h"

#include <string>

#include "match3/bridge/match3_log_bridge.h"
#include "match3/core/view_databases.h"

namespace Core {

void ChangeLevelNodeViewCom::ChangeLevelView(int32_t level) {
    ViewComUsage::Report("ChangeLevelNodeViewCom");
    // The map is built on the first call, so later edits of levelNodesList are not picked up. For
    // a repeated level the first entry wins and the repeat is logged.
    if (!built) {
        for (const levelNodesStruct& e : levelNodesList)
            if (!levelNodeDic.emplace(e.level, e.nodes).second)
                Match3LogBridge::LogError("ChangeLevelNodeViewCom 等级重复: " + std::to_string(e.level));
        built = true;
    }
    // A level the list lacks is logged and leaves the objects as they are.
    auto shown = levelNodeDic.find(level);
    // Objects to hide are listed under the negated level: level 2 shows the group of 2 and hides
    // the group of -2. If just one of the two exists, the error is logged and that half is still
    // applied.
    auto hidden = levelNodeDic.find(-level);
    if (shown == levelNodeDic.end() || hidden == levelNodeDic.end())
        Match3LogBridge::LogError("ChangeLevelNodeViewCom 未配置等级: " + std::to_string(level));
    if (shown != levelNodeDic.end())
        for (engine::GameObject* go : shown->second) SetActive(go, true);
    // Hiding runs last, so an object in both groups ends up inactive.
    if (hidden != levelNodeDic.end())
        for (engine::GameObject* go : hidden->second) SetActive(go, false);
}

void ChangeLevelSpriteViewCom::ChangeLevelView(int32_t level) {
    ViewComUsage::Report("ChangeLevelSpriteViewCom");
    const LevelSpriteDic* entry = nullptr;
    for (const LevelSpriteDic& e : spriteList)
        if (e.key == level && entry == nullptr) entry = &e;
    if (entry == nullptr) {
        Match3LogBridge::LogError("ChangeLevelSpriteViewCom 未配置等级: " + std::to_string(level));
        return;
    }
    auto* r = SpriteRendererOf(changeNode);
    // An entry without a sprite keeps the present picture.
    if (r != nullptr && entry->sprite) r->sprite = entry->sprite;
}

void CandleSplitInitViewCom::InitCom(const ViewDatabases& databases, int32_t) {
    ViewComUsage::Report("CandleSplitInitViewCom");
    if (show != nullptr) show->gameObject()->SetActive(true);
    if (hide != nullptr) hide->gameObject()->SetActive(false);
    int32_t dir = 0;
    // Direction 1 takes spV and any other value spH; without the key the sprite is left alone.
    if (databases.TryGetValue(ViewDatabasesKey::CandleItemSplitDir, dir)) ShowSprite(show, dir == 1 ? spV : spH);
}

void CloudItemViewCom::setLevel(int32_t level) {
    ViewComUsage::Report("CloudItemViewCom");
    SpritePtr s;
    auto* r = SpriteRendererOf(spriteGo);
    if (r != nullptr && SpriteAt(sprites, level, "CloudItemViewCom", s)) r->sprite = s;
    // Runs even when the level has no sprite, so these objects are on at level 3 and off at any
    // other.
    for (engine::GameObject* go : needActiveInLevel3List) SetActive(go, level == 3);
}

void RopeWallCon::playBoth(const char* name) {
    for (engine::SkeletonAnimation* s : {backSpine, frontSpine})
        if (s != nullptr) s->SetAnimation(0, name, false);
}

// Shows the wall at its starting level; a level outside 1 to 3 starts no animation. Both break
// effects are switched off, so one left on by an earlier break disappears.
void RopeWallCon::Init(int32_t level, BorderDirection direction) {
    ViewComUsage::Report("RopeWallCon");
    curDirection = direction;
    Level = level;
    lastlevel = level;
    if (level == 3) playBoth("3");
    if (level == 2) playBoth("2");
    if (level == 1) playBoth("1");
    SetActive(effect_RopeWall_hit02_Horizontal, false);
    SetActive(effect_RopeWall_hit02_vertical, false);
}

// Takes the level left after the hit: going from 3 to 2 passes 2 and plays "Hit3_2".
void RopeWallCon::HitLevel(int32_t level) {
    Level = level;
    auto hit = [this] {
        if (hitPS == nullptr) return;
        // The object is activated before Play because level 0 switches it off.
        SetActive(hitPS->gameObject(), true);
        hitPS->Play();
    };
    switch (level) {
        case 2:
            playBoth("Hit3_2");
            hit();
            break;
        case 1:
            playBoth("Hit2_1");
            hit();
            break;
        case 0:
            playBoth("Hit1_0");
            SetActive(curDirection == BorderDirection::Vertical ? effect_RopeWall_hit02_vertical
                                                                 : effect_RopeWall_hit02_Horizontal,
                      true);
            if (hitPS != nullptr) SetActive(hitPS->gameObject(), false);
            break;
        default: break;
    }
}

}  // namespace Core
