#pragma once
// The view's runner: a state stepped on the main thread whose actions are
// tied to objects through the main-thread registry.

#include "match3/core/action_manager.h"
#include "match3/core/base_state.h"

namespace Core {

class AnimRunner : public BaseState {
public:
    AnimRunner() : BaseState(StateName::AnimRunnerState) {}
    void LinkRelationObj(GameAction* action, const HashObject* o) override {
        ActionMainThreadManager::LinkRelationObj(action, o);
    }
};

}  // namespace Core
