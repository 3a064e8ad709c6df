#pragma once
// Relays animator state enter and exit (reported by the state behaviours of
// the animator) to whoever listens, such as the character controllers.

#include <string>

#include "engine/animator.h"
#include "engine/component.h"
#include "engine/event.h"

class IOnStateEnterExitCallback {
public:
    virtual ~IOnStateEnterExitCallback() = default;
    virtual void zbOnStateEnter(engine::Animator* animator, const engine::AnimatorStateInfo& stateInfo, int layerIndex,
                                const std::string& customInfo) = 0;
    virtual void zbOnStateExit(engine::Animator* animator, const engine::AnimatorStateInfo& stateInfo, int layerIndex,
                               const std::string& customInfo) = 0;
};

class TurnCallBack : public engine::Component, public IOnStateEnterExitCallback {
public:
    using StateEvent = engine::Event<engine::Animator*, const engine::AnimatorStateInfo&, int, const std::string&>;
    StateEvent onZBOnStateEnter{"TurnCallBack.onZBOnStateEnter"};
    StateEvent onZBOnStateExit{"TurnCallBack.onZBOnStateExit"};

    void zbOnStateEnter(engine::Animator* animator, const engine::AnimatorStateInfo& stateInfo, int layerIndex,
                        const std::string& customInfo) override {
        onZBOnStateEnter.Invoke(animator, stateInfo, layerIndex, customInfo);
    }
    void zbOnStateExit(engine::Animator* animator, const engine::AnimatorStateInfo& stateInfo, int layerIndex,
                       const std::string& customInfo) override {
        onZBOnStateExit.Invoke(animator, stateInfo, layerIndex, customInfo);
    }
};
