/*
 * Picks two colour groups from the board, locks their cells and has them marked and burst around
 * one pinwheel. GetMaxCellsDictionary does the choosing: its sorted lists put the largest group at
 * index 6 and the runner-up at index 5, and the shorter exec overloads pass two groups to the one
 * that takes cell lists. execByHit instead hunts for cells step by step, so pieces that are still
 * falling can be caught, while execWithEffect hands its targets to FiveOtherLogic in two timed
 * stages. Chosen cells are locked against falling at once, because the delayed steps know them
 * only by position.
 */
#include "match3/effects/super_pinwheel_logic.h"

#include <algorithm>

#include "match3/board/view_bridge.h"
#include "match3/core/game_action.h"
#include "match3/core/game_status.h"
#include "match3/core/level_eliminate.h"
#include "match3/effects/color_run.h"
#include "match3/effects/five_logic.h"
#include "match3/effects/five_other_logic.h"
#include "match3/items/special_items.h"

namespace Core {

using namespace Effects;

namespace {

// Keeps the order of the cells, so a list sorted by distance stays sorted as positions. Every
// pointer must be non-null.
std::vector<RowCol> Positions(const std::vector<GameCell*>& cells) {
    std::vector<RowCol> out;
    out.reserve(cells.size());
    for (GameCell* c : cells) out.push_back(c->getRowCol());
    return out;
}

// Looks at the first cell only; an empty list, or a first cell without an item, gives
// ColorType::None.
ColorType FirstColor(const std::vector<GameCell*>& cells) {
    return cells.empty() || cells.front()->item() == nullptr ? ColorType::None : cells.front()->item()->color();
}

// Sets what exec and execByHit have in common; each then adds its own flags. The item is
// dereferenced at once, so callers must rule out null first.
std::shared_ptr<ColorRun> NewRun(const Clone& item) {
    auto run = std::make_shared<ColorRun>();
    run->item = item;
    run->fiveCell = item->getRowCol();
    run->pinwheel = true;
    run->storeColor = true;
    run->pinwheelSwapCells = true;
    GameLogic* logic = Level();
    run->readTimes(logic != nullptr && logic->isSuperPinwheel);
    return run;
}

}  // namespace

void SuperPinwheelLogic::ResetSwapCells() {
    Cell1.reset();
    Cell2.reset();
}

void SuperPinwheelLogic::swapCells(GameCell* cell1, GameCell* cell2) {
    // A null cell empties its slot, so no position from an earlier swap is left behind.
    Cell1 = cell1 != nullptr ? std::optional<RowCol>(cell1->getRowCol()) : std::nullopt;
    Cell2 = cell2 != nullptr ? std::optional<RowCol>(cell2->getRowCol()) : std::nullopt;
}

bool SuperPinwheelLogic::itemCanSelected(GameCell* cell) {
    // Asks only whether the top item has hit data, not whether it would take damage, so a piece
    // that cannot be hurt still counts as a candidate.
    return cell != nullptr && !cell->isEmpty() && cell->getTopItemHasHitData() != nullptr;
}

std::array<std::vector<GameCell*>, 7> SuperPinwheelLogic::GetMaxCellsDictionary() {
    std::array<std::vector<GameCell*>, 7> lists;
    GameLogic* logic = Level();
    if (logic == nullptr) return lists;
    for (int32_t r = logic->matchMinRow; r <= logic->matchMaxRow; ++r)
        for (int32_t c = logic->matchMinCol; c <= logic->matchMaxCol; ++c) {
            GameCell* cell = logic->getCell(r, c);
            // Cells already claimed by a running effect are left out, so two effects do not count
            // the same piece.
            if (!itemCanSelected(cell) || cell->isFiveItemSelected) continue;
            GameItem* item = cell->item();
            if (item->itemType == ItemType::ColorBox) continue;
            const auto color = static_cast<int32_t>(item->color());
            // The item's own colour must lie in 1 to 7 even when it is filed under another colour
            // below. Pieces barred from matching drop out unless they are stack items.
            if (color < 1 || color > 7 || (item->forbidMatch && !item->isStackItem())) continue;
            int32_t listColor = color;
            // A level 1 pot is filed under the colour of the item inside it, which needs its own
            // range check before it is used as an index.
            if (item->itemType == ItemType::Pot && item->level() == 1 && item->subItem() != nullptr)
                listColor = static_cast<int32_t>(item->subItem()->color());
            if (listColor < 1 || listColor > 7) continue;
            lists[static_cast<size_t>(listColor - 1)].push_back(cell);
        }
    // The sort must be stable for ties to go to the higher colour. With two pieces each of colours
    // 1, 2 and 3 and one of colour 4, the order ends 4, 1, 2, 3, so index 6 holds colour 3 and
    // index 5 colour 2.
    std::stable_sort(lists.begin(), lists.end(),
                     [](const std::vector<GameCell*>& a, const std::vector<GameCell*>& b) { return a.size() < b.size(); });
    return lists;
}

bool SuperPinwheelLogic::isCanDoubleClick() {
    const auto lists = GetMaxCellsDictionary();
    return !lists[6].empty() && !lists[5].empty();
}

void SuperPinwheelLogic::exec(const Clone& item, HitSource hitSource) {
    auto lists = GetMaxCellsDictionary();
    exec(item, lists[6], lists[5], hitSource);
}

void SuperPinwheelLogic::exec(const Clone& item, ColorType color, HitSource hitSource) {
    auto lists = GetMaxCellsDictionary();
    // Keeps the given colour from being used twice. If colour 1 is given and is also the largest
    // group, the runner-up joins it; if colour 2 is the largest, colour 2 does.
    const bool sameColor = !lists[6].empty() && lists[6].front()->item()->color() == color;
    exec(item, FiveLogic::getCellsByColor(color, false), sameColor ? lists[5] : lists[6], hitSource);
}

void SuperPinwheelLogic::exec(const Clone& item, ItemType type, HitSource hitSource) {
    auto lists = GetMaxCellsDictionary();
    // Only the first piece of the largest group is compared with the type, and a match moves the
    // second choice on to the runner-up.
    const bool sameType = !lists[6].empty() && lists[6].front()->item()->itemType == type;
    exec(item, FiveLogic::getCellsByType(type), sameType ? lists[5] : lists[6], hitSource);
}

void SuperPinwheelLogic::exec(const Clone& item, std::vector<GameCell*> cells1, std::vector<GameCell*> cells2,
                              HitSource) {
    GameLogic* logic = Level();
    // Must come before the locks below, so that a call that cannot run leaves no cell locked.
    if (logic == nullptr || item == nullptr) return;
    auto run = NewRun(item);
    run->hit2009AtRelease = true;
    // Read before the sort, so it is the colour of the first cell in the caller's order, not of
    // the nearest one.
    run->color = FirstColor(cells1);
    if (GameCell* fiveCell = logic->getCell(run->fiveCell)) {
        fiveCell->forbidFallAdd();
        fiveCell->forbidMatchAdd();
    }
    for (GameCell* c : cells1) c->forbidFallAdd();
    for (GameCell* c : cells2) c->forbidFallAdd();
    run->fiveLogicExt.SwapItem(item.get(), nullptr);
    // Each group is sorted by itself and the second is appended afterwards, so the whole first
    // group precedes the second, however near the second group's cells are.
    SortByDistance(cells1, run->fiveCell);
    SortByDistance(cells2, run->fiveCell);
    logic->bombNum += 1;
    logic->TryAddHitByFiveNum(static_cast<int32_t>(cells1.size()));
    logic->TryAddHitByFiveNum(static_cast<int32_t>(cells2.size()));
    std::vector<RowCol> targets = Positions(cells1);
    for (const RowCol& at : Positions(cells2)) targets.push_back(at);
    ColorRun::markAndBurst(run, std::move(targets));
}

namespace {

struct PinwheelFind {
    std::shared_ptr<ColorRun> run;
    int32_t colorCount = 2;
    std::vector<ColorType> selectColors;
    // Cells found over the whole run, never reset; it sets both the delay of each mark and the
    // time of the finish.
    int32_t newCellCount = 0;
    int32_t needSelectNumOneFrame = 1;
    GameAction* findSelectedCellAction = nullptr;
    bool finished = false;
};

// Takes up to needSelectNumOneFrame cells per call and ends the run once no cell is left and
// nothing is falling. The finished flag makes any later call do nothing.
void PinwheelFindStep(const std::shared_ptr<PinwheelFind>& f) {
    if (f->finished) return;
    ColorRun& run = *f->run;
    for (int32_t i = 0; i < f->needSelectNumOneFrame; ++i) {
        // The colours are chosen once and then kept, even if falling pieces change which group is
        // largest. On a board without candidates the list stays empty and the next pass tries
        // again.
        if (f->selectColors.empty()) {
            const auto lists = SuperPinwheelLogic::GetMaxCellsDictionary();
            for (size_t k = lists.size(); k-- > 0 && static_cast<int32_t>(f->selectColors.size()) < f->colorCount;)
                if (!lists[k].empty() && lists[k].front()->item() != nullptr)
                    f->selectColors.push_back(lists[k].front()->item()->color());
        }
        GameCell* cell = nullptr;
        ColorType found = ColorType::None;
        // Colours are tried in order, so a cell of the second colour is taken only when the first
        // colour has none to offer.
        for (ColorType color : f->selectColors) {
            cell = FiveLogic::getNotSelectedColorItemCell(color);
            if (cell != nullptr) {
                found = color;
                break;
            }
        }
        if (cell != nullptr) {
            f->newCellCount += 1;
            cell->forbidFallAdd();
            const RowCol at = cell->getRowCol();
            const float lineDelay = static_cast<float>(i) * Frames(1);
            auto r = f->run;
            // The wait grows with the running count: with a FiveSelectDelayTime of 0.016, the
            // third cell is marked 0.048 after it was found.
            Delay(static_cast<float>(f->newCellCount) * run.FiveSelectDelayTime,
                  [r, at, lineDelay, found] { r->mark(at, lineDelay, found); });
            continue;
        }
        // A falling piece may still land as a new target, so the search goes on instead of
        // finishing.
        if (HasFallAction()) continue;
        f->finished = true;
        ViewBridge::ActivityItemCollectViewCommand(run.fiveCell.row, run.fiveCell.col, ColorType::None,
                                                   ItemType::Color, static_cast<int32_t>(run.colorCells.size()),
                                                   false);
        // The product equals the delay given to the last cell found, which began no later than
        // now, so the finish does not overtake that mark.
        ColorRun::finishAfter(f->run, static_cast<float>(f->newCellCount) * run.FiveSelectDelayTime +
                                          run.FiveAdditionSpinningTime);
        if (f->findSelectedCellAction != nullptr) f->findSelectedCellAction->setDestroyed();
        f->findSelectedCellAction = nullptr;
        return;
    }
}

}  // namespace

void SuperPinwheelLogic::execByHit(FiveItem* item, float hitDelayTime, int32_t colorCount) {
    GameLogic* logic = Level();
    Clone copy = MakeClone(item);
    // The rest of the run works on the copy, so the hit item itself need not outlive this call.
    if (logic == nullptr || copy == nullptr) return;
    if (GameLogic::IsOpenPaperAirPlaneEvent())
        if (auto* five = dynamic_cast<FiveItem*>(copy.get()))
            five->fiveActivityEffectHashCode = ViewBridge::CreatePaperEffectView(
                EngineViewId::Effect_ActivityPaperAirplane1, copy->row(), copy->col(), copy->guid);
    auto run = NewRun(copy);
    run->hitPulses = ColorRun::HitPulses::ByHit;
    run->addHitByFivePerMark = true;
    run->clearSelected = true;
    if (GameCell* fiveCell = logic->getCell(run->fiveCell)) {
        fiveCell->forbidFallAdd();
        fiveCell->forbidMatchAdd();
    }
    run->fiveLogicExt.SwapItem(copy.get(), nullptr);
    auto find = std::make_shared<PinwheelFind>();
    find->run = run;
    find->colorCount = colorCount;
    // Ties the number of cells per step to the frame time: when a frame lasts twice Frames(1), two
    // cells are taken in each step.
    find->needSelectNumOneFrame = RoundEven(GameStatus::EveryFrameTime() / Frames(1));
    Delay(run->EffectSwapDelayTime + hitDelayTime, [find] {
        GameLogic* level = Level();
        if (level == nullptr || level->fallMatchRunner == nullptr) return;
        find->selectColors.clear();
        find->findSelectedCellAction =
            level->fallMatchRunner->repeat(Frames(1), [find] { PinwheelFindStep(find); });
    });
    logic->bombNum += 1;
}

void SuperPinwheelLogic::execWithEffect(const Clone& fiveItem, GameItem* otherItem) {
    auto lists = GetMaxCellsDictionary();
    execWithEffect(fiveItem, otherItem, lists[6], lists[5]);
}

void SuperPinwheelLogic::execWithEffect(const Clone& fiveItem, GameItem* otherItem, std::vector<GameCell*> cells1,
                                        std::vector<GameCell*> cells2) {
    GameLogic* logic = Level();
    if (logic == nullptr || fiveItem == nullptr || otherItem == nullptr) return;
    const ItemType type = fiveItem->itemType;
    const float E = Custom(type, "EffectSwapDelayTime"), S = Custom(type, "FiveSelectDelayTime");
    const float spin = Custom(type, "FiveAdditionSpinningTime"), gen = Custom(type, "FiveGenEffectItemTime");
    const float after = Custom(type, "AfterFiveSelectItemDelayTime");
    const RowCol fiveCell = fiveItem->getRowCol();
    // The partner's cell joins the first group before sorting, so it takes its turn by distance
    // within that group.
    if (GameCell* partnerCell = otherItem->getCell()) cells1.push_back(partnerCell);
    SortByDistance(cells1, fiveCell);
    SortByDistance(cells2, fiveCell);
    for (GameCell* c : cells2) cells1.push_back(c);
    if (logic->levelEliminate)
        logic->levelEliminate->addFiveGenEffectNum(static_cast<int32_t>(cells1.size()), ToInt(otherItem->itemType));
    if (GameCell* cell = logic->getCell(fiveCell)) cell->forbidFallAdd();
    for (GameCell* c : cells1) {
        // This flag hides the targets from GetMaxCellsDictionary until the effect is done with
        // them.
        c->isFiveItemSelected = true;
        c->forbidFallAdd();
        c->forbidMatchAdd();
        c->forbidFourFlyHitAdd();
    }
    Clone fiveItemClone = MakeClone(fiveItem.get());
    const std::vector<RowCol> targets = Positions(cells1);
    const ItemType partnerType = otherItem->itemType;
    std::shared_ptr<Item> keep = otherItem->self();
    const int32_t partnerGuid = otherItem->guid;
    // Holding the pointer does not prove the item is still the same one, since pooled objects can
    // be reused. A changed guid or a place in the pool's queue yields null, and the check is
    // repeated at each stage.
    auto partner = [keep, partnerGuid]() -> GameItem* {
        GameItem* item = keep->asGameItem();
        return item != nullptr && item->guid == partnerGuid && !item->IsQueuedInPool() ? item : nullptr;
    };
    // Shared by both delayed stages, which run after this function has returned.
    auto locks = std::make_shared<FiveTargetLocks>(targets.size());
    Delay(E, [=] {
        FiveOtherLogic::genAllEffectItem(targets, fiveCell, partner(), fiveItemClone, locks);
        const float n = static_cast<float>(targets.size());
        Delay(n * S + spin, [fiveItem] { DestroyFiveView(fiveItem); });
        // Waits for all targets to be handled: with 7 targets and S at 0.016, the selection alone
        // takes 0.112, and spin, gen and after are added to it. Both inner delays count from the
        // end of E.
        Delay(n * S + spin + gen + after, [=] {
            if (partnerType == ItemType::Bomb) {
                if (GameLogic::isNewMatch)
                    FiveOtherLogic::hitAllBombItem(targets, fiveCell, fiveItemClone, partner(), locks);
                else
                    FiveOtherLogic::hitAllEffectItemAtOneTime(targets, fiveCell, fiveItemClone, partner(), locks);
            } else {
                FiveOtherLogic::hitAllEffectItem(targets, fiveCell, fiveItemClone, partner(), locks);
            }
            Hit(2009, fiveCell, HitProperty(HitSource::Five, ColorType::None, HitSource::None, -1),
                HitManager::GenHashCode());
        });
    });
}

}  // namespace Core
