/*
 * Finds groups of same-coloured pieces on the board and turns them into hits and new effect
 * pieces. handleMatch scans the match rectangle, asks findPossibleMatch for a shape around each
 * ready piece, accepts matches in sorted order, then hands each to handleMatchCells. That step
 * hits the pieces at once, or picks a cell for an effect piece and schedules the rest on the
 * level's runner through pooled records. Lookups go through a colour table, a stamped scan table
 * or the board itself. needDelayMatch and the pieces' forbidMatch flags keep a cell out of later
 * shapes.
 */
#include "match3/rules/match_logic.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "match3/effects/gen_effect_logic.h"
#include "match3/effects/match_logic_ext.h"
#include "match3/items/game_item.h"
#include "match3/core/item_type.h"
#include "match3/board/game_cell.h"
#include "match3/config/game_config.h"
#include "match3/board/game_logic.h"
#include "match3/board/hit_manager.h"
#include "match3/board/view_bridge.h"
#include "match3/core/incentive_logic.h"
#include "match3/core/logic_time.h"

namespace Core {

namespace {

bool Contains(const std::vector<GameCell*>& cells, const GameCell* cell) {
    return std::find(cells.begin(), cells.end(), cell) != cells.end();
}

// What std::stable_sort would put first: the earliest of the least cells.
template <class Less>
GameCell* StableFirst(const std::vector<GameCell*>& cells, Less less) {
    // The list must not be empty. Since a cell replaces the best one just when it is strictly
    // less, the earliest of equal cells stays.
    GameCell* best = cells.front();
    for (GameCell* c : cells)
        if (less(c, best)) best = c;
    return best;
}

// What std::stable_sort would put at position n, without sorting a copy: a
// cell's place is the count of cells before it in the order, equal ones
// keeping their order.
template <class Less>
GameCell* StableNth(const std::vector<GameCell*>& cells, size_t n, Less less) {
    // Quadratic, but a match has few cells. For columns 4, 2, 3 compared by column and n = 1, the
    // cell in column 3 has one cell before it, so its place is 1 and it is returned.
    for (size_t i = 0; i < cells.size(); ++i) {
        size_t place = 0;
        for (size_t j = 0; j < cells.size(); ++j) {
            if (less(cells[j], cells[i]) || (j < i && !less(cells[i], cells[j]))) ++place;
        }
        if (place == n) return cells[i];
    }
    // Reached just when n is not below the size, as the places of the cells run from 0 to size - 1
    // without repeats. The list must hold at least one cell.
    return cells.front();
}

// The row (or column) holding the most cells, the first met on a tie: the
// front of the groups in order of first appearance, stably sorted by size.
struct LargestGroup {
    int32_t key = 0;
    size_t size = 0;
};
// Counts each distinct key once, at its first appearance. For rows 3, 5, 3, 5, 3 the result is key
// 3 with size 3. An empty list gives key 0 with size 0, so callers test for emptiness before they
// use the key.
template <class Key>
LargestGroup FindLargestGroup(const std::vector<GameCell*>& cells, Key key) {
    LargestGroup best;
    for (size_t i = 0; i < cells.size(); ++i) {
        const int32_t k = key(cells[i]);
        bool seen = false;
        for (size_t j = 0; j < i && !seen; ++j) seen = key(cells[j]) == k;
        if (seen) continue;
        size_t n = 0;
        for (GameCell* c : cells) n += key(c) == k ? 1 : 0;
        // A strict comparison: with rows 3, 5, 5, 3 both groups hold two cells and row 3, met
        // first, is kept.
        if (n > best.size) best = LargestGroup{k, n};
    }
    return best;
}

bool IsStillFalling(const GameItem* item) {
    return item != nullptr && item->containStatus(GameItemStatus::FallStart | GameItemStatus::FallEnd);
}

// Direction from the first position toward the second, as the border hits need it.
int32_t DirByCells(const GameCell* a, const GameCell* b) {
    // Rows grow toward the bottom and columns toward the right. From column 2 to column 4 the
    // difference is -2, which is below 1, so the direction is Right. Cells that share neither row
    // nor column give None.
    if (a->row == b->row) return a->col - b->col < 1 ? static_cast<int32_t>(AroundDir::Right)
                                                     : static_cast<int32_t>(AroundDir::Left);
    if (a->col == b->col) return a->row - b->row < 1 ? static_cast<int32_t>(AroundDir::Bottom)
                                                     : static_cast<int32_t>(AroundDir::Top);
    return static_cast<int32_t>(AroundDir::None);
}

// Services of the level that a match step reports to.
void AddMatchTime(GameLogic* level, int32_t count) {
    // Both the level and its service may be absent, and the count is then dropped without an
    // error.
    if (level != nullptr && level->incentiveLogic) level->incentiveLogic->addMatchTime(count);
}
void AddMatchedItem(GameLogic* level, ColorType color, bool active) {
    if (level != nullptr && level->levelEliminate) level->levelEliminate->addMatchedItem(color, active);
}

}  // namespace

MatchLogic::MatchLogic(GameLogic* gameLogic) : logic_(nullptr), gameLogic_(gameLogic) {}

// With a logic given, the cells of a lookup are read from it, while the level still supplies the
// runner, the random numbers and the effect pieces.
MatchLogic::MatchLogic(const ILogic* logic, GameLogic* gameLogic) : logic_(logic), gameLogic_(gameLogic) {}

// Both ends of each range are inclusive. The scan table needs no reset here, because
// renewScanStamp compares the rectangle itself and rebuilds the table when it has changed.
void MatchLogic::setMatchRect(int32_t minRow, int32_t maxRow, int32_t minCol, int32_t maxCol) {
    colorTableOn_ = false;  // its cells are those of the old rectangle
    matchMinRow = minRow;
    matchMaxRow = maxRow;
    matchMinCol = minCol;
    matchMaxCol = maxCol;
}

// A board passed by the caller comes first, then the logic given at construction, then the level,
// and last the global instance. The result is null when there is no level to ask, so callers test
// it.
GameCell* MatchLogic::cellAt(int32_t row, int32_t col, const ILogic* board) const {
    if (board != nullptr) return board->getCell(row, col);
    if (logic_ != nullptr) return logic_->getCell(row, col);
    GameLogic* level = gameLogic_ != nullptr ? gameLogic_ : GameLogic::Instance;
    return level != nullptr ? level->getCell(row, col) : nullptr;
}

// Prepares the table for a run of putColorCell calls closed by endColorTable. The flag goes down
// first, so a lookup made while the table is being filled does not read a half-filled one.
void MatchLogic::beginColorTable() {
    colorTableOn_ = false;
    // A border of MaxArm empty entries around the rectangle: a shape test's
    // walks and corners read the table without a bounds test.
    constexpr int32_t pad = MatchConfigs::MaxArm;
    // Clamped at zero so that a rectangle whose maximum lies below its minimum gives a table of
    // border alone and not a negative size. With 9 columns and a pad of 2, for example, a table
    // row would take 13 entries.
    const int32_t cols = std::max(matchMaxCol - matchMinCol + 1, 0);
    const int32_t rows = std::max(matchMaxRow - matchMinRow + 1, 0);
    const size_t size = static_cast<size_t>(rows + 2 * pad) * static_cast<size_t>(cols + 2 * pad);
    if (colorTableWidth_ != cols + 2 * pad || colorTable_.size() != size) {
        colorTableWidth_ = cols + 2 * pad;
        colorTable_.assign(size, ColorEntry{});
        return;
    }
    // Only the rectangle's entries are ever written: the border stays empty.
    for (int32_t row = matchMinRow; row <= matchMaxRow; ++row) {
        ColorEntry* line = colorTable_.data() + colorIndex(row, matchMinCol);
        std::fill(line, line + cols, ColorEntry{});
    }
}

// The cell and the piece must not be null, and the position must lie inside the rectangle, since a
// write to the border would break the walks that stop there. A piece that cannot match leaves its
// entry empty, which a lookup reads as no cell.
void MatchLogic::putColorCell(int32_t row, int32_t col, GameCell* cell, GameItem* piece, ColorType color) {
    // Asked for the piece's own colour, the test passes exactly when the cell can match at all.
    if (!pieceCanMatch(cell, piece)) return;
    ColorEntry& e = colorTable_[colorIndex(row, col)];
    e.cell = cell;
    e.color = color;
}

// Takes a snapshot of the board. A piece that moves, changes colour or becomes forbidden
// afterwards is not noticed until the table is filled again.
void MatchLogic::fillColorTable() {
    beginColorTable();
    for (int32_t row = matchMinRow; row <= matchMaxRow; ++row)
        for (int32_t col = matchMinCol; col <= matchMaxCol; ++col) {
            GameCell* cell = cellAt(row, col, nullptr);
            GameItem* piece = cell != nullptr ? cell->item() : nullptr;
            const ColorType color = piece != nullptr ? piece->color() : ColorType::None;
            if (color != ColorType::None) putColorCell(row, col, cell, piece, color);
        }
    endColorTable();
}

// Answers from the colour table if it is on, else from the scan table, else from the board. Both
// tables describe this object's own board, so a lookup on a board passed by the caller goes past
// them.
GameCell* MatchLogic::getCanMatchCell(int32_t row, int32_t col, ColorType color, const ILogic* board) {
    if (colorTableOn_ && board == nullptr) {
        if (color == ColorType::None || !inMatchRect(row, col)) return nullptr;
        const ColorEntry& e = colorTable_[colorIndex(row, col)];
        return e.color == color ? e.cell : nullptr;
    }
    if (scanTableOn_ && board == nullptr) {
        if (color == ColorType::None || !inMatchRect(row, col)) return nullptr;
        return scanEntryCell(scanTable_[scanIndex(row, col)], row, col, color);
    }
    return canMatchCellUncached(row, col, color, board);
}

// Leaves the colour to the caller and expects a cell and a piece that are not null. The cell's
// forbidMatch is a count, where 1 or more blocks, while the piece's forbidMatch is a plain flag.
bool MatchLogic::pieceCanMatch(const GameCell* cell, const GameItem* piece) const {
    if (cell->forbidMatch >= 1) {
        // While the first board is built a curtain's cell still counts.
        GameLogic* level = gameLogic_ != nullptr ? gameLogic_ : GameLogic::Instance;
        const Item* top = cell->getTopItem();
        const bool initCurtain =
            level != nullptr && level->isInitBoard && top != nullptr && top->itemType == ItemType::CurtainMap;
        if (!initCurtain) return false;
    }
    if (!cell->isUsed() || cell->isHidden()) return false;
    return !piece->isStatus(GameItemStatus::Destroy) && !piece->forbidMatch;
}

// The rectangle limits the lookup even where the board itself is larger, so a shape cannot reach
// over the edge of the match area. The piece is tested for null before pieceCanMatch, which needs
// one.
GameCell* MatchLogic::canMatchCellUncached(int32_t row, int32_t col, ColorType color, const ILogic* board) {
    if (color == ColorType::None || !inMatchRect(row, col)) return nullptr;
    GameCell* cell = cellAt(row, col, board);
    const GameItem* piece = cell != nullptr ? cell->item() : nullptr;
    if (piece == nullptr || piece->color() != color) return nullptr;
    return pieceCanMatch(cell, piece) ? cell : nullptr;
}

// Makes the whole scan table stale in one step. An entry counts as read when its stamp is not
// below scanStamp_, so entries written under stamp 7 are read again once the stamp is 8, without
// clearing the table.
void MatchLogic::renewScanStamp() {
    constexpr int32_t pad = MatchConfigs::MaxArm;
    const int32_t cols = std::max(matchMaxCol - matchMinCol + 1, 0);
    const int32_t rows = std::max(matchMaxRow - matchMinRow + 1, 0);
    // The corner is compared as well as the size: a rectangle of the same size moved elsewhere has
    // the same table layout but other cells behind it.
    const bool sameRect =
        scanWidth_ == cols + 2 * pad && scanRows_ == rows + 2 * pad && scanMinRow_ == matchMinRow &&
        scanMinCol_ == matchMinCol;
    // A stamp about to reach the border's starts again from a fresh table.
    if (!sameRect || scanStamp_ + 1 == kBorderStamp) {
        scanWidth_ = cols + 2 * pad;
        scanRows_ = rows + 2 * pad;
        scanMinRow_ = matchMinRow;
        scanMinCol_ = matchMinCol;
        // First the whole table gets the border's stamp, then the entries inside the rectangle go
        // back to the default. A border entry keeps the higher stamp and the colour None, so it
        // ends a walk and is not read from the board, where its position may not exist.
        scanTable_.assign(static_cast<size_t>(scanRows_) * static_cast<size_t>(scanWidth_),
                          ScanEntry{nullptr, ColorType::None, kBorderStamp});
        for (int32_t row = matchMinRow; row <= matchMaxRow; ++row)
            for (int32_t col = matchMinCol; col <= matchMaxCol; ++col) scanTable_[scanIndex(row, col)] = ScanEntry{};
        scanStamp_ = 0;
    }
    ++scanStamp_;
}

void MatchLogic::readScanEntry(ScanEntry& e, int32_t row, int32_t col) {
    // Stamped before the tests, so that a position without a usable piece is remembered as empty
    // and is not read again in the same scan.
    e.stamp = scanStamp_;
    e.cell = nullptr;
    e.color = ColorType::None;
    // cellAt and pieceCanMatch written out: a scan reads some twenty entries.
    GameCell* cell;
    if (logic_ != nullptr) {
        cell = logic_->getCell(row, col);
    } else {
        const GameLogic* level = gameLogic_ != nullptr ? gameLogic_ : GameLogic::Instance;
        cell = level != nullptr ? level->getCell(row, col) : nullptr;
    }
    const GameItem* piece = cell != nullptr ? cell->item() : nullptr;
    const ColorType color = piece != nullptr ? piece->color() : ColorType::None;
    if (color == ColorType::None) return;
    // The full test is called just for a cell with a forbid count, because of its exception for
    // curtains. For the other cells the tests on the next line give the same answer.
    if (cell->forbidMatch >= 1 && !pieceCanMatch(cell, piece)) return;
    if (!cell->isUsed() || cell->isHidden() || piece->isStatus(GameItemStatus::Destroy) || piece->forbidMatch) return;
    e.cell = cell;
    e.color = color;
}

// Looks for a shape around a position as if a piece of the given colour lay there; the piece
// really there is not looked at. The centre is not part of the returned cells, so callers add it.
// The result points to shape_, which the next successful call overwrites, so it has to be copied
// before another search.
const MatchInfo* MatchLogic::findPossibleMatch(int32_t row, int32_t col, ColorType color, NoMatchDirection noMatch,
                                               const ILogic* board) {
    if (!needDelayMatch.empty() && needDelayMatch.count(GameCell::GetCellKey(row, col)) != 0) return nullptr;
    // No shape asks for more than MaxArm cells on one side: a walk stops there.
    struct Arm {
        // Cells are stored from the one next to the centre outward, so a shape that needs two of
        // them takes the nearest two.
        GameCell* cells[MatchConfigs::MaxArm];
        int32_t n = 0;
    };
    Arm l, r, t, b;
    using D = NoMatchDirection;
    // Every shape holds a line of three or a square, which needs an arm on
    // both axes: without either the corners cannot help.
    auto noShape = [&]() {
        // The centre makes the third cell of a line, hence 2. One cell left and one right pass as
        // a line; one left and one above may still be a square with a corner; one left alone ends
        // the search.
        const bool line = l.n + r.n >= 2 || t.n + b.n >= 2;
        return !line && ((l.n == 0 && r.n == 0) || (t.n == 0 && b.n == 0));
    };
    GameCell *lt = nullptr, *rt = nullptr, *lb = nullptr, *rb = nullptr;
    // The centre has to be inside the rectangle, since the border is just MaxArm entries wide.
    // From a centre outside it these unchecked offsets could leave the table, so such a centre
    // takes the checked path at the end.
    if (colorTableOn_ && board == nullptr && inMatchRect(row, col)) {
        // getCanMatchCell's answers straight from the bordered table.
        if (color == ColorType::None) return nullptr;
        const ColorEntry* centre = colorTable_.data() + colorIndex(row, col);
        const ptrdiff_t w = colorTableWidth_;
        auto at = [centre, color](ptrdiff_t offset) -> GameCell* {
            const ColorEntry& e = centre[offset];
            return e.color == color ? e.cell : nullptr;
        };
        // Steps through the flat table: 1 moves a column and w moves a row. An empty border entry
        // or a full arm ends the walk.
        auto walk = [&at](Arm& arm, ptrdiff_t step) {
            for (ptrdiff_t offset = step; arm.n < MatchConfigs::MaxArm; offset += step) {
                GameCell* cell = at(offset);
                if (cell == nullptr) break;
                arm.cells[arm.n++] = cell;
            }
        };
        if (noMatch != D::Left) walk(l, -1);
        if (noMatch != D::Right) walk(r, 1);
        if (noMatch != D::Top) walk(t, -w);
        if (noMatch != D::Bottom) walk(b, w);
        if (noShape()) return nullptr;
        // A corner belongs to two sides, so it is dropped when either of them is the excluded
        // direction.
        if (noMatch != D::Left && noMatch != D::Top) lt = at(-w - 1);
        if (noMatch != D::Right && noMatch != D::Top) rt = at(-w + 1);
        if (noMatch != D::Left && noMatch != D::Bottom) lb = at(w - 1);
        if (noMatch != D::Right && noMatch != D::Bottom) rb = at(w + 1);
    } else if (scanTableOn_ && board == nullptr && inMatchRect(row, col)) {
        // getCanMatchCell's answers from the scan's table, read on first use.
        if (color == ColorType::None) return nullptr;
        ScanEntry* centre = scanTable_.data() + scanIndex(row, col);
        const ptrdiff_t w = scanWidth_;
        auto at = [this, centre, w, row, col, color](int32_t dr, int32_t dc) -> GameCell* {
            return scanEntryCell(centre[dr * w + dc], row + dr, col + dc, color);
        };
        // Entry by entry along the arm; the position is only needed for a stale one.
        auto walk = [this, centre, w, row, col, color](Arm& arm, int32_t dr, int32_t dc) {
            const ptrdiff_t step = dr * w + dc;
            ScanEntry* e = centre;
            for (int32_t k = 1; arm.n < MatchConfigs::MaxArm; ++k) {
                e += step;
                // Border entries hold a stamp above the scan's, so this refresh happens for
                // positions inside the rectangle alone.
                if (e->stamp < scanStamp_) readScanEntry(*e, row + dr * k, col + dc * k);
                if (e->color != color) break;
                arm.cells[arm.n++] = e->cell;
            }
        };
        if (noMatch != D::Left) walk(l, 0, -1);
        if (noMatch != D::Right) walk(r, 0, 1);
        if (noMatch != D::Top) walk(t, -1, 0);
        if (noMatch != D::Bottom) walk(b, 1, 0);
        if (noShape()) return nullptr;
        if (noMatch != D::Left && noMatch != D::Top) lt = at(-1, -1);
        if (noMatch != D::Right && noMatch != D::Top) rt = at(-1, 1);
        if (noMatch != D::Left && noMatch != D::Bottom) lb = at(1, -1);
        if (noMatch != D::Right && noMatch != D::Bottom) rb = at(1, 1);
    } else {
        // Here nothing pads the edge, so the rectangle is tested before each step. This path
        // serves a board passed by the caller, a centre outside the rectangle and a search with
        // both tables off.
        auto walk = [&](Arm& arm, int32_t dr, int32_t dc) {
            for (int32_t rr = row + dr, cc = col + dc; arm.n < MatchConfigs::MaxArm && inMatchRect(rr, cc);
                 rr += dr, cc += dc) {
                GameCell* cell = getCanMatchCell(rr, cc, color, board);
                if (cell == nullptr) break;
                arm.cells[arm.n++] = cell;
            }
        };
        if (noMatch != D::Left) walk(l, 0, -1);
        if (noMatch != D::Right) walk(r, 0, 1);
        if (noMatch != D::Top) walk(t, -1, 0);
        if (noMatch != D::Bottom) walk(b, 1, 0);
        if (noShape()) return nullptr;
        if (noMatch != D::Left && noMatch != D::Top) lt = getCanMatchCell(row - 1, col - 1, color, board);
        if (noMatch != D::Right && noMatch != D::Top) rt = getCanMatchCell(row - 1, col + 1, color, board);
        if (noMatch != D::Left && noMatch != D::Bottom) lb = getCanMatchCell(row + 1, col - 1, color, board);
        if (noMatch != D::Right && noMatch != D::Bottom) rb = getCanMatchCell(row + 1, col + 1, color, board);
    }

    MatchArms arms;
    arms.l = l.n;
    arms.r = r.n;
    arms.t = t.n;
    arms.b = b.n;
    arms.lt = lt != nullptr;
    arms.rt = rt != nullptr;
    arms.lb = lb != nullptr;
    arms.rb = rb != nullptr;
    // Gives the index of a shape in NormalMatchConfigs, or a negative number when the arms and
    // corners fit none.
    const int32_t index = MatchConfigs::FindFirstFit(arms);
    if (index < 0) return nullptr;
    const MatchConfigType& config = NormalMatchConfigs()[static_cast<size_t>(index)];

    MatchInfo& info = shape_;
    info.matchType = config.type;
    info.swapCell = nullptr;
    // Gathered on the stack and put in with one copy.
    GameCell* picked[4 + 4 * MatchConfigs::MaxArm];
    size_t n = 0;
    if (config.lt) picked[n++] = lt;
    if (config.rt) picked[n++] = rt;
    if (config.lb) picked[n++] = lb;
    if (config.rb) picked[n++] = rb;
    // The count comes from the chosen shape and not from the arm. If three cells were found on the
    // left and the shape asks for two, the two nearest are taken and the third stays out of the
    // match.
    auto take = [&picked, &n](const Arm& arm, int32_t count) {
        for (int32_t k = 0; k < count; ++k) picked[n++] = arm.cells[k];
    };
    take(l, config.l);
    take(r, config.r);
    take(t, config.t);
    take(b, config.b);
    info.cells.assign(picked, picked + n);
    // A shape with a falling piece is still returned, but the keys of its falling cells are noted.
    // isValidMatchInfo then refuses matches that hold them, and this method refuses them as
    // centres. The note is made for every caller, simulateSwap and hasMatch included, and lasts
    // until handleMatch clears the set.
    for (GameCell* cell : info.cells) {
        if (IsStillFalling(cell->item())) needDelayMatch.insert(cell->key);
    }
    return &info;
}

std::optional<MatchInfo> MatchLogic::checkPossibleMatch(int32_t row, int32_t col, ColorType color,
                                                        NoMatchDirection noMatch, const ILogic* board) {
    // Copies the shape out of shape_, so the result stays good after further searches.
    const MatchInfo* info = findPossibleMatch(row, col, color, noMatch, board);
    if (info == nullptr) return std::nullopt;
    return *info;
}

// Without an out pointer this is a plain yes or no. When nothing is found, the caller's object is
// left as it was.
bool MatchLogic::checkPossibleMatch(int32_t row, int32_t col, ColorType color, NoMatchDirection noMatch,
                                    const ILogic* board, MatchInfo* out) {
    const MatchInfo* info = findPossibleMatch(row, col, color, noMatch, board);
    if (info == nullptr) return false;
    if (out != nullptr) *out = *info;
    return true;
}

// Tells which match the piece of cell2 would make if it moved to cell1, without touching the
// board. Just one half of the swap is tested; the other half takes a second call with the cells
// exchanged.
MatchType MatchLogic::simulateSwap(GameCell* cell1, GameCell* cell2) {
    if (cell1 == nullptr || cell2 == nullptr || cell2->isHidden() || cell2->isEmpty()) return MatchType::None;
    GameItem* piece = cell2->item();
    if (piece->color() == ColorType::None || piece->forbidMatch) return MatchType::None;
    // The side of cell1 that cell2 lies on is excluded, as the piece would have left it. With
    // cell1 at row 4, column 3 and cell2 at row 4, column 4, the search is centred on column 3 and
    // ignores Right.
    NoMatchDirection ignored;
    if (cell1->row == cell2->row && std::abs(cell1->col - cell2->col) == 1) {
        ignored = cell2->col > cell1->col ? NoMatchDirection::Right : NoMatchDirection::Left;
    } else if (cell1->col == cell2->col && std::abs(cell1->row - cell2->row) == 1) {
        ignored = cell2->row > cell1->row ? NoMatchDirection::Bottom : NoMatchDirection::Top;
    } else {
        return MatchType::None;
    }
    const MatchInfo* info = findPossibleMatch(cell1->row, cell1->col, piece->color(), ignored, nullptr);
    return info != nullptr ? info->matchType : MatchType::None;
}

// Keeps the emptied cell vectors with their storage in spareCells_, where pushMatch picks them up
// again, so repeated scans need few allocations.
void MatchLogic::clearMatchs(std::vector<MatchInfo>& list) {
    for (MatchInfo& info : list) {
        info.cells.clear();
        spareCells_.push_back(std::move(info.cells));
    }
    list.clear();
}

// The source must not be an element of the same list, because growing the list could move it
// before it is copied. The returned reference holds until the next push to that list.
MatchInfo& MatchLogic::pushMatch(std::vector<MatchInfo>& list, const MatchInfo& from) {
    MatchInfo& info = list.emplace_back();
    if (!spareCells_.empty()) {
        info.cells = std::move(spareCells_.back());
        spareCells_.pop_back();
    }
    info.matchType = from.matchType;
    info.swapCell = from.swapCell;
    info.cells.assign(from.cells.begin(), from.cells.end());
    return info;
}

namespace {
// std::stable_sort's order without its buffer: the lists are short and
// mostly in order already.
void StableSortMatchs(std::vector<MatchInfo>& list) {
    // An insertion sort. For the order 1, 3, 2 the last element is lifted out, 3 moves one place
    // up and 2 lands between them. Equal matches do not pass each other, since Before has to hold
    // for a move.
    for (size_t i = 1; i < list.size(); ++i) {
        if (!MatchInfo::Before(list[i], list[i - 1])) continue;
        MatchInfo moving = std::move(list[i]);
        size_t j = i;
        for (; j > 0 && MatchInfo::Before(moving, list[j - 1]); --j) list[j] = std::move(list[j - 1]);
        list[j] = std::move(moving);
    }
}
}  // namespace

// Finds and starts all matches that can begin now and tells whether there was one. The swap cells
// count just when exactly two are given; a match centred on one of them remembers it as the place
// for an effect piece.
bool MatchLogic::handleMatch(const std::vector<GameCell*>& swapCells) {
    needDelayMatch.clear();
    clearMatchs(matchs);
    const bool hasSwap = swapCells.size() == 2;

    // Each pass rescans the board without the matches refused so far. A refused match puts all its
    // cells, its centre among them, into needDelayMatch, so the next pass has at least one centre
    // less and the loop comes to an end.
    while (true) {
        clearMatchs(possibleMatchs_);
        involveMatchCells_.clear();
        clearMatchs(localMatchs_);
        // Nothing but an item's onStable changes the board during the scan.
        renewScanStamp();
        struct ScanOn {
            bool& on;
            explicit ScanOn(bool& flag) : on(flag) { on = true; }
            ~ScanOn() { on = false; }
        } scanOn(scanTableOn_);
        // cellAt's board, looked up once for the scan.
        const ILogic* const board = logic_;
        const GameLogic* level = board != nullptr ? nullptr : gameLogic_ != nullptr ? gameLogic_ : GameLogic::Instance;
        // On a level the cells are read by indexing the row directly, so a negative column has to
        // be cut off here. A separate logic answers for itself through getCell.
        const int32_t firstCol = board != nullptr ? matchMinCol : std::max(matchMinCol, 0);
        // A centre whose piece is ready to match: out of line, as few pieces of a scan are.
        const auto testCentre = [&](GameCell* cell, GameItem* item, int32_t row, int32_t col) __attribute__((noinline)) {
            if (cell->forbidMatch > 0 || !item->hasColor() || item->forbidMatch) return;
            const ColorType color = item->color();
            // Most centres have no shape: refused from the table before the
            // hit test and the full walk, neither of which changes anything.
            if (!colorTableOn_ && !scanMayShape(row, col, color)) return;
            if (!item->canHit(HitProperty(), static_cast<const HitInfo*>(nullptr), false)) return;
            const MatchInfo* found = findPossibleMatch(row, col, color, NoMatchDirection::None, nullptr);
            if (found == nullptr) return;
            // A swap centre is kept apart in swapCell, while another centre joins the cells.
            // Either way the match ends up holding its centre, which findPossibleMatch leaves out.
            const bool isSwapCenter = hasSwap && (cell == swapCells[0] || cell == swapCells[1]);
            const size_t at = localMatchs_.size();
            MatchInfo& info = pushMatch(localMatchs_, *found);
            if (isSwapCenter) {
                info.swapCell = cell;
            } else {
                info.cells.push_back(cell);
            }
            // By index: the shapes found below join the same list.
            for (size_t k = 0; k < localMatchs_[at].cells.size(); ++k) {
                GameCell* c2 = localMatchs_[at].cells[k];
                GameItem* p2 = c2->item();
                // Half-stable pieces are left out because the scan tests them as centres itself.
                // The settled ones are tested here, as a moving piece may complete a larger shape
                // around a neighbour than around itself.
                if (p2 == nullptr || p2->isStatus(GameItemStatus::HalfStable)) continue;
                // The list is shared by all centres of a pass, so a settled cell is tried as a
                // centre once per pass.
                if (std::find(involveMatchCells_.begin(), involveMatchCells_.end(), c2) != involveMatchCells_.end())
                    continue;
                involveMatchCells_.push_back(c2);
                const MatchInfo* second =
                    findPossibleMatch(c2->row, c2->col, p2->color(), NoMatchDirection::None, nullptr);
                if (second == nullptr) continue;
                MatchInfo& added = pushMatch(localMatchs_, *second);
                added.cells.push_back(c2);
                // The larger shape inherits the swap cell of the first one, so that its effect
                // piece still appears where the player's swap ended.
                if (isSwapCenter) added.swapCell = cell;
            }
            StableSortMatchs(localMatchs_);
            // localMatchs_ also keeps the shapes of earlier centres of this pass, so its front is
            // the first in order of all found so far. If that repeats a match already accepted,
            // isValidMatchInfo refuses it by its forbidden pieces and another pass begins.
            pushMatch(possibleMatchs_, localMatchs_.front());
        };
        // A toy or an owl settles as the scan meets it.
        const auto settles = [](const GameItem* item) {
            return item->itemType == ItemType::Toy || item->itemType == ItemType::Owl;
        };
        // With the table off, lookups made during onStable read the board itself. The new stamp
        // then discards the entries read before, which may describe pieces that are gone.
        const auto settle = [&](GameItem* item) __attribute__((noinline)) {
            scanTableOn_ = false;
            item->onStable();
            renewScanStamp();
            scanTableOn_ = true;
        };
        if (board == nullptr) [[likely]] {
            // On a level the cells come straight from its rows, the columns cut to the board.
            for (int32_t row = matchMinRow; row <= matchMaxRow; ++row) {
                GameCell* const* rowCells = level != nullptr ? level->cellRow(row) : nullptr;
                if (rowCells == nullptr) continue;
                int32_t rowEnd = std::min(matchMaxCol, level->cellColLimit() - 1);
                for (int32_t col = firstCol; col <= rowEnd; ++col) {
                    GameCell* cell = rowCells[col];
                    if (cell == nullptr || cell->isHidden()) continue;
                    GameItem* item = cell->item();
                    if (item == nullptr) continue;
                    if (settles(item)) {
                        settle(item);
                        // The piece may have rebuilt the board: this row is read again,
                        // or ends with this cell when it has gone.
                        level = gameLogic_ != nullptr ? gameLogic_ : GameLogic::Instance;
                        rowCells = level != nullptr ? level->cellRow(row) : nullptr;
                        rowEnd = rowCells != nullptr ? std::min(matchMaxCol, level->cellColLimit() - 1) : col;
                        item = cell->item();
                        if (item == nullptr) continue;
                    }
                    // The status first: most pieces of a scan are not ready to match.
                    if (item->isStatus(GameItemStatus::HalfStable)) testCentre(cell, item, row, col);
                }
            }
        } else {
            const int32_t lastCol = matchMaxCol;
            for (int32_t row = matchMinRow; row <= matchMaxRow; ++row) {
                for (int32_t col = firstCol; col <= lastCol; ++col) {
                    GameCell* cell = board->getCell(row, col);
                    if (cell == nullptr || cell->isHidden()) continue;
                    GameItem* item = cell->item();
                    if (item == nullptr) continue;
                    if (settles(item)) {
                        settle(item);
                        item = cell->item();
                        if (item == nullptr) continue;
                    }
                    // The status first: most pieces of a scan are not ready to match.
                    if (item->isStatus(GameItemStatus::HalfStable)) testCentre(cell, item, row, col);
                }
            }
        }
        // Switched off before the matches are accepted, because forbidMatch changes the pieces and
        // the table's entries would no longer agree with them.
        scanTableOn_ = false;
        if (possibleMatchs_.empty()) break;
        StableSortMatchs(possibleMatchs_);
        bool restart = false;
        // The first refused match ends the pass. Matches accepted before it stay in matchs with
        // their pieces forbidden, so the next pass cannot use them twice; those after it are
        // dropped and have to be found again.
        for (const MatchInfo& info : possibleMatchs_) {
            if (!isValidMatchInfo(info)) {
                addToDelayMatch(info);
                restart = true;
                break;
            }
            forbidMatch(info);
            pushMatch(matchs, info);
        }
        if (!restart) break;
    }

    if (matchs.empty()) return false;
    const int32_t accepted = static_cast<int32_t>(matchs.size());
    AddMatchTime(gameLogic_, accepted);
    // The match steps may schedule further scans; work on a copy.
    std::vector<MatchInfo> toStart;
    // Borrows the storage of an earlier call. A nested call finds spareStart_ empty and fills a
    // list of its own, so the two do not disturb each other.
    toStart.swap(spareStart_);
    for (const MatchInfo& info : matchs) pushMatch(toStart, info);
    for (const MatchInfo& info : toStart) handleMatchCells(info.swapCell, info.cells, info.matchType);
    clearMatchs(toStart);
    // Gives the storage back unless a nested call has already left a list at least as large.
    if (spareStart_.capacity() < toStart.capacity()) spareStart_.swap(toStart);
    // Played before the new matches are counted, so the sound follows from the count up to the
    // previous call. With matchTimes at 2 and three matches accepted, the sound for 2 is played
    // and the count becomes 5.
    handleMatchSound();
    matchTimes += accepted;
    return true;
}

// Wider than the centre test of handleMatch, since the piece need not be half stable, but stricter
// about cover items. The empty test comes before the piece is used.
bool MatchLogic::canTestAsCentre(GameCell* cell) const {
    if (cell == nullptr || cell->isHidden() || cell->isEmpty()) return false;
    GameItem* item = cell->item();
    if (!item->hasColor() || item->forbidMatch || cell->isHasCoverGameItem()) return false;
    return item->canHit(HitProperty(), static_cast<const HitInfo*>(nullptr), false);
}

// Asks whether any match lies on the board, settled pieces included, and stops at the first. No
// piece is forbidden or hit by it.
bool MatchLogic::hasMatch() {
    for (int32_t row = matchMinRow; row <= matchMaxRow; ++row) {
        for (int32_t col = matchMinCol; col <= matchMaxCol; ++col) {
            GameCell* cell = cellAt(row, col, nullptr);
            if (!canTestAsCentre(cell)) continue;
            if (findPossibleMatch(row, col, cell->item()->color(), NoMatchDirection::None, nullptr) != nullptr)
                return true;
        }
    }
    return false;
}

// Checked when a match is about to be accepted, as earlier ones of the same pass may have claimed
// its pieces. The swap cell is refused just when destroyed or delayed, while the other cells must
// also have a colour and not be forbidden.
bool MatchLogic::isValidMatchInfo(const MatchInfo& info) {
    if (info.swapCell != nullptr) {
        GameCell* swap = cellAt(info.swapCell->row, info.swapCell->col, nullptr);
        if (swap != nullptr) {
            GameItem* item = swap->item();
            if (item != nullptr && item->isStatus(GameItemStatus::Destroy)) return false;
            if (needDelayMatch.count(swap->key) != 0) return false;
        }
    }
    for (GameCell* cell : info.cells) {
        GameItem* item = cell->item();
        if (item != nullptr &&
            (item->isStatus(GameItemStatus::Destroy) || item->forbidMatch || item->color() == ColorType::None)) {
            return false;
        }
        if (needDelayMatch.count(cell->key) != 0) return false;
    }
    return true;
}

// Claims the pieces for this match. The claim ends in runMatchStep for pieces that survive their
// hits, or in handleMatchCells when the match is called off.
void MatchLogic::forbidMatch(const MatchInfo& info) {
    if (info.swapCell != nullptr && !info.swapCell->isEmpty()) info.swapCell->item()->forbidMatch = true;
    for (GameCell* cell : info.cells) {
        if (!cell->isEmpty()) cell->item()->forbidMatch = true;
    }
}

void MatchLogic::addToDelayMatch(const MatchInfo& info) {
    if (info.swapCell != nullptr) needDelayMatch.insert(info.swapCell->key);
    for (GameCell* cell : info.cells) needDelayMatch.insert(cell->key);
}

// Hands out a record with one hold, which the caller or its callback has to drop. Free records are
// used again before a new one is made.
MatchLogic::PendingMatch* MatchLogic::takePending() {
    for (auto& record : pending_)
        if (record->holds == 0) {
            ++record->holds;
            return record.get();
        }
    // A callback dropped unrun (a stopped runner) leaves its record held; with
    // nothing waiting on the runner and no step running, none is in use.
    const BaseState* runner = gameLogic_ != nullptr ? gameLogic_->fallMatchRunner : nullptr;
    if (runningPending_ == 0 && runner != nullptr && !runner->hasPendingAction()) {
        for (auto& record : pending_) record->holds = 0;
        if (!pending_.empty()) {
            ++pending_.front()->holds;
            return pending_.front().get();
        }
    }
    // Callbacks capture the bare record pointer. Each record is its own allocation, so its address
    // stays the same while the pool grows.
    pending_.push_back(std::make_unique<PendingMatch>());
    pending_.back()->owner = this;
    pending_.back()->holds = 1;
    return pending_.back().get();
}

// Runs a scheduled step on its record and gives up the hold of that step afterwards. A step that
// schedules another one with the same record has to add a hold first, or the record could be
// handed out again while the second callback still waits.
template <class Fn>
void MatchLogic::runPending(PendingMatch* record, Fn&& fn) {
    struct Running {
        PendingMatch* record;
        ~Running() {
            --record->owner->runningPending_;
            dropPending(record);
        }
    } running{record};
    // Counted while the step runs, so that takePending does not free all records when a step asks
    // for one and the runner has nothing waiting.
    ++record->owner->runningPending_;
    fn(*record->owner, *record);
}

void MatchLogic::handleMatchCells(GameCell* swapCell, const std::vector<GameCell*>& otherCells, MatchType matchType) {
    // The cells live in a record held by this call, kept for the fall
    // forbiddance lifted later.
    PendingMatch* record = takePending();
    struct Hold {
        PendingMatch* record;
        ~Hold() {
            --record->owner->runningPending_;
            dropPending(record);
        }
    } hold{record};
    ++runningPending_;
    std::vector<GameCell*>& matchCells = record->cells;
    matchCells.clear();
    // The swap cell goes first, so the colour of the match is read from the swapped piece.
    if (swapCell != nullptr) matchCells.push_back(swapCell);
    matchCells.insert(matchCells.end(), otherCells.begin(), otherCells.end());
    if (matchCells.empty()) return;

    const bool anyEmpty =
        std::any_of(matchCells.begin(), matchCells.end(), [](const GameCell* c) { return c->isEmpty(); });
    // The step of an earlier match may have run already and emptied one of these cells. The whole
    // match is then called off, and the remaining pieces may match again.
    if (anyEmpty) {
        for (GameCell* c : matchCells) {
            if (!c->isEmpty()) c->item()->forbidMatch = false;
        }
        return;
    }
    // Read before the hits, since the pieces may be gone by the time the matched items are
    // reported below.
    const ColorType color = matchCells.front()->item()->color();
    const int32_t t = static_cast<int32_t>(matchType);
    // Relies on the order of MatchType: all values from EffectFour to EffectFive create an effect
    // piece.
    if (t >= static_cast<int32_t>(MatchType::EffectFour) && t <= static_cast<int32_t>(MatchType::EffectFive)) {
        // Holds the pieces above while the effect piece is being made. genEffectColor and
        // genEffectButterfly schedule the lift that ends it.
        for (GameCell* c : matchCells) c->forbidFallAdd();
        if (color >= ColorType::Color1 && color <= ColorType::Color6) {
            genEffectColor(swapCell, matchCells, matchType);
        } else if (color == ColorType::ColorButterFly) {
            genEffectButterfly(swapCell, matchCells, matchType);
        }
    } else {
        // Without a swap the third cell stands for the match in the collect view. A shorter list
        // has no anchor, and that view command is then left out.
        GameCell* anchor = swapCell != nullptr ? swapCell : (matchCells.size() >= 3 ? matchCells[2] : nullptr);
        handleMatchDelay(matchCells, matchType, anchor, 0.0f);
        for (GameCell* c : matchCells) c->forbidFallAdd();
        GameLogic* level = gameLogic_;
        // This call and the callback each need a hold of their own. It is added before scheduling,
        // so the record survives the end of this method.
        ++record->holds;
        level->fallMatchRunner->delay(GameConfig::ColorMatchFallForbidTime, [record]() {
            runPending(record, [](MatchLogic& self, PendingMatch& r) { self.liftFallForbid(r.cells); });
        });
    }
    for (size_t i = 0; i < matchCells.size(); ++i) AddMatchedItem(gameLogic_, color, swapCell != nullptr);
}

// Takes back one forbid per list entry. It has to get the same list that the forbids were added
// from, so that the counts return to where they were.
void MatchLogic::liftFallForbid(const std::vector<GameCell*>& matchCells) {
    for (GameCell* c : matchCells) c->forbidFallSub();
}

// Runs in three timed steps: the hits after the delay, the effect piece after the same delay, and
// the lift of the fall forbid after a further wait. With no suitable cell the hits and the lift
// still happen, and no piece is made.
void MatchLogic::genEffectColor(GameCell* swapCell, const std::vector<GameCell*>& matchCells, MatchType matchType) {
    GameCell* effectCell = nullptr;
    // The swapped cell is preferred unless a colour bottle lies there. isSplitCell reserves the
    // chosen cell, so a match handled before the piece appears does not pick it as well.
    if (swapCell != nullptr && !(swapCell->item() != nullptr && swapCell->item()->itemType == ItemType::ColorBottle)) {
        effectCell = swapCell;
        effectCell->isSplitCell = true;
    } else {
        std::vector<GameCell*>& candidates = candidates_;
        candidates.clear();
        for (GameCell* c : matchCells) {
            if (c->isEmpty() || c->isSplitCell) continue;
            const ItemType type = c->item()->itemType;
            if (type == ItemType::Color || type == ItemType::NewBalloon) candidates.push_back(c);
        }
        if (!candidates.empty()) {
            effectCell = getGenEffectCell(matchType, candidates);
            const GameItem* piece = effectCell != nullptr ? effectCell->item() : nullptr;
            if (piece == nullptr || (piece->itemType != ItemType::Color && piece->itemType != ItemType::NewBalloon)) {
                const int32_t i = gameLogic_->rand(0, static_cast<int32_t>(candidates.size()) - 1, "MatchLogic1");
                effectCell = candidates[static_cast<size_t>(i)];
            }
            effectCell->isSplitCell = true;
        }
    }
    const float delay = GameConfig::EffectGenDelayTime;
    // The hits are scheduled first because runSpecialStep fills just an empty cell: the matched
    // piece has to be gone by then.
    handleMatchDelay(matchCells, matchType, effectCell, delay);
    // The cell list belongs to a record of the caller, which may be reused once the caller
    // returns, so the later steps work on a copy.
    PendingMatch* record = takePending();
    record->cells.assign(matchCells.begin(), matchCells.end());
    record->effectCell = effectCell;
    record->matchType = matchType;
    gameLogic_->fallMatchRunner->delay(delay, [record]() {
        runPending(record, [record](MatchLogic& self, PendingMatch& r) {
            self.runSpecialStep(r.effectCell, r.cells, r.matchType, true);
            // runPending drops a hold as soon as this step ends; this extra one keeps the cells
            // for the lift that comes later.
            ++r.holds;
            self.gameLogic_->fallMatchRunner->delay(GameConfig::EffectGenFallForbidTime, [record]() {
                runPending(record, [](MatchLogic& s, PendingMatch& p) { s.liftFallForbid(p.cells); });
            });
        });
    });
}

// Follows the same steps as the colour case, but a swap cell is taken whatever piece it holds,
// there is no random fallback, and the piece appears without the generation clip.
void MatchLogic::genEffectButterfly(GameCell* swapCell, const std::vector<GameCell*>& matchCells,
                                    MatchType matchType) {
    GameCell* effectCell = swapCell;
    if (effectCell != nullptr) {
        effectCell->isSplitCell = true;
    } else {
        std::vector<GameCell*>& candidates = candidates_;
        candidates.clear();
        for (GameCell* c : matchCells) {
            if (c->isEmpty()) continue;
            const GameItem* piece = c->item();
            if (piece->itemType == ItemType::Butterfly &&
                (piece->isStatus(GameItemStatus::Destroy) || piece->isStatus(GameItemStatus::HalfStable))) {
                candidates.push_back(c);
            }
        }
        if (!candidates.empty()) {
            effectCell = getGenEffectCell(matchType, candidates);
            if (effectCell != nullptr) effectCell->isSplitCell = true;
        }
    }
    const float delay = GameConfig::ButterFlyGenDelayTime;
    handleMatchDelay(matchCells, matchType, effectCell, delay);
    PendingMatch* record = takePending();
    record->cells.assign(matchCells.begin(), matchCells.end());
    record->effectCell = effectCell;
    record->matchType = matchType;
    // Unlike the colour case, the piece is made 0.41666 after the hits and not at the same delay.
    // The fall forbid is then lifted one frame later.
    gameLogic_->fallMatchRunner->delay(delay + 0.41666f, [record]() {
        runPending(record, [record](MatchLogic& self, PendingMatch& r) {
            self.runSpecialStep(r.effectCell, r.cells, r.matchType, false);
            ++r.holds;
            self.gameLogic_->fallMatchRunner->delay(GameLogic::OriFrameToTime(1), [record]() {
                runPending(record, [](MatchLogic& s, PendingMatch& p) { s.liftFallForbid(p.cells); });
            });
        });
    });
}

void MatchLogic::runSpecialStep(GameCell* effectCell, const std::vector<GameCell*>& matchCells, MatchType matchType,
                                bool withGenClip) {
    if (effectCell == nullptr) return;
    // The reservation ends before the early exits below, so a cell where no piece is made does not
    // stay reserved.
    effectCell->isSplitCell = false;
    // A piece that survived its hits, or one that has arrived since, keeps the cell, and no effect
    // piece is made.
    if (!effectCell->isEmpty()) return;
    if (!gameLogic_->genEffectLogic) return;
    std::shared_ptr<GameItem> special =
        gameLogic_->genEffectLogic->genEffect(matchType, effectCell->row, effectCell->col, matchCells);
    if (special == nullptr) return;
    effectCell->addItem(special.get());
    ViewBridge::CreateItemView(special.get());
    special->initGenView();
    if (withGenClip) ViewBridge::GenEffectViewCommandPlay(effectCell, special->GetHashCode(), matchCells);
}

void MatchLogic::handleMatchDelay(const std::vector<GameCell*>& matchCells, MatchType matchType,
                                  GameCell* anchorCell, float delay) {
    // No wait runs the step at once, as the runner would.
    if (LogicTime::TimeToMsTime(delay) == 0) {
        runMatchStep(matchCells, matchType, anchorCell);
        return;
    }
    // The step runs after the caller has returned, so it gets its own copy of the cells. A step
    // without a wait uses the caller's list directly.
    PendingMatch* record = takePending();
    record->cells.assign(matchCells.begin(), matchCells.end());
    record->effectCell = anchorCell;
    record->matchType = matchType;
    gameLogic_->fallMatchRunner->delay(delay, [record]() {
        runPending(record,
                   [](MatchLogic& self, PendingMatch& r) { self.runMatchStep(r.cells, r.matchType, r.effectCell); });
    });
}

void MatchLogic::runMatchStep(const std::vector<GameCell*>& matchCells, MatchType matchType, GameCell* anchorCell) {
    MatchLogicExt hooks;
    hooks.MatchCells(matchCells);

    // Reported before the hits, while the first piece still shows its colour and type. The count
    // covers plain colour pieces alone.
    if (anchorCell != nullptr && !matchCells.empty() && !matchCells.front()->isEmpty()) {
        const GameItem* first = matchCells.front()->item();
        int32_t plain = 0;
        for (GameCell* c : matchCells) {
            if (!c->isEmpty() && c->item()->itemType == ItemType::Color) ++plain;
        }
        ViewBridge::ActivityItemCollectViewCommand(anchorCell->row, anchorCell->col, first->color(), first->itemType,
                                                   plain, false);
    }

    // One id for the whole step: the border hits and the onMatch calls carry the same one.
    const int32_t hitGuid = HitManager::GenHitGuid();
    // Pieces die during their own match hits; hold them until the step ends.
    auto lease = matchedPieces_.take();
    std::vector<std::shared_ptr<Item>>& matched = lease.get();
    for (size_t i = 0; i < matchCells.size(); ++i) {
        GameCell* cell = matchCells[i];
        if (!cell->isEmpty() && cell->isUsed()) matched.push_back(cell->item()->self());
        // Each pair gives one hit, sent from the earlier cell toward the later. For columns 2, 4,
        // 3 of one row the hits are 2 to the right twice, then 4 to the left.
        for (size_t j = i + 1; j < matchCells.size(); ++j) {
            GameCell* later = matchCells[j];
            // The swap cell can also be among the other cells. Two entries for one position have
            // no direction between them.
            if (later->row == cell->row && later->col == cell->col) continue;
            HitManager::execHitInfoToBorder(1005, cell->getRowCol(),
                                            HitProperty(HitSource::Match, ColorType::None, HitSource::None, hitGuid),
                                            DirByCells(cell, later), hitGuid);
        }
    }
    // Three separate loops, so all pieces pass one phase before the next begins: no piece has
    // taken its match hit when the first hook runs.
    for (auto& piece : matched) hooks.MatchItemBefore(piece->asGameItem());
    for (auto& piece : matched) piece->asGameItem()->onMatch(matchType, hitGuid);
    for (auto& piece : matched) hooks.MatchItemAfter(piece->asGameItem());

    if (gameLogic_ != nullptr) gameLogic_->preparePhoneShaken(2);
    // Read again from the cells, as the hits may have removed pieces. Survivors may match again,
    // while those being destroyed stay forbidden until they are gone.
    for (GameCell* c : matchCells) {
        GameItem* item = c->item();
        if (item != nullptr && !item->isStatus(GameItemStatus::Destroy)) item->forbidMatch = false;
    }
}

// Picks where the effect piece appears when no swap decides it. The result is one of the
// candidates, or null for an empty list.
GameCell* MatchLogic::getGenEffectCell(MatchType matchType, const std::vector<GameCell*>& candidates) {
    if (candidates.empty()) return nullptr;
    switch (matchType) {
        case MatchType::EffectBomb:
        case MatchType::EffectFive:
            return getRowAndColIntersectionPoint(candidates);
        case MatchType::EffectFour:
            return getFourEffectCell(candidates);
        case MatchType::EffectLine:
            // The first two cells tell a horizontal line from a vertical one. In a row any
            // candidate may be drawn; in a column the lowest is taken, the one with the greatest
            // row.
            if (candidates.size() >= 2 && candidates[0]->row == candidates[1]->row) {
                const int32_t i = gameLogic_->rand(0, static_cast<int32_t>(candidates.size()) - 1, "MatchLogic2");
                return candidates[static_cast<size_t>(i)];
            }
            return StableFirst(candidates, [](const GameCell* a, const GameCell* b) { return a->row > b->row; });
        default: {
            const int32_t i = gameLogic_->rand(0, static_cast<int32_t>(candidates.size()) - 1, "MatchLogic3");
            return candidates[static_cast<size_t>(i)];
        }
    }
}

GameCell* MatchLogic::getRowAndColIntersectionPoint(const std::vector<GameCell*>& cells) {
    if (cells.empty()) return nullptr;
    const auto byRow = [](const GameCell* c) { return c->row; };
    const auto byCol = [](const GameCell* c) { return c->col; };
    const LargestGroup rows = FindLargestGroup(cells, byRow);
    // All cells lie in one row, so there is no crossing and the middle one by column is taken.
    // Five cells give index 2, the exact middle; four also give index 2, the third from the left.
    if (rows.size == cells.size())
        return StableNth(cells, cells.size() / 2, [](const GameCell* a, const GameCell* b) { return a->col < b->col; });
    const LargestGroup cols = FindLargestGroup(cells, byCol);
    if (cols.size == cells.size())
        return StableNth(cells, cells.size() / 2, [](const GameCell* a, const GameCell* b) { return a->row < b->row; });
    const int32_t row = rows.key;
    const int32_t col = cols.key;
    // For cells (2,1), (2,2), (2,3), (3,3), (4,3) the fullest row is 2 and the fullest column is
    // 3, so the corner (2,3) is the crossing.
    GameCell* crossing = cellAt(row, col, nullptr);
    if (crossing != nullptr && Contains(cells, crossing)) return crossing;
    // The crossing may be missing from the candidates, which can be a part of the match. Then the
    // cell with the fewest row and column steps to it wins, the earliest in the list on a tie.
    return StableFirst(cells, [row, col](const GameCell* a, const GameCell* b) {
        return std::abs(a->row - row) + std::abs(a->col - col) < std::abs(b->row - row) + std::abs(b->col - col);
    });
}

// Counts the different rows, not the cells: rows 4, 5, 4 give 2.
int32_t MatchLogic::getCellRows(const std::vector<GameCell*>& cells) {
    std::vector<int32_t> rows;
    for (const GameCell* c : cells) {
        if (std::find(rows.begin(), rows.end(), c->row) == rows.end()) rows.push_back(c->row);
    }
    return static_cast<int32_t>(rows.size());
}

int32_t MatchLogic::getCellCols(const std::vector<GameCell*>& cells) {
    std::vector<int32_t> cols;
    for (const GameCell* c : cells) {
        if (std::find(cols.begin(), cols.end(), c->col) == cols.end()) cols.push_back(c->col);
    }
    return static_cast<int32_t>(cols.size());
}

GameCell* MatchLogic::getFourEffectCell(const std::vector<GameCell*>& cells) {
    if (cells.empty()) return nullptr;
    // A wide group looks for the lowest row first and then the leftmost cell. Candidates (4,1),
    // (4,2), (5,2), (5,3) cover two rows and three columns, so (5,2) is chosen.
    if (getCellRows(cells) < getCellCols(cells)) {
        return StableFirst(cells, [](const GameCell* a, const GameCell* b) {
            return a->row != b->row ? a->row > b->row : a->col < b->col;
        });
    }
    // A tall or square group looks for the leftmost column first and then its lowest cell, so a
    // full square gives its bottom left corner.
    return StableFirst(cells, [](const GameCell* a, const GameCell* b) {
        return a->col != b->col ? a->col < b->col : a->row > b->row;
    });
}

// Each further match moves one sound up the list: 1 gives 200034, 9 gives 200102, and from 10 on
// it stays at 200103. Zero or less gives 0, which handleMatchSound takes as silence.
int32_t MatchLogic::MatchSoundId(int32_t times) {
    if (times <= 0) return 0;
    static constexpr int32_t ids[] = {200034, 200035, 200036, 200037, 200038, 200039, 200100, 200101, 200102};
    if (times <= 9) return ids[times - 1];
    return 200103;
}

void MatchLogic::handleMatchSound() {
    const int32_t id = MatchSoundId(matchTimes);
    if (id != 0) ViewBridge::PlayCommandSoundEffect(id);
}

}  // namespace Core
