/*
 * Visits both swapped cells and finds toys and owls by dynamic_cast, which also passes over cells
 * without an item.
 */
#include "match3/effects/swap_logic_ext.h"

#include "match3/board/game_cell.h"
#include "match3/items/collect_items.h"

namespace Core {

void ToySwapLogicExtHandler::SwapItemAfter(GameCell* cell1, GameCell* cell2) {
    for (GameCell* cell : {cell1, cell2})
        if (cell != nullptr)
            if (auto* toy = dynamic_cast<ToyItem*>(cell->item())) toy->onSwap();
}

void OwlSwapLogicExtHandler::SwapItemAfter(GameCell* cell1, GameCell* cell2) {
    // Swapping row 2 with row 3 counts, a swap within row 2 does not, and a null cell makes it
    // false.
    const bool acrossRows = cell1 != nullptr && cell2 != nullptr && cell1->row != cell2->row;
    for (GameCell* cell : {cell1, cell2})
        if (cell != nullptr)
            if (auto* owl = dynamic_cast<OwlItem*>(cell->item())) {
                if (acrossRows) owl->canNotUp();
                owl->onSwap();
            }
}

}  // namespace Core
