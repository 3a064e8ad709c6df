#pragma once
// The view's runner: a state stepped once per fixed step on the main thread;
// its actions are view actions tied to views through the main-thread
// registry, so removing a view cancels them without their callbacks.

#include <functional>

#include "match3/core/action_manager.h"
#include "match3/core/base_state.h"

namespace Core {

class AnimRunner : public BaseState {
public:
    AnimRunner() : BaseState(StateName::AnimRunnerState) {}
    void LinkRelationObj(GameAction* action, const HashObject* o) override {
        ActionMainThreadManager::LinkRelationObj(action, o);
    }
    // A timed callback in view seconds; one that rounds to 0 ms runs at once and adds nothing.
    GameAction* delay(float seconds, std::function<void()> callback, const HashObject* o = nullptr);
};

}  // namespace Core
