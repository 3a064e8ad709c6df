/*
 * Pieces come from a pool, are set up by init and get their target while a flyer group handles
 * them. A destroyed butterfly stays behind and sends a clone to fly in its place, whereas a rocket
 * flies itself and ends its own life after a delay. The plane keeps its flight fields in its own
 * class and can carry another item. Because the objects are pooled, reuse has to wipe targets,
 * carried items and action pointers before the next user gets them.
 */
#include "match3/items/fly_items.h"

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/items/color_item.h"
#include "match3/items/item_group.h"
#include "match3/items/item_pools.h"

namespace Core {

TESSILY_ITEM_POOL(ButterflyItem)
TESSILY_ITEM_POOL(FireworkRocketItem)
TESSILY_ITEM_POOL(FurnaceRocketItem)
TESSILY_ITEM_POOL(PlaneFlyItem)

namespace {
void AddTarget(ViewDatabases& viewData, const GameCell* target) {
    if (target == nullptr) return;
    viewData.AddValue(ViewDatabasesKey::TargetRow, target->row);
    viewData.AddValue(ViewDatabasesKey::TargetCol, target->col);
}
}  // namespace

// hitItem is read from the cell at this moment and does not follow later changes of the cell. A
// null cell clears the target cell alone; hitItem keeps its last value until resetFlight.
void IFlyHitItem::setHitCell(GameCell* cell) {
    _hitcell = cell;
    if (cell != nullptr) hitItem = cell->item();
}

void IFlyHitItem::resetFlight() {
    state = FlyHitItemState::Flying;
    _hitcell = nullptr;
    hitItem = nullptr;
    haveWaterMap = false;
    inFlyAction = nullptr;
    inFlyActionNearDeath = nullptr;
}

// ---- butterfly ----------------------------------------------------------------------------

std::shared_ptr<ButterflyItem> ButterflyItem::GetItem(int32_t row, int32_t col, bool isCloneItem) {
    auto item = ObjectPool().getItem();
    item->init(row, col, isCloneItem);
    return item;
}

std::shared_ptr<Item> ButterflyItem::newByDataId(int32_t, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    return GetItem(row, col, false);
}

void ButterflyItem::init(int32_t row, int32_t col, bool isCloneItem) {
    thisItem = this;
    setColor(ColorType::ColorButterFly);
    _hitcell = nullptr;
    inFlyAction = nullptr;
    inFlyActionNearDeath = nullptr;
    state = FlyHitItemState::Flying;
    initItemData(row, col, 1, 1, 1, ItemType::Butterfly, isCloneItem);
    GenGUID();
}

void ButterflyItem::setHitCell(GameCell* cell) { IFlyHitItem::setHitCell(cell); }

int32_t ButterflyItem::onMatch(MatchType matchType, int32_t hitGuid) {
    return ColorItem::MatchHits(this, matchType, hitGuid);
}

void ButterflyItem::DestroyedByHitGuid(int32_t hitGuid) {
    if (GameLogic* logic = GameLogic::Instance) logic->AddBattlePassToolEnergy(hitGuid, row(), col());
}

void ButterflyItem::GetViewData() {
    AddTarget(viewDatabases, hitCell());
    GameItem::GetViewData();
}

void ButterflyItem::execDestroy(HitProperty hitProperty) {
    std::shared_ptr<Item> keep = self();
    // Must come before clone(), which copies the flag: the copy's landing needs to know whether
    // the start cell was water.
    haveWaterMap = HaveWaterMap();
    auto copy = std::static_pointer_cast<ButterflyItem>(clone());
    copy->SetItemBaseDataNeedChange(true);
    GameLogic* logic = GameLogic::Instance;
    IFlyItemGroup* group = nullptr;
    if (logic != nullptr && logic->itemGroups != nullptr)
        group = dynamic_cast<IFlyItemGroup*>(logic->itemGroups->GetCurDicItemGroup(EItemGroup::EIGButterflyItemGroup, 0));
    if (group != nullptr) {
        group->AddFlyItem(copy.get());
    } else {
        // No flyer group to land it: the copy ends here, so the view does not keep a piece that never lands.
        copy->destroyView(hitProperty);
        // GameItem::destroy returns an item to its pool only under the Destroy status, so the
        // status is set first.
        copy->SetCurItemStatus(GameItemStatus::Destroy);
        copy->destroy();
    }
    // The original still runs the normal destroy logic, so the activity count rises for it and not
    // for the copy.
    GameItem::execDestroy(hitProperty);
}

// The value ends at 0 whatever it held. The base call is left out, so the view bridge is not told
// to remove the piece.
void ButterflyItem::execDestroyView(HitProperty) {
    setSecondCustomData(1);
    setSecondCustomData(0);
}

// The GameItem:: prefix matters: this class's own execDestroyView does not end the view, so an
// unqualified call would leave it standing.
void ButterflyItem::destroyView(HitProperty hitProperty) {
    setThirdlyCustomData(1);
    setThirdlyCustomData(0);
    GameItem::execDestroyView(hitProperty);
}

float ButterflyItem::duration() const { return GameLogic::GetCustomData(ItemType::Butterfly, "ButterflyDelayTime"); }

float ButterflyItem::firstAddDuration() const {
    return GameLogic::GetCustomData(ItemType::Butterfly, "ButterflyDelayTimeFirstAdd");
}

// CopyData knows the GameItem fields alone, so the flyer fields are copied by hand. setHitCell
// looks up hitItem afresh, so the copy gets whatever item the target cell holds now. CopyData
// follows GetItem because init sets level 1, which the source's level must replace.
std::shared_ptr<Item> ButterflyItem::clone() {
    auto copy = GetItem(row(), col(), true);
    copy->setColor(color());
    copy->setHitCell(hitCell());
    copy->inFlyAction = inFlyAction;
    copy->haveWaterMap = haveWaterMap;
    copy->inFlyActionNearDeath = inFlyActionNearDeath;
    copy->state = state;
    GameItem::CopyData(this, copy.get());
    return copy;
}

void ButterflyItem::reuse() {
    resetFlight();
    GameItem::reuse();
}

// ---- rockets ------------------------------------------------------------------------------

std::shared_ptr<FireworkRocketItem> FireworkRocketItem::getItem(int32_t row, int32_t col) {
    auto item = ObjectPool().getItem();
    item->init(row, col, false);
    return item;
}

void FireworkRocketItem::init(int32_t row, int32_t col, bool isCloneItem) {
    thisItem = this;
    GameItem::init(row, col, 1, 1, 1, kindType(), isCloneItem);
}

// Unlike a butterfly, the rocket takes the target's coordinates as its own: aimed from (2, 3) at
// the cell (5, 1), it reports (5, 1) from then on. A null cell leaves position and hitItem as they
// were.
void FireworkRocketItem::setHitCell(GameCell* cell) {
    _hitcell = cell;
    if (cell == nullptr) return;
    setRow(cell->row);
    setCol(cell->col);
    hitItem = cell->item();
}

void FireworkRocketItem::GetViewData() {
    AddTarget(viewDatabases, hitCell());
    GameItem::GetViewData();
}

void FireworkRocketItem::destroyView(HitProperty hitProperty) {
    setItemState(ItemState::OnHit);
    setItemState(ItemState::None);
    GameLogic* logic = GameLogic::Instance;
    BaseState* runner = logic != nullptr ? logic->fallMatchRunner : nullptr;
    std::shared_ptr<GameItem> keep = std::static_pointer_cast<GameItem>(self());
    // The captured pointer keeps the rocket alive until the delay has run out. Both calls are
    // qualified: destroy() of this class is empty, so a plain call would do nothing. Status and
    // recycle lock are checked at landing time.
    auto land = [keep, hitProperty] {
        keep->GameItem::execDestroyView(hitProperty);
        keep->GameItem::destroy();
    };
    const float delay = GameLogic::GetCustomData(kindType(), delayKey());
    if (runner != nullptr)
        runner->delay(delay, land);
    else
        land();
}

float FireworkRocketItem::duration() const { return GameLogic::GetCustomData(kindType(), circleTimeKey()); }

std::shared_ptr<Item> FireworkRocketItem::clone() {
    auto copy = ObjectPool().getItem();
    copy->init(row(), col(), true);
    GameItem::CopyData(this, copy.get());
    return copy;
}

void FireworkRocketItem::reuse() {
    resetFlight();
    GameItem::reuse();
}

std::shared_ptr<FurnaceRocketItem> FurnaceRocketItem::getItem(int32_t row, int32_t col) {
    auto item = ObjectPool().getItem();
    item->init(row, col, false);
    return item;
}

// Overridden because the inherited clone would draw a FireworkRocketItem from the other pool.
std::shared_ptr<Item> FurnaceRocketItem::clone() {
    auto copy = ObjectPool().getItem();
    copy->init(row(), col(), true);
    GameItem::CopyData(this, copy.get());
    return copy;
}

void FurnaceRocketItem::reuse() {
    addHitGameCell.clear();
    withItem = nullptr;
    FireworkRocketItem::reuse();
}

// ---- plane --------------------------------------------------------------------------------

std::shared_ptr<PlaneFlyItem> PlaneFlyItem::GetItem(int32_t row, int32_t col, bool isCloneItem) {
    auto item = ObjectPool().getItem();
    item->init(row, col, isCloneItem);
    return item;
}

std::shared_ptr<Item> PlaneFlyItem::newByDataId(int32_t, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    return GetItem(row, col, false);
}

void PlaneFlyItem::init(int32_t row, int32_t col, bool isCloneItem) {
    setRow(row);
    setCol(col);
    GameLogic* logic = GameLogic::Instance;
    GameCell* cell = logic != nullptr ? logic->getCell(row, col) : nullptr;
    haveWaterMap = cell != nullptr && cell->isWater();
    setColor(ColorType::ColorButterFly);
    hitCell = nullptr;
    inFlyAction = nullptr;
    inFlyActionNearDeath = nullptr;
    item.reset();
    state = State::Flying;
    // The plane shares the Butterfly kind, so code that goes by itemType sees a butterfly.
    GameItem::init(row, col, 1, 1, 1, ItemType::Butterfly, isCloneItem);
}

void PlaneFlyItem::hitTarget(std::shared_ptr<Item> carried, int32_t direction) {
    // A clone is not counted on the board: leave the count it joined at creation.
    if (!isClone)
        if (GameLogic* logic = GameLogic::Instance) logic->SubItemCount(this);
    // Set after the test above, so repeated calls lower the count once.
    isClone = true;
    item = std::move(carried);
    dir = direction;
}

std::shared_ptr<Item> PlaneFlyItem::clone() {
    auto copy = GetItem(row(), col(), true);
    GameItem::CopyData(this, copy.get());
    return copy;
}

void PlaneFlyItem::reuse() {
    hitCell = nullptr;
    inFlyAction = nullptr;
    inFlyActionNearDeath = nullptr;
    item.reset();
    dir = 0;
    state = State::Flying;
    haveWaterMap = false;
    action = nullptr;
    GameItem::reuse();
}

}  // namespace Core
