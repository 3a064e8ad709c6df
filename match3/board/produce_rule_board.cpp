/*
 * Counts the cells of the match rectangle that stand for a produce id, reading the live board.
 */
#include "match3/items/game_item.h"
#include "match3/board/data_id_maps.h"
#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/produce_rule.h"

namespace Core {

int32_t PQRule::CountOnBoard(GameLogic* level, int32_t produceId) {
    int32_t n = 0;
    // Both ends of the rectangle are included.
    for (int32_t row = level->matchMinRow; row <= level->matchMaxRow; ++row)
        for (int32_t col = level->matchMinCol; col <= level->matchMaxCol; ++col) {
            const GameCell* cell = level->getCell(row, col);
            if (cell == nullptr || cell->isEmpty()) continue;
            const GameItem* item = cell->item();
            const GameItem* child = item->hasChildItem() ? item->subItem() : nullptr;
            // One cell adds at most one, even if child and holder both match. A filled ice ball
            // can count for its piece's id and, in another call, for its own.
            if ((child != nullptr && DataIdMaps::IsProduceItem(produceId, child)) ||
                DataIdMaps::IsProduceItem(produceId, item)) {
                ++n;
            }
        }
    return n;
}

}  // namespace Core
