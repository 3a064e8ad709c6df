#pragma once
// The shape test of matching: which shape a piece of a colour would complete
// at a cell with the same-coloured pieces around it. The board set-up and the
// move search use it without side effects on the board; the match pass of the
// move states builds on it.

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "match3/logic/color_type.h"

namespace Core {

class GameCell;
class GameLogic;

enum class MatchType : int32_t {
    None = 0,
    Normal = 1,
    EffectFour = 2,
    EffectLine = 3,
    EffectBomb = 4,
    EffectFive = 5,
    Selected = 6,
    Cleaner = 7,
};

enum class NoMatchDirection : int32_t { None = 0, Left = 1, Right = 2, Top = 3, Bottom = 4 };

struct MatchConfigType {
    int32_t l = 0, r = 0, t = 0, b = 0;
    bool lt = false, rt = false, lb = false, rb = false;
    MatchType type = MatchType::None;
};

struct MatchInfo {
    MatchType matchType = MatchType::None;
    GameCell* swapCell = nullptr;
    std::vector<GameCell*> cells;
};

// Gives the cell at a position; the running level's own cells by default.
class ILogic {
public:
    virtual ~ILogic() = default;
    virtual GameCell* getCell(int32_t row, int32_t col) const = 0;
};

class MatchLogic {
public:
    explicit MatchLogic(GameLogic* logic);

    // The priority list of shapes (100 entries), built once per process.
    static const std::vector<MatchConfigType>& NormalMatchConfigs();

    void setMatchRect(int32_t minRow, int32_t maxRow, int32_t minCol, int32_t maxCol);
    bool inMatchRect(int32_t row, int32_t col) const {
        return row >= matchMinRow && row <= matchMaxRow && col >= matchMinCol && col <= matchMaxCol;
    }

    // The cell when it can join a match of the colour, else null.
    GameCell* getCanMatchCell(int32_t row, int32_t col, ColorType color, const ILogic* board = nullptr) const;
    // The best shape through the centre for the colour (the centre itself is
    // not examined), or false. The shape goes to out when given.
    bool checkPossibleMatch(int32_t row, int32_t col, ColorType color, NoMatchDirection noMatchDirection,
                            const ILogic* board = nullptr, MatchInfo* out = nullptr);
    // The type the piece of cell2 would make standing in cell1; 0 when none.
    MatchType simulateSwap(GameCell* cell1, GameCell* cell2);

    std::unordered_set<int32_t> needDelayMatch;
    int32_t matchTimes = 1;
    int32_t matchMinRow = 0, matchMaxRow = 8, matchMinCol = 0, matchMaxCol = 11;

private:
    GameCell* cellAt(int32_t row, int32_t col, const ILogic* board) const;
    GameLogic* gameLogic_;
    std::vector<GameCell*> lCells_, rCells_, tCells_, bCells_;
};

}  // namespace Core
