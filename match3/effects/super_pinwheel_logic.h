#pragma once
// The super pinwheel: a colour bomb upgraded to take two colours (the two most
// frequent, or the given one and the most frequent other), after a swap or a
// tap, after being destroyed by another effect, and with a rocket, bomb or
// Four. Shares the colour bomb's marking and burst (ColorRun).

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "match3/core/color_type.h"
#include "match3/core/hit_property.h"
#include "match3/core/item_type.h"
#include "match3/core/row_col.h"
#include "match3/effects/effect_support.h"

namespace Core {

class FiveItem;

class SuperPinwheelLogic {
public:
    // The last swap of a super pinwheel with a plain piece, as positions; none at level set-up.
    static inline std::optional<RowCol> Cell1;
    static inline std::optional<RowCol> Cell2;
    static void ResetSwapCells();
    static void swapCells(GameCell* cell1, GameCell* cell2);

    // The candidates per colour, shortest list first (colour order among equals).
    static std::array<std::vector<GameCell*>, 7> GetMaxCellsDictionary();
    // Two colours present.
    static bool isCanDoubleClick();
    static bool itemCanSelected(GameCell* cell);

    static void exec(const Effects::Clone& item, HitSource hitSource);
    static void exec(const Effects::Clone& item, ColorType color, HitSource hitSource);
    static void exec(const Effects::Clone& item, ItemType type, HitSource hitSource);
    static void exec(const Effects::Clone& item, std::vector<GameCell*> cells1, std::vector<GameCell*> cells2,
                     HitSource hitSource);
    static void execByHit(FiveItem* item, float hitDelayTime, int32_t colorCount);
    static void execWithEffect(const Effects::Clone& fiveItem, GameItem* otherItem);
    static void execWithEffect(const Effects::Clone& fiveItem, GameItem* otherItem, std::vector<GameCell*> cells1,
                               std::vector<GameCell*> cells2);
};

}  // namespace Core
