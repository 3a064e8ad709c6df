/*
 * For as long as it lives, the object listens for state changes and turns entry into the success
 * state into a delayed switch to the bonus state.
 */
#include "match3/states/post_success_logic.h"

#include "match3/board/game_logic.h"
#include "match3/states/game_mode.h"

namespace Core {

PostSuccessLogic::PostSuccessLogic(GameLogic* level, GameMode* gameMode) : level_(level), gameMode_(gameMode) {
    token_ = level_->gameEvents.onStateEnter.add([this](BaseState* s) { onSuccessStateEnter(s); });
}

// The handler holds this, so it must go first.
PostSuccessLogic::~PostSuccessLogic() { level_->gameEvents.onStateEnter.remove(token_); }

void PostSuccessLogic::onSuccessStateEnter(BaseState* state) {
    if (state == nullptr || state != level_->successState) return;
    GameLogic* level = level_;
    GameMode* mode = gameMode_;
    level_->successState->delay(GameLogic::OriFrameToTime(2), [level, mode]() {
        // A bonus state set on the mode wins over the level's.
        BaseState* bonus = mode->postSuccessState != nullptr ? mode->postSuccessState : level->postSuccessState;
        level->fsm.setCurrentState(bonus);
    });
}

}  // namespace Core
