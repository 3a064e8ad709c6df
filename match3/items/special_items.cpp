/*
 * Implements the four special pieces, from creation by data id to the effect they set off when
 * destroyed. EffectItem holds the shared part: it refines the hit source of a swap, records the
 * destroy and reaches the IItemEffects object that carries out the blasts. In execDestroyHit each
 * piece looks at swapWithItem: without a partner it fires its own effect, with a suitable one the
 * combined effect. Objects come from pools, so getItem sets their state anew. Some bombs and most
 * colour bomb destroys keep their view until DestroyView is called, which reuses the hit saved
 * earlier.
 */
#include "match3/items/special_items.h"

#include "match3/board/view_databases_ext.h"

#include <algorithm>

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/hit_manager.h"
#include "match3/board/view_bridge.h"
#include "match3/core/dir_utility.h"
#include "match3/core/step_eliminate.h"
#include "match3/items/item_effects.h"
#include "match3/items/item_pools.h"

namespace Core {

TESSILY_ITEM_POOL(LineItem)
TESSILY_ITEM_POOL(FourItem)
TESSILY_ITEM_POOL(BombItem)
TESSILY_ITEM_POOL(FiveItem)

// ---- shared -------------------------------------------------------------------------------

IItemEffects* EffectItem::Effects() {
    GameLogic* logic = GameLogic::Instance;
    return logic != nullptr ? logic->itemEffects : nullptr;
}

void EffectItem::execItemLogic(HitProperty hitProperty) {
    ViewDatabasesExt::SwapWithItemProgress(viewDatabases, swapWithItem);
    // Narrows a plain swap to the partner's kind: a rocket swapped with a bomb goes on as
    // SwapBomb. An ordinary partner keeps Swap, but the guid becomes -1 in either case. The
    // parameter is a copy, so the change reaches the base call and not the caller.
    if (hitProperty.hitSource == HitSource::Swap && swapWithItem != nullptr) {
        switch (swapWithItem->itemType) {
            case ItemType::Four: hitProperty.hitSource = HitSource::SwapFour; break;
            case ItemType::Line: hitProperty.hitSource = HitSource::SwapLine; break;
            case ItemType::Bomb: hitProperty.hitSource = HitSource::SwapBomb; break;
            case ItemType::Five: hitProperty.hitSource = HitSource::SwapFive; break;
            default: hitProperty.hitSource = HitSource::Swap; break;
        }
        hitProperty.guid = -1;
    }
    Item::execItemLogic(hitProperty);
}

void EffectItem::execDestroy(HitProperty hitProperty) {
    GameLogic* logic = GameLogic::Instance;
    if (logic != nullptr && logic->stepEliminate) logic->stepEliminate->addStepBomb(ToInt(itemType));
    // Fired by a colour bomb: the effect shows in reduced form.
    if (hitProperty.hitSource == HitSource::Five) lowEffect = true;
    GameItem::execDestroy(hitProperty);
    BaseState* state = logic != nullptr ? logic->getCurrentState() : nullptr;
    if (state != nullptr && state->stateName == StateName::PostSuccessState && logic->destroyGenCoin)
        logic->destroyGenCoin(this);
}

void EffectItem::initView() {
    Item::initView();
    setThirdlyCustomData(-1);
}

void EffectItem::hitOwnCell(HitProperty hitProperty) {
    // The hit on its own cell gets a fresh guid instead of sharing the one of the hit that set the
    // special off.
    HitManager::execHitInfo(2001, getRowCol(), hitProperty, HitManager::GenHitGuid());
}

namespace {
// The event count of bombs collected at a special's cell.
void CollectBombs(const GameItem* special, int32_t count) {
    ViewBridge::ActivityItemCollectViewCommand(special->row(), special->col(), special->color(), ItemType::Bomb, count,
                                               false);
}
}  // namespace

// ---- rocket ---------------------------------------------------------------------------------

std::shared_ptr<LineItem> LineItem::getItem(LineType type, int32_t row, int32_t col, bool generated, bool isCloneItem) {
    auto item = ObjectPool().getItem();
    item->init(type, row, col, generated, isCloneItem);
    return item;
}

void LineItem::init(LineType type, int32_t row, int32_t col, bool generated, bool isCloneItem) {
    GameItem::init(row, col, 1, 1, 1, ItemType::Line, isCloneItem);
    setLineType(type);
    // Sum means that no direction is waiting to be restored; onStableHandler relies on it.
    oriLineType = LineType::Sum;
    isGen = generated;
}

std::shared_ptr<Item> LineItem::newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                            int32_t col) {
    if (source != DataIdSource::Init && source != DataIdSource::UpDownProduce) return nullptr;
    if (dataId == ItemDataId::Row) return getItem(LineType::Row, row, col, false, false);
    if (dataId == ItemDataId::Column) return getItem(LineType::Column, row, col, false, false);
    // This id leaves the direction open, so a random draw picks it: 1 gives a row rocket, 2 a
    // column rocket. Under Init the same id is refused and null is returned.
    if (dataId == ProduceItemDataId::Line && source == DataIdSource::UpDownProduce && logic != nullptr)
        return getItem(logic->rand(1, 2, "LineItem1") == 1 ? LineType::Row : LineType::Column, row, col, false,
                       false);
    return nullptr;
}

