/*
 * Puts new pieces into other cells when a spawner is spent or destroyed, in two steps. During the
 * hit the code asks GameLogic for target cells, marks them with isSplitCell, blocks them with
 * temporaryForbid and writes count and cells into viewDatabases. Later a timed callback places the
 * product and clears the mark. The product exists from the first step on, and the callback's
 * shared pointer keeps it alive until it lands. Oven and candy maker start this from
 * execItemLogic, the jar from execDestroy.
 */
#include "match3/items/spawner_items.h"

#include <algorithm>

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/game_logic_ext.h"
#include "match3/board/level_mode.h"
#include "match3/board/view_bridge.h"
#include "match3/items/fly_items.h"
#include "match3/items/simple_items.h"
#include "match3/items/split_placement.h"

namespace Core {

namespace {
constexpr int32_t kCookieTarget = 74;

// Null means no logic, no level mode or no target with this id; of two targets with one id the
// first wins. The oven then bakes without a cap from the goal.
const Target* FirstTarget(GameLogic* logic, int32_t id) {
    if (logic == nullptr || logic->levelMode == nullptr) return nullptr;
    for (const Target& t : logic->levelMode->getCurrTargets())
        if (t.id == id) return &t;
    return nullptr;
}

void WriteSplit(ViewDatabases& viewData, int32_t count, const std::vector<RowCol>& cells) {
    viewData.AddValue(ViewDatabasesKey::ItemSplitNum, count);
    viewData.AddValue(ViewDatabasesKey::ItemSplitRowColArray, cells);
}

void ClearSplit(ViewDatabases& viewData) {
    viewData.RemoveValue(ViewDatabasesKey::ItemSplitNum);
    viewData.RemoveValue(ViewDatabasesKey::ItemSplitRowColArray);
}
}  // namespace

// ---- oven -------------------------------------------------------------------------------------

std::shared_ptr<Item> OvenItem::newByDataId(int32_t dataId, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    // Ids run down while levels run up: 217 gives 3, 218 gives 2, 219 gives 1. Other ids give 0,
    // which execItemLogic treats as spent.
    return GetItem(row, col, dataId >= 217 && dataId <= 219 ? 220 - dataId : 0);
}

bool OvenItem::canHitByHitProperty(HitProperty hitProperty, int32_t hitInfoId) {
    return itemStage() != ItemStage::ClosedStage && Item::canHitByHitProperty(hitProperty, hitInfoId);
}

void OvenItem::SetOver() {
    if (itemStage() != ItemStage::ClosedStage) setItemStage(ItemStage::ClosedStage);
}

void OvenItem::LevelSubIncome(int32_t& levelFactor, std::string& entryName) const {
    levelFactor = level();
    entryName = "Oven_Decay";
}

void OvenItem::execItemLogic(HitProperty hitProperty) {
    if (level() > 0) {
        GameItem::execItemLogic(hitProperty);
        return;
    }
    GameLogic* logic = GameLogic::Instance;
    const Target* goal = FirstTarget(logic, kCookieTarget);
    int32_t batch = 3;
    if (goal != nullptr) {
        // Cookies still on their way count as well, so a second oven does not bake for a need
        // already met. With 5 remaining and 4 cookies d is 1 and one is baked; with 1 remaining
        // and 1 cookie d is 0 and none is.
        const int32_t d = goal->remain() - (logic != nullptr ? logic->GetItemCount(ItemType::Cookie) : 0);
        batch = std::max(0, d >= 3 ? 3 : d);
    }
    std::optional<std::vector<RowCol>> cells;
    if (logic != nullptr) cells = logic->GetSplitRowColList(getRowCol(), 3);
    // With too few target cells the oven bakes nothing and just refills to level 3. A batch of 0
    // passes even with an empty list, so the closing check further down still runs.
    if (!cells || static_cast<int32_t>(cells->size()) < batch) {
        GameItem::execItemLogic(hitProperty);
        setLevel(3);
        return;
    }
    setItemStage(ItemStage::TriggerStage);
    const float forbid = GameLogic::GetCustomData(ItemType::Oven, "ForbidCellTime");
    WriteSplit(viewDatabases, batch, *cells);
    for (int32_t i = 0; i < batch; ++i) {
        const RowCol cell = (*cells)[static_cast<std::size_t>(i)];
        // The cell stays blocked until its cookie lands: with ForbidCellTime at 0.1 s and a flight
        // of 12 frames that is 0.1 + 12 / 60 = 0.3 s.
        createCookieItem(cell, forbid + static_cast<float>(SplitPlacement::FlightFrames(getRowCol(), cell)) / 60.0f);
    }
    // Only cookies already in cells count here, not the ones just launched. With a goal of 1 and
    // no cookie on the board, one is baked, 0 >= 1 fails and the ovens stay open.
    if (goal != nullptr && static_cast<int32_t>(getCookieCells().size()) >= goal->remain() && logic->levelMode)
        logic->levelMode->setAllOvenClose();
    // The callback holds its own shared pointer so that the oven object outlives the timer. Its
    // stage test keeps an oven that was closed meanwhile from being reopened.
    std::shared_ptr<Item> keep = self();
    SplitPlacement::OnFallMatchState(forbid, [keep, this] {
        if (itemStage() != ItemStage::ClosedStage) setItemStage(ItemStage::DefaultStage);
    });
    // The base logic runs twice and meets two states: level 0 with the split values present, then
    // level 3 with them removed. Moving setLevel or ClearSplit above the first call would hide the
    // bake from it.
    GameItem::execItemLogic(hitProperty);
    setLevel(3);
    ClearSplit(viewDatabases);
    GameItem::execItemLogic(hitProperty);
}

void OvenItem::createCookieItem(RowCol at, float duration) {
    GameLogic* logic = GameLogic::Instance;
    GameCell* cell = logic != nullptr ? logic->getCell(at) : nullptr;
    if (cell == nullptr) return;
    cell->isSplitCell = true;
    cell->temporaryForbid(duration);
    std::shared_ptr<CookieItem> cookie = CookieItem::GetItem(at.row, at.col, 2);
    SplitPlacement::OnFallMatchState(duration, [cell, cookie] {
        ViewBridge::CreateItemView(cookie.get());
        cookie->initView();
        // The cell may have changed during the flight, so it is asked again on landing. A cookie
        // it cannot take goes through its destroy steps, and the mark is cleared on both paths.
        if (SplitPlacement::TakesProduct(cell)) {
            cell->replaceItem(cookie.get());
        } else {
            const HitProperty none{};
            cookie->execDestroy(none);
            cookie->execDestroyView(none);
            cookie->destroy();
        }
        cell->isSplitCell = false;
    });
}

std::vector<GameCell*> OvenItem::getCookieCells() const {
    std::vector<GameCell*> out;
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return out;
    for (int32_t r = logic->matchMinRow; r <= logic->matchMaxRow; ++r)
        for (int32_t c = logic->matchMinCol; c <= logic->matchMaxCol; ++c) {
            GameCell* cell = logic->getCell(r, c);
            if (cell == nullptr || cell->isEmpty()) continue;
            GameItem* item = cell->item();
            if (item->itemType == ItemType::Cookie) {
                if (item->itemStage() != ItemStage::ClosedStage) out.push_back(cell);
                continue;
            }
            if (!item->hasChildItem()) continue;
            // A covered cookie counts whatever its stage, while a bare one no longer counts once
            // it is closed.
            GameItem* deepest = GameLogicExt::GetDeepestStackSubItem(item);
            if (deepest != nullptr && deepest->itemType == ItemType::Cookie) out.push_back(cell);
        }
    return out;
}

// ---- candy maker ------------------------------------------------------------------------------

std::shared_ptr<Item> CandyMakerItem::newByDataId(int32_t dataId, DataIdSource source, GameLogic*, int32_t row,
                                                  int32_t col) {
    int32_t level = 0;
    // Levels 1 to 3 come from 103 to 105 under UpDownProduce and from 344 to 346 under Init. An id
    // paired with the wrong source leaves level 0.
    if (source == DataIdSource::UpDownProduce && dataId >= 103 && dataId <= 105) level = dataId - 102;
    if (source == DataIdSource::Init && dataId >= 344 && dataId <= 346) level = dataId - 343;
    return GetItem(row, col, level);
}

std::vector<RowCol> CandyMakerItem::getRandCells() {
    std::vector<RowCol> list;
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return list;
    if (std::optional<std::vector<RowCol>> split = logic->GetSplitRowColList(getRowCol(), -1))
        for (RowCol rc : *split) {
            GameCell* cell = logic->getCell(rc);
            if (cell != nullptr && !cell->isEmpty() && cell->item()->itemType == ItemType::Color) list.push_back(rc);
        }
    // Three or fewer candidates are returned in the order found, with no random draw. From four
    // on, three are drawn by index after the shuffles, and erasing each drawn entry keeps a cell
    // from being chosen twice.
    if (list.size() < 4) return list;
    logic->shuffle(list, "CandyMakerItem1");
    logic->shuffle(list, "CandyMakerItem2");
    std::vector<RowCol> chosen;
    for (int k = 0; k < 3; ++k) {
        const int32_t index = logic->rand(0, static_cast<int32_t>(list.size()) - 1, "CandyMakerItem3");
        chosen.push_back(list[static_cast<std::size_t>(index)]);
        list.erase(list.begin() + index);
    }
    return chosen;
}

void CandyMakerItem::execItemLogic(HitProperty hitProperty) {
    // Spent (level below 1 also when a hit took more than one level): three candies for the goals.
    if (level() < 1) {
        ClearSplit(viewDatabases);
        const std::vector<RowCol> cells = getRandCells();
        const float fix = GameLogic::GetCustomData(ItemType::CandyMaker, "FixDuration");
        const float forbid = GameLogic::GetCustomData(ItemType::CandyMaker, "ForbidCellTime");
        viewDatabases.AddValue(ViewDatabasesKey::ItemSplitNum, static_cast<int32_t>(cells.size()));
        GameLogic* logic = GameLogic::Instance;
        const HitProperty none(HitSource::None, ColorType::None, HitSource::None, -1);
        for (std::size_t slot = 0; slot < 3; ++slot) {
            if (slot < cells.size() && logic != nullptr) {
                GameCell* cell = logic->getCell(cells[slot]);
                cell->temporaryForbid(forbid + fix);
                std::shared_ptr<CandyItem> candy = CandyItem::GetItem(cell->row, cell->col, 1, false);
                cell->isSplitCell = true;
                SplitPlacement::OnFallMatchState(fix, [cell, candy, none] {
                    cell->isSplitCell = false;
                    ViewBridge::CreateItemView(candy.get());
                    // If the plain piece has gone or changed by landing time, the candy is
                    // destroyed instead of placed, so the maker still accounts for three candies.
                    if (!cell->isEmpty() && cell->item()->itemType == ItemType::Color)
                        cell->replaceItem(candy.get());
                    else
                        candy->RunDestroy(none, false, false);
                });
            } else {
                // A slot without a cell destroys its candy at once at the maker's position. With
                // two cells found, slots 0 and 1 fly and slot 2 ends here.
                CandyItem::GetItem(row(), col(), 1, false)->RunDestroy(none, false, false);
            }
        }
        viewDatabases.AddValue(ViewDatabasesKey::ItemSplitRowColArray, cells);
    }
    GameItem::execItemLogic(hitProperty);
}

// ---- butterfly jar ----------------------------------------------------------------------------

std::shared_ptr<Item> ButterflyJarItem::newByDataId(int32_t, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    return getItem(row, col, 2);
}

void ButterflyJarItem::execDestroy(HitProperty hitProperty) {
    distributeButterfly();
    GameItem::execDestroy(hitProperty);
}

void ButterflyJarItem::distributeButterfly() {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return;
    std::optional<std::vector<RowCol>> cells = logic->GetSplitRowColList(getRowCol(), needGenItem);
    // When the request for six cells gives no list, the one with -1 takes what there is, and the
    // jar works with that list.
    if (!cells) cells = logic->GetSplitRowColList(getRowCol(), -1);
    if (!cells) return;
    const float fix = GameLogic::GetCustomData(ItemType::ButterflyJar, "FixDuration");
    const float forbid = GameLogic::GetCustomData(ItemType::ButterflyJar, "ForbidCellTime");
    for (std::size_t i = 0; i < cells->size(); ++i) {
        GameCell* cell = logic->getCell((*cells)[i]);
        if (cell == nullptr) continue;
        std::shared_ptr<ButterflyItem> butterfly = ButterflyItem::GetItem(row(), col(), false);
        // The first butterfly stands for the jar itself.
        if (i > 0) logic->gameEvents.onItemCreate(butterfly.get());
        // The position changes only after onItemCreate, so listeners to that event see the
        // butterfly at the jar's cell.
        butterfly->setRow(cell->row);
        butterfly->setCol(cell->col);
        cell->isSplitCell = true;
        SplitPlacement::OnLogicRunner(fix, [cell, butterfly] {
            cell->isSplitCell = false;
            cell->replaceItem(butterfly.get());
            ViewBridge::CreateItemView(butterfly.get());
            butterfly->initView();
        });
        cell->temporaryForbid(forbid);
    }
    viewDatabases.AddValue(ViewDatabasesKey::ItemSplitNum, static_cast<int32_t>(cells->size()));
    viewDatabases.AddValue(ViewDatabasesKey::ItemSplitRowColArray, *cells);
}

}  // namespace Core
