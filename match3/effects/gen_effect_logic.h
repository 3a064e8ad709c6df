#pragma once
// Makes the special piece a match of four or more leaves behind: the match
// type names the kind, the match's line the rocket's direction. Placing the
// special and creating its view stay with the match step; no state, no draws.

#include <cstdint>
#include <memory>
#include <vector>

#include "match3/core/match_config.h"

namespace Core {

class GameCell;
class GameItem;
class GameLogic;

class GenEffectLogic {
public:
    explicit GenEffectLogic(GameLogic* level) : level_(level) {}
    // The special of the match type, initialised at the cell but in no cell
    // yet, and counted for the move and the level; null for the other types.
    std::shared_ptr<GameItem> genEffect(MatchType matchType, int32_t row, int32_t col,
                                        const std::vector<GameCell*>& matchCells);
    // A column rocket for a match along a row (its first two cells share one), else a row rocket.
    std::shared_ptr<GameItem> genLine(int32_t row, int32_t col, const std::vector<GameCell*>& matchCells);
    std::shared_ptr<GameItem> genBomb(int32_t row, int32_t col);
    std::shared_ptr<GameItem> genFour(int32_t row, int32_t col);
    std::shared_ptr<GameItem> genFive(int32_t row, int32_t col);

private:
    GameLogic* level_;
};

}  // namespace Core
