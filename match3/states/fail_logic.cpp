/*
 * Listens to the level's state changes and, on entry to the fail state, counts the failure, posts
 * a message and logs it.
 */
#include "match3/states/fail_logic.h"

#include "match3/bus/message_structs.h"
#include "match3/board/game_logic.h"
#include "match3/states/game_mode.h"

namespace Core {

FailLogic::FailLogic(GameLogic* level, GameMode* gameMode) : level_(level), gameMode_(gameMode) {
    token_ = level_->gameEvents.onStateEnter.add([this](BaseState* s) { OnFailStateEnter(s); });
}

// The handler captures this, so it must be removed before the object goes.
FailLogic::~FailLogic() { level_->gameEvents.onStateEnter.remove(token_); }

void FailLogic::OnFailStateEnter(BaseState* state) {
    if (state == nullptr || state != level_->failState) return;
    ++gameMode_->failCount;
    level_->ProducerAddMessage(OnFailStruct{});
    level_->operLog.OnFail();
}

}  // namespace Core
