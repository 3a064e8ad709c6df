#pragma once
// Which pairs of pieces may be swapped without making a match (specials and
// colour bombs), and the hits such a swap fires.

#include <vector>

#include "match3/core/item_type.h"

namespace Core {

class GameCell;
class GameItem;

class SwapLogic {
public:
    // Besides specials, the kinds a colour bomb may be swapped with.
    static const std::vector<ItemType>& ItemCanSwapWithFive();
    static bool CanSwap(GameItem* piece1, GameItem* piece2);
    static void OnSwap(GameItem* piece1, GameItem* piece2, GameCell* cell1, GameCell* cell2);
};

}  // namespace Core
