/*
 * Relays an animator state's enter and exit to a callback component on the animator's object,
 * adding the text set for that event.
 */
#include "runtime/diagnostics/on_state_enter_exit_behaviour.h"

#include "engine/game_object.h"

namespace Global {

namespace {
// Looks the component up at every event, so one added or removed later is respected. Without an
// object or a callback both handlers do nothing.
IOnStateEnterExitCallback* CallbackOf(engine::Animator& animator) {
    auto* go = animator.gameObject();
    return go ? go->GetComponent<IOnStateEnterExitCallback>() : nullptr;
}
}  // namespace

void OnStateEnterExitBehaviour::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo,
                                             int layerIndex) {
    if (auto* cb = CallbackOf(animator)) cb->zbOnStateEnter(animator, stateInfo, layerIndex, onStateEnterCumtomInfo);
}

void OnStateEnterExitBehaviour::OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo,
                                            int layerIndex) {
    if (auto* cb = CallbackOf(animator)) cb->zbOnStateExit(animator, stateInfo, layerIndex, onStateExitCumtomInfo);
}

}  // namespace Global
