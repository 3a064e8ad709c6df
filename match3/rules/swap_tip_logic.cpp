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

bool SwapTipLogic::beginTables() {
    const int32_t rows = std::max(matchMaxRow - matchMinRow + 1, 0);
    const int32_t cols = std::max(matchMaxCol - matchMinCol + 1, 0);
    // Only the rectangle's entries are written below: the border keeps its
    // first, empty state. Its walls are never asked for: no move starts from or
    // ends on a border entry, which has no piece and takes none.
    const size_t size = static_cast<size_t>(rows + 2) * static_cast<size_t>(cols + 2);
    if (table_.width != cols + 2 || table_.cells.size() != size) {
        table_.width = cols + 2;
        table_.cells.assign(size, TableCell{});
    }
    // The border rows keep no kinds; the others are written as they are read.
    table_.rowKinds.assign(static_cast<size_t>(rows + 2), 0);
    // The shape test reads the running level's cells (or this reader's): the
    // same cells as here unless this instance was given another level.
    const bool sameCells = reader_ != nullptr || level_ == nullptr || level_ == GameLogic::Instance;
    if (sameCells) matchLogic->beginColorTable();
    return sameCells;
}

bool SwapTipLogic::fillRow(int32_t row, bool sameCells, bool stopAtSpecial) {
    const GameLogic* walls = wallLevel();
    TableCell* entry = table_.cells.data() + tableIndex(row, matchMinCol);
    // The wall level's row, read along without getCell's tests per cell.
    GameCell* const* wallLine = walls != nullptr ? walls->cellRow(row) : nullptr;
    const uint32_t wallCols = wallLine != nullptr ? static_cast<uint32_t>(walls->cellColLimit()) : 0;
    uint8_t rowKinds = 0;
    for (int32_t col = matchMinCol; col <= matchMaxCol; ++col, ++entry) {
        *entry = TableCell{};
        // Without a reader the cells are the wall level's own.
        GameCell* wallCell = static_cast<uint32_t>(col) < wallCols ? wallLine[col] : nullptr;
        if (wallCell != nullptr) {
            if (wallCell->leftBorderCell != nullptr && wallCell->leftBorderCell->borderItem() != nullptr)
                entry->flags |= kLeftWall;
            if (wallCell->topBorderCell != nullptr && wallCell->topBorderCell->borderItem() != nullptr)
                entry->flags |= kTopWall;
        }
        GameCell* cell = reader_ != nullptr ? reader_->getCell(row, col) : wallCell;
        GameItem* item = cell != nullptr ? cell->item() : nullptr;
        const ColorType color = item != nullptr ? item->color() : ColorType::None;
        if (sameCells && color != ColorType::None) {
            // The shape test's own test inline for the common cell; a cell whose
            // match is forbidden goes to it whole (a curtain still counts while
            // the first board is built).
            if (cell->forbidMatch < 1 && cell->isUsed() && !cell->isHidden() &&
                !item->isStatus(GameItemStatus::Destroy) && !item->forbidMatch)
                matchLogic->putMatchableColorCell(row, col, cell, color);
            else if (cell->forbidMatch >= 1)
                matchLogic->putColorCell(row, col, cell, item, color);
        }
        // movablePiece and rowColCanSwap with the one cell look-up.
        if (cell == nullptr || !cell->isUsed() || cell->isHidden() || CoverOnTop(cell)) continue;
        if (item == nullptr) {
            entry->flags |= kCanSwapTo;
        } else if (!item->isForbidSwap()) {
            entry->flags |= kCanSwapTo;
            entry->piece = item;
            entry->kinds = static_cast<uint8_t>((item->itemType == ItemType::Five ? SwapLogic::kFive : 0) |
                                                (item->isEffect() ? SwapLogic::kEffect : 0));
            if (color != ColorType::None && !item->forbidMatch) entry->moveColor = color;
            rowKinds |= entry->kinds;
            if (stopAtSpecial && (entry->kinds & SwapLogic::kEffect) != 0 && item->itemType != ItemType::Five)
                return true;
        }
    }
    table_.rowKinds[static_cast<size_t>(row - matchMinRow + 1)] = rowKinds;
    return false;
}

void SwapTipLogic::fillTable() {
    const bool sameCells = beginTables();
    for (int32_t row = matchMaxRow; row >= matchMinRow; --row) fillRow(row, sameCells, false);
    if (sameCells) matchLogic->endColorTable();
    else matchLogic->fillColorTable();
}

uint8_t SwapTipLogic::allKinds(TableCell& entry) {
    if ((entry.flags & kAllKinds) == 0) {
        entry.kinds = SwapLogic::SwapKinds(entry.piece);
        entry.flags |= kAllKinds;
    }
    return entry.kinds;
}

SwapTipLogic::TablesOn::~TablesOn() {
    self.table_.on = false;
    self.matchLogic->dropColorTable();
}

namespace {
// A table entry's hash code has been read (a flag beside the header's ones).
constexpr uint8_t kHashRead = 16;

struct Around {
    int32_t dr, dc;
    SwapTipDirection dir;
    bool wallOnOther;  // the wall between the two sits on the other cell's side
    uint8_t wall;
};
}  // namespace

