#pragma once
// Makes the special piece a match of four or more leaves behind.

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
    // Four, Line (a row rocket when the first two match cells share a row),
    // Bomb or Five at the cell; null for the other types.
    std::shared_ptr<GameItem> genEffect(MatchType matchType, int32_t row, int32_t col,
                                        const std::vector<GameCell*>& matchCells);

private:
    GameLogic* level_;
};

}  // namespace Core
