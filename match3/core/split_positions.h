#pragma once
// Where pieces thrown by items land: cells that never cover the move being
// shown and never take away the last room for a move. Empty cells first, then
// cells with plain pieces, then cells emptied this very moment; the level
// generator orders positions within each group.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "match3/core/row_col.h"

namespace Core {

// What the split query reads of one cell.
struct SplitCellState {
    bool isUsed = false;
    bool isSplitCell = false;
    bool isHidden = false;
    bool isFiveItemSelected = false;
    bool isGameItemDestroy = false;
    bool isEmpty = true;
    bool topIsCover = false;
    bool containDontDestroyItem = false;
    // The game item is a plain colour piece (or a kind derived from it).
    bool itemIsColorItem = false;
    int32_t itemLevel = 0;
};

// What the split query asks of the running level.
class ISplitLevel {
public:
    virtual ~ISplitLevel() = default;
    // False when the position has no cell.
    virtual bool splitCellState(int32_t row, int32_t col, SplitCellState& out) const = 0;
    virtual int32_t splitMatchMinRow() const = 0;
    virtual int32_t splitMatchMaxRow() const = 0;
    virtual int32_t splitMatchMinCol() const = 0;
    virtual int32_t splitMatchMaxCol() const = 0;
    virtual void splitShuffle(std::vector<RowCol>& list, const char* tag) = 0;
    // Fetches the current move hints into the level's swapTips and returns how
    // many are real moves (taps on colour bombs do not count).
    virtual int32_t refreshSwapTips() = 0;
    // The position is the first hint's cell or one of its other cells.
    virtual bool checkCellIsSwapTip(int32_t row, int32_t col) const = 0;
};

class SplitPositions {
public:
    static bool checkIsCanSplit(const ISplitLevel& level, const RowCol& pos);
    static bool isVailCell(const ISplitLevel& level, const RowCol& pos);
    // Depth-first growth of a connected area of valid cells from pos.
    static void CheckAround(const ISplitLevel& level, const RowCol& pos, std::vector<RowCol>& list);
    static bool IsCanSplitWithNoSwapTip(const ISplitLevel& level, std::vector<RowCol>& reserved);
    // count -1 asks for every eligible cell; nothing when fewer than asked exist.
    static std::optional<std::vector<RowCol>> GetSplitRowColList(ISplitLevel& level, const RowCol& core,
                                                                 int32_t count);

    // Groups 0 up to the map's size - 1, each non-empty one shuffled twice
    // ("GameLogic1", "GameLogic2") and appended in its shuffled order.
    template <typename T, typename Shuffle>
    static void AddListToQueue(std::vector<T>& queue, std::map<int32_t, std::vector<T>>& groups, Shuffle&& shuffle) {
        const int32_t n = static_cast<int32_t>(groups.size());
        for (int32_t g = 0; g < n; ++g) {
            auto& list = groups.at(g);
            if (list.empty()) continue;
            shuffle(list, "GameLogic1");
            shuffle(list, "GameLogic2");
            queue.insert(queue.end(), list.begin(), list.end());
        }
    }
};

}  // namespace Core
