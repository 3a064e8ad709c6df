/*
 * Decides which shape a piece of a given colour would complete at a centre cell.
 * checkPossibleMatch measures the unbroken same-coloured arms around the centre with
 * getCanMatchCell, then takes the first entry of the shape list that fits; simulateSwap turns a
 * swap of neighbours into such a test. The arm vectors are scratch space shared by successive
 * calls, so one MatchLogic can run only one test at a time. needDelayMatch carries over between
 * calls and can turn a later test down.
 */
#include "match3/logic/match_logic.h"

#include "match3/items/game_item.h"
#include "match3/logic/game_cell.h"
#include "match3/logic/game_logic.h"

namespace Core {
namespace {

// A quarter turn clockwise: left moves to top, top to right, and the corners follow. Arms r = 3, b
// = 3 become b = 3, l = 3.
MatchConfigType Rotate(const MatchConfigType& c) {
    MatchConfigType n = c;
    n.t = c.l;
    n.r = c.t;
    n.b = c.r;
    n.l = c.b;
    n.rt = c.lt;
    n.rb = c.rt;
    n.lb = c.rb;
    n.lt = c.lb;
    return n;
}

// The type is left out on purpose of the comparison: when two entries share a geometry, the one
// already listed keeps its place and type.
bool SameGeometry(const MatchConfigType& a, const MatchConfigType& b) {
    return a.l == b.l && a.r == b.r && a.t == b.t && a.b == b.b && a.lt == b.lt && a.rt == b.rt && a.lb == b.lb &&
           a.rb == b.rb;
}

std::vector<MatchConfigType> BuildConfigs() {
    using M = MatchType;
    struct Base {
        int l, r, t, b;
        bool lb, rb;
        M type;
    };
    // The order is the priority, since the search stops at the first fit. With one piece to the
    // left and two to the right, {1, 2, 0, 0} gives EffectLine; were the Normal entries first, {0,
    // 2, 0, 0} would fit the same cells and win.
    const Base bases[] = {
        {2, 2, 2, 2, false, false, M::EffectFive}, {1, 2, 2, 2, false, false, M::EffectFive},
        {1, 1, 2, 2, false, false, M::EffectFive}, {2, 2, 0, 2, false, false, M::EffectFive},
        {2, 2, 0, 0, false, false, M::EffectFive}, {1, 3, 0, 0, false, false, M::EffectFive},
        {0, 3, 1, 2, false, false, M::EffectBomb}, {3, 0, 1, 2, false, false, M::EffectBomb},
        {3, 0, 1, 1, false, false, M::EffectBomb}, {0, 3, 0, 3, false, false, M::EffectBomb},
        {1, 2, 1, 2, false, false, M::EffectBomb}, {1, 2, 1, 1, false, false, M::EffectBomb},
        {1, 1, 1, 1, false, false, M::EffectBomb}, {1, 2, 0, 2, false, false, M::EffectBomb},
        {2, 1, 0, 2, false, false, M::EffectBomb}, {0, 2, 0, 2, false, false, M::EffectBomb},
        {1, 1, 0, 2, false, false, M::EffectBomb}, {1, 2, 0, 0, false, false, M::EffectLine},
        {1, 1, 0, 1, true, true, M::EffectFour},   {2, 0, 0, 1, true, true, M::EffectFour},
        {0, 2, 0, 1, true, true, M::EffectFour},   {0, 2, 0, 1, false, true, M::EffectFour},
        {1, 1, 0, 1, true, false, M::EffectFour},  {1, 1, 0, 1, false, true, M::EffectFour},
        {2, 0, 0, 1, true, false, M::EffectFour},  {0, 1, 0, 1, false, true, M::EffectFour},
        {0, 2, 0, 0, false, false, M::Normal},     {1, 1, 0, 0, false, false, M::Normal},
    };
    std::vector<MatchConfigType> list;
    for (const Base& b : bases) {
        MatchConfigType c;
        c.l = b.l;
        c.r = b.r;
        c.t = b.t;
        c.b = b.b;
        c.lb = b.lb;
        c.rb = b.rb;
        c.type = b.type;
        // Symmetric shapes repeat themselves while turning: {1, 1, 0, 0} adds only a horizontal
        // and a vertical entry, and {2, 2, 2, 2} a single one, while {0, 2, 0, 0} adds four.
        for (int turn = 0; turn < 4; ++turn) {
            bool dup = false;
            for (const MatchConfigType& e : list)
                if (SameGeometry(e, c)) {
                    dup = true;
                    break;
                }
            if (!dup) list.push_back(c);
            c = Rotate(c);
        }
    }
    return list;
}

}  // namespace

const std::vector<MatchConfigType>& MatchLogic::NormalMatchConfigs() {
    static const std::vector<MatchConfigType> configs = BuildConfigs();
    return configs;
}

// Touching the list here builds it before the first search needs it.
MatchLogic::MatchLogic(GameLogic* logic) : gameLogic_(logic) { (void)NormalMatchConfigs(); }

void MatchLogic::setMatchRect(int32_t minRow, int32_t maxRow, int32_t minCol, int32_t maxCol) {
    matchMinRow = minRow;
    matchMaxRow = maxRow;
    matchMinCol = minCol;
    matchMaxCol = maxCol;
}

// A given board replaces the running level's cells, so a search can run over another arrangement.
GameCell* MatchLogic::cellAt(int32_t row, int32_t col, const ILogic* board) const {
    return board != nullptr ? board->getCell(row, col) : gameLogic_->getCell(row, col);
}

GameCell* MatchLogic::getCanMatchCell(int32_t row, int32_t col, ColorType color, const ILogic* board) const {
    // None has to be refused first, or colourless pieces would count as equal to each other.
    if (color == ColorType::None || !inMatchRect(row, col)) return nullptr;
    GameCell* cell = cellAt(row, col, board);
    if (cell == nullptr) return nullptr;
    // A blocked cell still counts in one case: during board set-up, when its top item is a
    // CurtainMap. The checks below apply to it all the same.
    if (cell->forbidMatch >= 1) {
        Item* top = cell->getTopItem();
        bool curtainAtSetUp = gameLogic_->isInitBoard && top != nullptr && top->itemType == ItemType::CurtainMap;
        if (!curtainAtSetUp) return nullptr;
    }
    if (!cell->isUsed() || cell->isHidden()) return nullptr;
    GameItem* piece = cell->item();
    if (piece == nullptr || piece->isStatus(GameItemStatus::Destroy) || piece->forbidMatch) return nullptr;
    return piece->color() == color ? cell : nullptr;
}

bool MatchLogic::checkPossibleMatch(int32_t row, int32_t col, ColorType color, NoMatchDirection ignore,
                                    const ILogic* board, MatchInfo* out) {
    // Only the centre is checked against the delay set; a delayed cell can still serve as part of
    // another centre's arm. This class adds keys but never removes them, so that is left to its
    // users.
    if (needDelayMatch.count(GameCell::GetCellKey(row, col)) != 0) return false;
    lCells_.clear();
    rCells_.clear();
    tCells_.clear();
    bCells_.clear();
    // Each arm runs outwards from the centre and ends at the first cell that cannot join, so its
    // cells are contiguous and ordered nearest first. An ignored side leaves its arm empty.
    if (ignore != NoMatchDirection::Left)
        for (int32_t c = col - 1; c >= matchMinCol; --c) {
            GameCell* cell = getCanMatchCell(row, c, color, board);
            if (cell == nullptr) break;
            lCells_.push_back(cell);
        }
    if (ignore != NoMatchDirection::Right)
        for (int32_t c = col + 1; c <= matchMaxCol; ++c) {
            GameCell* cell = getCanMatchCell(row, c, color, board);
            if (cell == nullptr) break;
            rCells_.push_back(cell);
        }
    if (ignore != NoMatchDirection::Top)
        for (int32_t r = row - 1; r >= matchMinRow; --r) {
            GameCell* cell = getCanMatchCell(r, col, color, board);
            if (cell == nullptr) break;
            tCells_.push_back(cell);
        }
    if (ignore != NoMatchDirection::Bottom)
        for (int32_t r = row + 1; r <= matchMaxRow; ++r) {
            GameCell* cell = getCanMatchCell(r, col, color, board);
            if (cell == nullptr) break;
            bCells_.push_back(cell);
        }
    // A corner is dropped when it touches the ignored side: ignoring Left rules out both lt and
    // lb.
    auto corner = [&](bool skip, int32_t r, int32_t c) { return skip ? nullptr : getCanMatchCell(r, c, color, board); };
    using D = NoMatchDirection;
    GameCell* lt = corner(ignore == D::Left || ignore == D::Top, row - 1, col - 1);
    GameCell* rt = corner(ignore == D::Right || ignore == D::Top, row - 1, col + 1);
    GameCell* lb = corner(ignore == D::Left || ignore == D::Bottom, row + 1, col - 1);
    GameCell* rb = corner(ignore == D::Right || ignore == D::Bottom, row + 1, col + 1);

    const MatchConfigType* found = nullptr;
    for (const MatchConfigType& m : NormalMatchConfigs()) {
        // Entries state minimum lengths, so longer arms fit too. With r = 1, b = 1 and rb present,
        // the earlier entries all ask for more, and {0, 1, 0, 1} with rb gives EffectFour.
        if (m.l > static_cast<int32_t>(lCells_.size()) || m.r > static_cast<int32_t>(rCells_.size()) ||
            m.t > static_cast<int32_t>(tCells_.size()) || m.b > static_cast<int32_t>(bCells_.size()))
            continue;
        if ((m.lt && lt == nullptr) || (m.rt && rt == nullptr) || (m.lb && lb == nullptr) ||
            (m.rb && rb == nullptr))
            continue;
        found = &m;
        break;
    }
    if (found == nullptr) return false;

    std::vector<GameCell*> cells;
    if (found->lt) cells.push_back(lt);
    if (found->rt) cells.push_back(rt);
    if (found->lb) cells.push_back(lb);
    if (found->rb) cells.push_back(rb);
    // Only the nearest cells the shape asks for are taken: a right arm of three under {0, 2, 0, 0}
    // yields two. The centre is not in the list.
    cells.insert(cells.end(), lCells_.begin(), lCells_.begin() + found->l);
    cells.insert(cells.end(), rCells_.begin(), rCells_.begin() + found->r);
    cells.insert(cells.end(), tCells_.begin(), tCells_.begin() + found->t);
    cells.insert(cells.end(), bCells_.begin(), bCells_.begin() + found->b);
    // Runs even when out is null, so a plain query can also delay later tests centred on these
    // cells. item() cannot be null here, as getCanMatchCell has checked it.
    for (GameCell* cell : cells)
        if (cell->item()->containStatus(GameItemStatus::FallStart_FallEnd)) needDelayMatch.insert(cell->key);
    if (out != nullptr) {
        out->matchType = found->type;
        out->swapCell = nullptr;
        out->cells = std::move(cells);
    }
    return true;
}

// Tests one half of a swap, cell2's piece in cell1; the other half needs a second call with the
// arguments exchanged.
MatchType MatchLogic::simulateSwap(GameCell* cell1, GameCell* cell2) {
    if (cell2->isHidden() || cell2->isEmpty()) return MatchType::None;
    GameItem* piece = cell2->item();
    if (piece->color() == ColorType::None || piece->forbidMatch) return MatchType::None;
    NoMatchDirection ignore;
    // The piece still stands in cell2 during the test, so that side is ignored or it would count
    // itself. For cell1 at column 4 and cell2 at column 5 in one row, Right is ignored. Cells that
    // are not direct neighbours give None.
    if (cell1->row == cell2->row && (cell1->col - cell2->col == 1 || cell2->col - cell1->col == 1))
        ignore = cell2->col > cell1->col ? NoMatchDirection::Right : NoMatchDirection::Left;
    else if (cell1->col == cell2->col && (cell1->row - cell2->row == 1 || cell2->row - cell1->row == 1))
        ignore = cell2->row > cell1->row ? NoMatchDirection::Bottom : NoMatchDirection::Top;
    else
        return MatchType::None;
    MatchInfo info;
    return checkPossibleMatch(cell1->row, cell1->col, piece->color(), ignore, nullptr, &info) ? info.matchType
                                                                                             : MatchType::None;
}

}  // namespace Core
