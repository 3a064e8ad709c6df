/*
 * Computes the seconds of one logic frame on the first call and keeps them; a rate of 2 gives
 * about 0.0333.
 */
#include "match3/core/game_status.h"

#include <algorithm>

#include "match3/core/logic_time.h"

namespace Core {

float GameStatus::EveryFrameTime() {
    static const float value = static_cast<float>(std::max(LogicTime::LogicFrameRate, 1)) * 0.016666668f;
    return value;
}

}  // namespace Core