void LineItem::setLineType(LineType value) {
    _lineType = value;
    // The view reads the direction from custom data, 1 for a row and 0 otherwise, so changes must
    // go through this setter to keep both values in step.
    setFirstCustomData(value == LineType::Row ? 1 : 0);
}

void LineItem::GetViewData() {
    viewDatabases.AddValue(ViewDatabasesKey::Dir,
                           static_cast<int32_t>(_lineType == LineType::Row ? AroundDir::Right : AroundDir::Top));
    GameItem::GetViewData();
}

void LineItem::execItemLogic(HitProperty hitProperty) {
    viewDatabases.AddValue(ViewDatabasesKey::LineIsRow, _lineType == LineType::Row);
    EffectItem::execItemLogic(hitProperty);
}

// The own cell is hit even for EffectOnlySwap; only what follows is skipped. A bomb partner is
// reported before the effects check, so it counts even when no effects object is set. Partners
// outside the three cases cause no blast from here.
void LineItem::execDestroyHit(HitProperty hitProperty) {
    hitOwnCell(hitProperty);
    if (hitProperty.hitSource == HitSource::EffectOnlySwap) return;
    IItemEffects* effects = Effects();
    GameItem* partner = swapWithItem;
    if (partner != nullptr && partner->itemType == ItemType::Bomb) CollectBombs(this, 1);
    if (effects == nullptr) return;
    if (partner == nullptr) {
        effects->lineLogicExec(this, row(), col(), hitProperty.hitSource);
        return;
    }
    switch (partner->itemType) {
        // The first argument is the piece being destroyed, not the bomb. BombItem calls the same
        // function with the bomb first, so it has to cope with both orders.
        case ItemType::Bomb: effects->bombLineLogicExec(this, partner); break;
        case ItemType::Line: effects->lineLineLogicExec(this, partner); break;
        case ItemType::Four: effects->fourLineLogicExec(this, partner); break;
        default: break;
    }
}

bool LineItem::onStableHandler() {
    // Restores a saved direction once and reports whether anything changed. A rocket now Row with
    // Column saved turns to Column and returns true; the next call finds Sum and returns false.
    if (oriLineType == LineType::Sum) return false;
    setLineType(oriLineType);
    oriLineType = LineType::Sum;
    return true;
}

void LineItem::initView() {
    if (GameCell* cell = getCell())
        if (auto* placed = dynamic_cast<LineItem*>(cell->item())) placed->isGen = false;
    EffectItem::initView();
}

std::shared_ptr<Item> LineItem::clone() {
    auto copy = getItem(_lineType, row(), col(), isGen, true);
    GameItem::CopyData(this, copy.get());
    // Set again after CopyData so that the rocket's own values are the last ones written. Without
    // copying oriLineType the clone would keep Sum from init and never turn back.
    copy->setLineType(_lineType);
    copy->oriLineType = oriLineType;
    copy->isGen = isGen;
    return copy;
}

// ---- square special -------------------------------------------------------------------------

std::shared_ptr<FourItem> FourItem::getItem(int32_t row, int32_t col, bool generated, bool isCloneItem) {
    auto item = ObjectPool().getItem();
    item->GameItem::init(row, col, 1, 1, 1, ItemType::Four, isCloneItem);
    item->isGen = generated;
    return item;
}

std::shared_ptr<Item> FourItem::newByDataId(int32_t dataId, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    return dataId == ItemDataId::Four ? getItem(row, col, false, false) : nullptr;
}

void FourItem::execDestroyHit(HitProperty hitProperty) {
    hitOwnCell(hitProperty);
    // As with the rocket, the cell has been hit by now; EffectOnlySwap stops just the blast and
    // the bomb count.
    if (hitProperty.hitSource == HitSource::EffectOnlySwap) return;
    IItemEffects* effects = Effects();
    GameItem* partner = swapWithItem;
    if (partner != nullptr && partner->itemType == ItemType::Bomb) CollectBombs(this, 1);
    if (effects == nullptr) return;
    if (partner == nullptr) {
        effects->fourLogicExec(this, hitProperty.hitSource);
        return;
    }
    switch (partner->itemType) {
        case ItemType::Bomb: effects->bombFourLogicExec(this, partner); break;
        case ItemType::Line: effects->fourLineLogicExec(this, partner); break;
        case ItemType::Four: effects->fourFourLogicExec(this, partner); break;
        default: break;
    }
}

