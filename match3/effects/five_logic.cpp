#include "match3/effects/five_logic.h"

#include <array>

#include "match3/items/game_item.h"
#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"

namespace Core {

namespace {

bool IsColorBox(const GameItem* item) { return item != nullptr && item->itemType == ItemType::ColorBox; }

}  // namespace

std::vector<GameCell*> FiveLogic::getMaxCells() {
    std::array<std::vector<GameCell*>, 7> byColor;
    GameLogic* level = GameLogic::Instance;
    if (level == nullptr) return {};
    for (int32_t row = level->matchMinRow; row <= level->matchMaxRow; ++row) {
        for (int32_t col = level->matchMinCol; col <= level->matchMaxCol; ++col) {
            GameCell* cell = level->getCell(row, col);
            if (cell == nullptr || !cell->itemCanHit() || cell->isFiveItemSelected) continue;
            GameItem* item = cell->item();
            if (item == nullptr || IsColorBox(item) || IsColorBox(item->subItem())) continue;
            if (item->forbidMatch && !item->isStackItem()) continue;
            const int32_t color = static_cast<int32_t>(item->color());
            if (color < 1 || color > 7) continue;
            byColor[static_cast<size_t>(color - 1)].push_back(cell);
        }
    }
    size_t best = 0;
    for (size_t i = 1; i < byColor.size(); ++i) {
        if (byColor[i].size() > byColor[best].size()) best = i;
    }
    return byColor[best];
}

void FiveLogic::swapCells(GameCell* cell1, GameCell* cell2) {
    swapCell1 = cell1;
    swapCell2 = cell2;
}

}  // namespace Core
