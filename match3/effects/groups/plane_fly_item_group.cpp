/*
 * Decides which cells flying items may aim at, and books those cells so that later flyers can tell
 * what is already taken. A cell has room while its booking count, FourFlyPossiblyHit, is below the
 * summed levels of the items on it that can be hit. For a 3x3 flyer, FindHitCellCouple3x3 picks
 * the centre with the best income, FourFlyPossiblyHitChange3x3 books the cells around it and notes
 * them in addHitGameCell, and Hit3x3 gives the bookings back before it hits.
 */
#include "match3/effects/groups/plane_fly_item_group.h"

#include <algorithm>

#include "match3/board/data_id_maps.h"
#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/hit_manager.h"
#include "match3/board/level_mode.h"
#include "match3/items/fly_items.h"
#include "match3/items/income_interfaces.h"
#include "match3/items/item.h"
#include "match3/items/wall_items.h"

namespace Core {

namespace {

bool UsedCell(const GameCell* cell) { return cell != nullptr && cell->isUsed(); }

// A width or height of 0 counts as 1, so the result is at least 1 and can be used as a divisor.
int32_t CellCount(const Item* item) { return std::max(item->width, 1) * std::max(item->height, 1); }

// The single-cell test once the income tests have passed.
bool ReservationsLeft(const GameCell* cell) {
    return cell->FourFlyPossiblyHit() < PlaneFlyItemGroupCommon::GetCellAllLevel(cell);
}
}  // namespace


// ---- single-cell rules ------------------------------------------------------------------

int32_t PlaneFlyItemGroupCommon::GetItemLevel(const GameCell* cell, const Item* item) {
    ICellIncomes* incomes = CellIncomes::Get();
    if (item == nullptr || incomes == nullptr || !incomes->ItemIsCanHit(item)) return 0;
    // The const is cast away because the interface is reached through a non-const pointer.
    if (auto* spread = dynamic_cast<INeedAverageLevel*>(const_cast<Item*>(item)); spread != nullptr && cell != nullptr) {
        int32_t index = 0, n = 0;
        spread->GetNeedAverageLevelData(cell->getRowCol(), index, n);
        // Without a usable place or count the item is not spread, and its whole level counts for
        // the cell.
        if (index <= 0 || n <= 0) return item->level();
        const int32_t q = item->level() / n, r = item->level() % n;
        // The index counts from 1, and the first r cells take one more. Level 7 over 3 cells has q
        // = 2 and r = 1: cell 1 gets 3, cells 2 and 3 get 2, which adds up to 7 again.
        return r < index ? q : q + 1;
    }
    return item->level();
}

int32_t PlaneFlyItemGroupCommon::GetCellAllLevel(const GameCell* cell) {
    ICellIncomes* incomes = CellIncomes::Get();
    if (cell == nullptr || incomes == nullptr) return 0;
    int32_t sum = 0;
    for (const Item* item : cell->items.getAllItemList())
        if (!incomes->IsDiscardItem(item)) sum += GetItemLevel(cell, item);
    return sum;
}

// The cell must be open to flyers, have an income of at least 1 and have a level that is not yet
// booked.
bool PlaneFlyItemGroupCommon::IsCanAddPlane(const GameCell* cell) {
    ICellIncomes* incomes = CellIncomes::Get();
    if (cell == nullptr || incomes == nullptr || cell->isForbidFourFlyHit() || incomes->GetIncomeByCell(cell) < 1)
        return false;
    return ReservationsLeft(cell);
}

// Finds the type of the item that the next flyer would hit, by letting the existing bookings use
// up the items in order. Returns 0 when the bookings cover every level.
int32_t PlaneFlyItemGroupCommon::GetCellPossiblyHitItem(const GameCell* cell) {
    ICellIncomes* incomes = CellIncomes::Get();
    if (cell == nullptr || incomes == nullptr) return 0;
    // Asked for many cells each flight: the list keeps its room, and the few
    // items of a cell are put in order in place (highest type first, ties as listed).
    thread_local std::vector<const Item*> items;
    items.clear();
    for (const Item* item : cell->items.getAllItemList()) {
        if (incomes->IsDiscardItem(item) || !incomes->ItemIsCanHit(item)) continue;
        items.push_back(item);
        for (size_t i = items.size() - 1; i > 0 && ToInt(items[i - 1]->itemType) < ToInt(item->itemType); --i)
            std::swap(items[i - 1], items[i]);
    }
    int32_t p = cell->FourFlyPossiblyHit();
    for (const Item* item : items) {
        const int32_t level = GetItemLevel(cell, item);
        // With levels 2 and 3 and 2 bookings, the first item is used up, p becomes 0 and the
        // second item's type is returned. A butterfly is reported as Color.
        if (p < level) return item->itemType == ItemType::Butterfly ? ToInt(ItemType::Color) : ToInt(item->itemType);
        p -= level;
    }
    return 0;
}

// ---- area rules -------------------------------------------------------------------------

bool PlaneFlyItemGroup::LargeIsCanAddPlane(const GameCell* cell, bool& applies) {
    // The flag tells the caller whether the answer counts: false with applies unset means that the
    // top item is not a large one, not that there is no room.
    applies = false;
    const Item* top = cell->getTopItem();
    GameLogic* logic = GameLogic::Instance;
    if (top == nullptr || logic == nullptr || CellCount(top) <= 1) return false;
    applies = true;
    for (int32_t r = 0; r < std::max(top->height, 1); ++r)
        for (int32_t c = 0; c < std::max(top->width, 1); ++c) {
            const GameCell* part = logic->getCell(top->row() + r, top->col() + c);
            // One covered cell with room is enough for the whole item, even if the cell asked
            // about is fully booked.
            if (part != nullptr && ReservationsLeft(part)) return true;
        }
    return ReservationsLeft(cell);
}

bool PlaneFlyItemGroup::IsCanAddPlane(const GameCell* cell) {
    ICellIncomes* incomes = CellIncomes::Get();
    if (cell == nullptr || incomes == nullptr || cell->isForbidFourFlyHit() || incomes->GetCellIncome(cell) < 1)
        return false;
    bool applies = false;
    // LargeIsCanAddPlane uses the cell without a test, so the null check above has to come first.
    const bool large = LargeIsCanAddPlane(cell, applies);
    return applies ? large : ReservationsLeft(cell);
}

int64_t PlaneFlyItemGroup::GetHasWaterPropertyIncome(const CellIncome& record) {
    ICellIncomes* incomes = CellIncomes::Get();
    return incomes != nullptr ? incomes->GetHasWaterPropertyIncome(record) : 0;
}

int64_t PlaneFlyItemGroup::GetHasWaterPropertyIncomeCouple(const CellIncome& record) {
    ICellIncomes* incomes = CellIncomes::Get();
    return incomes != nullptr ? incomes->GetHasWaterPropertyIncomeCouple(record) : 0;
}

// The full couple income counts when the flyer has haveWaterMap set or there is no flyer;
// otherwise the water part is taken off.
int64_t PlaneFlyItemGroup::GetIncomeCouple(const IFlyHitItem* flyer, const CellIncome& record) {
    if (flyer == nullptr || flyer->haveWaterMap) return record.incomeData.incomeCouple;
    return record.incomeData.incomeCouple - GetHasWaterPropertyIncomeCouple(record);
}

// Adds up what a cell is worth beyond its income record: one item bonus and its border walls. The
// caller keeps the borders set across the cells of one area.
int64_t PlaneFlyItemGroup::GetExIncomeCouple(const GameCell* cell, std::set<int32_t>& borders, bool isLine,
                                              bool isRow) {
    ICellIncomes* incomes = CellIncomes::Get();
    if (cell == nullptr || incomes == nullptr) return 0;
    int64_t extra = 0;
    GameLogic* logic = GameLogic::Instance;
    for (const Item* item : cell->items.getAllItemList()) {
        const auto* ex = dynamic_cast<const ICoupleItemExIncome*>(item);
        if (ex == nullptr) continue;
        bool isGoal = false;
        if (logic != nullptr && logic->levelMode != nullptr)
            for (const Target& goal : logic->levelMode->getCurrTargets()) {
                const TargetTest* test = DataIdMaps::IsTargetItemMap().find(goal.id);
                // A target that is already complete does not make the item a goal, so the key for
                // a non-goal is used.
                if (test != nullptr && (*test)(item) && !goal.isComplete()) {
                    isGoal = true;
                    break;
                }
            }
        extra = incomes->GetValueByKey(ex->IncomeKeyName(isGoal));
        // The first item with an extra income decides; further ones on the same cell add nothing.
        break;
    }
    const int64_t w = incomes->GetValueByKey("Rope_NoTarget");
    auto wall = [&](AroundDir side) -> int64_t {
        const auto* border = dynamic_cast<const BreakingWallItem*>(cell->GetBorderItemByDir(static_cast<int32_t>(side)));
        // A wall between two cells of the area is met from both sides; its hash goes into the set
        // once, so it pays once.
        if (border == nullptr || !borders.insert(border->GetHashCode()).second) return 0;
        return w;
    };
    // All four sides are looked up before the line rule is applied, so walls that are not paid for
    // here are entered in borders too.
    const int64_t left = wall(AroundDir::Left), right = wall(AroundDir::Right);
    const int64_t top = wall(AroundDir::Top), bottom = wall(AroundDir::Bottom);
    const int64_t h = left + right, v = top + bottom;
    // A row counts the left and right walls, a column the top and bottom ones, and an area all
    // four.
    return extra + (isLine ? (isRow ? h : v) : h + v);
}

GameCell* PlaneFlyItemGroup::FindHitCellCouple3x3(const IFlyHitItem* flyer, int64_t& income,
                                                   const std::vector<RowCol>* forbid) {
    income = 0;
    ICellIncomes* incomes = CellIncomes::Get();
    GameLogic* logic = GameLogic::Instance;
    if (incomes == nullptr || logic == nullptr) return nullptr;
    GameCell* best = nullptr;
    const std::vector<CellIncome*>& list = incomes->GetIncomeSortList();
    // The fallback over an empty list lands nowhere.
    if (!list.empty())
        best = list[static_cast<std::size_t>(logic->rand(0, static_cast<int32_t>(list.size()) - 1, "PlaneFlyGroup1"))]->cell;
    int64_t bestSum = 0;
    std::set<int32_t> borders;
    // Centres stay one cell inside the match bounds, so the 3x3 block does not reach past them.
    for (int32_t r = logic->matchMinRow + 1; r <= logic->matchMaxRow - 1; ++r)
        for (int32_t c = logic->matchMinCol + 1; c <= logic->matchMaxCol - 1; ++c) {
            GameCell* centre = logic->getCell(r, c);
            if (!UsedCell(centre)) continue;
            int64_t sum = 0;
            // Each centre is valued by itself, so walls counted for the previous one must count
            // again.
            borders.clear();
            for (int32_t dr = -1; dr <= 1; ++dr)
                for (int32_t dc = -1; dc <= 1; ++dc) {
                    GameCell* cell = logic->getCell(r + dr, c + dc);
                    if (!UsedCell(cell) || !IsCanAddPlane(cell)) continue;
                    const CellIncome* record = incomes->GetCellIncomeByCell(cell);
                    if (record != nullptr) sum += GetIncomeCouple(flyer, *record);
                    sum += GetExIncomeCouple(cell, borders, false, true);
                }
            // The sum must be strictly greater, so on a tie the first centre in row order wins.
            if (sum > bestSum && (forbid == nullptr || std::find(forbid->begin(), forbid->end(), RowCol(r, c)) == forbid->end())) {
                bestSum = sum;
                best = centre;
            }
        }
    income = bestSum;
    return best;
}

// Books a large item once per pass, however many of its cells lie in the area. True means that the
// item is dealt with; false leaves the booking to the caller, cell by cell.
bool PlaneFlyItemGroup::LargeAddFourFlyPossiblyHitAdd(AreaFlyer flyer, const Item* item) {
    GameLogic* logic = GameLogic::Instance;
    if (item == nullptr || logic == nullptr || CellCount(item) <= 1) return false;
    if (item->itemHitData() != nullptr && item->itemHitData()->canDamageMore) return false;
    const int32_t hash = item->GetHashCode();
    if (itemHash.count(hash) != 0) return true;
    itemHash.insert(hash);
    const int32_t width = std::max(item->width, 1);
    // Successive passes go round the item's cells to spread the bookings. On a 2x2 item the counts
    // 0 to 3 give the offsets (0,0), (0,1), (1,0) and (1,1), and count 4 starts again.
    const int32_t a = itemAddCount[hash] % CellCount(item);
    GameCell* chosen = logic->getCell(item->row() + a / width, item->col() + a % width);
    if (!UsedCell(chosen) || chosen->getTopItem() != item) return false;
    ++itemAddCount[hash];
    chosen->FourFlyPossiblyHitAdd();
    if (flyer.addHitGameCell != nullptr) flyer.addHitGameCell->push_back(chosen);
    return true;
}

void PlaneFlyItemGroup::FourFlyPossiblyHitChange3x3(AreaFlyer flyer, bool isAdd) {
    if (flyer.flyer == nullptr || flyer.addHitGameCell == nullptr) return;
    if (!isAdd) {
        // The noted cells are released, not those around the current centre, so additions and
        // subtractions match even for bookings moved to another cell of a large item. Clearing the
        // list keeps a second call from subtracting again.
        for (GameCell* cell : *flyer.addHitGameCell) cell->FourFlyPossiblyHitSub();
        flyer.addHitGameCell->clear();
        return;
    }
    GameLogic* logic = GameLogic::Instance;
    GameCell* centre = flyer.flyer->hitCell();
    if (logic != nullptr && centre != nullptr)
        for (int32_t dr = -1; dr <= 1; ++dr)
            for (int32_t dc = -1; dc <= 1; ++dc) {
                GameCell* cell = logic->getCell(centre->row + dr, centre->col + dc);
                if (!UsedCell(cell)) continue;
                if (LargeAddFourFlyPossiblyHitAdd(flyer, cell->getTopItem())) continue;
                cell->FourFlyPossiblyHitAdd();
                flyer.addHitGameCell->push_back(cell);
            }
    // The set lasts for one pass; left filled, it would make the next flyer skip large items
    // without booking them.
    itemHash.clear();
}

void PlaneFlyItemGroup::Hit3x3(AreaFlyer flyer) {
    if (flyer.flyer == nullptr) return;
    flyer.flyer->inFlyAction = nullptr;
    // Comes before the test of the centre, so the bookings are given back even if there is nothing
    // to hit.
    FourFlyPossiblyHitChange3x3(flyer, false);
    GameCell* centre = flyer.flyer->hitCell();
    if (centre == nullptr) return;
    // The nine hits share one id, which marks them as parts of the same blast.
    const int32_t guid = HitManager::GenHashCode();
    const HitProperty prop(HitSource::Bomb, ColorType::None, HitSource::None, guid);
    for (int32_t dr = -1; dr <= 1; ++dr)
        for (int32_t dc = -1; dc <= 1; ++dc)
            HitManager::execHitInfo(2007, RowCol(centre->row + dr, centre->col + dc), prop, guid);
}

}  // namespace Core