std::shared_ptr<Item> FourItem::clone() {
    auto copy = getItem(row(), col(), isGen, true);
    GameItem::CopyData(this, copy.get());
    copy->isGen = isGen;
    return copy;
}

// ---- bomb -----------------------------------------------------------------------------------

std::shared_ptr<BombItem> BombItem::getItem(int32_t row, int32_t col, bool generated, bool isCloneItem) {
    auto item = ObjectPool().getItem();
    item->GameItem::init(row, col, 1, 1, 1, ItemType::Bomb, isCloneItem);
    item->isGen = generated;
    // A pooled bomb may have carried these marks in an earlier use, and
    // setIsGenFromSuperFive(false) would not clear the tag.
    item->_isGenFromSuperFiveTag = false;
    item->_isGenFromSuperFive = false;
    return item;
}

std::shared_ptr<Item> BombItem::newByDataId(int32_t dataId, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    return dataId == ItemDataId::Bomb ? getItem(row, col, false, false) : nullptr;
}

void BombItem::setIsGenFromSuperFive(bool value) {
    // The tag latches: true sets both fields, while a later false clears only _isGenFromSuperFive.
    // After true then false the bomb still counts as tagged, and execDestroyView still leaves its
    // view alone.
    if (value) {
        setFirstCustomData(1);
        _isGenFromSuperFiveTag = true;
    }
    _isGenFromSuperFive = value;
}

void BombItem::execDestroyHit(HitProperty hitProperty) {
    // Saved before any early return because DestroyView passes it on later.
    lastHitProperty = hitProperty;
    hitOwnCell(hitProperty);
    if (hitProperty.hitSource == HitSource::EffectOnlySwap) return;
    IItemEffects* effects = Effects();
    GameItem* partner = swapWithItem;
    if (partner != nullptr) {
        switch (partner->itemType) {
            case ItemType::Bomb:
                CollectBombs(this, 2);
                if (effects != nullptr) effects->bombBombLogicExec(this, partner);
                break;
            case ItemType::Line:
                CollectBombs(this, 1);
                if (effects != nullptr) effects->bombLineLogicExec(this, partner);
                break;
            case ItemType::Four:
                CollectBombs(this, 1);
                if (effects != nullptr) effects->bombFourLogicExec(this, partner);
                break;
            default: break;
        }
        return;
    }
    // A bomb a colour bomb cloned onto the board was counted when it was made.
    bool cloned = false;
    if (GameLogic* logic = GameLogic::Instance) {
        auto& list = logic->fiveClonedItems;
        // One entry excuses one bomb: it is erased on use, so another bomb destroyed later at the
        // same cell is counted again.
        auto at = std::find(list.begin(), list.end(), getRowCol());
        if (at != list.end()) {
            list.erase(at);
            cloned = true;
        }
    }
    if (!cloned) CollectBombs(this, 1);
    if (effects != nullptr) effects->bombLogicExec(this, row(), col(), hitProperty.hitSource, 0);
}

void BombItem::execDestroyView(HitProperty hitProperty) {
    if (_isGenFromSuperFiveTag) return;
    GameItem::execDestroyView(hitProperty);
}

// Calls the base version directly, since the override above would return at once for a tagged bomb
// and its view would never go.
void BombItem::DestroyView() { GameItem::execDestroyView(lastHitProperty); }

std::shared_ptr<Item> BombItem::clone() {
    auto copy = getItem(row(), col(), isGen, true);
    GameItem::CopyData(this, copy.get());
    copy->isGen = isGen;
    // Both fields are copied directly because the setter cannot reproduce a bomb whose tag is set
    // while the flag is already false.
    copy->_isGenFromSuperFiveTag = _isGenFromSuperFiveTag;
    copy->_isGenFromSuperFive = _isGenFromSuperFive;
    return copy;
}

// ---- colour bomb ----------------------------------------------------------------------------

std::shared_ptr<FiveItem> FiveItem::getItem(int32_t row, int32_t col, bool generated, bool isCloneItem) {
    auto item = ObjectPool().getItem();
    item->GameItem::init(row, col, 1, 1, 1, ItemType::Five, isCloneItem);
    item->fiveActivityEffectHashCode.clear();
    item->setIsGen(generated);
    GameLogic* logic = GameLogic::Instance;
    item->setIsSuperPinwheel(logic != nullptr && logic->isSuperPinwheel);
    return item;
}

