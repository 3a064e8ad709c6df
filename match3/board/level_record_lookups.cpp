/*
 * Copies the running level's records for one cell into plain values. Both lookups go through
 * GameLogic::Instance and still answer before a level is loaded.
 */
#include "match3/board/level_record_lookups.h"

#include "match3/level/level_data.h"
#include "match3/board/game_logic.h"

namespace Core {

RandEffectWeights RandEffectSource::Weights(int32_t row, int32_t col) {
    GameLogic* logic = GameLogic::Instance;
    const LevelData::RandEffect* e = logic != nullptr && logic->levelData != nullptr
                                         ? logic->levelData->getRandEffectData(row, col)
                                         : &LevelData::RandEffect::defaultRandEffect;
    // Filled by position: the order must follow the members of RandEffectWeights, since six
    // int32_t values swap without a compile error.
    return RandEffectWeights{e->four, e->lineCol, e->lineRow, e->bomb, e->five, e->total};
}

int32_t IronChainSource::ChainBits(int32_t row, int32_t col) {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr || logic->levelData == nullptr) return 0;
    const LevelData::RowColIdItem* e = logic->levelData->getIronChainData(row, col);
    return e != nullptr ? e->id : 0;
}

}  // namespace Core
