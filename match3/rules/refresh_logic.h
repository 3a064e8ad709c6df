#pragma once
// Reshuffle: when the board has no move left, permutes the plain colour
// pieces among their cells until the arrangement offers a move and holds no
// ready-made match (tested on a virtual board), then glides the pieces to
// their new cells. Falls back to new random colours.

#include <cstddef>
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
    // What the shape test sees of one cell's piece: the colour it is tested
    // with as a centre (NotTested when it is none), and the colour it joins
    // shapes of (NotTested when it joins none).
    struct ShapeCell {
        int8_t centre = NotTested;
        int8_t joins = NotTested;
    };
    static constexpr int8_t NotTested = -1;

    int32_t indexOfPosition(int32_t row, int32_t col) const;
    size_t gridIndex(int32_t row, int32_t col) const {
        return static_cast<size_t>(row - gridRow0_ + 1) * static_cast<size_t>(gridCols_) +
               static_cast<size_t>(col - gridCol0_ + 1);
    }
    // Reads the match view of every cell of the match rectangle; false when
    // the shape test must run on the cells (a piece still falling or a centre
    // waiting would make it note cells).
    bool prepareShapeGrid();
    // matchLogic->hasMatch() on the permutation the grid shows.
    bool gridHasMatch() const;
    // The attempts of forceRefresh with the shape test on the grid; true
    // when one is accepted, refreshCells and randCells as after shuffle().
    bool searchOnGrid();
    // The draws of one shuffle of n entries into draws_.
    void drawExchanges(size_t n);

    GameLogic* level_;
    // Position (row x cols + col) to its index in randCells, -1 elsewhere.
    std::vector<int32_t> positionIndex_;
    int32_t indexCols_ = 0;
    std::vector<int32_t> draws_;
    // Each oriCells entry's position, as randCells starts.
    std::vector<Cell> oriPositions_;
    // While searchOnGrid runs, order_[i] is the oriCells index of the piece
    // the permutation puts at position i.
    std::vector<int32_t> order_;
    // The match rectangle with a border of one, row by row, as the current
    // permutation shows it; oriView_ holds each oriCells entry's own view,
    // shuffledAt_ the grid index of each shuffled position.
    std::vector<ShapeCell> shapeGrid_;
    std::vector<ShapeCell> oriView_;
    std::vector<size_t> shuffledAt_;
    int32_t gridRow0_ = 0, gridCol0_ = 0, gridRows_ = 0, gridCols_ = 0;
};

}  // namespace Core
