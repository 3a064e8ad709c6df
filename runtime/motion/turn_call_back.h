#pragma once
// Relays animator state enter and exit (reported by the state behaviours of
// the animator, OnStateEnterExitBehaviour) to whoever listens, such as the
// character controllers.

#include <string>

#include "engine/animator.h"
#include "engine/component.h"
#include "engine/event.h"
#include "runtime/diagnostics/on_state_enter_exit_behaviour.h"

class TurnCallBack : public engine::Component, public Global::IOnStateEnterExitCallback {
public:
    using StateEvent = engine::Event<engine::Animator*, const engine::AnimatorStateInfo&, int, const std::string&>;
    StateEvent onZBOnStateEnter{"TurnCallBack.onZBOnStateEnter"};
    StateEvent onZBOnStateExit{"TurnCallBack.onZBOnStateExit"};

    void zbOnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo, int32_t layerIndex,
                        const std::string& customInfo) override {
        onZBOnStateEnter.Invoke(&animator, stateInfo, layerIndex, customInfo);
    }
    void zbOnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo, int32_t layerIndex,
                       const std::string& customInfo) override {
        onZBOnStateExit.Invoke(&animator, stateInfo, layerIndex, customInfo);
    }
};
