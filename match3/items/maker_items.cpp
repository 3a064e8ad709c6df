/*
 * Runs two fixed two-by-two blockers that act once a hit finds or leaves them at level 0. The
 * bottle maker picks cells, creates its bottles at once, lands them through delayed steps, and
 * then goes back to its default stage or closes. The furnace waits a moment, gives up its cells
 * and launches three rockets through the plane group. Pending steps hold shared pointers to their
 * items, and the landing and strike steps look the game up again when they run. The bottle goal is
 * shared by the makers: it limits a throw and, once covered, starts the closing through the level
 * mode.
 */
#include "match3/items/maker_items.h"

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/level_mode.h"
#include "match3/board/view_bridge.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/core/base_state.h"
#include "match3/items/bottle_items.h"
#include "match3/items/color_item.h"
#include "match3/items/fly_items.h"
#include "match3/items/item_group.h"
#include "match3/items/split_placement.h"
#include "match3/level/level_data.h"

namespace Core {

namespace {
// Null without a running game or level mode, and in a level without a bottle goal. bottlesWanted
// then stays at three and GoalCovered answers false.
const Target* BottleTarget() {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr || logic->levelMode == nullptr) return nullptr;
    for (const Target& t : logic->levelMode->getCurrTargets())
        if (t.id == ColorBottleMakerItem::BottleGoal) return &t;
    return nullptr;
}

int32_t BottlesOnBoard() {
    GameLogic* logic = GameLogic::Instance;
    return logic != nullptr ? logic->GetItemCount(ItemType::ColorBottle) : 0;
}

float Custom(const char* key) { return GameLogic::GetCustomData(ItemType::ColorBottleMaker, key); }
}  // namespace

std::shared_ptr<Item> ColorBottleMakerItem::newByDataId(int32_t dataId, DataIdSource, GameLogic*, int32_t row,
                                                        int32_t col) {
    return GetItem(row, col, dataId - 364, false);
}

std::shared_ptr<ColorBottleMakerItem> ColorBottleMakerItem::GetItem(int32_t row, int32_t col, int32_t level,
                                                                    bool isCloneItem) {
    auto item = ObjectPool().getItem();
    item->init(row, col, level, isCloneItem);
    return item;
}

void ColorBottleMakerItem::init(int32_t row, int32_t col, int32_t level, bool isCloneItem) {
    // A pooled object comes back with the state of its last use, so flags and bottle list are
    // emptied before the record is read.
    closeTag = false;
    isInFly = false;
    flyItems.clear();
    GameLogic* logic = GameLogic::Instance;
    if (logic != nullptr && logic->levelData != nullptr) {
        for (const auto& record : logic->levelData->colorBottleMaker) {
            // A record counts when it names exactly the root cell. If none does, or the record has
            // no items, flyItems stays empty and execItemLogic has no bottle to throw.
            if (record.row != row || record.col != col) continue;
            if (record.items) flyItems.assign(record.items->begin(), record.items->end());
            break;
        }
    }
    initAt(row, col, 2, 2, level, isCloneItem);
}

void ColorBottleMakerItem::initCopy(ColorBottleMakerItem& copy) const {
    copy.init(row(), col(), level(), true);
    // init has just cleared both flags, so they are copied after it. The bottle list needs no
    // copy: init reads it again from the record at the same root.
    copy.closeTag = closeTag;
    copy.isInFly = isInFly;
}

bool ColorBottleMakerItem::canHitByHitProperty(HitProperty hitProperty, int32_t hitInfoId) {
    if (itemStage() == ItemStage::ClosedStage) return false;
    return GameItem::canHitByHitProperty(hitProperty, hitInfoId);
}

void ColorBottleMakerItem::runSelectAction() {
    if (itemStage() == ItemStage::ClosedStage) return;
    GameItem::runSelectAction();
}

void ColorBottleMakerItem::LevelSubIncome(int32_t& itemLevel, std::string& key) const {
    itemLevel = level();
    key = "ColorBottleMaker_Decay";
}

