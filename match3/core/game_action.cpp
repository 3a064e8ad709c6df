/*
 * Hands out plain timed actions from one of two shared pools, advances them and gives them back. A
 * step adds the frame time and flags the end; a looping action then rewinds itself, while for any
 * other the flag is all a plain step leaves behind. Cancelling tells the holder, so that its next
 * pass looks for actions to drop.
 */
#include "match3/core/game_action.h"

#include <utility>

#include "match3/core/action_manager.h"
#include "match3/core/logic_time.h"
#include "match3/core/base_state.h"

namespace Core {

ActionPool<GameAction>& GameAction::ObjectPool() {
    static auto* p = new ActionPool<GameAction>();
    return *p;
}

ActionPool<GameAction>& GameAction::AniObjectPool() {
    static auto* p = new ActionPool<GameAction>();
    return *p;
}

std::shared_ptr<GameAction> GameAction::getAction(int32_t durationMs, BaseState* state, bool isLoop) {
    std::shared_ptr<GameAction> a =
        state->stateName != StateName::BaseState ? ObjectPool().getItem() : AniObjectPool().getItem();
    a->init(durationMs, state, isLoop);
    a->plainHooks_ = true;
    return a;
}

float GameAction::progress() const {
    return static_cast<float>(elapsed) / static_cast<float>(getDuration());
}

void GameAction::step() {
    if (plainHooks_) {
        // stepAs with the empty hooks left out.
        const int32_t t = elapsed + LogicTime::_taskDelayTime;
        elapsed = t;
        isStart = true;
        if (t >= duration_) isEnd = true;
        // The rewind drops the overshoot: 40 ms in frames of 16 ms loops at 48 ms, in every third
        // step.
        if (isEnd && isLoop) GameAction::onLoop();
        return;
    }
    stepAs<GameAction>();
}

void GameAction::stop() {
    destroyed = true;
    if (holder != nullptr) holder->noteDroppable();
    endHandler.invoke();
}

void GameAction::onLoop() {
    elapsed = 0;
    // With isStart cleared as well, stepAs runs the start hook again in each period.
    isStart = isEnd = destroyed = false;
    loopHandler.invoke();
}

void GameAction::destroy() {
    if (pool != nullptr) pool->recycle(shared_from_this());
}

void GameAction::destroyHeld(std::shared_ptr<GameAction>&& self) {
    if (pool != nullptr)
        pool->recycle(std::move(self));
    else
        self.reset();
}

}  // namespace Core
