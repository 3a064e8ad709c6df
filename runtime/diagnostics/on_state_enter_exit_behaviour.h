#pragma once
// Forwards an animator state's enter and exit to the callback component on
// the animator's object, with a text configured on the state.

#include <cstdint>
#include <string>

#include "engine/animator.h"

namespace Global {

// Implemented by a component on the animator's object.
class IOnStateEnterExitCallback {
public:
    virtual ~IOnStateEnterExitCallback() = default;
    virtual void zbOnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo,
                                int32_t layerIndex, const std::string& customInfo) = 0;
    virtual void zbOnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo,
                               int32_t layerIndex, const std::string& customInfo) = 0;
};

class OnStateEnterExitBehaviour : public engine::StateMachineBehaviour {
public:
    std::string onStateEnterCumtomInfo;
    std::string onStateExitCumtomInfo;

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo,
                      int layerIndex) override;
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo,
                     int layerIndex) override;
};

}  // namespace Global
