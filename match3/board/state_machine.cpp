/*
 * Switches the level between its states and reports each switch to the view and the level's event
 * handlers. setCurrentState does the work: it leaves the old state, stores the new one and enters
 * it, with a lock count raised throughout. The to... methods look up a registered state and pass
 * it on, and Announce, installed as a hook on BaseState, sends the messages.
 */
#include "match3/board/state_machine.h"

#include "match3/board/game_logic.h"
#include "match3/board/level_mode.h"
#include "match3/bus/message_structs.h"
#include "match3/core/match3_exception.h"

namespace Core {

namespace {

// The base enter and leave of every state: the view hears of the change and
// the level's handlers run, in the order the view relies on.
void Announce(BaseState* state, bool entering) {
    GameLogic* level = GameLogic::Instance;
    if (level == nullptr) return;
    if (entering) {
        const bool tool = level->levelMode != nullptr && level->levelMode->isNeedEnterToolState();
        level->ProducerAddMessage(StateChangeStruct{state->stateName, StateType::Enter, tool, level->enterSwapNum});
        const bool toolAgain = level->levelMode != nullptr && level->levelMode->isNeedEnterToolState();
        level->ProducerAddMessage(ForTipOnSwapStateEnterStruct{state->stateName, StateType::Enter, toolAgain});
        level->gameEvents.onStateEnter(state);
    } else {
        // Leaving runs the handlers before the two messages, the reverse of entering.
        level->gameEvents.onStateLeave(state);
        level->ProducerAddMessage(StateChangeStruct{state->stateName, StateType::Leave, false, 0});
        level->ProducerAddMessage(ForTipOnSwapStateEnterStruct{state->stateName, StateType::Leave, false});
    }
}

}  // namespace

StateMachine::StateMachine() { BaseState::announceHook = &Announce; }

void StateMachine::setCurrentState(BaseState* state) {
    // Tested before the lock, so setting the current state again from inside its own enter does
    // nothing instead of throwing.
    if (state == current_) return;
    if (isStateLock_ > 0) throw Match3Exception("enter leave函数内不能变换状态");
    struct Lock {
        int32_t& n;
        explicit Lock(int32_t& c) : n(c) { ++n; }
        // The destructor lowers the count even when leave or enter throws, so a failed switch does
        // not block later ones.
        ~Lock() { --n; }
    } lock(isStateLock_);
    // During leave, current_ and stateName still describe the old state; both change before enter
    // runs.
    if (current_ != nullptr) current_->leave();
    current_ = state;
    stateName = state != nullptr ? state->stateName : StateName::BaseState;
    if (state != nullptr) state->enter();
}

// If no state is registered under the name, the lookup gives null, and the switch leaves the
// machine with no current state.
void StateMachine::toInitState() { setCurrentState(stateByName(StateName::InitState)); }
void StateMachine::toFallMatch() { setCurrentState(stateByName(StateName::FallMatchState)); }
void StateMachine::toStable() { setCurrentState(stateByName(StateName::StableState)); }
void StateMachine::toRefresh() { setCurrentState(stateByName(StateName::RefreshState)); }
void StateMachine::toSwap() { setCurrentState(stateByName(StateName::SwapState)); }
void StateMachine::toSuccess() { setCurrentState(stateByName(StateName::SuccessState)); }
void StateMachine::toFail() { setCurrentState(stateByName(StateName::FailState)); }

bool StateMachine::isSuccessState() const { return is(StateName::PostSuccessState); }
bool StateMachine::isFailState() const { return is(StateName::FailState); }
bool StateMachine::isSwapState() const { return is(StateName::SwapState); }
bool StateMachine::isStableState() const { return is(StateName::StableState); }
bool StateMachine::isToolState() const { return is(StateName::ToolState); }

}  // namespace Core