// Each match move starting in the row, in board order, to found(from, to,
// shape, direction); stops at the first one found answers true for.
template <class Found>
bool SwapTipLogic::forEachMatchMoveInRow(int32_t row, Found&& found) {
    const ptrdiff_t w = table_.width;
    const ptrdiff_t colorStride = matchLogic->colorRowStride();
    const TableCell* line = table_.cells.data() + tableIndex(row, matchMinCol);
    const MatchLogic::ColorEntry* colors = matchLogic->colorEntryAt(row, matchMinCol);
    for (int32_t col = matchMinCol; col <= matchMaxCol; ++col) {
        const TableCell& entry = line[col - matchMinCol];
        const MatchLogic::ColorEntry* hereColors = colors + (col - matchMinCol);
        const bool here = entry.piece != nullptr;
        const TableCell& right = (&entry)[1];
        if ((here || right.piece != nullptr) && (right.flags & kLeftWall) == 0) {
            if (const MatchInfo* s = moveShapeAt(entry, right, hereColors + 1, row, col + 1, NoMatchDirection::Left))
                if (found(RowCol(row, col), RowCol(row, col + 1), *s, SwapTipDirection::Right)) return true;
            if (const MatchInfo* s = moveShapeAt(right, entry, hereColors, row, col, NoMatchDirection::Right))
                if (found(RowCol(row, col + 1), RowCol(row, col), *s, SwapTipDirection::Left)) return true;
        }
        const TableCell& down = (&entry)[w];
        if ((here || down.piece != nullptr) && (down.flags & kTopWall) == 0) {
            if (const MatchInfo* s =
                    moveShapeAt(entry, down, hereColors + colorStride, row + 1, col, NoMatchDirection::Top))
                if (found(RowCol(row, col), RowCol(row + 1, col), *s, SwapTipDirection::Bottom)) return true;
            if (const MatchInfo* s = moveShapeAt(down, entry, hereColors, row, col, NoMatchDirection::Bottom))
                if (found(RowCol(row + 1, col), RowCol(row, col), *s, SwapTipDirection::Top)) return true;
        }
    }
    return false;
}

bool SwapTipLogic::matchMoveInRow(int32_t row) {
    return forEachMatchMoveInRow(row, [](RowCol, RowCol, const MatchInfo&, SwapTipDirection) { return true; });
}

