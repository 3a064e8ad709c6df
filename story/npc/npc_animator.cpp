/*
 * Turns action numbers and walk requests into parameter changes on the engine animator.
 * triggerAction maps a number to its name's hash and passes it to SetTrigger, which settles a turn
 * in progress, sets the trigger and then restarts a one-shot that is still playing. StartWalking
 * takes the same path, so walking off also cuts a turn. isTurn links one trigger to the next:
 * BaseToTurnID raises it and the next different trigger lowers it.
 */
#include "story/npc/npc_animator.h"

#include "engine/game_object.h"

namespace story {

using engine::Animator;

const int32_t NPCAnimator::EndID = Animator::StringToHash("End");
const int32_t NPCAnimator::LoopID = Animator::StringToHash("Loop");
const int32_t NPCAnimator::StartID = Animator::StringToHash("Start");
const int32_t NPCAnimator::NoneID = Animator::StringToHash("None");
const int32_t NPCAnimator::OnceID = Animator::StringToHash("Once");
const int32_t NPCAnimator::OnceActionTreeID = Animator::StringToHash("OnceActionTree");
const int32_t NPCAnimator::Lefthand_onceID = Animator::StringToHash("Lefthand_once");
const int32_t NPCAnimator::Once_LeftID = Animator::StringToHash("Once_Left");
const int32_t NPCAnimator::Righthand_onceID = Animator::StringToHash("Righthand_once");
const int32_t NPCAnimator::Once_RightID = Animator::StringToHash("Once_Right");
const int32_t NPCAnimator::turnID = Animator::StringToHash("turn");
const int32_t NPCAnimator::BaseToTurnID = Animator::StringToHash("BaseToTurn");
const int32_t NPCAnimator::rotationID = Animator::StringToHash("rotation");
const int32_t NPCAnimator::IdleID = Animator::StringToHash("Idle");
const int32_t NPCAnimator::MoveStateID = Animator::StringToHash("MoveState");
const int32_t NPCAnimator::BaseToWalkID = Animator::StringToHash("BaseToWalk");
const int32_t NPCAnimator::AnyTimeToMoveID = Animator::StringToHash("AnyTimeToMove");

void NPCAnimator::homeNpcTriggerAction(int32_t type) {
    triggerAction(type);
    // ActionDel may be unset, and calling an empty std::function throws.
    if (!IsHandAction(type) && ActionDel) ActionDel();
}

void NPCAnimator::triggerAction(int32_t type) {
    const std::string_view name = ModuleActionParName(static_cast<ModuleActionPar>(type));
    // A value outside the vocabulary names no trigger.
    if (name.empty()) return;
    // Triggers stay set until a transition takes them, so an End or loop request left from the
    // previous action could cut the new one short.
    if (type == static_cast<int32_t>(ModuleActionPar::Start) && animator) {
        for (const char* pending : {"End", "Loop_act1", "Loop_act2", "Loop_act3", "Loop_act4", "Loop_act5"})
            animator->ResetTrigger(pending);
    }
    SetTrigger(Animator::StringToHash(name));
}

void NPCAnimator::SetBool(int32_t id, bool value) {
    if (animator) animator->SetBool(id, value);
}

void NPCAnimator::SetFloat(int32_t id, float value) {
    if (animator) animator->SetFloat(id, value);
}

void NPCAnimator::SetTrigger(int32_t id) {
    if (!animator) return;
    // The turn check comes first so that its one-second Update cannot use up the trigger set on
    // the next line.
    CheckTurnState(id);
    animator->SetTrigger(id);
    CheckOnceState(id);
}

void NPCAnimator::CheckTurnState(int32_t tid) {
    if (tid == BaseToTurnID) {
        isTurn = true;
        return;
    }
    if (!isTurn) return;
    // The flag drops before the callback runs, so an action triggered from inside it does not
    // interrupt the same turn again.
    isTurn = false;
    const engine::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    // A turn at 0.5 is reported and pushed on by one second; at 0, or from 0.9 on, it is left
    // alone.
    if (info.shortNameHash == turnID && info.normalizedTime > 0 && info.normalizedTime < 0.9f) {
        if (onTurnBeInterrupt) onTurnBeInterrupt();
        animator->Update(1.0f);
    }
    onTurnBeInterrupt = nullptr;
}

void NPCAnimator::CheckOnceState(int32_t tid) {
    if (tid == OnceID)
        SetOnceTrigger(OnceActionTreeID, 0);
    else if (tid == Lefthand_onceID)
        SetOnceTrigger(Once_LeftID, 1);
    else if (tid == Righthand_onceID)
        SetOnceTrigger(Once_RightID, 2);
}

void NPCAnimator::SetOnceTrigger(int32_t stateID, int layer) {
    const engine::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(layer);
    // At 0.5 the state is replayed from 0. At 0 it has just begun and at 1 it has finished, so
    // both are left to the trigger.
    if (info.shortNameHash == stateID && info.normalizedTime > 0 && info.normalizedTime < 1)
        animator->Play(stateID, layer, 0);
}

void NPCAnimator::StartWalking(int32_t movetype) {
    if (!animator) return;
    animator->SetBool(BaseToWalkID, true);
    // A turn cut inside this call steps the animator while BaseToWalk is already true and
    // MoveState still has its old value.
    SetTrigger(AnyTimeToMoveID);
    animator->SetFloat(MoveStateID, static_cast<float>(movetype));
}

void NPCAnimator::StopWalking() { SetBool(BaseToWalkID, false); }

void NPCAnimator::Idle() {
    if (!animator) return;
    animator->SetFloat(MoveStateID, 0);
    SetBool(BaseToWalkID, false);
}

void NPCAnimator::Stop() {
    if (animator) animator->Play(IdleID);
}

void NPCAnimator::ResetAnimatorState() {
    if (!animator) return;
    for (int32_t v = 1; v < kModuleActionParCount; ++v) {
        if (v == static_cast<int32_t>(ModuleActionPar::Sp_idle)) continue;
        animator->ResetTrigger(ModuleActionParName(static_cast<ModuleActionPar>(v)));
    }
    animator->SetFloat(MoveStateID, 0);
    engine::GameObject* go = animator->gameObject();
    if (go) {
        // Switching the object off and on starts the animator over in its default state.
        go->SetActive(false);
        go->SetActive(true);
    }
    animator->Update(0.0f);
    animator->SetEnabled(false);
    animator->SetEnabled(true);
}

}  // namespace story
