#include "match3/rules/swap_tip_logic.h"

#include <algorithm>
#include <cstddef>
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
    return CellItemOrSubItem(level->getCell(rowCol.row, rowCol.col));
}

int32_t SwapTip::CellItemOrSubItem(const GameCell* cell) {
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

GameLogic* SwapTipLogic::wallLevel() const { return level_ != nullptr ? level_ : GameLogic::Instance; }

bool SwapTipLogic::LeftWallAt(const GameLogic* level, int32_t row, int32_t col) {
    const GameCell* cell = level->getCell(row, col);
    return cell != nullptr && cell->leftBorderCell != nullptr && cell->leftBorderCell->borderItem() != nullptr;
}

bool SwapTipLogic::TopWallAt(const GameLogic* level, int32_t row, int32_t col) {
    const GameCell* cell = level->getCell(row, col);
    return cell != nullptr && cell->topBorderCell != nullptr && cell->topBorderCell->borderItem() != nullptr;
}

bool SwapTipLogic::hasWallBetween(int32_t row1, int32_t col1, int32_t row2, int32_t col2) const {
    // Walls come from the real board, also for a virtual one.
    GameLogic* level = wallLevel();
    if (level == nullptr) return false;
    if (row1 == row2) return LeftWallAt(level, row1, std::max(col1, col2));
    return TopWallAt(level, std::max(row1, row2), col1);
}

void SwapTipLogic::fillTable() {
    const int32_t rows = std::max(matchMaxRow - matchMinRow + 1, 0);
    const int32_t cols = std::max(matchMaxCol - matchMinCol + 1, 0);
    table_.width = cols + 2;
    table_.cells.assign(static_cast<size_t>(rows + 2) * static_cast<size_t>(table_.width), TableCell{});
    const GameLogic* walls = wallLevel();
    // The hash codes come from the cell read here when it is hashLevel_'s own.
    const bool ownHashes = hashLevel_ != nullptr && reader_ == nullptr && walls == hashLevel_;
    for (int32_t row = matchMinRow - 1; row <= matchMaxRow + 1; ++row)
        for (int32_t col = matchMinCol - 1; col <= matchMaxCol + 1; ++col) {
            TableCell& entry = table_.cells[tableIndex(row, col)];
            if (walls != nullptr) {
                if (LeftWallAt(walls, row, col)) entry.flags |= kLeftWall;
                if (TopWallAt(walls, row, col)) entry.flags |= kTopWall;
            }
            if (!inRect(row, col)) continue;
            const GameCell* cell = cellAt(row, col);
            if (hashLevel_ != nullptr)
                entry.hash = ownHashes ? SwapTip::CellItemOrSubItem(cell)
                                       : SwapTip::GameItemOrSubItem(hashLevel_, RowCol(row, col));
            // movablePiece and rowColCanSwap with the one cell look-up.
            if (cell == nullptr || !cell->isUsed() || cell->isHidden() || CoverOnTop(cell)) continue;
            GameItem* item = cell->item();
            if (item == nullptr) {
                entry.flags |= kCanSwapTo;
            } else if (!item->isForbidSwap()) {
                entry.flags |= kCanSwapTo;
                entry.piece = item;
                entry.kinds = SwapLogic::SwapKinds(item);
            }
        }
}

const MatchInfo* SwapTipLogic::moveShape(int32_t fromRow, int32_t fromCol, int32_t toRow, int32_t toCol) {
    GameItem* piece = movablePiece(fromRow, fromCol);
    if (piece == nullptr || !rowColCanSwap(toRow, toCol)) return nullptr;
    if (piece->color() == ColorType::None || piece->forbidMatch) return nullptr;
    return matchLogic->findPossibleMatch(toRow, toCol, piece->color(), FacingSide(fromRow, fromCol, toRow, toCol),
                                         nullptr);
}

const MatchInfo* SwapTipLogic::moveShapeAt(const TableCell& from, const TableCell& to, int32_t toRow, int32_t toCol,
                                           NoMatchDirection facing) {
    GameItem* piece = from.piece;
    if (piece == nullptr || (to.flags & kCanSwapTo) == 0) return nullptr;
    if (piece->color() == ColorType::None || piece->forbidMatch) return nullptr;
    return matchLogic->findPossibleMatch(toRow, toCol, piece->color(), facing, nullptr);
}

// Calls visit (from, to, shape, direction) for every match move; stops when visit returns true.
template <class Visit>
bool SwapTipLogic::visitMatchMoves(bool bottomUp, Visit&& visit) {
    const int32_t first = bottomUp ? matchMaxRow : matchMinRow;
    const int32_t step = bottomUp ? -1 : 1;
    for (int32_t row = first; bottomUp ? row >= matchMinRow : row <= matchMaxRow; row += step) {
        for (int32_t col = matchMinCol; col <= matchMaxCol; ++col) {
            const bool here = movablePiece(row, col) != nullptr;
            if ((here || movablePiece(row, col + 1) != nullptr) && !hasWallBetween(row, col, row, col + 1)) {
                if (const MatchInfo* s = moveShape(row, col, row, col + 1)) {
                    if (visit(RowCol(row, col), RowCol(row, col + 1), *s, SwapTipDirection::Right)) return true;
                }
                if (const MatchInfo* s = moveShape(row, col + 1, row, col)) {
                    if (visit(RowCol(row, col + 1), RowCol(row, col), *s, SwapTipDirection::Left)) return true;
                }
            }
            if ((here || movablePiece(row + 1, col) != nullptr) && !hasWallBetween(row, col, row + 1, col)) {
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

void SwapTipLogic::getSwapTips(std::vector<SwapTip>& out, GameLogic* hashLevel) {
    matchLogic->needDelayMatch.clear();
    TipWriter tips(out, spareTips_);
    if (!designativeTip.empty()) {
        out.clear();
        const RowCol a = designativeTip[0];
        const RowCol b = designativeTip.size() > 1 ? designativeTip[1] : designativeTip[0];
        if (auto tip = getSwapTipByRowCol(a, b)) out.push_back(std::move(*tip));
        if (hashLevel != nullptr)
            for (SwapTip& tip : out) tip.HashCodeProgress(hashLevel);
        return;
    }
    out.reserve(64);  // a full board offers dozens: no regrowth
    // The board stands still while the list is built: each cell is read once.
    hashLevel_ = hashLevel;
    fillTable();
    matchLogic->fillColorTable();
    struct TablesOn {
        SwapTipLogic& self;
        explicit TablesOn(SwapTipLogic& s) : self(s) { self.table_.on = true; }
        ~TablesOn() {
            self.table_.on = false;
            self.hashLevel_ = nullptr;
            self.matchLogic->dropColorTable();
        }
    } tablesOn(*this);

    const ptrdiff_t w = table_.width;
    // The hash codes go in with each tip, from the table (hashLevel's board).
    const bool withHashes = hashLevel != nullptr;
    const TableCell* origin = table_.cells.data();
    const int32_t minRow = matchMinRow, maxRow = matchMaxRow, minCol = matchMinCol, maxCol = matchMaxCol;
    auto hashAt = [&](int32_t row, int32_t col) {
        if (row < minRow || row > maxRow || col < minCol || col > maxCol)
            return SwapTip::GameItemOrSubItem(hashLevel, RowCol(row, col));
        return origin[static_cast<ptrdiff_t>(row - minRow + 1) * w + (col - minCol + 1)].hash;
    };
    struct Around {
        int32_t dr, dc;
        SwapTipDirection dir;
        bool wallOnOther;  // the wall between sits on the other cell's side (hasWallBetween)
        uint8_t wall;
    };
    static constexpr Around kAround[4] = {{0, -1, SwapTipDirection::Left, false, kLeftWall},
                                          {0, 1, SwapTipDirection::Right, true, kLeftWall},
                                          {-1, 0, SwapTipDirection::Top, false, kTopWall},
                                          {1, 0, SwapTipDirection::Bottom, true, kTopWall}};
    bool fiveCanAim = false;
    for (int32_t row = matchMinRow; row <= matchMaxRow; ++row) {
        const TableCell* line = table_.cells.data() + tableIndex(row, matchMinCol);
        for (int32_t col = matchMinCol; col <= matchMaxCol; ++col) {
            const TableCell& entry = line[col - matchMinCol];
            GameItem* piece = entry.piece;
            if (piece == nullptr) continue;
            const RowCol here(row, col);
            const int32_t hereHash = withHashes ? entry.hash : -1;
            if (piece->itemType == ItemType::Five) {
                if (!fiveCanAim) fiveCanAim = FiveLogic::hasMaxCells();
                if (fiveCanAim) tips.next(here, SwapTipDirection::Click, MatchType::None).cellHashCode = hereHash;
            } else if (piece->isEffect()) {
                tips.next(here, SwapTipDirection::Click, MatchType::None).cellHashCode = hereHash;
            }
            for (const Around& a : kAround) {
                const TableCell& other = (&entry)[a.dr * w + a.dc];
                if (other.piece == nullptr || ((a.wallOnOther ? other : entry).flags & a.wall) != 0) continue;
                if (!SwapLogic::CanSwapKinds(entry.kinds, other.kinds)) continue;
                SwapTip& tip = tips.next(here, a.dir, MatchType::None);
                tip.cells.emplace_back(row + a.dr, col + a.dc);
                if (withHashes) {
                    tip.cellHashCode = hereHash;
                    tip.cellsHashCode.push_back(other.hash);  // other lies in the rectangle
                }
            }
        }
    }
    // The match moves, in visitMatchMoves' order (top down), from the table.
    auto visit = [&](RowCol from, RowCol to, const MatchInfo& shape, SwapTipDirection dir) {
        SwapTip& tip = tips.next(from, dir, shape.matchType);
        tip.cells.reserve(shape.cells.size());
        for (const GameCell* c : shape.cells) tip.cells.emplace_back(c->row, c->col);
        tip.genCell = to;
        if (withHashes) {
            tip.cellHashCode = hashAt(from.row, from.col);
            tip.cellsHashCode.reserve(shape.cells.size());
            for (const GameCell* c : shape.cells) tip.cellsHashCode.push_back(hashAt(c->row, c->col));
        }
    };
    for (int32_t row = matchMinRow; row <= matchMaxRow; ++row) {
        const TableCell* line = table_.cells.data() + tableIndex(row, matchMinCol);
        for (int32_t col = matchMinCol; col <= matchMaxCol; ++col) {
            const TableCell& entry = line[col - matchMinCol];
            const bool here = entry.piece != nullptr;
            const TableCell& right = (&entry)[1];
            if ((here || right.piece != nullptr) && (right.flags & kLeftWall) == 0) {
                if (const MatchInfo* s = moveShapeAt(entry, right, row, col + 1, NoMatchDirection::Left))
                    visit(RowCol(row, col), RowCol(row, col + 1), *s, SwapTipDirection::Right);
                if (const MatchInfo* s = moveShapeAt(right, entry, row, col, NoMatchDirection::Right))
                    visit(RowCol(row, col + 1), RowCol(row, col), *s, SwapTipDirection::Left);
            }
            const TableCell& down = (&entry)[w];
            if ((here || down.piece != nullptr) && (down.flags & kTopWall) == 0) {
                if (const MatchInfo* s = moveShapeAt(entry, down, row + 1, col, NoMatchDirection::Top))
                    visit(RowCol(row, col), RowCol(row + 1, col), *s, SwapTipDirection::Bottom);
                if (const MatchInfo* s = moveShapeAt(down, entry, row, col, NoMatchDirection::Bottom))
                    visit(RowCol(row + 1, col), RowCol(row, col), *s, SwapTipDirection::Top);
            }
        }
    }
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
