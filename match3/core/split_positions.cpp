/*
 * Picks the board cells where thrown pieces may land, keeping clear of the shown hint and, when no
 * real move exists, of a patch of cells held back for one. GetSplitRowColList refreshes the hints,
 * gets the held-back cells from IsCanSplitWithNoSwapTip if needed, then sorts the remaining cells
 * into groups and shuffles them into one queue. Both scans go row by row over the level's match
 * range, so the result depends on board order and on the level's shuffle.
 */
#include "match3/core/split_positions.h"

#include <algorithm>
#include <cstdlib>

namespace Core {

namespace {
bool contains(const std::vector<RowCol>& list, const RowCol& p) {
    return std::find(list.begin(), list.end(), p) != list.end();
}
bool withinOne(const RowCol& a, const RowCol& b) { return std::abs(a.row - b.row) <= 1 && std::abs(a.col - b.col) <= 1; }
}  // namespace

bool SplitPositions::checkIsCanSplit(const ISplitLevel& level, const RowCol& pos) {
    SplitCellState s;
    if (!level.splitCellState(pos.row, pos.col, s)) return false;
    if (!s.isUsed || s.isSplitCell || level.checkCellIsSwapTip(pos.row, pos.col) || s.isHidden ||
        s.isFiveItemSelected) {
        return false;
    }
    return !s.topIsCover;
}

// Wider than the landing groups below: a non-colour item at level 0 counts as room here, yet
// GetSplitRowColList never returns its cell.
bool SplitPositions::isVailCell(const ISplitLevel& level, const RowCol& pos) {
    if (!checkIsCanSplit(level, pos)) return false;
    SplitCellState s;
    // The result needs no check, as checkIsCanSplit has already found the cell.
    level.splitCellState(pos.row, pos.col, s);
    if (s.isEmpty) return true;
    if (s.itemIsColorItem) return true;
    return !s.containDontDestroyItem && s.itemLevel < 1;
}

// The caller puts pos in the list first, or a neighbour would add it again. The order up, down,
// left, right decides which cells come first and so get reserved.
void SplitPositions::CheckAround(const ISplitLevel& level, const RowCol& pos, std::vector<RowCol>& list) {
    // Growth stops at five, but callers up the recursion still finish their loops, so the list can
    // end longer; only its first five entries are used.
    if (list.size() > 4) return;
    const RowCol around[4] = {{pos.row - 1, pos.col}, {pos.row + 1, pos.col}, {pos.row, pos.col - 1},
                              {pos.row, pos.col + 1}};
    for (const RowCol& n : around) {
        SplitCellState s;
        if (!level.splitCellState(n.row, n.col, s) || !s.isUsed) continue;
        if (!isVailCell(level, n) || contains(list, n)) continue;
        list.push_back(n);
        CheckAround(level, n, list);
    }
}

bool SplitPositions::IsCanSplitWithNoSwapTip(const ISplitLevel& level, std::vector<RowCol>& reserved) {
    for (int32_t r = level.splitMatchMinRow(); r <= level.splitMatchMaxRow(); ++r) {
        for (int32_t c = level.splitMatchMinCol(); c <= level.splitMatchMaxCol(); ++c) {
            RowCol start(r, c);
            if (!isVailCell(level, start)) continue;
            std::vector<RowCol> area{start};
            CheckAround(level, start, area);
            if (area.size() >= 5) {
                reserved.insert(reserved.end(), area.begin(), area.begin() + 4);
                bool compact = std::all_of(area.begin(), area.begin() + 4,
                                           [&](const RowCol& p) { return withinOne(p, start); });
                // The list's fourth entry, also when earlier starts were kept before the area.
                if (compact) reserved[3] = area[4];
                return true;
            }
            // Exactly four cells suffice only if one lies two or more rows or columns from the
            // start; a 2x2 block does not.
            if (area.size() == 4) {
                bool spread = std::any_of(area.begin(), area.end(), [&](const RowCol& p) { return !withinOne(p, start); });
                if (spread) {
                    reserved.insert(reserved.end(), area.begin(), area.end());
                    return true;
                }
            }
            // Starts that fail stay reserved too, so a later success also keeps them from being
            // landed on.
            if (!contains(reserved, start)) reserved.push_back(start);
        }
    }
    return false;
}

std::optional<std::vector<RowCol>> SplitPositions::GetSplitRowColList(ISplitLevel& level, const RowCol&,
                                                                      int32_t count) {
    // Must come first: checkIsCanSplit asks about hint cells, which this call refreshes.
    const int32_t moves = level.refreshSwapTips();
    std::vector<RowCol> reserved;
    if (moves == 0 && !IsCanSplitWithNoSwapTip(level, reserved)) return std::nullopt;

    // All three keys must exist even when empty, since AddListToQueue looks up each key from 0 to
    // size - 1.
    std::map<int32_t, std::vector<RowCol>> groups{{0, {}}, {1, {}}, {2, {}}};
    for (int32_t r = level.splitMatchMinRow(); r <= level.splitMatchMaxRow(); ++r) {
        for (int32_t c = level.splitMatchMinCol(); c <= level.splitMatchMaxCol(); ++c) {
            RowCol pos(r, c);
            if (!checkIsCanSplit(level, pos) || contains(reserved, pos)) continue;
            SplitCellState s;
            level.splitCellState(r, c, s);
            if (s.isEmpty && !s.isGameItemDestroy) {
                groups[0].push_back(pos);
            } else if (!s.isEmpty && s.itemIsColorItem) {
                groups[1].push_back(pos);
            } else if (s.isEmpty && s.isGameItemDestroy) {
                groups[2].push_back(pos);
            }
        }
    }
    std::vector<RowCol> queue;
    AddListToQueue(queue, groups, [&](std::vector<RowCol>& list, const char* tag) { level.splitShuffle(list, tag); });
    if (count == -1) count = static_cast<int32_t>(queue.size());
    // Checked after shuffling, so the shuffle calls are the same for any count. With five cells
    // queued, 2 gives the first two and 6 gives nothing.
    if (count < 0 || static_cast<int32_t>(queue.size()) < count) return std::nullopt;
    return std::vector<RowCol>(queue.begin(), queue.begin() + count);
}

}  // namespace Core
