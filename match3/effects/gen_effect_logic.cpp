/*
 * Turns a match type into the piece the match leaves behind and books that piece in the move's and
 * the level's tallies. genEffect picks one of four makers and does the counting afterwards; the
 * makers only build, so a piece taken straight from one of them enters neither tally. A match type
 * without a maker returns early and counts nothing.
 */
#include "match3/effects/gen_effect_logic.h"

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/items/special_items.h"

namespace Core {

std::shared_ptr<GameItem> GenEffectLogic::genEffect(MatchType matchType, int32_t row, int32_t col,
                                                    const std::vector<GameCell*>& matchCells) {
    std::shared_ptr<GameItem> special;
    switch (matchType) {
        case MatchType::EffectFour: special = genFour(row, col); break;
        case MatchType::EffectLine: special = genLine(row, col, matchCells); break;
        case MatchType::EffectBomb: special = genBomb(row, col); break;
        case MatchType::EffectFive: special = genFive(row, col); break;
        default: return nullptr;
    }
    // Each tally is checked by itself, so a level with just one of them still counts the piece
    // there.
    if (special != nullptr && level_ != nullptr) {
        const auto type = ToInt(special->itemType);
        if (level_->stepEliminate) level_->stepEliminate->addStepMakePowerUp(type);
        if (level_->levelEliminate) level_->levelEliminate->addLevelMakePowerUp(type);
    }
    return special;
}

std::shared_ptr<GameItem> GenEffectLogic::genLine(int32_t row, int32_t col, const std::vector<GameCell*>& matchCells) {
    // The rocket sweeps across the line of the match that made it.
    const bool alongRow = matchCells.size() >= 2 && matchCells[0] != nullptr && matchCells[1] != nullptr &&
                          matchCells[0]->row == matchCells[1]->row;
    // A list of fewer than two cells, or a null among the first two, counts as not along a row and
    // gives a Row rocket.
    return LineItem::getItem(alongRow ? LineType::Column : LineType::Row, row, col, true, false);
}

std::shared_ptr<GameItem> GenEffectLogic::genBomb(int32_t row, int32_t col) {
    return BombItem::getItem(row, col, true, false);
}

std::shared_ptr<GameItem> GenEffectLogic::genFour(int32_t row, int32_t col) {
    return FourItem::getItem(row, col, true, false);
}

std::shared_ptr<GameItem> GenEffectLogic::genFive(int32_t row, int32_t col) {
    return FiveItem::getItem(row, col, true, false);
}

}  // namespace Core
