// The least of the move states that the board rules need to run a level:
// settling in the fall-and-match state, the reshuffle, the swap state's
// touches, swaps and hints, and the booster state's tool choice.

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

namespace Core {

namespace {

GameLogic* Level() { return GameLogic::Instance; }

bool AreNeighbours(const GameCell* a, const GameCell* b) {
    return std::abs(a->row - b->row) + std::abs(a->col - b->col) == 1;
}

}  // namespace

// ---- InitState, RunActionState ----

void InitState::updateLogic() {
    // The set-up frame belongs to the view creating the board; play starts after it.
    if (++framesSeen_ < 2) return;
    if (GameLogic* level = Level()) level->fsm.setCurrentState(level->fallMatchState);
}

void RunActionState::updateLogic() {
    if (hasPendingAction()) return;
    if (GameLogic* level = Level()) level->fsm.setCurrentState(level->fallMatchState);
}

// ---- FallMatchState ----

void FallMatchState::updateFall() {
    if (GameLogic* level = Level(); level != nullptr && level->fallLogic) level->fallLogic->handleFall();
}

bool FallMatchState::updateMatch() {
    GameLogic* level = Level();
    const bool matched = level->matchLogic->handleMatch();
    for (int32_t row = level->matchMinRow; row <= level->matchMaxRow; ++row)
        for (int32_t col = level->matchMinCol; col <= level->matchMaxCol; ++col) {
            GameCell* cell = level->getCell(row, col);
            if (cell == nullptr || cell->isEmpty() || cell->isForbidMatch()) continue;
            if (level->matchLogic->needDelayMatch.count(cell->key) != 0) continue;
            GameItem* piece = cell->item();
            if (!piece->isStatus(GameItemStatus::HalfStable)) continue;
            piece->SetCurItemStatus(GameItemStatus::Stable, false);
            piece->onStable();
            piece->ResetFallFrames();
        }
    return matched;
}

void FallMatchState::updateLogic() {
    GameLogic* level = Level();
    if (level == nullptr) return;
    updateFall();
    if (hasPendingAction()) return;
    if (updateMatch() || hasPendingAction()) return;
    // Nothing falls or matches any more.
    if (level->gameEvents.beforeRefreshStateLogic.isSet()) {
        level->gameEvents.beforeRefreshStateLogic();
    } else {
        level->fsm.setCurrentState(level->refreshState);
    }
}

// ---- RefreshState ----

void RefreshState::updateLogic() {
    GameLogic* level = Level();
    if (level == nullptr) return;
    // The move has settled: fresh pieces are ordinary from now on.
    for (int32_t row = 0; row < level->rows; ++row)
        for (int32_t col = 0; col < level->cols; ++col) level->setCellProducedIndexZero(row, col);
    if (level->swapTipLogic->hasSwapTip()) {
        level->fsm.setCurrentState(level->swapState);
        return;
    }
    level->ProducerAddMessage(OnAddRefreshNumStruct{});
    bool needAni = false;
    if (!level->refreshLogic->refresh(needAni)) {
        level->fsm.setCurrentState(level->failState);
    } else if (needAni) {
        level->refreshLogic->runRefreshActions();
        level->fsm.setCurrentState(level->runActionState);
    } else {
        level->fsm.setCurrentState(level->fallMatchState);
    }
}

// ---- SwapState ----

SwapState::SwapState() : WaitingState(StateName::SwapState) {
    swapTouchLogic = std::make_unique<SwapTouchLogic>(Level(), this);
    selectCellLogic = std::make_unique<SelectCellLogic>(Level(), swapTouchLogic.get());
}

SwapState::~SwapState() = default;

void SwapState::enter() {
    GameLogic* level = Level();
    if (level == nullptr) return;
    // The board at rest, for the view's picture of it between moves.
    CellDataUtility::ProduceCellMsg();
    ++level->enterSwapNum;
    level->matchLogic->initMatchTimes();
    auto tips = std::make_shared<SetSwapTipsShareData>();
    tips->swapTips = level->swapTipLogic->getSwapTips();
    for (SwapTip& tip : tips->swapTips) tip.HashCodeProgress(level);
    SetSwapTipsStruct message;
    message.shareDataInstanceId = level->ProducerAddShareData(tips);
    level->ProducerAddMessage(message);
}

void SwapState::leave() {
    if (selectCellLogic) selectCellLogic->removeSelectCell();
}

void SwapState::touchCells(const std::vector<RowCol>& rowCols) {
    GameLogic* level = Level();
    for (const RowCol& rc : rowCols) {
        if (!level->touchCheckLogic.isValidRowCol(rc.row, rc.col)) return;
    }
    swapTouchLogic->touchCells(rowCols);
}

void SwapState::touchCellStart(RowCol rowCol) {
    if (Level()->touchCheckLogic.isValidRowCol(rowCol.row, rowCol.col)) selectCellLogic->touchCellStart(rowCol);
}

void SwapState::touchCellEnd(RowCol rowCol) {
    if (Level()->touchCheckLogic.isValidRowCol(rowCol.row, rowCol.col)) selectCellLogic->touchCellEnd(rowCol);
}

void SwapState::handleSwapCells(GameCell* cell1, GameCell* cell2) {
    GameLogic* level = Level();
    if (cell1 == nullptr || cell2 == nullptr || !AreNeighbours(cell1, cell2)) return;
    if (cell1->isEmpty() || cell2->isEmpty()) return;
    if (cell1->item()->isForbidSwap() || cell2->item()->isForbidSwap()) return;
    if (level->getBorder(cell1->row, cell1->col, cell2->row, cell2->col) != nullptr) return;
    swapCell1 = cell1;
    swapCell2 = cell2;
    handlePossibleMatch(cell1, cell2);
}

void SwapState::handlePossibleMatch(GameCell* cell1, GameCell* cell2) {
    GameLogic* level = Level();
    const bool matches = level->matchLogic->simulateSwap(cell1, cell2) != MatchType::None ||
                         level->matchLogic->simulateSwap(cell2, cell1) != MatchType::None;
    GameItem* piece1 = cell1->item();
    GameItem* piece2 = cell2->item();
    const bool specials = SwapLogic::CanSwap(piece1, piece2);
    if (!matches && !specials) {
        swapFail(cell1, cell2);
        return;
    }
    level->onUseStep(cell1, cell2);
    ViewBridge::SwapItemsViewActionPlay(cell1, cell2);
    std::shared_ptr<Item> keep1 = piece1->self();
    std::shared_ptr<Item> keep2 = piece2->self();
    delay(GameLogic::OriFrameToTime(SwapDelayFrames), [level, cell1, cell2, matches, keep1, keep2]() {
        GameCell::SwapItem(cell1, cell2);
        if (matches) {
            level->matchLogic->handleMatch({cell1, cell2});
        } else {
            SwapLogic::OnSwap(keep1->asGameItem(), keep2->asGameItem(), cell2, cell1);
        }
        level->fsm.setCurrentState(level->fallMatchState);
    });
}

void SwapState::handleDoubleClick(GameCell* cell) {
    GameLogic* level = Level();
    ++level->matchLogic->matchTimes;
    swapCell1 = cell;
    swapCell2 = cell;
    level->onUseStep(cell, cell);
    delay(GameLogic::OriFrameToTime(2), [level, cell]() {
        if (!cell->isEmpty() && cell->item()->isEffect()) {
            HitManager::execHitInfo(2004, cell->getRowCol(),
                                    HitProperty(HitSource::DoubleClick, ColorType::None, HitSource::None, -1),
                                    HitManager::GenHitGuid());
        }
        level->fsm.setCurrentState(level->fallMatchState);
    });
}

void SwapState::handleOtherEffectAndEmptyCell(GameCell* cell1, GameCell* cell2, GameItem* effect) {
    GameLogic* level = Level();
    level->onUseStep(cell1, cell2);
    ViewBridge::SwapItemsViewActionPlay(cell1, cell2);
    std::shared_ptr<Item> keep = effect->self();
    delay(GameLogic::OriFrameToTime(SwapDelayFrames), [level, cell1, cell2, keep]() {
        GameCell::SwapItem(cell1, cell2);
        SwapLogic::OnSwap(keep->asGameItem(), nullptr, cell2, cell1);
        level->fsm.setCurrentState(level->fallMatchState);
    });
}

bool SwapState::handlePossibleMatchWithEmptyCell(GameCell* cell1, GameCell* cell2) {
    GameLogic* level = Level();
    if (level->matchLogic->simulateSwap(cell2, cell1) == MatchType::None) return false;
    level->onUseStep(cell1, cell2);
    ViewBridge::SwapItemsViewActionPlay(cell1, cell2);
    delay(GameLogic::OriFrameToTime(SwapDelayFrames), [level, cell1, cell2]() {
        GameCell::SwapItem(cell1, cell2);
        level->matchLogic->handleMatch({cell1, cell2});
        level->fsm.setCurrentState(level->fallMatchState);
    });
    return true;
}

void SwapState::swapFail(GameCell* cell1, GameCell* cell2) {
    if (!canSwap) return;
    // The swap is allowed again once the view has played the way back.
    GameLogic* logic = GameLogic::Instance;
    if (logic != nullptr && !cell1->isEmpty()) {
        SwapState* swap = this;
        logic->logicRunner.delay(GameLogic::OriFrameToTime(16), [swap] { swap->canSwap = true; });
    }
    ViewBridge::SwapFailItemsViewActionPlay(cell1, cell2);
    ViewBridge::PlayCommandSoundEffect(200040);
    swapCell1 = cell1;
    swapCell2 = cell2;
}

void SwapState::moveToBoundary(GameCell* cell, int32_t row, int32_t col) {
    if (cell == nullptr || cell->isEmpty()) return;
    // Right 2, left 1, down 3, up 4.
    int32_t side = 0;
    if (row == cell->row) side = col > cell->col ? 2 : 1;
    else side = row > cell->row ? 3 : 4;
    ViewBridge::GameItemMoveToBoundaryViewActionPlay(cell->item()->GetHashCode(), static_cast<MoveDirection>(side));
    ViewBridge::PlayCommandSoundEffect(200154);
}

// ---- ToolState ----

void ToolState::useTool(int32_t toolType) {
    GameLogic* level = Level();
    if (isToolUse && currToolType == toolType) {
        isToolUse = false;
        currToolType = 0;
        level->fsm.setCurrentState(level->swapState);
        return;
    }
    isToolUse = true;
    currToolType = toolType;
    if (level->fsm.currentState() != this) level->fsm.setCurrentState(this);
}

void ToolState::cancleTool() {
    GameLogic* level = Level();
    if (level == nullptr || level->IsGuideIsOn() || !isToolUse) return;
    isToolUse = false;
    currToolType = 0;
}

void ToolState::addTool(int32_t type, int32_t row, int32_t col, int32_t step) {
    GameLogic* level = Level();
    if (type == 1) {
        // The continue's moves.
        if (level != nullptr && level->gameMode != nullptr) level->gameMode->stepMode.steps += step;
        return;
    }
    pendingTools.push_back(PendingTool{type, row, col, step});
}

void ToolState::changeToSuperPinwheel() {
    // Acts once per level; the colour bombs' upgrade arrives with the specials.
    superPinwheelChanged = true;
}

void ToolState::enter() {
    // Boosters are placed by the booster rules; without them nothing waits.
    pendingTools.clear();
}

void ToolState::updateLogic() {
    GameLogic* level = Level();
    if (level != nullptr && !isToolUse && !hasPendingAction()) level->fsm.setCurrentState(level->swapState);
}

}  // namespace Core
