#pragma once
// The colour bomb's choice of colour and the swap it remembers; the bomb's
// effect itself arrives with the special pieces.

#include <vector>

namespace Core {

class GameCell;

class FiveLogic {
public:
    // The cells a colour bomb fired now would aim at: the colour with the most
    // hittable pieces in the match rectangle (ties to the lower colour).
    static std::vector<GameCell*> getMaxCells();
    // The two cells of the last swap with a colour bomb, for its next effect.
    static void swapCells(GameCell* cell1, GameCell* cell2);
    static inline GameCell* swapCell1 = nullptr;
    static inline GameCell* swapCell2 = nullptr;
};

}  // namespace Core
