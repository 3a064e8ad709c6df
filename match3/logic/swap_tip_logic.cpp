/*
 * Answers whether the player has a move left, stopping at the first one found. A first scan looks
 * for pieces that need no shape; only if it finds none does a second scan try each neighbouring
 * pair as a swap, asking MatchLogic whether the moved piece's colour would match at its new place.
 * The two cell tests are not opposites: one asks for a piece that can leave, the other for a cell
 * that can receive. This code itself moves no piece.
 */
#include "match3/logic/swap_tip_logic.h"

#include "match3/items/game_item.h"
#include "match3/items/special_items.h"
#include "match3/logic/game_border_cell.h"
#include "match3/logic/game_cell.h"
#include "match3/logic/game_logic.h"
#include "match3/logic/match_logic.h"

namespace Core {

// Bounds are inclusive. A minimum above its maximum leaves both scans with nothing to visit, so
// hasSwapTip answers false.
void SwapTipLogic::setMatchRect(int32_t minRow, int32_t maxRow, int32_t minCol, int32_t maxCol) {
    matchMinRow = minRow;
    matchMaxRow = maxRow;
    matchMinCol = minCol;
    matchMaxCol = maxCol;
}

namespace {
bool InRect(const SwapTipLogic& s, int32_t row, int32_t col) {
    return row >= s.matchMinRow && row <= s.matchMaxRow && col >= s.matchMinCol && col <= s.matchMaxCol;
}
}  // namespace

// True means there is no piece here to move. A false answer therefore proves that the cell and its
// piece exist, which callers rely on when they dereference both unchecked.
bool SwapTipLogic::isEmptyOrBlock(int32_t row, int32_t col) const {
    if (!InRect(*this, row, col)) return true;
    GameCell* cell = logic_->getCell(row, col);
    if (cell == nullptr || !cell->isUsed() || cell->isHidden()) return true;
    GameItem* piece = cell->item();
    if (piece == nullptr || piece->isForbidSwap()) return true;
    return cell->isHasCoverGameItem();
}

bool SwapTipLogic::rowColCanSwap(int32_t row, int32_t col) const {
    if (!InRect(*this, row, col)) return false;
    GameCell* cell = logic_->getCell(row, col);
    if (cell == nullptr || !cell->isUsed() || cell->isHidden()) return false;
    GameItem* piece = cell->item();
    // A missing piece is accepted, so a usable empty cell can receive a swap although
    // isEmptyOrBlock is also true for it.
    if (piece != nullptr && piece->isForbidSwap()) return false;
    return !cell->isHasCoverGameItem();
}

// The left border of the cell with the larger column, or the top border of
// the cell with the larger row.
bool SwapTipLogic::hasWallBetween(int32_t row1, int32_t col1, int32_t row2, int32_t col2) const {
    // Expects direct neighbours, since a single border is read. For (3,4) and (3,5) it is the left
    // border of (3,5), in either argument order.
    GameCell* cell;
    GameBorderCell* slot;
    if (row1 == row2) {
        cell = logic_->getCell(row1, col1 > col2 ? col1 : col2);
        slot = cell != nullptr ? cell->leftBorderCell : nullptr;
    } else {
        cell = logic_->getCell(row1 > row2 ? row1 : row2, col1);
        slot = cell != nullptr ? cell->topBorderCell : nullptr;
    }
    return slot != nullptr && !slot->isEmpty();
}

bool SwapTipLogic::hasSwapTip() {
    // Specials fired by a tap, and pairs of colour bombs.
    for (int32_t row = matchMaxRow; row >= matchMinRow; --row)
        for (int32_t col = matchMinCol; col <= matchMaxCol; ++col) {
            if (isEmptyOrBlock(row, col)) continue;
            GameItem* piece = logic_->getCell(row, col)->item();
            if (!piece->isEffect()) continue;
            // Any effect piece other than a FiveItem is a move by itself; a FiveItem needs another
            // one beside it.
            if (dynamic_cast<FiveItem*>(piece) == nullptr) return true;
            const int32_t dr[4] = {0, 0, -1, 1}, dc[4] = {-1, 1, 0, 0};
            for (int k = 0; k < 4; ++k) {
                int32_t r = row + dr[k], c = col + dc[k];
                if (isEmptyOrBlock(r, c)) continue;
                if (dynamic_cast<FiveItem*>(logic_->getCell(r, c)->item()) == nullptr) continue;
                if (!hasWallBetween(row, col, r, c)) return true;
            }
        }
    // Swaps that make a shape.
    MatchLogic& match = *logic_->matchLogic;
    // Returns the piece that could make the move, or null if the source, the target or the piece's
    // own matching rules forbid it.
    auto canMove = [&](int32_t row, int32_t col, int32_t toRow, int32_t toCol) -> GameItem* {
        if (isEmptyOrBlock(row, col) || !rowColCanSwap(toRow, toCol)) return nullptr;
        GameItem* piece = logic_->getCell(row, col)->item();
        return piece->hasColor() && !piece->forbidMatch ? piece : nullptr;
    };
    for (int32_t row = matchMaxRow; row >= matchMinRow; --row)
        for (int32_t col = matchMinCol; col <= matchMaxCol; ++col) {
            // Each pair is met once, from its left or upper cell. In the last column rc lies
            // outside the rectangle, for example 12 when matchMaxCol is 11, and canMove then
            // refuses both ways.
            const int32_t rc = col + 1;
            if ((!isEmptyOrBlock(row, col) || !isEmptyOrBlock(row, rc)) && !hasWallBetween(row, col, row, rc)) {
                // The direction names the side the piece came from: going from column 4 to 5
                // passes Left.
                if (GameItem* p = canMove(row, col, row, rc))
                    if (match.checkPossibleMatch(row, rc, p->color(), NoMatchDirection::Left)) return true;
                // The reverse move needs its own test, as the pieces may differ in colour or one
                // cell may be empty.
                if (GameItem* p = canMove(row, rc, row, col))
                    if (match.checkPossibleMatch(row, col, p->color(), NoMatchDirection::Right)) return true;
            }
            const int32_t br = row + 1;
            if ((!isEmptyOrBlock(row, col) || !isEmptyOrBlock(br, col)) && !hasWallBetween(row, col, br, col)) {
                if (GameItem* p = canMove(row, col, br, col))
                    if (match.checkPossibleMatch(br, col, p->color(), NoMatchDirection::Top)) return true;
                if (GameItem* p = canMove(br, col, row, col))
                    if (match.checkPossibleMatch(row, col, p->color(), NoMatchDirection::Bottom)) return true;
            }
        }
    return false;
}

}  // namespace Core
