/*
 * Multiplies the logic frame rate, at least 1, by 0.016666668 and keeps the first result.
 */
#include "match3/logic/game_status.h"

#include <algorithm>

#include "match3/logic/game_logic.h"

namespace Core {

float GameStatus::EveryFrameTime() {
    static const float value = static_cast<float>(std::max(GameLogic::LogicFrameRate, 1)) * 0.016666668f;
    return value;
}

}  // namespace Core
