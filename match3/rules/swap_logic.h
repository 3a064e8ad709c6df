#pragma once
// Which pairs of pieces may be swapped without making a match (specials and
// colour bombs), and the hits such a swap fires.

#include <cstdint>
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
    // What CanSwap reads of one piece, as bits, for asking many pairs.
    static constexpr uint8_t kFive = 1, kEffect = 2, kSwapsWithFive = 4, kCanSwapWithEffect = 8;
    static uint8_t SwapKinds(const GameItem* piece);
    // CanSwap of two pieces from their SwapKinds.
    static bool CanSwapKinds(uint8_t kinds1, uint8_t kinds2) {
        if ((kinds1 & kFive) != 0) return (kinds2 & (kEffect | kSwapsWithFive)) != 0;
        if ((kinds2 & kFive) != 0) return (kinds1 & (kEffect | kSwapsWithFive)) != 0;
        if ((kinds1 & kEffect) != 0 && (kinds2 & (kEffect | kCanSwapWithEffect)) != 0) return true;
        return (kinds2 & kEffect) != 0 && (kinds1 & kCanSwapWithEffect) != 0;
    }
    static void OnSwap(GameItem* piece1, GameItem* piece2, GameCell* cell1, GameCell* cell2);
};

}  // namespace Core
