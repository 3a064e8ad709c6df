// The least of the move states that the board rules need to run a level:
// settling in the fall-and-match state, the reshuffle, the swap state's
// touches, swaps and hints, and the booster state's tool choice.

#include <algorithm>
#include <cstdlib>

#include "match3/bus/message_structs.h"
#include "match3/board/cell_data_utility.h"
#include "match3/bus/message_share_data.h"
#include "match3/items/game_item.h"
#include "match3/rules/fall_logic.h"
#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/hit_manager.h"
#include "match3/rules/match_logic.h"
#include "match3/rules/refresh_logic.h"
#include "match3/rules/swap_logic.h"
#include "match3/rules/swap_tip_logic.h"
#include "match3/states/swap_touch_logic.h"
#include "match3/board/view_bridge.h"
#include "match3/states/game_mode.h"
#include "match3/states/game_states.h"
#include "match3/board/fall_action.h"
#include "match3/board/game_logic_ext.h"
#include "match3/bridge/game_logic_bridge.h"
#include "match3/core/data_buff_streams_manager.h"
#include "match3/core/incentive_logic.h"
#include "match3/core/match3_exception.h"
#include "match3/effects/swap_logic_ext.h"
#include "match3/items/item.h"
#include "match3/states/stable_state.h"

namespace Core {

namespace {

// Looked up anew on each call, so a state follows whichever level is current. It can be null, and
// the methods that check for that do nothing to the level.
GameLogic* MoveStatesLevel() { return GameLogic::Instance; }

// Records reach the view on this thread (see ReusedRecords).
bool ViewOnThisThread() { return !GameLogic::isThreadLogic.load(std::memory_order_acquire); }

bool AreNeighbours(const GameCell* a, const GameCell* b) {
    // The row and column distances add up to 1 only for cells sharing a side: (2,3) and (2,4) give
    // 1, the diagonal (2,3) and (3,4) gives 2, and a cell with itself gives 0.
    return std::abs(a->row - b->row) + std::abs(a->col - b->col) == 1;
}

}  // namespace

// ---- InitState, RunActionState ----

bool WaitingState::isNeedAddTime() const {
    // The state's own actions count first, then those on the level's runner. Without a level only
    // the former can answer.
    if (hasAction()) return true;
    GameLogic* level = MoveStatesLevel();
    return level != nullptr && level->logicRunner.hasAction();
}

void InitState::updateLogic() {
    isInited = true;
    // The new board goes through the fall-and-match state first, so it settles before the player
    // gets a swap.
    if (GameLogic* level = MoveStatesLevel()) level->fsm.toFallMatch();
}

void RunActionState::toRunAction(StateFun next) {
    // Only one continuation can wait at a time. Overwriting it would silently lose the state
    // change it stands for.
    if (toNextStateFunc) throw Match3Exception("this.toNextStateFunc!=null");
    // Stored before the state becomes current, because updateLogic takes an empty continuation as
    // a visit entered directly and leaves for the fall state.
    toNextStateFunc = std::move(next);
    if (GameLogic* level = MoveStatesLevel()) level->fsm.setCurrentState(this);
}

void RunActionState::updateAction() {
    BaseState::updateAction();
    if (!hasPendingAction() && toNextStateFunc) {
        // Taken out and cleared before the call, since next may itself call toRunAction, which
        // throws while a continuation is still stored. The explicit null is needed because a move
        // alone does not promise an empty source.
        StateFun next = std::move(toNextStateFunc);
        toNextStateFunc = nullptr;
        next();
    }
}

void RunActionState::updateLogic() {
    // A visit without a next state (entered directly) ends once its moves are done.
    if (!toNextStateFunc && !hasPendingAction()) {
        if (GameLogic* level = MoveStatesLevel()) level->fsm.toFallMatch();
    }
}

// ---- FallMatchState ----

void FallMatchState::updateFall() {
    if (GameLogic* level = MoveStatesLevel(); level != nullptr && level->fallLogic) level->fallLogic->handleFall();
}

bool FallMatchState::updateMatch() {
    GameLogic* level = MoveStatesLevel();
    // Matching goes before settling, so pieces are still half stable while matches are looked for.
    // The result tells only whether something matched, not whether a piece settled.
    const bool matched = level->matchLogic->handleMatch();
    // The cells come straight from the board's rows; a piece settling may
    // rebuild the board, and the row is read again after it.
    for (int32_t row = level->matchMinRow; row <= level->matchMaxRow; ++row) {
        GameCell* const* line = nullptr;
        int32_t lastCol = -1;
        auto readRow = [&] {
            line = level->cellRow(row);
            // A missing row gives -1, which ends the column loop at once. Otherwise the match
            // rectangle is clipped to the columns the row really has.
            lastCol = line != nullptr ? std::min(level->matchMaxCol, level->cellColLimit() - 1) : -1;
        };
        readRow();
        for (int32_t col = std::max(level->matchMinCol, 0); col <= lastCol; ++col) {
            GameCell* cell = line[col];
            if (cell == nullptr || cell->isEmpty()) continue;
            // Only a half-stable item settles, and few are: that plain read
            // goes before the ban and the look-up in the delayed cells.
            GameItem* piece = cell->item();
            if (!piece->isStatus(GameItemStatus::HalfStable) || cell->isForbidMatch()) continue;
            const auto& delayed = level->matchLogic->needDelayMatch;
            // A cell waiting for a delayed match keeps its half-stable piece, which a later pass
            // settles once the cell is off that list.
            if (!delayed.empty() && delayed.count(cell->key) != 0) continue;
            piece->SetCurItemStatus(GameItemStatus::Stable, false);
            piece->onStable();
            piece->ResetFallFrames();
            readRow();
        }
    }
    return matched;
}

void FallMatchState::updateLogic() {
    GameLogic* level = MoveStatesLevel();
    if (level == nullptr) return;
    updateFall();
    // While pieces are still moving, the match step and everything after it wait for a later
    // update.
    if (hasPendingAction()) return;
    const bool matched = updateMatch();
    if (hasPendingAction()) return;
    // Nothing falls or matches any more.
    if (level->stableState != nullptr && level->stableState->needEnter()) {
        level->fsm.toStable();
        return;
    }
    // A match whose timings are all 0 leaves no action behind, only the cells it
    // emptied: they get their fall step before the board counts as settled.
    if (matched) return;
    if (level->incentiveLogic) level->incentiveLogic->run(level->gameMode && level->gameMode->isSuccess());
    if (level->gameEvents.beforeRefreshStateLogic.isSet()) {
        // A set hook replaces the step to the refresh state. This state stays current unless the
        // hook changes it.
        level->gameEvents.beforeRefreshStateLogic();
    } else {
        level->fsm.toRefresh();
    }
}

void FallMatchState::leave() {
    if (GameLogic* level = MoveStatesLevel(); level != nullptr && level->gameMode) level->gameMode->targetMode.checkMakersOnLeave();
    BaseState::leave();
}

bool FallMatchState::hasFallAction() const {
    // The list mixes kinds of actions, so the type is tested one by one. A pending action of
    // another kind does not count as falling.
    for (const auto& a : actions())
        if (dynamic_cast<const FallAction*>(a.get()) != nullptr) return true;
    return false;
}

// ---- RefreshState ----

void RefreshState::enter() {
    BaseState::enter();
    if (GameLogic* level = MoveStatesLevel(); level != nullptr && level->incentiveLogic) level->incentiveLogic->resetMatchTime();
}

void RefreshState::updateLogic() {
    GameLogic* level = MoveStatesLevel();
    if (level == nullptr) return;
    // Decides the whole visit: a possible swap leads to the swap state, otherwise the board is
    // reshuffled and settles again, or the level fails when no reshuffle works.
    hasSwapTip = level->swapTipLogic->hasSwapTip();
    if (hasSwapTip) {
        level->fsm.toSwap();
    } else {
        // Posted before the attempt, so a reshuffle that fails is reported too.
        level->ProducerAddMessage(OnAddRefreshNumStruct{});
        // The flag is a member that refresh is given and that is read afterwards, so a true left
        // by an earlier reshuffle must not survive into this one.
        needAni = false;
        if (!level->refreshLogic->refresh(needAni)) {
            level->fsm.toFail();
        } else if (needAni) {
            level->refreshLogic->runRefreshActions();
            // The fall state has to wait until the reshuffle's moves are done, so the change is
            // handed over as the continuation.
            level->runActionState->toRunAction([level] { level->fsm.toFallMatch(); });
        } else {
            level->fsm.toFallMatch();
        }
    }
    // The move has settled: fresh pieces are ordinary from now on.
    // setCellProducedIndexZero's work, without a call per cell.
    // The rectangle is clipped to the board first, as isValidRowCol would per cell.
    const auto& r = level->fallLogicRect;
    // The rectangle holds first row, last row, first column and last column, ends included. With 9
    // rows, a row range of -1 to 9 becomes 0 to 8. This part runs whichever state was chosen
    // above.
    const int32_t lastRow = std::min(r[1], level->rows - 1);
    const int32_t lastCol = std::min({r[3], level->cols - 1, level->cellColLimit() - 1});
    for (int32_t row = std::max(r[0], 0); row <= lastRow; ++row) {
        GameCell* const* line = level->cellRow(row);
        if (line == nullptr) continue;
        for (int32_t col = std::max(r[2], 0); col <= lastCol; ++col) {
            GameItem* item = line[col] != nullptr ? line[col]->item() : nullptr;
            if (item != nullptr && item->beProducedIndex != 0) item->beProducedIndex = 0;
        }
    }
}

// ---- SuccessState, FailState ----

void SuccessState::enter() {
    GameLogic* level = MoveStatesLevel();
    if (level != nullptr && level->gameMode) {
        GameMode* mode = level->gameMode.get();
        // Left-over moves earn activity items only on success. With 0 moves left nothing is added.
        if (mode->getLeftStep() > 0 && level->levelEliminate) level->levelEliminate->addActivityItemNumAfterSuccess();
        mode->isGameOver = true;
        if (level->stepEliminate) level->stepEliminate->addToList(mode->getUseStep());
    }
    BaseState::enter();
}

void FailState::enter() {
    GameLogic* level = MoveStatesLevel();
    if (level != nullptr && level->gameMode) {
        GameMode* mode = level->gameMode.get();
        mode->isGameOver = true;
        // A failed refresh comes here instead of going back to the swap state, whose enter records
        // the used steps after an ordinary move. The last move is therefore recorded here.
        if (level->stepEliminate) level->stepEliminate->addToList(mode->getUseStep());
    }
    BaseState::enter();
}

// ---- SwapState ----

SwapState::SwapState() : WaitingState(StateName::SwapState) {
    // Must be built before the select logic, which gets a raw pointer to it. Both receive the
    // level that is current at this moment, so the instance has to be set before the state is
    // created.
    swapTouchLogic = std::make_unique<SwapTouchLogic>(MoveStatesLevel(), this);
    selectCellLogic = std::make_unique<SelectCellLogic>(MoveStatesLevel(), swapTouchLogic.get());
}

// Defined here, where both touch helpers are complete types, as their unique_ptrs need in order to
// delete them.
SwapState::~SwapState() = default;

void SwapState::enter() {
    GameLogic* level = MoveStatesLevel();
    if (level == nullptr) {
        BaseState::enter();
        return;
    }
    ++level->enterSwapNum;
    // The board at rest, for the view's picture of it between moves.
    CellDataUtility::ProduceCellMsg();
    sendTopItemTypes(level);
    sendGuideItem(level);
    BaseState::enter();
    if (level->incentiveLogic) level->incentiveLogic->resetMatchTime();
    level->matchLogic->initMatchTimes();
    if (level->gameMode) {
        if (level->stepEliminate) {
            level->stepEliminate->addToList(level->gameMode->getUseStep());
            level->gameMode->getCurTargetsNum(level->stepEliminate->remainTargets);
        }
    }
    // The marks belong to the move that has just settled. They are cleared through the list,
    // without a walk over the board, and the list is then emptied for the next move.
    for (GameCell* cell : level->hasDestroyedItemCells)
        if (cell != nullptr) cell->isGameItemDestroy = false;
    level->hasDestroyedItemCells.clear();
    // One-time queue items prepare for the next move.
    DataBuffStreamsManager::Instance().RefreshStable(true);
    // This pointer shares ownership of the previous tips record, so it is let go before a record
    // is asked for again.
    tipsOfThisMove_.reset();
    std::shared_ptr<SetSwapTipsShareData> tips = tipsRecords_.take(ViewOnThisThread());
    // Tips for cells set by a guide still go to the view, but they are not kept as the tips of
    // this move.
    const bool designated = !level->swapTipLogic->designativeTip.empty();
    level->swapTipLogic->getSwapTips(tips->swapTips, level);
    // The aliasing constructor points at the vector inside the record while owning the whole
    // record, so the list lives as long as this pointer does.
    if (!designated) tipsOfThisMove_ = std::shared_ptr<const std::vector<SwapTip>>(tips, &tips->swapTips);
    SetSwapTipsStruct message;
    // The message carries only an id, so the data has to be registered before the message is built
    // and sent.
    message.shareDataInstanceId = level->ProducerAddShareData(tips);
    level->ProducerAddMessage(message);
}

void SwapState::leave() {
    tipsOfThisMove_.reset();
    if (selectCellLogic) selectCellLogic->removeSelectCell();
    BaseState::leave();
    // The pair is valid only during one visit. That is why the delayed swap callbacks capture
    // their own cells.
    swapCell1 = nullptr;
    swapCell2 = nullptr;
    if (GameLogic* level = MoveStatesLevel(); level != nullptr && level->stableState != nullptr) level->stableState->refreshHandler();
}

bool SwapState::canTouch() const {
    if (hasAction()) return false;
    GameLogic* level = MoveStatesLevel();
    // Actions on the level's runner, such as the wait after a failed swap, also block touches,
    // except in a test game.
    if (level != nullptr && level->logicRunner.hasAction() && !GameLogicBridge::IsTestGame()) return false;
    return true;
}

// A count and not a flag, so pauses nest: after two pauses, one resume still leaves double clicks
// off.
void SwapState::pauseDoubleClickLogic() { ++isPauseDoubleClickLogicCount; }

void SwapState::resumeDoubleClickLogic() {
    // An unmatched resume must not leave the count negative, or the next pause would not hold.
    if (isPauseDoubleClickLogicCount > 0) --isPauseDoubleClickLogicCount;
}

void SwapState::sendTopItemTypes(GameLogic* level) {
    static ReusedRecords<SetGameCellTopItemTypesViewShareData> records;
    std::shared_ptr<SetGameCellTopItemTypesViewShareData> data = records.take(ViewOnThisThread());
    // Writing the lines changes nothing on the board: its sizes are read once.
    const int32_t rows = level->rows, cols = level->cols;
    const int32_t minRow = level->matchMinRow, maxRow = level->matchMaxRow;
    // The match columns on the board.
    const int32_t firstCol = std::max(level->matchMinCol, 0), lastCol = std::min(level->matchMaxCol, cols - 1);
    // A negative row count would turn into a huge size in the cast, so it is raised to 0.
    data->itemTypes.resize(static_cast<std::size_t>(std::max(rows, 0)));
    for (int32_t row = 0; row < rows; ++row) {
        auto& slot = data->itemTypes[static_cast<std::size_t>(row)];
        // Rows outside the match rows have no line, also in a reused record.
        if (row < minRow || row > maxRow) {
            slot.reset();
            continue;
        }
        // A line already present is kept, so a reused record also reuses its memory.
        if (!slot) slot.emplace();
        std::vector<ItemType>& line = *slot;
        // 0 marks columns outside the match columns, while -1 below marks a match column without a
        // top item. With 9 columns and match columns 2 to 6, columns 0, 1, 7 and 8 stay 0.
        line.assign(static_cast<std::size_t>(cols), static_cast<ItemType>(0));
        GameCell* const* cells = level->cellRow(row);
        // A missing row counts as having no cells, so its match columns are all written as -1.
        const int32_t cellCols = cells != nullptr ? level->cellColLimit() : 0;
        ItemType* const out = line.data();
        for (int32_t col = firstCol; col <= lastCol; ++col) {
            GameCell* cell = col < cellCols ? cells[col] : nullptr;
            Item* top = cell != nullptr ? cell->getTopItem() : nullptr;
            out[col] = top != nullptr ? top->itemType : static_cast<ItemType>(-1);
        }
    }
    SetGameCellTopItemTypesViewConsumeStruct message;
    message.shareDataInstanceId = level->ProducerAddShareData(data);
    level->ProducerAddMessage(message);
}

void SwapState::sendGuideItem(GameLogic* level) {
    SwapStateGuideItemStruct guide;
    if (level->isSuperPinwheel) {
        for (GameCell* cell : GameLogicExt::getCellsByType(level, static_cast<int32_t>(ItemType::Five), false)) {
            // The first cell that passes is taken and the search stops. If none passes, or the
            // level flag is off, the record is still sent with its default content.
            if (cell->item() != nullptr && cell->item()->isOnTopInCellHasHitData()) {
                guide.guideInfo3 = GuideInfoStruct{static_cast<GuideType>(3), cell->row, cell->col};
                break;
            }
        }
    }
    level->ProducerAddMessage(guide);
}

void SwapState::touchCells(const std::vector<RowCol>& rowCols) {
    GameLogic* level = MoveStatesLevel();
    for (const RowCol& rc : rowCols) {
        // One invalid cell drops the whole gesture, so the touch logic never gets a part of it.
        if (!level->touchCheckLogic.isValidRowCol(rc.row, rc.col)) return;
    }
    swapTouchLogic->touchCells(rowCols);
}

void SwapState::touchCellStart(RowCol rowCol) {
    if (MoveStatesLevel()->touchCheckLogic.isValidRowCol(rowCol.row, rowCol.col)) selectCellLogic->touchCellStart(rowCol);
}

void SwapState::touchCellEnd(RowCol rowCol) {
    // Filtered like the start: a release over a cell that is not valid does not reach the select
    // logic.
    if (MoveStatesLevel()->touchCheckLogic.isValidRowCol(rowCol.row, rowCol.col)) selectCellLogic->touchCellEnd(rowCol);
}

void SwapState::handleSwapCells(GameCell* cell1, GameCell* cell2) {
    GameLogic* level = MoveStatesLevel();
    if (cell1 == nullptr || cell2 == nullptr || !AreNeighbours(cell1, cell2)) return;
    // The emptiness test has to come first, because the lines below use both items without a null
    // check.
    if (cell1->isEmpty() || cell2->isEmpty()) return;
    if (cell1->item()->isForbidSwap() || cell2->item()->isForbidSwap()) return;
    if (level->getBorder(cell1->row, cell1->col, cell2->row, cell2->col) != nullptr) return;
    // Set only after the checks have passed. A refused pair returns quietly, without the
    // failed-swap animation and without touching these fields.
    swapCell1 = cell1;
    swapCell2 = cell2;
    handlePossibleMatch(cell1, cell2);
}

void SwapState::handlePossibleMatch(GameCell* cell1, GameCell* cell2) {
    GameLogic* level = MoveStatesLevel();
    const MatchType m1 = level->matchLogic->simulateSwap(cell1, cell2);
    const MatchType m2 = level->matchLogic->simulateSwap(cell2, cell1);
    // Two matches go ahead without asking about special pieces. With one match, a special piece on
    // either side selects the combined path. With none, only a special combination can still make
    // the swap count.
    if (m1 != MatchType::None && m2 != MatchType::None) {
        handleTwoMatch(cell1, cell2);
    } else if (m1 != MatchType::None || m2 != MatchType::None) {
        if (cell1->item()->isEffect() || cell2->item()->isEffect()) {
            handleEffectAndMatch(cell1, cell2);
        } else {
            handleOneMatch(cell1, cell2, m1, m2);
        }
    } else {
        handleNoneMatch(cell1, cell2);
    }
}

std::shared_ptr<SwapLogicExt> SwapState::countMove(GameCell* cell1, GameCell* cell2, const SwapLogicExtParam* params) {
    GameLogic* level = MoveStatesLevel();
    auto hooks = std::make_shared<SwapLogicExt>();
    if (params != nullptr) hooks->SetExtraParams(params);
    hooks->SwapItemBefore(cell1, cell2);
    // The step is spent now, before the items change places, so callers must already know that the
    // swap will go through.
    level->onUseStep(cell1, cell2);
    ViewBridge::SwapItemsViewActionPlay(cell1, cell2);
    // The caller's callback keeps the hooks alive until SwapItemAfter, so both halves of the swap
    // run on the same object.
    return hooks;
}

namespace {

// The swap's match, over the two swapped cells.
void MatchSwapCells(GameLogic* level, GameCell* cell1, GameCell* cell2) {
    // The pair's list is kept from swap to swap; a nested swap takes its own.
    thread_local std::vector<GameCell*> kept;
    // Moved out of the thread's list instead of used in place, so a nested call finds an empty
    // list and cannot overwrite the pair being matched here.
    std::vector<GameCell*> pair = std::move(kept);
    pair.assign({cell1, cell2});
    level->matchLogic->handleMatch(pair);
    kept = std::move(pair);
}

}  // namespace

void SwapState::swapAndMatch(GameCell* cell1, GameCell* cell2, const SwapLogicExtParam* params) {
    GameLogic* level = MoveStatesLevel();
    std::shared_ptr<SwapLogicExt> hooks = countMove(cell1, cell2, params);
    // The move is counted and shown at once, but the board changes only when the delay ends. The
    // state change stays last, because leave clears swapCell1 and swapCell2, which are thus still
    // set during the match.
    delay(GameLogic::OriFrameToTime(SwapDelayFrames), [level, cell1, cell2, hooks] {
        GameCell::SwapItem(cell1, cell2);
        hooks->SwapItemAfter(cell1, cell2);
        MatchSwapCells(level, cell1, cell2);
        level->fsm.setCurrentState(level->fallMatchState);
    });
}

void SwapState::handleOneMatch(GameCell* cell1, GameCell* cell2, MatchType m1, MatchType m2) {
    SwapLogicExtParam params;
    params.matchType1 = m1;
    params.matchType2 = m2;
    swapAndMatch(cell1, cell2, &params);
}

void SwapState::handleTwoMatch(GameCell* cell1, GameCell* cell2) { swapAndMatch(cell1, cell2, nullptr); }

void SwapState::handleEffectAndMatch(GameCell* cell1, GameCell* cell2) {
    GameLogic* level = MoveStatesLevel();
    // If both pieces are special, the one in cell1 takes this role.
    const bool firstIsSpecial = cell1->item()->isEffect();
    // Kept alive through the match, which may destroy the other piece.
    std::shared_ptr<Item> special = (firstIsSpecial ? cell1 : cell2)->item()->self();
    std::shared_ptr<Item> other = (firstIsSpecial ? cell2 : cell1)->item()->self();
    std::shared_ptr<SwapLogicExt> hooks = countMove(cell1, cell2, nullptr);
    delay(GameLogic::OriFrameToTime(SwapDelayFrames), [level, cell1, cell2, hooks, special, other, firstIsSpecial] {
        GameCell::SwapItem(cell1, cell2);
        hooks->SwapItemAfter(cell1, cell2);
        GameItem* specialItem = special->asGameItem();
        GameItem* otherItem = other->asGameItem();
        // For a special of type Five the match over the pair is skipped, and only the swap effect
        // below can act.
        if (special->itemType != ItemType::Five) {
            // The special's new cell sits the match out; it fires by the swap.
            GameCell* specialCell = firstIsSpecial ? cell2 : cell1;
            specialCell->forbidAdd();
            MatchSwapCells(level, cell1, cell2);
            // Must pair with forbidAdd above, or the cell would stay out of later matches.
            specialCell->forbidSub();
        }
        if (SwapLogic::CanSwap(specialItem, otherItem)) SwapLogic::OnSwap(specialItem, otherItem, cell2, cell1);
        level->fsm.setCurrentState(level->fallMatchState);
    });
}

void SwapState::handleNoneMatch(GameCell* cell1, GameCell* cell2) {
    GameLogic* level = MoveStatesLevel();
    GameItem* piece1 = cell1->item();
    GameItem* piece2 = cell2->item();
    // Asked before countMove, so a swap that leads to nothing costs no step.
    if (!SwapLogic::CanSwap(piece1, piece2)) {
        swapFail(cell1, cell2);
        return;
    }
    // Holding the items keeps them valid through the delay, whatever happens to their cells in the
    // meantime.
    std::shared_ptr<Item> keep1 = piece1->self();
    std::shared_ptr<Item> keep2 = piece2->self();
    std::shared_ptr<SwapLogicExt> hooks = countMove(cell1, cell2, nullptr);
    delay(GameLogic::OriFrameToTime(SwapDelayFrames), [level, cell1, cell2, hooks, keep1, keep2] {
        GameCell::SwapItem(cell1, cell2);
        hooks->SwapItemAfter(cell1, cell2);
        SwapLogic::OnSwap(keep1->asGameItem(), keep2->asGameItem(), cell2, cell1);
        level->fsm.setCurrentState(level->fallMatchState);
    });
}

void SwapState::handleDoubleClick(GameCell* cell) {
    GameLogic* level = MoveStatesLevel();
    if (isPauseDoubleClickLogicCount >= 1) return;
    ++level->matchLogic->matchTimes;
    swapCell1 = cell;
    // Both fields name the same cell, which is how a double click differs from a swap. No swap
    // hooks or swap animation are involved.
    swapCell2 = cell;
    level->onUseStep(cell, cell);
    delay(GameLogic::OriFrameToTime(2), [level, cell]() {
        // Checked again because frames pass before this runs. If the piece has gone or is no
        // special, nothing is hit, yet the step stays spent and the state still changes.
        if (!cell->isEmpty() && cell->item()->isEffect()) {
            HitManager::execHitInfo(2004, cell->getRowCol(),
                                    HitProperty(HitSource::DoubleClick, ColorType::None, HitSource::None, -1),
                                    HitManager::GenHitGuid());
        }
        level->fsm.setCurrentState(level->fallMatchState);
    });
}

void SwapState::handleOtherEffectAndEmptyCell(GameCell* cell1, GameCell* cell2, GameItem* effect) {
    GameLogic* level = MoveStatesLevel();
    swapCell1 = cell1;
    swapCell2 = cell2;
    std::shared_ptr<Item> keep = effect->self();
    std::shared_ptr<SwapLogicExt> hooks = countMove(cell1, cell2, nullptr);
    delay(GameLogic::OriFrameToTime(SwapDelayFrames), [level, cell1, cell2, hooks, keep] {
        GameCell::SwapItem(cell1, cell2);
        hooks->SwapItemAfter(cell1, cell2);
        // There is no second piece, so null goes in its place. The pair is not matched here
        // either; the special acts through the swap alone.
        SwapLogic::OnSwap(keep->asGameItem(), nullptr, cell2, cell1);
        level->fsm.setCurrentState(level->fallMatchState);
    });
}

bool SwapState::handlePossibleMatchWithEmptyCell(GameCell* cell1, GameCell* cell2) {
    GameLogic* level = MoveStatesLevel();
    // Only one order is simulated, and its result is handed on as the second match type, with None
    // as the first.
    const MatchType m = level->matchLogic->simulateSwap(cell2, cell1);
    // Nothing has been changed at this point, so after a false the caller is free to try another
    // way.
    if (m == MatchType::None) return false;
    swapCell1 = cell1;
    swapCell2 = cell2;
    handleOneMatch(cell1, cell2, MatchType::None, m);
    return true;
}

void SwapState::swapFail(GameCell* cell1, GameCell* cell2) {
    if (!canSwap) {
        // A swap back toward the pair just undone nudges the piece instead.
        if (cell2 != nullptr && (cell2 == onSwapCell1 || cell2 == onSwapCell2))
            moveToBoundary(cell1, cell2->row, cell2->col);
        return;
    }
    // The swap is allowed again once the view has played the way back; with
    // no piece to play back nothing would allow it again, so it stays allowed.
    GameLogic* logic = GameLogic::Instance;
    if (logic != nullptr && !cell1->isEmpty()) {
        SwapState* swap = this;
        // Runs on the level's runner and not as the state's own delay. It captures the state by
        // raw pointer, so the state must live until the wait ends.
        logic->logicRunner.delay(GameLogic::OriFrameToTime(16), [swap] { swap->canSwap = true; });
        canSwap = false;
    }
    ViewBridge::SwapFailItemsViewActionPlay(cell1, cell2);
    onSwapCell1 = cell1;
    onSwapCell2 = cell2;
    ViewBridge::PlayCommandSoundEffect(200040);
}

void SwapState::moveToBoundary(GameCell* cell, int32_t row, int32_t col) {
    if (cell == nullptr || cell->isEmpty()) return;
    // Right 2, left 1, down 3, up 4.
    int32_t side = 0;
    // Only the direction counts, not the distance. From (2,3), the target (2,4) gives 2 and (1,3)
    // gives 4. A target in another row is judged by its row alone, whatever its column.
    if (row == cell->row) side = col > cell->col ? 2 : 1;
    else side = row > cell->row ? 3 : 4;
    ViewBridge::GameItemMoveToBoundaryViewActionPlay(cell->item()->GetHashCode(), static_cast<MoveDirection>(side));
    ViewBridge::PlayCommandSoundEffect(200154);
}

}  // namespace Core
