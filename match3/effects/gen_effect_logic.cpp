#include "match3/effects/gen_effect_logic.h"

#include "match3/items/special_items.h"
#include "match3/logic/game_cell.h"

namespace Core {

std::shared_ptr<GameItem> GenEffectLogic::genEffect(MatchType matchType, int32_t row, int32_t col,
                                                    const std::vector<GameCell*>& matchCells) {
    (void)level_;
    switch (matchType) {
        case MatchType::EffectFour: return FourItem::getItem(row, col, true, false);
        case MatchType::EffectLine: {
            const bool horizontal = matchCells.size() >= 2 && matchCells[0]->row == matchCells[1]->row;
            return LineItem::getItem(horizontal ? LineItem::Row : LineItem::Column, row, col, true, false);
        }
        case MatchType::EffectBomb: return BombItem::getItem(row, col, true, false);
        case MatchType::EffectFive: return FiveItem::getItem(row, col, true, false);
        default: return nullptr;
    }
}

}  // namespace Core
