/*
 * Turns raw touches into cell touches for the level. A press stores its point and cell, and the
 * gesture then ends either as a drag, which passes on the start cell and its neighbour, or as a
 * release, which passes on the start cell alone. The flag isAllowTouching links the three
 * handlers.
 */
#include "match3/states/screen_touch_logic.h"

#include <cmath>

#include "match3/bus/message_structs.h"
#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/states/game_mode.h"

namespace Core {

std::optional<RowCol> ScreenTouchLogic::DragDirection(float dx, float dy) {
    constexpr double pi = 3.141592653589793;
    constexpr double c = SectorHalfWidth;
    const double a = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
    if (a >= pi / 2 - c && a < pi / 2 + c) return RowCol(-1, 0);
    // atan2 jumps from pi to -pi on the left, so this sector needs two tests joined by "or".
    // Upward is positive dy here and gives row -1.
    if (a >= pi - c || a < -(pi - c)) return RowCol(0, -1);
    if (a >= -(pi / 2 + c) && a < -(pi / 2 - c)) return RowCol(1, 0);
    if (a >= -c && a < c) return RowCol(0, 1);
    return std::nullopt;
}

bool ScreenTouchLogic::cleanerInHand() const {
    if (!level_->fsm.isToolState() || level_->gameMode == nullptr) return false;
    const ToolState& tool = *level_->gameMode->toolState;
    return tool.isToolUse && tool.currToolType == ToolType::Cleaner;
}

void ScreenTouchLogic::onTouchBegin(float x, float y) {
    if (!level_->canTouch()) return;
    isAllowTouching = true;
    startPos = Point(x, y);
    startRowCol = level_->getRowCol(x, y);
    if (cleanerInHand()) return;
    const GameCell* cell = level_->getCell(startRowCol.row, startRowCol.col);
    if (cell != nullptr && cell->isUsed() && !cell->isHidden()) {
        level_->fsm.touchCellStart(startRowCol);
    } else {
        level_->ProducerAddMessage(OnTouchBoardOutStruct{});
    }
}

void ScreenTouchLogic::onTouchMoved(float x, float y) {
    if (!level_->canTouch() || !isAllowTouching) return;
    const float d = Point::Distance(startPos, Point(x, y));
    if (!(d != 0.0f && d > DragThreshold)) return;
    const auto dir = DragDirection(x - startPos.x, y - startPos.y);
    if (!dir) return;
    // Cleared first, so one press gives at most one drag and the release after it is ignored. A
    // drag between sectors returns earlier and may still resolve on a later move.
    isAllowTouching = false;
    level_->touchCells({startRowCol, RowCol(startRowCol.row + dir->row, startRowCol.col + dir->col)});
}

void ScreenTouchLogic::onTouchEnded() {
    if (!level_->canTouch() || !isAllowTouching) return;
    if (cleanerInHand()) {
        level_->ProducerAddMessage(OnTouchBoardOutStruct{});
        return;
    }
    level_->fsm.touchCellEnd(startRowCol);
    isAllowTouching = false;
    level_->touchCells({startRowCol});
}

}  // namespace Core
