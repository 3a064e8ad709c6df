/*
 * Picks the targets of a colour bomb and starts its run. The exec route collects its cells at
 * once, locks them against falling and hands their positions to ColorRun::markAndBurst. The
 * execByHit route searches in repeated steps, marking cells as they are found, until no cell of
 * the colour is left and nothing is falling, then joins the same finish. A super pinwheel can be
 * passed on to SuperPinwheelLogic instead. Cell1 and Cell2 keep a swap's positions, which
 * ColorRun::burst reads for its match search.
 */
#include "match3/effects/five_logic.h"

#include <array>

#include "match3/board/view_bridge.h"
#include "match3/core/game_action.h"
#include "match3/core/game_status.h"
#include "match3/effects/color_run.h"
#include "match3/effects/super_pinwheel_logic.h"
#include "match3/items/special_items.h"

namespace Core {

using namespace Effects;

namespace {

bool IsColorBox(const GameItem* item) { return item != nullptr && item->itemType == ItemType::ColorBox; }

// A stack item counts even when matching is forbidden on it; item must not be null.
bool MatchesFreely(const GameItem* item) { return !item->forbidMatch || item->isStackItem(); }

// Candidate of the colour choice (also the butterfly test).
bool IsMaxCandidate(GameCell* cell) {
    if (cell == nullptr || !cell->itemCanHit() || cell->isFiveItemSelected) return false;
    GameItem* item = cell->item();
    if (item == nullptr || IsColorBox(item) || IsColorBox(item->subItem()) || !MatchesFreely(item)) return false;
    // Keeps the index in getMaxCells within its seven buckets: colour 1 goes to 0, colour 7 to 6.
    const auto color = static_cast<int32_t>(item->color());
    return color >= 1 && color <= 7;
}

template <class Fn>
void ScanMatchRect(Fn&& fn) {
    GameLogic* logic = Level();
    if (logic == nullptr) return;
    for (int32_t r = logic->matchMinRow; r <= logic->matchMaxRow; ++r)
        for (int32_t c = logic->matchMinCol; c <= logic->matchMaxCol; ++c)
            if (GameCell* cell = logic->getCell(r, c)) fn(cell);
}

bool PinwheelTakesOver(const Clone& copy) {
    auto* five = dynamic_cast<FiveItem*>(copy.get());
    return five != nullptr && five->isSuperPinwheel() && SuperPinwheelLogic::isCanDoubleClick();
}

}  // namespace

void FiveLogic::ResetSwapCells() {
    Cell1.reset();
    Cell2.reset();
}

void FiveLogic::swapCells(GameCell* cell1, GameCell* cell2) {
    // Positions are kept rather than cell pointers, and a null cell clears its slot instead of
    // leaving the earlier swap's.
    Cell1 = cell1 != nullptr ? std::optional<RowCol>(cell1->getRowCol()) : std::nullopt;
    Cell2 = cell2 != nullptr ? std::optional<RowCol>(cell2->getRowCol()) : std::nullopt;
}

std::vector<GameCell*> FiveLogic::getMaxCells() {
    std::array<std::vector<GameCell*>, 7> byColor;
    ScanMatchRect([&](GameCell* cell) {
        if (IsMaxCandidate(cell)) byColor[static_cast<size_t>(static_cast<int32_t>(cell->item()->color()) - 1)].push_back(cell);
    });
    size_t best = 0;
    // The strict comparison lets the lower colour win a tie: with counts 5, 8 and 8 for colours 1
    // to 3 and fewer for the rest, colour 2 is returned. With no candidate the result is empty.
    for (size_t i = 1; i < byColor.size(); ++i)
        if (byColor[i].size() > byColor[best].size()) best = i;
    return byColor[best];
}

bool FiveLogic::hasMaxCells() {
    bool any = false;
    ScanMatchRect([&](GameCell* cell) { any = any || IsMaxCandidate(cell); });
    return any;
}

std::vector<GameCell*> FiveLogic::getCellsByColor(ColorType color, bool isColorType) {
    std::vector<GameCell*> out;
    ScanMatchRect([&](GameCell* cell) {
        // The colour first: most cells fail it, and the hit check walks the cell's stack.
        GameItem* item = cell->item();
        if (item == nullptr || item->color() != color || !MatchesFreely(item)) return;
        // isColorType admits plain colour pieces alone; otherwise any type with the colour passes
        // except a colour box or an item holding one.
        if (isColorType ? item->itemType != ItemType::Color : (IsColorBox(item) || IsColorBox(item->subItem())))
            return;
        if (!cell->itemCanHit()) return;
        out.push_back(cell);
    });
    return out;
}

std::vector<GameCell*> FiveLogic::getCellsByType(ItemType type) {
    std::vector<GameCell*> out;
    ScanMatchRect([&](GameCell* cell) {
        // The type first: most cells fail it, and the hit check walks the cell's stack.
        GameItem* item = cell->item();
        if (item == nullptr) return;
        if (item->itemType == type) {
            if (cell->itemCanHit()) out.push_back(cell);
            return;
        }
        // The item itself did not match, so the piece inside may qualify: not within a mystery bag
        // or pot, and within an ice ball only at level 1 or below.
        GameItem* child = item->subItem();
        if (child == nullptr || child->itemType != type) return;
        if (item->itemType == ItemType::MysteryBag || item->itemType == ItemType::Pot) return;
        if (item->itemType == ItemType::IceBall && item->level() > 1) return;
        if (cell->itemCanHit()) out.push_back(cell);
    });
    return out;
}

bool FiveLogic::HasButterCells() {
    bool found = false;
    ScanMatchRect([&](GameCell* cell) {
        if (!found && IsMaxCandidate(cell) && cell->item()->color() == ColorType::ColorButterFly) found = true;
    });
    return found;
}

bool FiveLogic::itemCanSelected(GameCell* cell) {
    // A fall lock rules the cell out, so cells already claimed by a run are not picked again.
    return cell != nullptr && !cell->isEmpty() && cell->getTopItemHasHitData() != nullptr && cell->forbidFall == 0;
}

GameCell* FiveLogic::getNotSelectedColorItemCell(ColorType color) {
    GameLogic* logic = Level();
    if (color == ColorType::None || logic == nullptr) return nullptr;
    std::vector<GameCell*> resting, falling;
    for (int32_t r = logic->matchMaxRow; r >= logic->matchMinRow; --r)
        for (int32_t c = logic->matchMinCol; c <= logic->matchMaxCol; ++c) {
            GameCell* cell = logic->getCell(r, c);
            if (!itemCanSelected(cell)) continue;
            GameItem* item = cell->item();
            if (item->level() != 1 || IsColorBox(item) || !MatchesFreely(item) || item->color() != color) continue;
            (item->containStatus(GameItemStatus::FallStart) ? falling : resting).push_back(cell);
        }
    GameCell* picked = nullptr;
    // Resting pieces come first, picked at random; a falling one is taken only when none rests.
    if (!resting.empty())
        picked = resting[static_cast<size_t>(logic->rand(0, static_cast<int32_t>(resting.size()) - 1, "FiveLogic"))];
    else if (!falling.empty())
        picked = falling.front();
    // The flag keeps the cell out of getMaxCells, not out of this search. The caller must add a
    // fall lock before searching again, or the same cell could come back.
    if (picked != nullptr) picked->isFiveItemSelected = true;
    return picked;
}

// ---- runs -----------------------------------------------------------------------------------

void FiveLogic::exec(FiveItem* item, ColorType color, HitSource hitSource) {
    if (item == nullptr) return;
    Clone copy = MakeClone(item);
    if (copy == nullptr) return;
    GivePaperView(copy);
    // With no colour given, or a butterfly colour outside a match when no such cell is on the
    // board, the most frequent colour is used instead.
    if (color == ColorType::None ||
        (color == ColorType::ColorButterFly && hitSource != HitSource::Match && !HasButterCells())) {
        exec(copy, hitSource);
    } else if (PinwheelTakesOver(copy)) {
        SuperPinwheelLogic::exec(copy, color, hitSource);
        return;
    } else {
        exec(copy, getCellsByColor(color, false), hitSource);
    }
    // The direct pinwheel branch returns before this copy back; a pinwheel taken inside exec(copy,
    // hitSource) still reaches it.
    item->viewDatabases = copy->viewDatabases;
}

void FiveLogic::exec(const Clone& copy, HitSource hitSource) {
    if (PinwheelTakesOver(copy)) {
        SuperPinwheelLogic::exec(copy, hitSource);
        return;
    }
    exec(copy, getMaxCells(), hitSource);
}

void FiveLogic::exec(const Clone& copy, ItemType type, HitSource hitSource) {
    if (PinwheelTakesOver(copy)) {
        SuperPinwheelLogic::exec(copy, type, hitSource);
        return;
    }
    exec(copy, getCellsByType(type), hitSource);
}

void FiveLogic::exec(const Clone& copy, std::vector<GameCell*> cells, HitSource) {
    GameLogic* logic = Level();
    if (logic == nullptr || copy == nullptr) return;
    auto run = std::make_shared<ColorRun>();
    run->item = copy;
    run->fiveCell = copy->getRowCol();
    run->callAfterSelect = true;
    run->readTimes(logic->isSuperPinwheel);
    // Read before the sort, so the colour is that of the first cell in scan order, not of the
    // nearest one. This matters for lists by type, whose colours may differ.
    run->color = cells.empty() || cells.front()->item() == nullptr ? ColorType::None : cells.front()->item()->color();
    if (!cells.empty())
        ViewBridge::ActivityItemCollectViewCommand(run->fiveCell.row, run->fiveCell.col, run->color, ItemType::Color,
                                                   static_cast<int32_t>(cells.size()), false);
    // Each lock is paired with one mark, whose entry in colorCells lets release() take it off.
    for (GameCell* cell : cells) cell->forbidFallAdd();
    GameCell* fiveCell = logic->getCell(run->fiveCell);
    if (fiveCell != nullptr) {
        fiveCell->forbidFallAdd();
        fiveCell->forbidMatchAdd();
    }
    run->fiveLogicExt.SwapItem(copy.get(), nullptr);
    SortByDistance(cells, run->fiveCell);
    logic->bombNum += 1;
    // The whole count is added up front, so addHitByFivePerMark stays off here; execByHit, not
    // knowing its count yet, adds one per mark.
    logic->TryAddHitByFiveNum(static_cast<int32_t>(cells.size()));
    std::vector<RowCol> targets;
    targets.reserve(cells.size());
    for (GameCell* cell : cells) targets.push_back(cell->getRowCol());
    ColorRun::markAndBurst(run, std::move(targets));
}

namespace {

struct FindRun {
    std::shared_ptr<ColorRun> run;
    int32_t newCellCount = 0;
    int32_t needSelectNumOneFrame = 1;
    GameAction* findSelectedCellAction = nullptr;
    bool finished = false;
};

void FindStep(const std::shared_ptr<FindRun>& f) {
    if (f->finished) return;
    ColorRun& run = *f->run;
    for (int32_t i = 0; i < f->needSelectNumOneFrame; ++i) {
        if (run.color == ColorType::None) {
            std::vector<GameCell*> max = FiveLogic::getMaxCells();
            // The colour stays None until a candidate turns up and is fixed from then on.
            if (!max.empty() && max.front()->item() != nullptr) run.color = max.front()->item()->color();
        }
        GameCell* cell = FiveLogic::getNotSelectedColorItemCell(run.color);
        if (cell != nullptr) {
            f->newCellCount += 1;
            // Locked at once, so the next pick, even within this step, finds another cell.
            cell->forbidFallAdd();
            const RowCol at = cell->getRowCol();
            const float lineDelay = static_cast<float>(i) * Frames(1);
            auto r = f->run;
            // Counted from this step: with a delay of 0.1 s the third cell found is marked 0.3 s
            // after it was found.
            Delay(static_cast<float>(f->newCellCount) * run.FiveSelectDelayTime,
                  [r, at, lineDelay] { r->mark(at, lineDelay, ColorType::None); });
            continue;
        }
        // A falling piece may still bring the colour, so the search goes on while a fall action is
        // running.
        if (HasFallAction()) continue;
        // Nothing left of the colour and nothing falling in.
        f->finished = true;
        ViewBridge::ActivityItemCollectViewCommand(run.fiveCell.row, run.fiveCell.col, run.color, ItemType::Color,
                                                   static_cast<int32_t>(run.colorCells.size()), false);
        // The last mark waits newCellCount delays from its own step, which was no later than this
        // one, so the finish does not overtake it.
        ColorRun::finishAfter(f->run, static_cast<float>(f->newCellCount) * run.FiveSelectDelayTime +
                                          run.FiveAdditionSpinningTime);
        if (f->findSelectedCellAction != nullptr) f->findSelectedCellAction->setDestroyed();
        f->findSelectedCellAction = nullptr;
        return;
    }
}

}  // namespace

void FiveLogic::execByHit(FiveItem* item, float hitDelayTime) {
    if (item == nullptr) return;
    if (item->isSuperPinwheel()) {
        SuperPinwheelLogic::execByHit(item, hitDelayTime, 2);
        return;
    }
    GameLogic* logic = Level();
    Clone copy = MakeClone(item);
    if (logic == nullptr || copy == nullptr) return;
    GivePaperView(copy);
    auto run = std::make_shared<ColorRun>();
    run->item = copy;
    run->fiveCell = copy->getRowCol();
    run->addHitByFivePerMark = true;
    run->clearSelected = true;
    run->hitPulses = ColorRun::HitPulses::ByHit;
    // Only the bomb's cell is locked now; targets get their locks as FindStep finds them.
    if (GameCell* fiveCell = logic->getCell(run->fiveCell)) {
        fiveCell->forbidFallAdd();
        fiveCell->forbidMatchAdd();
    }
    run->readTimes(false);
    run->fiveLogicExt.SwapItem(copy.get(), nullptr);
    auto find = std::make_shared<FindRun>();
    find->run = run;
    // Fits the number of picks to the frame length: a frame twice as long as Frames(1) gives 2
    // picks per step.
    find->needSelectNumOneFrame = RoundEven(GameStatus::EveryFrameTime() / Frames(1));
    logic->bombNum += 1;
    Delay(run->EffectSwapDelayTime + hitDelayTime, [find] {
        GameLogic* level = Level();
        if (level == nullptr || level->fallMatchRunner == nullptr) return;
        // The repeating step holds the find record until it destroys itself.
        find->findSelectedCellAction = level->fallMatchRunner->repeat(Frames(1), [find] { FindStep(find); });
    });
}

}  // namespace Core
