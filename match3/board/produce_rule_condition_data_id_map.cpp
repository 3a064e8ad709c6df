/*
 * Maps the colour condition ids to functions that count matching pieces on a level, all built on
 * one shared board walk.
 */
#include "match3/board/produce_rule_condition_data_id_map.h"

#include "match3/items/game_item.h"
#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"

namespace Core {

const std::map<int32_t, ProduceRuleConditionDataIdMap::GetItemCount>& ProduceRuleConditionDataIdMap::ConditionIdMapFun() {
    // Built once, on the first call; later calls return the same map.
    static const std::map<int32_t, GetItemCount> map = [] {
        std::map<int32_t, GetItemCount> m;
        for (int32_t id = 1; id <= 6; ++id) {
            const auto color = static_cast<ColorType>(id);
            // The colour is captured by value because the stored function outlives the loop.
            m[id] = [color](GameLogic* level) {
                return forEachNotStackType(level, [color](const GameItem* item) {
                    return item->itemType == ItemType::Color && item->color() == color;
                });
            };
        }
        return m;
    }();
    return map;
}

int32_t ProduceRuleConditionDataIdMap::forEachNotStackType(GameLogic* level, const GameItemTester& tester) {
    int32_t n = 0;
    for (int32_t row = 0; row < level->rows; ++row)
        for (int32_t col = 0; col < level->cols; ++col) {
            const GameCell* cell = level->getCell(row, col);
            if (cell == nullptr || cell->isEmpty()) continue;
            const GameItem* item = cell->item();
            // A held child replaces its holder here, so the holder itself is never tested, unlike
            // in PQRule::CountOnBoard, which tries both.
            const GameItem* tested = item->hasChildItem() ? item->subItem() : item;
            if (tester(tested)) ++n;
        }
    return n;
}

}  // namespace Core