std::shared_ptr<Item> FiveItem::newByDataId(int32_t dataId, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    return dataId == ItemDataId::Five ? getItem(row, col, false, false) : nullptr;
}

void FiveItem::setIsGen(bool value) {
    setSecondCustomData(value ? 1 : 0);
    _isGen = value;
}

// Custom data, flag and stage change together. The stage is overwritten in both cases, so a call
// with false also puts the piece back to DefaultStage.
void FiveItem::setIsSuperPinwheel(bool value) {
    setFirstCustomData(value ? 1 : 0);
    _isSuperPinwheel = value;
    setItemStage(value ? ItemStage::TriggerStage : ItemStage::DefaultStage);
}

bool FiveItem::isCanDoubleClick() const {
    IItemEffects* effects = Effects();
    if (effects == nullptr) return false;
    // A super pinwheel that is refused here falls through to the ordinary test, which needs at
    // least one cell from fiveGetMaxCells.
    if (_isSuperPinwheel && effects->superPinwheelIsCanDoubleClick()) return true;
    return !effects->fiveGetMaxCells().empty();
}

void FiveItem::onSwapCells(GameCell* cell1, GameCell* cell2) {
    IItemEffects* effects = Effects();
    if (effects == nullptr) return;
    if (_isSuperPinwheel)
        effects->superPinwheelSwapCells(cell1, cell2);
    else
        effects->fiveSwapCells(cell1, cell2);
}

void FiveItem::initView() {
    GameLogic* logic = GameLogic::Instance;
    // Read again from the logic because its setting may have changed since getItem took it.
    setIsSuperPinwheel(logic != nullptr && logic->isSuperPinwheel);
    GameCell* cell = getCell();
    if (cell != nullptr && cell->item() != nullptr) Item::initView();
    if (cell != nullptr)
        if (auto* placed = dynamic_cast<FiveItem*>(cell->item())) placed->setIsGen(false);
    setThirdlyCustomData(-1);
}

void FiveItem::execDestroyHit(HitProperty hitProperty) {
    // Unlike the other specials, this one does not hit its own cell, and for EffectOnlySwap it
    // leaves destroyHitProperty untouched. For other sources the hit is saved before the effects
    // check, so DestroyView has it even when no effect runs.
    if (hitProperty.hitSource == HitSource::EffectOnlySwap) return;
    destroyHitProperty = hitProperty;
    IItemEffects* effects = Effects();
    if (effects == nullptr) return;
    GameItem* partner = swapWithItem;
    if (partner != nullptr) {
        if (partner->isEffect() || partner->itemType == ItemType::Butterfly || partner->itemType == ItemType::NewBalloon)
            effects->fiveOtherLogicExec(this, partner);
        return;
    }
    // These sources pass on the colour carried by the hit. Anything else, such as a blast from
    // another piece, takes the default path, which passes a time made from 30 frames and no
    // colour.
    switch (hitProperty.hitSource) {
        case HitSource::DoubleClick:
        case HitSource::Swap:
        case HitSource::Hammer:
        case HitSource::PostSuccess:
        case HitSource::Butterfly: effects->fiveLogicExec(this, hitProperty.colorType, hitProperty.hitSource); break;
        default: effects->fiveLogicExecByHit(this, GameLogic::OriFrameToTime(30)); break;
    }
}

void FiveItem::execDestroyView(HitProperty hitProperty) {
    // The view goes at once only for EffectOnlySwap, a swap with another colour bomb, or Force.
    // Otherwise nothing happens here and the view stays until DestroyView.
    if (hitProperty.hitSource == HitSource::EffectOnlySwap ||
        (swapWithItem != nullptr && swapWithItem->itemType == ItemType::Five)) {
        setHitSource(HitSource::EffectOnlySwap);
        GameItem::execDestroyView(hitProperty);
    } else if (hitProperty.hitSource == HitSource::Force) {
        GameItem::execDestroyView(hitProperty);
    }
}

void FiveItem::DestroyView() {
    setHitSource(destroyHitProperty.hitSource);
    // Raised only around the base call, so it must be lowered again right after. Going through the
    // override instead would do nothing for a saved source such as Hammer.
    isItemBaseDataNeedChange = true;
    GameItem::execDestroyView(destroyHitProperty);
    isItemBaseDataNeedChange = false;
}

std::shared_ptr<Item> FiveItem::clone() {
    auto copy = getItem(row(), col(), true, true);
    GameItem::CopyData(this, copy.get());
    copy->fiveActivityEffectHashCode = fiveActivityEffectHashCode;
    copy->destroyHitProperty = destroyHitProperty;
    // Replaces the true given to getItem above, so a piece that was not generated ends with 0 in
    // its custom data, like the original.
    copy->setIsGen(_isGen);
    return copy;
}

}  // namespace Core
