/*
 * Builds the one-cell items from data ids and gives some of them a small reaction to hits, stable
 * phases or their end. The factories turn the id, and for some kinds its source, into a level,
 * colour or stage; where an item is written out in full here, it is taken from the pool and then
 * set up by init. Copies go through the same set-up, so state that init resets or does not take is
 * written afterwards. Reactions reach the board through GameLogic::Instance, which may be null and
 * is checked before use.
 */
#include "match3/items/simple_items.h"

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/hit_manager.h"
#include "match3/board/level_mode.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/items/item_group.h"
#include "match3/level/level_data.h"

namespace Core {

namespace {
bool Between(int32_t id, int32_t lo, int32_t hi) { return id >= lo && id <= hi; }
}  // namespace

void ReportItemHit(Item* item) {
    if (GameLogic* logic = GameLogic::Instance) logic->gameEvents.onItemHit(item);
}

std::shared_ptr<Item> CakeItem::newByDataId(int32_t dataId, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    return getItem(row, col, dataId - 12);
}

std::shared_ptr<Item> StatueItem::newByDataId(int32_t dataId, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    return getItem(row, col, dataId - 71);
}

// ---- colour box ---------------------------------------------------------------------------------

std::shared_ptr<Item> ColorBoxItem::newByDataId(int32_t dataId, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    // Four ids per colour at levels 1 to 4, then one id per colour at level 5.
    static constexpr ColorType kColors[5] = {ColorType::Color6, ColorType::Color4, ColorType::Color5,
                                             ColorType::Color3, ColorType::Color1};
    // An id outside both ranges leaves a level 1 box with no colour.
    int32_t level = 1;
    ColorType color = ColorType::None;
    if (Between(dataId, 193, 212)) {
        // The remainder picks the level and the quotient the colour: 198 is 5 past the start, so
        // level 5 % 4 + 1 = 2 and kColors[1], Color4. The order of kColors is therefore part of
        // the data format.
        level = (dataId - 193) % 4 + 1;
        color = kColors[(dataId - 193) / 4];
    } else if (Between(dataId, 271, 275)) {
        level = 5;
        color = kColors[dataId - 271];
    }
    return getItem(row, col, level, color);
}

std::shared_ptr<ColorBoxItem> ColorBoxItem::getItem(int32_t row, int32_t col, int32_t level, ColorType color) {
    auto item = ObjectPool().getItem();
    item->init(row, col, level, color, false);
    return item;
}

void ColorBoxItem::init(int32_t row, int32_t col, int32_t level, ColorType color, bool isCloneItem) {
    setColor(color);
    GameItem::init(row, col, 1, 1, level, ItemType::ColorBox, isCloneItem);
    // The box carries a colour only for the test in canHitByHitProperty; this flag marks it as no
    // partner for a match.
    forbidMatch = true;
}

bool ColorBoxItem::canHitByHitProperty(HitProperty hitProperty, int32_t hitInfoId) {
    const HitInfo* info = HitManager::getHitInfo(hitInfoId);
    // Colour is ignored for damage above 1000 (1000 itself does not pass) or when the hit says so.
    // Without a hit record only the colour comparison below decides.
    if (info != nullptr && (info->damageLevel > 1000 || info->ignoreColor)) return true;
    return hitProperty.colorType == color();
}

// ---- cherry -------------------------------------------------------------------------------------

std::shared_ptr<Item> DiamondItem::newByDataId(int32_t dataId, DataIdSource source, GameLogic*, int32_t row,
                                               int32_t col) {
    // Cherries come from the initial layout only; another source or id yields null, so callers
    // must be ready to get no item.
    if (source != DataIdSource::Init) return nullptr;
    if (dataId != ItemDataId::Cherry && dataId != ItemDataId::CherryRandom) return nullptr;
    auto item = ObjectPool().getItem();
    item->init(row, col, dataId == ItemDataId::CherryRandom, false);
    return item;
}

void DiamondItem::init(int32_t row, int32_t col, bool isRandom, bool isCloneItem) {
    PooledItem::init(row, col, 1, isCloneItem);
    isRandomDiamon = isRandom;
}

void DiamondItem::reuse() {
    isRandomDiamon = false;
    GameItem::reuse();
}

// ---- cages and jars -----------------------------------------------------------------------------

namespace {
// The jars and cages count their hits on a level of 108.
constexpr int32_t kCounterLevel = 108;
}  // namespace

std::shared_ptr<Item> BirdCageItem::newByDataId(int32_t, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    auto item = ObjectPool().getItem();
    item->init(row, col, false);
    return item;
}

void BirdCageItem::init(int32_t row, int32_t col, bool isCloneItem) {
    PooledItem::init(row, col, 1, isCloneItem);
    // Has to follow the base init, which is given level 1; the counter would otherwise start there
    // instead of at 108.
    setLevel(kCounterLevel);
    setItemStage(ItemStage::TriggerStage);
}

void BirdCageItem::initCopy(BirdCageItem& copy) const {
    copy.init(row(), col(), true);
    // init opens every cage, so the stage is carried over after it; a closed cage then gives a
    // closed copy.
    copy.setItemStage(itemStage());
}

// Once closed, the cage refuses hits before the general test is even asked.
bool BirdCageItem::canHitByHitProperty(HitProperty hitProperty, int32_t hitInfoId) {
    return itemStage() == ItemStage::TriggerStage && Item::canHitByHitProperty(hitProperty, hitInfoId);
}

std::shared_ptr<Item> BetterFireflyCanItem::newByDataId(int32_t, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    auto item = ObjectPool().getItem();
    item->init(row, col, false);
    return item;
}

void BetterFireflyCanItem::init(int32_t row, int32_t col, bool isCloneItem) {
    PooledItem::init(row, col, 1, isCloneItem);
    setLevel(kCounterLevel);
}

void BetterFireflyCanItem::initCopy(BetterFireflyCanItem& copy) const {
    copy.init(row(), col(), true);
    // init has just put the copy back to 108; a can that is down to 105 must give a copy at 105.
    copy.setLevel(level());
}

std::shared_ptr<Item> CookieJarItem::newByDataId(int32_t, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    auto item = ObjectPool().getItem();
    item->init(row, col, false);
    return item;
}

void CookieJarItem::init(int32_t row, int32_t col, bool isCloneItem) {
    PooledItem::init(row, col, 1, isCloneItem);
    setLevel(kCounterLevel);
}

void CookieJarItem::initCopy(CookieJarItem& copy) const {
    copy.init(row(), col(), true);
    // Written after init for the same reason as in the can above: the count reached so far must
    // survive copying.
    copy.setLevel(level());
}

std::shared_ptr<Item> ToasterItem::newByDataId(int32_t, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    return getItem(row, col, 1);
}

// Leaves out GameItem::execDestroy on purpose of the rule in the header, so work added to the base
// end does not reach toasters.
void ToasterItem::execDestroy(HitProperty) { SetCurItemStatus(GameItemStatus::Destroy); }

// ---- carrot and fish ----------------------------------------------------------------------------

std::shared_ptr<Item> CarrotItem::newByDataId(int32_t, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    return GetItem(row, col);
}

void CarrotItem::initCopy(CarrotItem& copy) const {
    copy.PooledItem::init(row(), col(), level(), true);
    // The stage is not among the values given to init, so it is copied separately.
    copy.setItemStage(itemStage());
}

void CarrotItem::execDestroy(HitProperty hitProperty) {
    GameLogic* logic = GameLogic::Instance;
    // The field group is told before the base end runs, while the carrot has not yet gone through
    // it. With no board or no field group the carrot still ends normally.
    if (logic != nullptr && logic->itemGroups != nullptr)
        if (ItemGroup* field = logic->itemGroups->GetCurDicItemGroup(EItemGroup::EIField, 0))
            field->ItemNoticeGroup(this, StableExeState::ESESNull);
    GameItem::execDestroy(hitProperty);
}

std::shared_ptr<Item> FishItem::newByDataId(int32_t dataId, DataIdSource, GameLogic* logic, int32_t row, int32_t col) {
    auto fish = GetItem(row, col, false);
    // The check only logs: a fish with id 106 whose stack id is not one of the three from
    // FishTank1 on is still created and returned.
    if (dataId == 106 && logic != nullptr && logic->levelData != nullptr) {
        const int32_t stack = logic->levelData->getStackDataId(row, col);
        if (!Between(stack, StackDataId::FishTank1, StackDataId::FishTank1 + 2))
            Match3LogBridge::LogError("fish is not in fishTank");
    }
    return fish;
}

std::shared_ptr<FishItem> FishItem::GetItem(int32_t row, int32_t col, bool isCloneItem) {
    auto item = ObjectPool().getItem();
    item->init(row, col, 1, isCloneItem);
    return item;
}

void FishItem::execItemLogic(HitProperty hitProperty) {
    // Undoes any loss of level before the base logic runs, so that logic starts from level 1 and
    // not from 0.
    setLevel(1);
    GameItem::execItemLogic(hitProperty);
}

// ---- collectables -------------------------------------------------------------------------------

std::shared_ptr<Item> CoinItem::newByDataId(int32_t dataId, DataIdSource source, GameLogic*, int32_t row, int32_t col) {
    // The same id means different things by source: 19 is level 1 in the layout but level 0 from a
    // producer, where 14 is level 1. Unlisted ids and other sources also give level 0.
    int32_t level = 0;
    if (source == DataIdSource::Init) level = dataId == 19 ? 1 : dataId == 20 ? 2 : dataId == 45 ? 3 : 0;
    if (source == DataIdSource::UpDownProduce) level = dataId == 14 ? 1 : dataId == 15 ? 2 : dataId == 24 ? 3 : 0;
    return GetItem(row, col, level, false);
}

std::shared_ptr<CoinItem> CoinItem::GetItem(int32_t row, int32_t col, int32_t level, bool) {
    return getItem(row, col, level);
}

std::shared_ptr<Item> BonusCoinItem::newByDataId(int32_t, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    return getItem(row, col, 1);
}

std::shared_ptr<Item> NutItem::newByDataId(int32_t dataId, DataIdSource source, GameLogic*, int32_t row, int32_t col) {
    // Each source has its own offset, so layout id 101 and producer id 32 both give level 2; any
    // other source leaves 0.
    int32_t level = 0;
    if (source == DataIdSource::Init) level = dataId - 99;
    if (source == DataIdSource::UpDownProduce) level = dataId - 30;
    return getItem(row, col, level);
}

std::shared_ptr<Item> CandleItem::newByDataId(int32_t, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    return GetItem(row, col);
}

std::shared_ptr<Item> DogTreatsItem::newByDataId(int32_t, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    return getItem(row, col, 1);
}

std::shared_ptr<Item> CookieItem::newByDataId(int32_t dataId, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    return getItem(row, col, dataId == 188 ? 1 : 2);
}

std::shared_ptr<Item> CandyItem::newByDataId(int32_t, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    return GetItem(row, col, 1, false);
}

std::shared_ptr<CandyItem> CandyItem::GetItem(int32_t row, int32_t col, int32_t level, bool isCloneItem) {
    auto item = ObjectPool().getItem();
    item->init(row, col, level, isCloneItem);
    return item;
}

std::shared_ptr<Item> PineconeItem::newByDataId(int32_t, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    return getItem(row, col, 2);
}

// ---- mushroom -----------------------------------------------------------------------------------

std::shared_ptr<Item> MushroomItem::newByDataId(int32_t dataId, DataIdSource source, GameLogic*, int32_t row,
                                                int32_t col) {
    // Closed needs the right pair of source and id: 53 from the layout or 54 from a producer. The
    // same numbers from the opposite source give an open mushroom.
    const bool closed = (source == DataIdSource::Init && dataId == 53) ||
                        (source == DataIdSource::UpDownProduce && dataId == 54);
    auto item = ObjectPool().getItem();
    item->init(closed ? ItemStage::ClosedStage : ItemStage::DefaultStage, row, col, false);
    return item;
}

void MushroomItem::init(ItemStage stage, int32_t row, int32_t col, bool isCloneItem) {
    PooledItem::init(row, col, 1, isCloneItem);
    // The stage is set last, after the base init has prepared the pooled object.
    setItemStage(stage);
}

// Returns true when the stage changed. With more than two moves left it flips on each call; from
// two moves down it can only open. An open mushroom closes at 3 left, opens again at 2 and stays
// so at 1, where the call returns false.
bool MushroomItem::onStableHandler() {
    GameLogic* logic = GameLogic::Instance;
    // Without a board the count reads as 0, which falls under the last-moves rule and leaves the
    // mushroom open.
    const int32_t left = logic != nullptr ? logic->leftStep() : 0;
    const bool open = itemStage() == ItemStage::DefaultStage;
    if (left > 2) {
        setItemStage(open ? ItemStage::ClosedStage : ItemStage::DefaultStage);
        return true;
    }
    if (open) return false;
    setItemStage(ItemStage::DefaultStage);
    return true;
}

// ---- pocket watch -------------------------------------------------------------------------------

std::shared_ptr<Item> PocketWatchItem::newByDataId(int32_t dataId, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    // The level is the distance from 107, so id 108 gives level 1.
    return getItem(row, col, dataId - 107);
}

void PocketWatchItem::initCopy(PocketWatchItem& copy) const {
    copy.PooledItem::init(row(), col(), level(), true);
    // The base init knows nothing of the moves, so they are handed over here; a watch worth 5
    // gives a copy worth 5.
    copy.addStep = addStep;
}

void PocketWatchItem::initData() {
    Item::initData();
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr || logic->levelData == nullptr) return;
    // Records are found by cell, so row and column must be set before this runs. The first match
    // wins; with no match addStep keeps its value, which is 0 for a new or reused watch.
    for (const auto& entry : logic->levelData->PocketWatchItemDatas)
        if (entry.row == row() && entry.col == col()) {
            addStep = entry.addStep != 0 ? entry.addStep : 3;
            return;
        }
}

void PocketWatchItem::GetViewData() {
    // The watch adds its own values first and then lets the base add its share.
    viewDatabases.AddValue(ViewDatabasesKey::NumInfo, addStep);
    viewDatabases.AddValue(ViewDatabasesKey::Level, level());
    GameItem::GetViewData();
}

void PocketWatchItem::execDestroy(HitProperty hitProperty) {
    GameLogic* logic = GameLogic::Instance;
    BaseState* state = logic != nullptr ? logic->getCurrentState() : nullptr;
    // Having no current state counts as normal play, so the moves are still given then.
    const bool bonusTime = state != nullptr && state->stateName == StateName::PostSuccessState;
    if (!bonusTime && logic != nullptr && logic->levelMode != nullptr) {
        // The moves are added before the target change is reported and before the base end runs.
        // In bonus time both calls are skipped, but the watch still goes through the base end.
        logic->levelMode->pocketWatchAddStep(addStep);
        Target target;
        target.id = 44;
        target.needNum = 10;
        logic->levelMode->targetChange(0, target, this);
    }
    GameItem::execDestroy(hitProperty);
}

}  // namespace Core
