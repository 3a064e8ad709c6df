#pragma once
// The colour bomb alone: its choice of colour, the cell queries other effects
// reuse, the selection run after a swap or a tap (every piece of one colour
// marked one after the other, then the burst), and the progressive run after
// another effect destroyed it (pieces of the colour found frame by frame,
// also those that fall in). A super pinwheel hands over to SuperPinwheelLogic.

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

class FiveLogic {
public:
    // The cells of the last swap of a colour bomb with a plain piece, as
    // positions (a cell is never kept past its level); none at level set-up.
    static inline std::optional<RowCol> Cell1;
    static inline std::optional<RowCol> Cell2;
    static void ResetSwapCells();
    static void swapCells(GameCell* cell1, GameCell* cell2);

    // The cells of the colour with the most hittable pieces (ties to the lower colour).
    static std::vector<GameCell*> getMaxCells();
    // Whether getMaxCells would find any, without building the lists.
    static bool hasMaxCells();
    static std::vector<GameCell*> getCellsByColor(ColorType color, bool isColorType);
    static std::vector<GameCell*> getCellsByType(ItemType type);
    static bool HasButterCells();

    // After a swap or a tap: the given colour, or the most frequent one.
    static void exec(FiveItem* item, ColorType color, HitSource hitSource);
    // On the bomb's copy: the most frequent colour, or every item of a kind.
    static void exec(const Effects::Clone& copy, HitSource hitSource);
    static void exec(const Effects::Clone& copy, ItemType type, HitSource hitSource);
    // The selection run over the cells, on the bomb's copy.
    static void exec(const Effects::Clone& copy, std::vector<GameCell*> cells, HitSource hitSource);
    // The bomb was destroyed by another effect.
    static void execByHit(FiveItem* item, float hitDelayTime);

    static bool itemCanSelected(GameCell* cell);
    static GameCell* getNotSelectedColorItemCell(ColorType color);
};

}  // namespace Core
