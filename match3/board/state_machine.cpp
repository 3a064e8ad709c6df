#include "match3/board/state_machine.h"

#include "match3/board/game_logic.h"
#include "match3/bus/message_structs.h"

namespace Core {

void StateMachine::setCurrentState(BaseState* state) {
    GameLogic* level = GameLogic::Instance;
    if (current_ != nullptr) {
        BaseState* left = current_;
        left->leave();
        if (level != nullptr) {
            level->gameEvents.onStateLeave(left);
            level->ProducerAddMessage(StateChangeStruct{left->stateName, StateType::Leave, false, 0});
            level->ProducerAddMessage(ForTipOnSwapStateEnterStruct{left->stateName, StateType::Leave, false});
        }
    }
    current_ = state;
    if (state == nullptr) return;
    state->enter();
    if (level != nullptr) {
        level->ProducerAddMessage(StateChangeStruct{state->stateName, StateType::Enter, false, level->enterSwapNum});
        level->ProducerAddMessage(ForTipOnSwapStateEnterStruct{state->stateName, StateType::Enter, false});
        level->gameEvents.onStateEnter(state);
    }
}

}  // namespace Core
