/*
 * Puts group steps on the timers of the current level's fall-and-match state, which is looked up
 * anew on each call rather than kept.
 */
#include "match3/effects/groups/group_timers.h"

#include <utility>

#include "match3/board/game_logic.h"
#include "match3/core/base_state.h"
#include "match3/core/game_action.h"

namespace Core {

namespace {
BaseState* Runner() {
    GameLogic* logic = GameLogic::Instance;
    return logic != nullptr ? logic->fallMatchRunner : nullptr;
}
float NotNegative(float seconds) { return seconds > 0.0f ? seconds : 0.0f; }
}  // namespace

GameAction* GroupTimers::Later(float seconds, std::function<void()> step) {
    BaseState* runner = Runner();
    // With no state to wait on, the step runs inside this call, before the caller has its result.
    if (runner == nullptr) {
        step();
        return nullptr;
    }
    return runner->delay(NotNegative(seconds), std::move(step));
}

GameAction* GroupTimers::Every(float seconds, std::function<void()> step) {
    BaseState* runner = Runner();
    return runner != nullptr ? runner->repeat(NotNegative(seconds), std::move(step)) : nullptr;
}

void GroupTimers::Cancel(GameAction*& action) {
    if (action == nullptr) return;
    // The handle is cleared even when no state is left to stop it on.
    if (BaseState* runner = Runner())
        runner->StopAction(action);
    action = nullptr;
}

}  // namespace Core