bool SwapTipLogic::hasSwapTip() {
    static constexpr Around kAround[4] = {{0, -1, SwapTipDirection::Left, false, kLeftWall},
                                          {0, 1, SwapTipDirection::Right, true, kLeftWall},
                                          {-1, 0, SwapTipDirection::Top, false, kTopWall},
                                          {1, 0, SwapTipDirection::Bottom, true, kTopWall}};
    // The board stands still meanwhile: each cell is read once, bottom row
    // first, and the cells past the first move found are not read at all. A
    // movable special other than a colour bomb answers at once.
    const bool sameCells = beginTables();
    TablesOn tablesOn(*this);
    // Rows not read yet are empty in the colour table, which can only hide a
    // shape. No shape test of a move reaches more than MaxArm rows above the
    // row the move starts in: its moves are tried once that many rows above it
    // are read, with every answer final.
    constexpr int32_t reach = MatchConfigs::MaxArm;
    if (sameCells) matchLogic->endColorTable();
    for (int32_t row = matchMaxRow; row >= matchMinRow; --row) {
        if (fillRow(row, sameCells, true)) return true;
        if (sameCells && row + reach <= matchMaxRow && matchMoveInRow(row + reach)) return true;
    }
    if (!sameCells) matchLogic->fillColorTable();
    const ptrdiff_t w = table_.width;
    for (int32_t row = matchMaxRow; row >= matchMinRow; --row) {
        const TableCell* line = table_.cells.data() + tableIndex(row, matchMinCol);
        for (int32_t col = matchMinCol; col <= matchMaxCol; ++col) {
            const TableCell& entry = line[col - matchMinCol];
            GameItem* piece = entry.piece;
            if (piece == nullptr) continue;
            // The other specials answered while the table was filled.
            if (piece->itemType != ItemType::Five) continue;
            for (const Around& a : kAround) {
                const TableCell& near = (&entry)[a.dr * w + a.dc];
                GameItem* other = near.piece;
                if (other != nullptr && other->itemType == ItemType::Five &&
                    ((a.wallOnOther ? near : entry).flags & a.wall) == 0 && SwapLogic::CanSwap(piece, other)) {
                    return true;
                }
            }
        }
    }
    // The match moves not tried while the rows were read, bottom up.
    const int32_t untried = sameCells ? std::min(matchMaxRow, matchMinRow + reach - 1) : matchMaxRow;
    for (int32_t row = untried; row >= matchMinRow; --row)
        if (matchMoveInRow(row)) return true;
    return false;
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

template <class Click, class Pair>
void SwapTipLogic::forEachSpecialMove(Click&& click, Pair&& pair) {
    const ptrdiff_t w = table_.width;
    static constexpr Around kAround[4] = {{0, -1, SwapTipDirection::Left, false, kLeftWall},
                                          {0, 1, SwapTipDirection::Right, true, kLeftWall},
                                          {-1, 0, SwapTipDirection::Top, false, kTopWall},
                                          {1, 0, SwapTipDirection::Bottom, true, kTopWall}};
    bool fiveCanAim = false;
    constexpr uint8_t kSpecial = SwapLogic::kFive | SwapLogic::kEffect;
    const uint8_t* rowKinds = table_.rowKinds.data();  // row r at r - matchMinRow + 1
    for (int32_t row = matchMinRow; row <= matchMaxRow; ++row) {
        // Without a colour bomb or a special in the row or next to it, the row
        // has no click and no pair to swap without a match.
        const ptrdiff_t at = row - matchMinRow + 1;
        if (((rowKinds[at - 1] | rowKinds[at] | rowKinds[at + 1]) & kSpecial) == 0) continue;
        TableCell* line = table_.cells.data() + tableIndex(row, matchMinCol);
        for (int32_t col = matchMinCol; col <= matchMaxCol; ++col) {
            TableCell& entry = line[col - matchMinCol];
            GameItem* piece = entry.piece;
            if (piece == nullptr) continue;
            const RowCol here(row, col);
            if (piece->itemType == ItemType::Five) {
                if (!fiveCanAim) fiveCanAim = FiveLogic::hasMaxCells();
                if (fiveCanAim) click(here);
            } else if ((entry.kinds & SwapLogic::kEffect) != 0) {
                click(here);
            }
            // Only a pair with a colour bomb or a special can swap without a match:
            // without one here or next door there is no such pair (empty and
            // border entries have no kinds).
            if (((entry.kinds | (&entry)[-1].kinds | (&entry)[1].kinds | (&entry)[-w].kinds | (&entry)[w].kinds) &
                 kSpecial) == 0)
                continue;
            for (const Around& a : kAround) {
                TableCell& other = (&entry)[a.dr * w + a.dc];
                if (other.piece == nullptr || ((a.wallOnOther ? other : entry).flags & a.wall) != 0) continue;
                if (((entry.kinds | other.kinds) & kSpecial) == 0) continue;
                if (!SwapLogic::CanSwapKinds(allKinds(entry), allKinds(other))) continue;
                pair(here, RowCol(row + a.dr, col + a.dc), a.dir);
            }
        }
    }
}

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
    fillTable();
    TablesOn tablesOn(*this);

    const ptrdiff_t w = table_.width;
    // The hash codes go in with each tip, from hashLevel's board; a cell's is
    // read the first time a tip names it and kept in its table entry.
    const bool withHashes = hashLevel != nullptr;
    TableCell* origin = table_.cells.data();
    const int32_t minRow = matchMinRow, maxRow = matchMaxRow, minCol = matchMinCol, maxCol = matchMaxCol;
    auto hashAt = [&](int32_t row, int32_t col) {
        if (row < minRow || row > maxRow || col < minCol || col > maxCol)
            return SwapTip::GameItemOrSubItem(hashLevel, RowCol(row, col));
        TableCell& entry = origin[static_cast<ptrdiff_t>(row - minRow + 1) * w + (col - minCol + 1)];
        if ((entry.flags & kHashRead) == 0) {
            entry.hash = SwapTip::GameItemOrSubItem(hashLevel, RowCol(row, col));
            entry.flags |= kHashRead;
        }
        return entry.hash;
    };
    forEachSpecialMove(
        [&](RowCol here) {
            tips.next(here, SwapTipDirection::Click, MatchType::None).cellHashCode =
                withHashes ? hashAt(here.row, here.col) : -1;
        },
        [&](RowCol here, RowCol other, SwapTipDirection dir) {
            SwapTip& tip = tips.next(here, dir, MatchType::None);
            tip.cells.push_back(other);
            if (withHashes) {
                tip.cellHashCode = hashAt(here.row, here.col);
                tip.cellsHashCode.push_back(hashAt(other.row, other.col));  // other lies in the rectangle
            }
        });
    // The match moves, top down, from the table.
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
        return false;
    };
    for (int32_t row = matchMinRow; row <= matchMaxRow; ++row) forEachMatchMoveInRow(row, visit);
    tips.finish();
}

bool SwapTipLogic::hasSwapTips(size_t wanted) {
    if (!designativeTip.empty()) {
        getSwapTips(designatedTips_);
        return designatedTips_.size() >= wanted;
    }
    // getSwapTips' walk without the list: the moves are counted, the match
    // moves only until enough are found.
    matchLogic->needDelayMatch.clear();
    fillTable();
    TablesOn tablesOn(*this);
    size_t found = 0;
    forEachSpecialMove([&](RowCol) { ++found; }, [&](RowCol, RowCol, SwapTipDirection) { ++found; });
    if (found >= wanted) return true;
    auto count = [&](RowCol, RowCol, const MatchInfo&, SwapTipDirection) { return ++found >= wanted; };
    for (int32_t row = matchMinRow; row <= matchMaxRow; ++row)
        if (forEachMatchMoveInRow(row, count)) return true;
    return false;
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
