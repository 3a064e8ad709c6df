#pragma once
// Reshuffle: when the board has no move left, permutes the plain colour
// pieces among their cells until the arrangement offers a move and holds no
// ready-made match (tested on a virtual board), then glides the pieces to
// their new cells. Falls back to new random colours.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "match3/core/color_type.h"
#include "match3/rules/match_logic.h"

namespace Core {

class GameCell;
class GameLogic;
class SwapTipLogic;

class RefreshLogic : public ILogic {
public:
    // A mutable board position.
    struct Cell {
        int32_t row = 0;
        int32_t col = 0;
    };

    static constexpr int32_t MaxShuffleTimes = 1000;

    explicit RefreshLogic(GameLogic* level);
    ~RefreshLogic() override;

    // The board as the current permutation would leave it.
    GameCell* getCell(int32_t row, int32_t col) const override;

    void initDatas();
    bool isValidRefresh() const;
    void shuffle();
    bool forceRefresh(bool& needAni);
    bool refresh(bool& needAni);
    bool emptyCellIsValid() const;
    static bool itemIsNotEmptyAndCanNotSwap(const GameCell* cell);
    const std::vector<GameCell*>& getRefreshCells() const { return refreshCells; }
    void runRefreshActions();
    void runFanRefreshActions();

    std::vector<GameCell*> oriCells;
    std::vector<GameCell*> refreshCells;
    std::vector<Cell> randCells;
    std::map<ColorType, int32_t> validColorItemDic;
    std::unique_ptr<MatchLogic> matchLogic;
    std::unique_ptr<SwapTipLogic> swapTipLogic;

private:
    int32_t indexOfPosition(int32_t row, int32_t col) const;

    GameLogic* level_;
    // Position (row x cols + col) to its index in randCells, -1 elsewhere.
    std::vector<int32_t> positionIndex_;
    int32_t indexCols_ = 0;
    std::vector<GameCell*> scratch_;
};

}  // namespace Core
