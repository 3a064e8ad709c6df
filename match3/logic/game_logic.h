#pragma once
// The running match-3 level. Only the fixed board size lives here so far; the
// level engine adds the rest.

#include <cstdint>

class GameLogic {
public:
    // The fixed board that every level grid covers, whatever a level's own
    // rows and columns are.
    static constexpr int32_t Board_Rows = 9;
    static constexpr int32_t Board_Cols = 12;
};
