#pragma once
// Test helper (header only): a level's board as text, to compare two boards:
// the moves used, the generator's state, and every cell's top item and game
// item (kind and colour).

#include <sstream>
#include <string>

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/items/game_item.h"
#include "match3/states/game_mode.h"

namespace Core::QA::testing {

inline std::string BoardText(GameLogic& logic) {
    std::ostringstream out;
    out << "used " << logic.gameMode->stepMode.useStepNum << " seed " << logic.randomizer.seed() << "\n";
    for (int32_t r = logic.matchMinRow; r <= logic.matchMaxRow; ++r) {
        for (int32_t c = logic.matchMinCol; c <= logic.matchMaxCol; ++c) {
            GameCell* cell = logic.getCell(r, c);
            if (cell == nullptr) {
                out << " -";
                continue;
            }
            out << " " << (cell->getTopItem() ? static_cast<int>(cell->getTopItem()->itemType) : -1);
            if (GameItem* item = cell->item()) out << ":" << static_cast<int>(item->itemType) << "/" << static_cast<int>(item->color());
        }
        out << "\n";
    }
    return out.str();
}

}  // namespace Core::QA::testing
