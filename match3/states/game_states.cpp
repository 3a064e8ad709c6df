/*
 * Lets logic time run in waiting states for their own actions first, then for the current level's
 * runner.
 */
#include "match3/states/game_states.h"

#include "match3/bus/message_structs.h"
#include "match3/board/game_logic.h"

namespace Core {

bool WaitingState::isNeedAddTime() const {
    if (hasAction()) return true;
    GameLogic* level = GameLogic::Instance;
    return level != nullptr && level->logicRunner.hasAction();
}



}  // namespace Core
