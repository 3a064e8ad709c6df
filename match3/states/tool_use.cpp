// The in-level tools of the tool state: hammer, rake, glove and cleaner.

#include <algorithm>

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/hit_manager.h"
#include "match3/board/move_game_item_action.h"
#include "match3/board/view_bridge.h"
#include "match3/config/game_config.h"
#include "match3/core/dir_utility.h"
#include "match3/core/logic_time.h"
#include "match3/effects/line_logic.h"
#include "match3/items/game_item.h"
#include "match3/items/item_group.h"
#include "match3/rules/match_logic.h"
#include "match3/rules/swap_tip_logic.h"
#include "match3/states/game_mode.h"
#include "match3/states/game_states.h"

namespace Core {

namespace {

// Takes an in-level tool from being picked to being spent or put down. useTool stores the pick in
// currToolType and isToolUse and brings the state machine here; touchCells checks a tap and passes
// it to the current tool. The hammer strikes after a delay, the rake and glove hand a sweep to
// LineLogic, and the cleaner rearranges the pieces at once. Listeners follow all this through
// messages that carry the tool type, so currToolType must be sent, or saved, before it is cleared.
HitProperty HammerHit() { return HitProperty(HitSource::Hammer, ColorType::None, HitSource::None, -1); }

// Both ends of each range belong to the area, so a cell in row matchMaxRow is still inside.
bool InMatchArea(const GameLogic* level, RowCol rc) {
    return rc.row >= level->matchMinRow && rc.row <= level->matchMaxRow && rc.col >= level->matchMinCol &&
           rc.col <= level->matchMaxCol;
}

}  // namespace

// These are the numbers touchCells writes for a use, so the use and the cancel of one tool carry
// the same code. Other types, None included, give 0.
int32_t ToolState::toolCode(ToolType type) {
    switch (type) {
        case ToolType::Hammer: return 1;
        case ToolType::Rake: return 2;
        case ToolType::Glove: return 3;
        case ToolType::Cleaner: return 4;
        default: return 0;
    }
}

// hammerHit and lineToolHit clear isToolUse as soon as a tap is accepted, so a second tap is
// refused even while currToolType is still set.
bool ToolState::canTouch() const { return isToolUse && !hasAction(); }

// Reads currToolType, so it has to run before the type is cleared.
void ToolState::logCancel() { level->operLog.OnCancelTool(toolCode(currToolType), level->enterSwapNum); }

// Works as a toggle. Picking the hammer with nothing in hand sends Cancel for None, then Use for
// Hammer; picking it again sends Cancel for Hammer and returns to the swap state. A direct switch
// from one tool to another writes no cancel to the log.
void ToolState::useTool(ToolType type) {
    if (level == nullptr) return;
    if (type != currToolType) {
        if (level->fsm.currentState() != this) level->fsm.setCurrentState(this);
        // Carries the old type, so it must be sent before currToolType is overwritten.
        level->ProducerAddMessage(ToolChangeStruct{currToolType, ToolUseState::Cancel});
        level->ProducerAddMessage(ToolChangeStruct{type, ToolUseState::Use});
        currToolType = type;
        isToolUse = true;
        return;
    }
    if (level->fsm.currentState() == this) level->fsm.toSwap();
    logCancel();
    level->ProducerAddMessage(ToolChangeStruct{currToolType, ToolUseState::Cancel});
    currToolType = ToolType::None;
    isToolUse = false;
}

// Does nothing while a guide is on or when no tool is picked, so it can be called without checking
// first.
void ToolState::cancleTool() {
    if (level == nullptr || level->IsGuideIsOn() || currToolType == ToolType::None) return;
    logCancel();
    if (level->fsm.currentState() == this) level->fsm.toSwap();
    level->ProducerAddMessage(ToolChangeStruct{currToolType, ToolUseState::Cancel});
    currToolType = ToolType::None;
    isToolUse = false;
}

void ToolState::touchCells(const std::vector<RowCol>& rowCols) {
    if (level == nullptr || rowCols.empty()) return;
    // One invalid or hidden cell rejects the whole tap. A null cell passes this loop and is caught
    // by the check of the tool concerned.
    for (const RowCol& rc : rowCols) {
        if (!level->touchCheckLogic.isValidRowCol(rc.row, rc.col)) return;
        GameCell* cell = level->getCell(rc.row, rc.col);
        if (cell != nullptr && cell->isHidden()) return;
    }
    if (level->stableState != nullptr) level->stableState->refreshHandlerOnToolState();
    const int32_t swaps = level->enterSwapNum;
    switch (currToolType) {
        case ToolType::Hammer:
            if (rowCols.size() != 1) return;
            level->operLog.onUseTool(rowCols, 1, swaps);
            hammerHit(rowCols[0]);
            break;
        case ToolType::Rake:
            if (rowCols.size() != 1) return;
            level->operLog.onUseTool(rowCols, 2, swaps);
            rakeHit(rowCols[0]);
            break;
        case ToolType::Glove:
            level->operLog.onUseTool(rowCols, 3, swaps);
            // The list may hold several cells here, unlike for the other tools; the first one
            // decides the column.
            gloveSwapCell(rowCols[0]);
            break;
        case ToolType::Cleaner: {
            if (rowCols.size() != 1) return;
            GameCell* cell = level->getCell(rowCols[0].row, rowCols[0].col);
            // The tapped cell only has to be a used one without a cover. It does not steer the
            // shuffle, which runs over the whole match area.
            if (cell == nullptr || !cell->isUsed() || cell->isHasCoverGameItem()) return;
            level->operLog.onUseTool(rowCols, 4, swaps);
            execCleaner();
            break;
        }
        default: break;
    }
}

// Only asks and hits nothing: the cell must lie in the match area, be in use and have a top item
// with hit data that takes this hit from this source.
bool ToolState::acceptsHit(RowCol rc, int32_t hitInfo, HitSource source) const {
    if (!InMatchArea(level, rc)) return false;
    GameCell* cell = level->getCell(rc.row, rc.col);
    if (cell == nullptr || !cell->isUsed()) return false;
    Item* top = cell->getTopItemHasHitData();
    return top != nullptr && top->canHit(HitProperty(source, ColorType::None, HitSource::None, -1), hitInfo, false);
}

void ToolState::hammerHit(RowCol rc) {
    // A refusal leaves currToolType and isToolUse as they are, so the tool stays in hand for
    // another tap.
    if (!acceptsHit(rc, 4001, HitSource::Hammer)) return;
    isToolUse = false;
    hammerHitItem(level->getCell(rc.row, rc.col));
    level->triggerBoardShaken(10);
    level->preparePhoneShaken(11);
}

// Works in two parts. Effect, sound and confirmation go out at once; the hits, the use and the
// finish follow 0.9 s later. currToolType stays set in between because the delayed messages still
// need it.
void ToolState::hammerHitItem(GameCell* cell) {
    ViewBridge::HammerEffectItemViewCommandPlay(cell->row, cell->col);
    ViewBridge::PlayCommandSoundEffect(200065);
    level->ProducerAddMessage(ConfirmUsePropStruct{currToolType});
    const RowCol rc = cell->getRowCol();
    delay(0.9f, [this, cell, rc] {
        // The tapped cell takes 4001, then its borders on four sides, then the neighbours take the
        // different hit 4002. Neighbours outside the match area are skipped: from row 0, with
        // matchMinRow 0, the one at row -1 gets nothing.
        HitManager::execHitInfo(4001, rc, HammerHit());
        HitManager::execHitInfoToBorder(4001, rc, HammerHit(), static_cast<int32_t>(AroundDir::FourDir));
        for (const RowCol& d : HitManager::Round4RowCols) {
            const RowCol n(rc.row + d.row, rc.col + d.col);
            if (InMatchArea(level, n)) HitManager::execHitInfo(4002, n, HammerHit());
        }
        // A third of a second. The float literals matter, as 20 / 60 in integers would be 0.
        cell->temporaryForbidFall(20.0f / 60.0f);
        // The hammer does not switch states here; the flag leaves the change to fall-and-match to
        // the state.
        needEnterFallMatchState = true;
        level->ProducerAddMessage(UsePropStruct{currToolType});
        level->ProducerAddMessage(ToolChangeStruct{currToolType, ToolUseState::Finish});
        currToolType = ToolType::None;
        if (level->itemGroups != nullptr) {
            // The cast gives null when there is no such group or it is of another type, and the
            // step is then skipped.
            auto* water = dynamic_cast<IWaterItemGroup*>(level->itemGroups->GetCurDicItemGroup(EItemGroup::WaterMap, 0));
            // The extra hit needs water somewhere on the board and a tapped cell that has none,
            // judged after the hits above.
            if (water != nullptr && water->GetWaterNum() > 0 && !cell->isWater())
                HitManager::execHitInfo(3004, rc, HammerHit());
        }
    });
}

void ToolState::rakeHit(RowCol rc) { lineToolHit(rc, false); }

void ToolState::gloveSwapCell(RowCol rc) { lineToolHit(rc, true); }

// Shared by rake and glove, with column telling them apart. Unlike the hammer, it reports use,
// finish and confirmation as soon as the sweep has started, long before its first hit lands, so
// currToolType can be cleared right away.
void ToolState::lineToolHit(RowCol rc, bool column) {
    if (!acceptsHit(rc, 2002, HitSource::Line)) return;
    isToolUse = false;
    // The timed sweep of the row (or column) from the tapped cell; it takes
    // the state machine to fall-and-match itself.
    if (column) {
        LineLogic::execColHit(rc.row, rc.col);
    } else {
        LineLogic::execRowHit(rc.row, rc.col);
    }
    level->ProducerAddMessage(UsePropStruct{currToolType});
    level->ProducerAddMessage(ToolChangeStruct{currToolType, ToolUseState::Finish});
    level->ProducerAddMessage(ConfirmUsePropStruct{currToolType});
    currToolType = ToolType::None;
}

// Runs the cleaner without a tap. There is no cell to check or to log, so (0, 0) goes into the log
// entry.
void ToolState::ExecCleaner() {
    if (level == nullptr) return;
    level->operLog.onUseTool({RowCol(0, 0)}, 4, level->enterSwapNum);
    execCleaner();
    isToolUse = false;
}

void ToolState::execCleaner() {
    // Saved because the field is cleared before the shuffle, while the messages below still have
    // to name the tool.
    const ToolType tool = currToolType;
    currToolType = ToolType::None;
    isToolUse = false;
    if (RefreshShuffle()) {
        if (level->stableState != nullptr) level->stableState->refreshHandlerOnToolState();
        level->fsm.toFallMatch();
        level->ProducerAddMessage(UsePropStruct{tool});
        level->ProducerAddMessage(ToolChangeStruct{tool, ToolUseState::Finish});
        level->ProducerAddMessage(ConfirmUsePropStruct{tool});
    } else {
        if (level->fsm.currentState() == this) level->fsm.toSwap();
        // Without an arrangement the tool is not spent: neither UsePropStruct nor
        // ConfirmUsePropStruct goes out, only the Cancel.
        level->ProducerAddMessage(ToolChangeStruct{tool, ToolUseState::Cancel});
    }
}

// Searches for an arrangement by trying it on the real board, then puts the pieces back. The
// caller gets cell and piece pairs to apply itself; on false the list is empty.
bool ToolState::GetRefreshShuffleResult(std::vector<std::pair<GameCell*, std::shared_ptr<GameItem>>>& result) {
    std::vector<GameCell*> cells;
    std::vector<std::shared_ptr<GameItem>> items;
    for (int32_t row = level->matchMinRow; row <= level->matchMaxRow; ++row)
        for (int32_t col = level->matchMinCol; col <= level->matchMaxCol; ++col) {
            GameCell* cell = level->getCell(row, col);
            if (cell == nullptr || !cell->isUsed() || cell->isEmpty()) continue;
            GameItem* g = cell->item();
            if (!g->isOnTopInCellHasHitData()) continue;
            // Colour pieces, butterflies and effect pieces take part, and only when on top in
            // their cell; everything else keeps its place.
            if (g->itemType != ItemType::Color && g->itemType != ItemType::Butterfly && !g->isEffect()) continue;
            cells.push_back(cell);
            // The shared pointer keeps a piece alive while place has it out of its cell.
            items.push_back(std::static_pointer_cast<GameItem>(g->self()));
        }
    result.clear();
    if (cells.empty()) return false;
    if (cells.size() == 1) {
        result.emplace_back(cells[0], items[0]);
        return true;
    }
    // The cells are what gets shuffled; items keeps its order, so items[k] belongs in order[k].
    auto place = [&](const std::vector<GameCell*>& order) {
        for (std::size_t k = 0; k < order.size(); ++k) {
            order[k]->removeGameItem(true);
            order[k]->addItem(items[k].get());
        }
    };
    std::vector<GameCell*> order = cells;
    bool found = false;
    for (int32_t attempt = 0; attempt < 1000 && !found; ++attempt) {
        // Since j is below i, every piece moves to another cell than in the previous attempt. With
        // two cells, i is 1 and j is 0, a plain exchange. Attempts build on one another, so the
        // starting order can come up again.
        for (std::size_t i = order.size() - 1; i >= 1; --i) {
            const auto j = static_cast<std::size_t>(level->rand(0, static_cast<int32_t>(i) - 1, "ToolState5"));
            std::swap(order[i], order[j]);
        }
        place(order);
        // Both checks look at the board, which is why the pieces are really placed first. A
        // possible swap or a ready match is enough.
        if (level->swapTipLogic->hasSwapTip() || level->matchLogic->hasMatch()) {
            found = true;
            for (std::size_t k = 0; k < order.size(); ++k) result.emplace_back(order[k], items[k]);
        }
    }
    // Runs after success as well, so the board changes only when RefreshShuffle applies the
    // result.
    place(cells);
    return found;
}

bool ToolState::RefreshShuffle() {
    std::vector<std::pair<GameCell*, std::shared_ptr<GameItem>>> result;
    // Returns before any sound or effect, so a failed shuffle shows nothing.
    if (!GetRefreshShuffleResult(result)) return false;
    ViewBridge::PlayCommandSoundEffect(200842);
    ViewBridge::BasketEffectItemViewCommandPlay(4, 5);
    const int32_t ms = LogicTime::TimeToMsTime(GameConfig::RefreshItemDuration);
    for (auto& [cell, item] : result) {
        cell->removeGameItem(true);
        cell->addItem(item.get());
        // The pieces are already in their new cells; these timed actions go to the fall-and-match
        // runner, the state execCleaner switches to next.
        level->fallMatchRunner->addAction(ToolRefreshItemGameAction::getAction(level->fallMatchRunner, cell->row, cell->col,
                                                                               item.get(), ms));
    }
    return true;
}

}  // namespace Core
