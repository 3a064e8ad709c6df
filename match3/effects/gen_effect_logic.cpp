#include "match3/effects/gen_effect_logic.h"

#include "match3/items/special_items.h"
#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"

namespace Core {

std::shared_ptr<GameItem> GenEffectLogic::genEffect(MatchType matchType, int32_t row, int32_t col,
                                                    const std::vector<GameCell*>& matchCells) {
    std::shared_ptr<GameItem> special;
    switch (matchType) {
        case MatchType::EffectFour: special = FourItem::getItem(row, col, true, false); break;
        case MatchType::EffectLine: {
            const bool horizontal = matchCells.size() >= 2 && matchCells[0]->row == matchCells[1]->row;
            special = LineItem::getItem(horizontal ? LineType::Row : LineType::Column, row, col, true, false);
            break;
        }
        case MatchType::EffectBomb: special = BombItem::getItem(row, col, true, false); break;
        case MatchType::EffectFive: special = FiveItem::getItem(row, col, true, false); break;
        default: return nullptr;
    }
    if (special != nullptr && level_ != nullptr) {
        const auto type = static_cast<int32_t>(special->itemType);
        if (level_->stepEliminate) level_->stepEliminate->addStepMakePowerUp(type);
        if (level_->levelEliminate) level_->levelEliminate->addLevelMakePowerUp(type);
    }
    return special;
}

}  // namespace Core
