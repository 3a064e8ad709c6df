#pragma once
// Falling: once per logic frame of the fall-and-match state, starts at most
// one fall into every empty cell (straight down, out of a portal or shaft
// exit, out of a producer, or a diagonal slide when nothing can ever come
// from straight above) and lands the pieces that ended a step with no
// further fall.

#include <cstdint>
#include <vector>

#include "match3/core/row_col.h"

namespace Core {

class BaseState;
class GameCell;
class GameItem;
class GameLogic;
class IAreaItem;

class FallLogic {
public:
    explicit FallLogic(GameLogic* gameLogic);

    void initEvents();
    void onFallMatchStateEnter(BaseState*) {}

    void setFallRect(int32_t minRow, int32_t maxRow, int32_t minCol, int32_t maxCol);
    // One fall step.
    void handleFall();

    bool isRowColUsed(int32_t row, int32_t col) const;
    bool isCelllUsed(const GameCell* cell) const;
    bool canFall(int32_t row, int32_t col);

    bool hasFallPath(GameCell* cell);
    bool hasFallPath(int32_t row, int32_t col);
    bool hasFallPathUp(GameCell* cell, bool ignoreCache, bool ignoreSelf);
    bool hasFallPathLeftUp(GameCell* cell);
    bool hasFallPathRightUp(GameCell* cell);
    bool canFallPortalMapOrShaftMap(int32_t row, int32_t col);
    bool canFallAreaLogic(int32_t row, int32_t col, GameItem* item, IAreaItem* area);

    bool fallFromUp(GameCell* cell);
    bool fallFromLeftUp(GameCell* cell, bool allowFresh);
    bool fallFromRightUp(GameCell* cell, bool allowFresh);
    bool canFallFromLeftUp(GameCell* cell, bool allowFresh);
    bool canfallFromRightUp(GameCell* cell, bool allowFresh);
    void createLeftUpAction(GameCell* cell);
    void createRightUpAction(GameCell* cell);
    bool hasLeftUpBorder(GameCell* cell);
    bool hasRightUpBorder(GameCell* cell);
    bool colStable(GameCell* cell);
    void initCache();
    void PlayFallSound();

    int32_t fallMinRow = 0, fallMaxRow = 8, fallMinCol = 0, fallMaxCol = 11;
    bool audioIsPlaying = false;

private:
    GameCell* cellAt(int32_t row, int32_t col) const;
    GameCell* below(const GameCell* cell) const;
    static bool hasTopWall(const GameCell* cell);
    static bool hasBottomWall(const GameCell* cell);
    static bool hasLeftWall(const GameCell* cell);
    static bool hasRightWall(const GameCell* cell);
    static bool closesPath(const GameCell* cell);
    bool canFallFromDiagonal(GameCell* cell, bool allowFresh, bool left);
    // canFall for a cell in hand: the board answers its place with it.
    bool canFallCell(GameCell* cell);
    // fallFromUp, for the pass's own walk.
    bool fallFromUpInline(GameCell* cell);
    // hasFallPathUp's answer on the board as it is, without the cache.
    bool pathUpAnswer(GameCell* cell, bool ignoreSelf);
    // 0: no slide; 1: a slide; 2: a slide of a fresh piece. Clears `again` when
    // the answer booked a multi-cell block's fall, so asking twice differs.
    int32_t diagonalSlide(GameCell* cell, bool left, bool& again);
    void land(GameItem* piece);
    // The diagonal slides into an empty cell that nothing can reach from above.
    void slideInto(GameCell* c);

    // Answers of one path question for the current step, by cell index;
    // a new step invalidates them all by moving on the step stamp.
    struct PathCache {
        std::vector<uint32_t> stamp;
        std::vector<uint8_t> value;
        // The cached answer, or -1 when not asked in this step.
        int find(size_t i, uint32_t step) const { return i < stamp.size() && stamp[i] == step ? value[i] : -1; }
        void store(size_t i, uint32_t step, bool v) {
            if (i >= stamp.size()) return;
            stamp[i] = step;
            value[i] = v ? 1 : 0;
        }
        void resize(size_t n) {
            if (stamp.size() != n) {
                stamp.assign(n, 0);
                value.assign(n, 0);
            }
        }
    };
    size_t indexOf(const GameCell* cell) const;

    GameLogic* gameLogic_;
    uint32_t step_ = 0;
    PathCache fallPathCache;
    PathCache fallPathUpCache;
    PathCache fallPathLeftUpCache;
    PathCache fallPathRightUpCache;
    std::vector<int32_t> fallAreaItemCache;
    RowCol rowCol;
    std::vector<GameCell*> emptyCells;
    // Cells whose piece had ended a step when the pass reached them, in scan order.
    std::vector<GameCell*> fallEndCells_;
    // The fall rectangle's cells in scan order (rows up from the bottom, each
    // left to right), missing ones left out; rebuilt (by updateScanCells) when
    // the rectangle or the board's cells change.
    std::vector<GameCell*> scanCells_;
    uint64_t scanCellsVersion_ = 0;
    int32_t scanRect_[4] = {0, -1, 0, -1};
    void updateScanCells();

    // A pass that started nothing (no fall, no producer asked, no draw but the
    // landing sound's) on a board that has not changed since would start
    // nothing again, and after its landings it would land nothing either:
    // while pieces are on their way most frames are such passes, and they are
    // skipped. The board change count and cells version it left, or none.
    bool started_ = false;
    // No fall of the pass came out of a portal or shaft, and every producer
    // asked put a piece in its cell.
    bool refilled_ = true;
    bool quietValid_ = false;
    uint64_t quietChanges_ = 0;
    uint64_t quietCellsVersion_ = 0;
    int32_t quietRect_[4] = {0, -1, 0, -1};
    bool sameAsQuietPass() const;
};

}  // namespace Core
