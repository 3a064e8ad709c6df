#include "match3/rules/swap_tip_logic.h"

#include <algorithm>
#include <cstdlib>

#include "match3/effects/five_logic.h"
#include "match3/items/game_item.h"
#include "match3/core/item_type.h"
#include "match3/board/game_border_cell.h"
#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/rules/match_logic.h"
#include "match3/rules/swap_logic.h"

namespace Core {

namespace {

constexpr int32_t kCoverLayer = 70000;

bool CoverOnTop(const GameCell* cell) {
    const Item* top = cell->getTopItem();
    return top != nullptr && static_cast<int32_t>(top->itemType) > kCoverLayer;
}

// The side of the receiving cell that faces the cell the piece comes from.
NoMatchDirection FacingSide(int32_t fromRow, int32_t fromCol, int32_t toRow, int32_t toCol) {
    if (fromRow == toRow) return fromCol < toCol ? NoMatchDirection::Left : NoMatchDirection::Right;
    return fromRow < toRow ? NoMatchDirection::Top : NoMatchDirection::Bottom;
}

std::vector<RowCol> Positions(const std::vector<GameCell*>& cells) {
    std::vector<RowCol> out;
    out.reserve(cells.size());
    for (const GameCell* c : cells) out.emplace_back(c->row, c->col);
    return out;
}

}  // namespace

// ---- SwapTip ----

int32_t SwapTip::GameItemOrSubItem(GameLogic* level, RowCol rowCol) {
    if (level == nullptr) return -1;
    GameCell* cell = level->getCell(rowCol.row, rowCol.col);
    if (cell == nullptr || cell->isEmpty()) return -1;
    GameItem* item = cell->item();
    const int32_t type = static_cast<int32_t>(item->itemType);
    if (type >= 60002 && type <= 60004) {
        // Ice ball, cage, iron chain: the piece inside is the one to animate.
        return item->subItem() != nullptr ? item->subItem()->GetHashCode() : -1;
    }
    return item->GetHashCode();
}

void SwapTip::HashCodeProgress(GameLogic* level) {
    cellHashCode = GameItemOrSubItem(level, cell);
    cellsHashCode.clear();
    cellsHashCode.reserve(cells.size());
    for (const RowCol& rc : cells) cellsHashCode.push_back(GameItemOrSubItem(level, rc));
}

// ---- SwapTipLogic ----

SwapTipLogic::SwapTipLogic(GameLogic* logic)
    : reader_(nullptr), level_(logic), matchLogic(std::make_unique<MatchLogic>(nullptr, nullptr)) {}

SwapTipLogic::SwapTipLogic(const ILogic* reader, GameLogic* level)
    : reader_(reader), level_(level), matchLogic(std::make_unique<MatchLogic>(reader, nullptr)) {}

SwapTipLogic::~SwapTipLogic() = default;

void SwapTipLogic::setMatchRect(int32_t minRow, int32_t maxRow, int32_t minCol, int32_t maxCol) {
    matchMinRow = minRow;
    matchMaxRow = maxRow;
    matchMinCol = minCol;
    matchMaxCol = maxCol;
    matchLogic->setMatchRect(minRow, maxRow, minCol, maxCol);
}

GameCell* SwapTipLogic::cellAt(int32_t row, int32_t col) const {
    if (reader_ != nullptr) return reader_->getCell(row, col);
    GameLogic* level = level_ != nullptr ? level_ : GameLogic::Instance;
    return level != nullptr ? level->getCell(row, col) : nullptr;
}

bool SwapTipLogic::isEmptyOrBlock(int32_t row, int32_t col) const {
    if (!inRect(row, col)) return true;
    const GameCell* cell = cellAt(row, col);
    if (cell == nullptr || !cell->isUsed() || cell->isHidden() || cell->isEmpty()) return true;
    if (cell->item()->isForbidSwap()) return true;
    return CoverOnTop(cell);
}

bool SwapTipLogic::rowColCanSwap(int32_t row, int32_t col) const {
    if (!inRect(row, col)) return false;
    const GameCell* cell = cellAt(row, col);
    if (cell == nullptr || !cell->isUsed() || cell->isHidden() || CoverOnTop(cell)) return false;
    return cell->isEmpty() || !cell->item()->isForbidSwap();
}

GameItem* SwapTipLogic::movablePiece(int32_t row, int32_t col) const {
    // isEmptyOrBlock with the one cell look-up kept.
    if (!inRect(row, col)) return nullptr;
    const GameCell* cell = cellAt(row, col);
    if (cell == nullptr || cell->isEmpty() || !cell->isUsed() || cell->isHidden()) return nullptr;
    GameItem* piece = cell->item();
    if (piece->isForbidSwap() || CoverOnTop(cell)) return nullptr;
    return piece;
}

bool SwapTipLogic::hasWallBetween(int32_t row1, int32_t col1, int32_t row2, int32_t col2) const {
    // Walls come from the real board, also for a virtual one.
    GameLogic* level = level_ != nullptr ? level_ : GameLogic::Instance;
    if (level == nullptr) return false;
    if (row1 == row2) {
        const GameCell* cell = level->getCell(row1, std::max(col1, col2));
        return cell != nullptr && cell->leftBorderCell != nullptr && cell->leftBorderCell->borderItem() != nullptr;
    }
    const GameCell* cell = level->getCell(std::max(row1, row2), col1);
    return cell != nullptr && cell->topBorderCell != nullptr && cell->topBorderCell->borderItem() != nullptr;
}

void SwapTipLogic::fillTable() {
    const int32_t rows = std::max(matchMaxRow - matchMinRow + 1, 0);
    table_.width = std::max(matchMaxCol - matchMinCol + 1, 0);
    const size_t n = static_cast<size_t>(rows) * static_cast<size_t>(table_.width);
    table_.piece.resize(n);
    table_.canSwapTo.resize(n);
    for (int32_t row = matchMinRow; row <= matchMaxRow; ++row)
        for (int32_t col = matchMinCol; col <= matchMaxCol; ++col) {
            const size_t i = table_.index(row, col, matchMinRow, matchMinCol);
            table_.piece[i] = movablePiece(row, col);
            table_.canSwapTo[i] = rowColCanSwap(row, col) ? 1 : 0;
        }
}

const MatchInfo* SwapTipLogic::moveShape(int32_t fromRow, int32_t fromCol, int32_t toRow, int32_t toCol) {
    GameItem* piece = pieceAt(fromRow, fromCol);
    if (piece == nullptr || !canSwapTo(toRow, toCol)) return nullptr;
    if (piece->color() == ColorType::None || piece->forbidMatch) return nullptr;
    return matchLogic->findPossibleMatch(toRow, toCol, piece->color(), FacingSide(fromRow, fromCol, toRow, toCol),
                                         nullptr);
}

// Calls visit (from, to, shape, direction) for every match move; stops when visit returns true.
template <class Visit>
bool SwapTipLogic::visitMatchMoves(bool bottomUp, Visit&& visit) {
    const int32_t first = bottomUp ? matchMaxRow : matchMinRow;
    const int32_t step = bottomUp ? -1 : 1;
    for (int32_t row = first; bottomUp ? row >= matchMinRow : row <= matchMaxRow; row += step) {
        for (int32_t col = matchMinCol; col <= matchMaxCol; ++col) {
            const bool here = pieceAt(row, col) != nullptr;
            if ((here || pieceAt(row, col + 1) != nullptr) && !hasWallBetween(row, col, row, col + 1)) {
                if (const MatchInfo* s = moveShape(row, col, row, col + 1)) {
                    if (visit(RowCol(row, col), RowCol(row, col + 1), *s, SwapTipDirection::Right)) return true;
                }
                if (const MatchInfo* s = moveShape(row, col + 1, row, col)) {
                    if (visit(RowCol(row, col + 1), RowCol(row, col), *s, SwapTipDirection::Left)) return true;
                }
            }
            if ((here || pieceAt(row + 1, col) != nullptr) && !hasWallBetween(row, col, row + 1, col)) {
                if (const MatchInfo* s = moveShape(row, col, row + 1, col)) {
                    if (visit(RowCol(row, col), RowCol(row + 1, col), *s, SwapTipDirection::Bottom)) return true;
                }
                if (const MatchInfo* s = moveShape(row + 1, col, row, col)) {
                    if (visit(RowCol(row + 1, col), RowCol(row, col), *s, SwapTipDirection::Top)) return true;
                }
            }
        }
    }
    return false;
}

bool SwapTipLogic::hasSwapTip() {
    static constexpr int32_t kAround[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    for (int32_t row = matchMaxRow; row >= matchMinRow; --row) {
        for (int32_t col = matchMinCol; col <= matchMaxCol; ++col) {
            GameItem* piece = movablePiece(row, col);
            if (piece == nullptr) continue;
            if (piece->itemType != ItemType::Five) {
                if (piece->isEffect()) return true;
                continue;
            }
            for (const auto& d : kAround) {
                GameItem* other = movablePiece(row + d[0], col + d[1]);
                if (other != nullptr && other->itemType == ItemType::Five &&
                    !hasWallBetween(row, col, row + d[0], col + d[1]) && SwapLogic::CanSwap(piece, other)) {
                    return true;
                }
            }
        }
    }
    return visitMatchMoves(true, [](RowCol, RowCol, const MatchInfo&, SwapTipDirection) { return true; });
}

std::vector<SwapTip> SwapTipLogic::getSwapTips() {
    std::vector<SwapTip> tips;
    getSwapTips(tips);
    return tips;
}

namespace {
// Hands out the list's entries in order, each emptied but with its arrays'
// storage kept; entries past the last one handed out go to the spares at the
// end, and the spares come back before new entries are made.
class TipWriter {
public:
    TipWriter(std::vector<SwapTip>& list, std::vector<SwapTip>& spare) : list_(list), spare_(spare) {}
    SwapTip& next(RowCol cell, SwapTipDirection direction, MatchType matchType) {
        if (used_ == list_.size()) {
            if (spare_.empty()) {
                // Room for a long shape, so that entries seldom grow later.
                SwapTip& fresh = list_.emplace_back();
                fresh.cells.reserve(kShapeCells);
                fresh.cellsHashCode.reserve(kShapeCells);
            } else {
                list_.push_back(std::move(spare_.back()));
                spare_.pop_back();
            }
        }
        SwapTip& tip = list_[used_++];
        tip.cell = cell;
        tip.genCell.reset();
        tip.cells.clear();
        tip.direction = direction;
        tip.matchType = matchType;
        tip.cellHashCode = -1;
        tip.cellsHashCode.clear();
        return tip;
    }
    void finish() {
        for (size_t i = used_; i < list_.size(); ++i) spare_.push_back(std::move(list_[i]));
        list_.resize(used_);
    }

private:
    static constexpr size_t kShapeCells = 8;
    std::vector<SwapTip>& list_;
    std::vector<SwapTip>& spare_;
    size_t used_ = 0;
};
}  // namespace

void SwapTipLogic::getSwapTips(std::vector<SwapTip>& out) {
    matchLogic->needDelayMatch.clear();
    TipWriter tips(out, spareTips_);
    if (!designativeTip.empty()) {
        out.clear();
        const RowCol a = designativeTip[0];
        const RowCol b = designativeTip.size() > 1 ? designativeTip[1] : designativeTip[0];
        if (auto tip = getSwapTipByRowCol(a, b)) out.push_back(std::move(*tip));
        return;
    }
    out.reserve(64);  // a full board offers dozens: no regrowth
    // The board stands still while the list is built: each cell is read once.
    fillTable();
    matchLogic->fillColorTable();
    struct TablesOn {
        SwapTipLogic& self;
        explicit TablesOn(SwapTipLogic& s) : self(s) { self.table_.on = true; }
        ~TablesOn() {
            self.table_.on = false;
            self.matchLogic->dropColorTable();
        }
    } tablesOn(*this);

    struct Around {
        int32_t dr, dc;
        SwapTipDirection dir;
    };
    static constexpr Around kAround[4] = {{0, -1, SwapTipDirection::Left},
                                          {0, 1, SwapTipDirection::Right},
                                          {-1, 0, SwapTipDirection::Top},
                                          {1, 0, SwapTipDirection::Bottom}};
    bool fiveCanAim = false;
    for (int32_t row = matchMinRow; row <= matchMaxRow; ++row) {
        for (int32_t col = matchMinCol; col <= matchMaxCol; ++col) {
            GameItem* piece = pieceAt(row, col);
            if (piece == nullptr) continue;
            const RowCol here(row, col);
            if (piece->itemType == ItemType::Five) {
                if (!fiveCanAim) fiveCanAim = FiveLogic::hasMaxCells();
                if (fiveCanAim) tips.next(here, SwapTipDirection::Click, MatchType::None);
            } else if (piece->isEffect()) {
                tips.next(here, SwapTipDirection::Click, MatchType::None);
            }
            for (const Around& a : kAround) {
                GameItem* other = pieceAt(row + a.dr, col + a.dc);
                if (other == nullptr || hasWallBetween(row, col, row + a.dr, col + a.dc)) continue;
                if (!SwapLogic::CanSwap(piece, other)) continue;
                tips.next(here, a.dir, MatchType::None).cells.emplace_back(row + a.dr, col + a.dc);
            }
        }
    }
    visitMatchMoves(false, [&tips](RowCol from, RowCol to, const MatchInfo& shape, SwapTipDirection dir) {
        SwapTip& tip = tips.next(from, dir, shape.matchType);
        tip.cells.reserve(shape.cells.size());
        for (const GameCell* c : shape.cells) tip.cells.emplace_back(c->row, c->col);
        tip.genCell = to;
        return false;
    });
    tips.finish();
}

std::optional<SwapTip> SwapTipLogic::getSwapTipByRowCol(RowCol a, RowCol b) {
    if (a == b) {
        GameItem* piece = movablePiece(a.row, a.col);
        if (piece != nullptr && piece->isEffect()) {
            return SwapTip(a, {}, SwapTipDirection::Click, MatchType::None);
        }
        return std::nullopt;
    }
    if (std::abs(a.row - b.row) + std::abs(a.col - b.col) != 1) return std::nullopt;
    GameItem* pa = movablePiece(a.row, a.col);
    GameItem* pb = movablePiece(b.row, b.col);
    if (pa == nullptr || pb == nullptr) return std::nullopt;
    const SwapTipDirection dir = GetSwapTipDirection(a, b);
    if (SwapLogic::CanSwap(pa, pb)) return SwapTip(a, {b}, dir, MatchType::None);
    if (pa->color() == ColorType::None) return std::nullopt;
    auto shape = matchLogic->checkPossibleMatch(b.row, b.col, pa->color(), FacingSide(a.row, a.col, b.row, b.col),
                                                nullptr);
    if (!shape) return std::nullopt;
    return SwapTip(a, Positions(shape->cells), dir, shape->matchType);
}

SwapTipDirection SwapTipLogic::GetSwapTipDirection(RowCol from, RowCol to) { return SwapTipDirectionBetween(from, to); }

RowCol SwapTipLogic::GetCellBySwapTipDirection(RowCol cell, SwapTipDirection direction) {
    switch (direction) {
        case SwapTipDirection::Left: return RowCol(cell.row, cell.col - 1);
        case SwapTipDirection::Top: return RowCol(cell.row - 1, cell.col);
        case SwapTipDirection::Right: return RowCol(cell.row, cell.col + 1);
        case SwapTipDirection::Bottom: return RowCol(cell.row + 1, cell.col);
        case SwapTipDirection::Click: break;
    }
    return cell;
}

}  // namespace Core