void ColorBottleMakerItem::GetViewData() {
    // The first bottle id decides the value: 171 gives 2, and an empty list gives 0.
    viewDatabases.AddValue(ViewDatabasesKey::LampColor, flyItems.empty() ? 0 : flyItems.front() - 169);
    if (GameLogic* logic = GameLogic::Instance) {
        // The cells below and to the right of the root lie diagonally to each other, so their
        // midpoint is the centre of the block. It is entered three times, one start point for each
        // bottle of a full throw.
        const Point a = logic->getXY(row() + 1, col());
        const Point b = logic->getXY(row(), col() + 1);
        const Point centre((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
        viewDatabases.AddValue(ViewDatabasesKey::ItemSplitStartPointArray, std::vector<Point>{centre, centre, centre});
    }
    GameItem::GetViewData();
}

int32_t ColorBottleMakerItem::bottlesWanted() const {
    int32_t count = 3;
    if (const Target* target = BottleTarget()) {
        // What the goal still lacks beyond the bottles already on the board, kept between 0 and 3.
        // With 5 to go and 4 on the board it is 1; with 2 to go and 4 on the board it would be -2
        // and becomes 0.
        const int32_t n = target->remain() - BottlesOnBoard();
        if (n < 3) count = n < 0 ? 0 : n;
    }
    return count;
}

bool ColorBottleMakerItem::GoalCovered() {
    const Target* target = BottleTarget();
    return target != nullptr && BottlesOnBoard() >= target->remain();
}

void ColorBottleMakerItem::execItemLogic(HitProperty hitProperty) {
    // Above level 0 a hit is an ordinary one; the throw belongs to the hit that finds the level
    // used up.
    if (level() != 0) {
        GameItem::execItemLogic(hitProperty);
        return;
    }
    GameLogic* logic = GameLogic::Instance;
    const int32_t count = bottlesWanted();
    std::optional<std::vector<RowCol>> cells;
    // Three cells are requested even when fewer bottles are wanted; the test below needs no more
    // than count of them.
    if (logic != nullptr) cells = logic->GetSplitRowColList(getRowCol(), 3);
    // Without a bottle to throw (no record) the maker only recharges.
    if (!cells || static_cast<int32_t>(cells->size()) < count || (count > 0 && flyItems.empty())) {
        GameItem::execItemLogic(hitProperty);
        setLevel(3);
        return;
    }
    // Set before anything below can ask for closing: SetOver then sets closeTag alone and leaves
    // the change of stage to the delayed step.
    isInFly = true;
    setItemStage(ItemStage::TriggerStage);
    const float forbid = Custom("ForbidCellTime");
    viewDatabases.AddValue(ViewDatabasesKey::ItemSplitNum, count);
    viewDatabases.AddValue(ViewDatabasesKey::ItemSplitRowColArray, *cells);
    for (int32_t i = 0; i < count; ++i) {
        const RowCol target = (*cells)[static_cast<std::size_t>(i)];
        const float flight = GameLogic::OriFrameToTime(SplitPlacement::FlightFrames(getRowCol(), target));
        createColorBottleItem(flyItems.front(), target, forbid + flight);
    }
    // Checked after the bottles are created, so that those still in the air count towards the
    // goal.
    if (GoalCovered() && logic != nullptr && logic->levelMode != nullptr) logic->levelMode->setAllColorBottleMakerClose();
    auto keep = std::static_pointer_cast<ColorBottleMakerItem>(self());
    // The delayed step gives this lock back once on either of its two ways out. Any new way out
    // has to do the same, or the lock stays on the maker.
    recycleLockAdd();
    SplitPlacement::OnFallMatchState(forbid, [keep] {
        keep->isInFly = false;
        // Read when the step runs, not when it is queued, so a closing requested during the throw
        // is still seen.
        if (!keep->closeTag) {
            keep->setItemStage(ItemStage::DefaultStage);
            keep->recycleLockSub();
            return;
        }
        SplitPlacement::OnFallMatchState(Custom("CloseDelayTime"), [keep] {
            keep->setItemStage(ItemStage::ClosedStage);
            keep->recycleLockSub();
        });
    });
    // The split count and cells are in viewDatabases for this call. They are removed before the
    // second call, which goes out with level 3 and no throw data.
    GameItem::execItemLogic(hitProperty);
    setLevel(3);
    viewDatabases.RemoveValue(ViewDatabasesKey::ItemSplitNum);
    viewDatabases.RemoveValue(ViewDatabasesKey::ItemSplitRowColArray);
    GameItem::execItemLogic(hitProperty);
}

std::shared_ptr<ColorBottleItem> ColorBottleMakerItem::createColorBottleItem(int32_t id, RowCol position,
                                                                            float forbidCellTime) {
    GameLogic* logic = GameLogic::Instance;
    auto bottle = ColorBottleItem::GetItem(id, DataIdSource::Init, position.row, position.col);
    if (bottle == nullptr || logic == nullptr) return bottle;
    const float flight = GameLogic::OriFrameToTime(SplitPlacement::FlightFrames(position, getRowCol()));
    const float landing = flight + forbidCellTime;
    GameCell* cell = logic->getCell(position.row, position.col);
    if (cell != nullptr) {
        // Held until the bottle is there, so nothing falls in ahead of it.
        cell->temporaryForbidFall(landing);
        cell->isSplitCell = true;
    }
    SplitPlacement::OnFallMatchState(landing, [bottle, position] {
        GameLogic* at = GameLogic::Instance;
        GameCell* target = at != nullptr ? at->getCell(position.row, position.col) : nullptr;
        // The view is made at landing, so until then the bottle has none and the cell still shows
        // what it holds.
        ViewBridge::CreateItemView(bottle.get());
        bottle->initView();
        GameItem* there = target != nullptr ? target->item() : nullptr;
        // A colour piece or an empty cell gives way to the bottle. If an item of another kind is
        // there by now, that item stays and the bottle is destroyed.
        if (target == nullptr || (there != nullptr && dynamic_cast<ColorItem*>(there) == nullptr)) {
            bottle->RunDestroy(HitProperty(), false, false);
        } else {
            target->replaceItem(bottle.get());
        }
        // Cleared on both outcomes, or the cell would stay marked as awaiting a bottle.
        if (target != nullptr) target->isSplitCell = false;
    });
    return bottle;
}

void ColorBottleMakerItem::SetOver() {
    if (itemStage() == ItemStage::ClosedStage || closeTag) return;
    closeTag = true;
    if (!isInFly) setItemStage(ItemStage::ClosedStage);
}

void ColorBottleMakerItem::reuse() {
    flyItems.clear();
    closeTag = isInFly = false;
    MultiCellItem::reuse();
}

// ---- furnace ------------------------------------------------------------------------------------

std::shared_ptr<Item> FurnaceItem::newByDataId(int32_t, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    return getItem(row, col, MaxLevel);
}

std::shared_ptr<FurnaceItem> FurnaceItem::getItem(int32_t row, int32_t col, int32_t level) {
    auto item = ObjectPool().getItem();
    item->init(row, col, level, false);
    item->setItemStage(ItemStage::ClosedStage);
    return item;
}

void FurnaceItem::init(int32_t row, int32_t col, int32_t level, bool isCloneItem) {
    initAt(row, col, 2, 2, level, isCloneItem);
}

void FurnaceItem::initCopy(FurnaceItem& copy) const { copy.init(row(), col(), level(), true); }

void FurnaceItem::execItemLogic(HitProperty hitProperty) {
    // getItem leaves the furnace closed; a hit handled here opens it, and later hits set the same
    // stage again.
    setItemStage(ItemStage::DefaultStage);
    GameItem::execItemLogic(hitProperty);
    if (level() != 0) return;
    auto keep = std::static_pointer_cast<FurnaceItem>(self());
    const float delay = GameLogic::OriFrameToTime(4) + GameLogic::GetCustomData(ItemType::Furnace, "FurnaceDelay");
    SplitPlacement::OnFallMatchState(delay, [keep, hitProperty] {
        // Something else may have destroyed the furnace during the delay, and a second destruction
        // would fire three more rockets.
        if (!keep->containStatus(GameItemStatus::Destroy)) keep->RunDestroy(hitProperty, true, true);
    });
}

void FurnaceItem::execDestroy(HitProperty hitProperty) {
    // The other cells are given up before the rockets pick their targets, and the furnace's own
    // destruction comes last, because Fire still reads its row and column.
    clearOtherCells();
    Fire();
    GameItem::execDestroy(hitProperty);
}

void FurnaceItem::Fire() {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return;
    auto* aim = logic->itemGroups != nullptr ? dynamic_cast<IPlaneFlyItemGroup*>(logic->itemGroups->GetCurDicItemGroup(
                                                   EItemGroup::EIGPlaneFlyItemGroup, 0))
                                             : nullptr;
    if (aim == nullptr) {
        Match3LogBridge::LogError("Furnace at " + std::to_string(row()) + "," + std::to_string(col()) +
                                  ": no plane group to aim its rockets; none fired");
        return;
    }
    aim->TickIncomes();
    // The three rockets aim at three different centres.
    std::vector<RowCol> forbidden;
    const float flight = GameLogic::GetCustomData(ItemType::FurnaceRocket, "FurnaceRocketCircleTime");
    for (int32_t i = 0; i < 3; ++i) {
        std::shared_ptr<FurnaceRocketItem> rocket = FurnaceRocketItem::getItem(row(), col());
        int64_t income = 0;
        GameCell* target = aim->AimCouple3x3(rocket.get(), income, &forbidden);
        ViewBridge::CreateItemView(rocket.get());
        rocket->setHitCell(target);
        rocket->initView();
        aim->PossiblyHitChange3x3(rocket.get(), &rocket->addHitGameCell, true);
        if (target != nullptr) forbidden.push_back(target->getRowCol());
        SplitPlacement::OnFallMatchState(flight, [rocket] {
            GameLogic* at = GameLogic::Instance;
            auto* group = at != nullptr && at->itemGroups != nullptr
                              ? dynamic_cast<IPlaneFlyItemGroup*>(
                                    at->itemGroups->GetCurDicItemGroup(EItemGroup::EIGPlaneFlyItemGroup, 0))
                              : nullptr;
            // The group is looked up again after the flight. If it has gone, the strike is left
            // out, but the rocket is still marked destroyed and its view removed.
            if (group != nullptr) group->StrikeArea3x3(rocket.get(), &rocket->addHitGameCell);
            rocket->SetCurItemStatus(GameItemStatus::Destroy);
            rocket->destroyView(HitProperty());
        });
    }
    aim->ClearLaunchCounts();
}

}  // namespace Core
