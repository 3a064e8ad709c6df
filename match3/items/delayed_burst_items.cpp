/*
 * Creates the three kinds of item from data ids and runs what happens once a hit has brought one
 * to level 0. Each execItemLogic stores the hit, lets the base class handle it and stops there
 * while levels remain. At level 0 it schedules the ending through
 * SplitPlacement::OnFallMatchState, and the scheduled step holds a shared pointer so that the item
 * outlives the wait. The stored hit is what the later destroy steps are run with.
 */
#include "match3/items/delayed_burst_items.h"

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/view_bridge.h"
#include "match3/config/game_config.h"
#include "match3/items/fly_items.h"
#include "match3/items/item_effects.h"
#include "match3/items/item_group.h"
#include "match3/items/split_placement.h"

namespace Core {

// ---- fireworks ----------------------------------------------------------------------------------

std::shared_ptr<Item> FireworksItem::newByDataId(int32_t dataId, DataIdSource source, GameLogic*, int32_t row,
                                                 int32_t col) {
    // The two id ranges map to the same levels: 286 from a level's initial data and 93 from
    // UpDownProduce both give level 1.
    return getItem(row, col, source == DataIdSource::UpDownProduce ? dataId - 92 : dataId - 285);
}

void FireworksItem::execItemLogic(HitProperty hitProperty) {
    lastHitProperty = hitProperty;
    GameItem::execItemLogic(hitProperty);
    if (level() > 0) return;
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return;
    IFlyItemGroup* group = nullptr;
    // The group is looked up once for all three launches. It stays null when there are no item
    // groups or the one found cannot fly items.
    if (logic->itemGroups != nullptr)
        group = dynamic_cast<IFlyItemGroup*>(
            logic->itemGroups->GetCurDicItemGroup(EItemGroup::EIGFireworkRocketItemGroup, 0));
    GameCell* cell = getCell();
    const bool water = cell != nullptr && cell->isWater();
    const float inv = GameLogic::GetCustomData(ItemType::Fireworks, "FireworksInv");
    const float genDelay = GameLogic::GetCustomData(ItemType::Fireworks, "FireworksGenDelay");
    // The hold outlasts the last launch by one interval. With inv 0.2 and genDelay 0.5 the rockets
    // start at 0.5, 0.7 and 0.9, and the hold ends at 1.1.
    if (cell != nullptr) cell->temporaryForbidFall(inv * 3.0f + genDelay);
    auto keep = std::static_pointer_cast<FireworksItem>(self());
    for (int32_t k = 1; k <= 3; ++k) {
        SplitPlacement::OnFallMatchState(genDelay + inv * static_cast<float>(k - 1), [keep, group, water, k] {
            keep->setFirstCustomData(k);
            // Dropping straight back to None lets each of the three launches enter OnGen afresh.
            keep->setItemState(ItemState::OnGen);
            keep->setItemState(ItemState::None);
            std::shared_ptr<FireworkRocketItem> rocket = FireworkRocketItem::getItem(keep->row(), keep->col());
            rocket->haveWaterMap = water;
            rocket->setSecondCustomData(k);
            ViewBridge::CreateItemView(rocket.get());
            rocket->initView();
            if (group != nullptr) {
                group->AddFlyItem(rocket.get());
            } else {
                // Nothing to fly it: it lands where it starts.
                rocket->SetCurItemStatus(GameItemStatus::Destroy);
                rocket->destroyView(keep->lastHitProperty);
            }
            // Only the third launch ends the item, and only if nothing else has destroyed it
            // during the waits, so the destroy run is not started twice.
            if (k == 3 && !keep->containStatus(GameItemStatus::Destroy))
                keep->RunDestroy(keep->lastHitProperty, false, true);
        });
    }
}

// ---- pumpkin bomb -------------------------------------------------------------------------------

std::shared_ptr<Item> PumpkinBombItem::newByDataId(int32_t dataId, DataIdSource source, GameLogic*, int32_t row,
                                                   int32_t col) {
    int32_t level = 0;
    // Id 300 from the initial data and id 95 from UpDownProduce both give level 1. With another
    // source the level stays 0.
    if (source == DataIdSource::Init) level = dataId - 299;
    if (source == DataIdSource::UpDownProduce) level = dataId - 94;
    auto item = ObjectPool().getItem();
    item->init(row, col, level, false);
    return item;
}

void PumpkinBombItem::init(int32_t row, int32_t col, int32_t level, bool isCloneItem) {
    PooledItem::init(row, col, level, isCloneItem);
    // Read on each init, so pooled items and copies get the delay as well.
    delayTime = GameLogic::GetCustomData(ItemType::PumpkinBomb, "DestroyDelayTime");
}

void PumpkinBombItem::execItemLogic(HitProperty hitProperty) {
    lastHitProperty = hitProperty;
    GameItem::execItemLogic(hitProperty);
    if (level() > 0) return;
    auto keep = std::static_pointer_cast<PumpkinBombItem>(self());
    SplitPlacement::OnFallMatchState(delayTime, [keep] {
        // The state changes before destroyOnOwn, whose destroy logic leads to the explosion in
        // execDestroyHit.
        keep->setItemState(ItemState::OnFly);
        keep->destroyOnOwn();
    });
}

void PumpkinBombItem::execDestroyHit(HitProperty hitProperty) {
    // The explosion strikes as a Bomb but carries the source of the hit that spent the item. With
    // hitRange 1 a bomb at (4, 4) covers rows 3 to 5 and columns 3 to 5.
    const HitProperty bomb(HitSource::Bomb, ColorType::None, lastHitProperty.hitSource, -1);
    if (GameLogic* logic = GameLogic::Instance)
        if (logic->itemEffects != nullptr)
            logic->itemEffects->execBombRingRange(this, row(), col(), HitSource::Bomb, bomb, hitRange);
    Item::execDestroyHit(hitProperty);
}

// ---- shell --------------------------------------------------------------------------------------

std::shared_ptr<Item> ShellItem::newByDataId(int32_t dataId, DataIdSource source, GameLogic*, int32_t row, int32_t col) {
    int32_t level = 0;
    if (source == DataIdSource::Init) level = dataId - 228;
    if (source == DataIdSource::UpDownProduce) level = dataId - 76;
    auto item = ObjectPool().getItem();
    // A shell made at level 1 starts open, because no hit will come to open it on the way down:
    // ids 229 and 77 give that level.
    item->init(row, col, level, level == 1 ? ItemStage::TriggerStage : ItemStage::DefaultStage, false);
    return item;
}

void ShellItem::init(int32_t row, int32_t col, int32_t level, ItemStage stage, bool isCloneItem) {
    PooledItem::init(row, col, level, isCloneItem);
    // Set after the base init so that the given stage is the one that stays; a copy passes in its
    // source's stage here.
    setItemStage(stage);
}

void ShellItem::execItemLogic(HitProperty hitProperty) {
    lastHitProperty = hitProperty;
    // The level already includes this hit, so the shell opens on the hit that leaves it at 1,
    // before the base class handles that hit.
    if (level() == 1) setItemStage(ItemStage::TriggerStage);
    GameItem::execItemLogic(hitProperty);
    if (level() > 0) return;
    const float delay = GameConfig::CoinItemDestoryedDelayTime;
    // The hold lasts exactly as long as the spent shell stays in the cell.
    if (GameCell* cell = getCell()) cell->temporaryForbidFall(delay);
    auto keep = std::static_pointer_cast<ShellItem>(self());
    SplitPlacement::OnFallMatchState(delay, [keep] { keep->destroyOnOwn(); });
}

}  // namespace Core
