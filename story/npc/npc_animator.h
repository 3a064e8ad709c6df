#pragma once
// Drives one character's animator: action triggers, walking, the turn on the
// spot and its interruption, one-shot actions that restart when triggered
// again, and the full reset.

#include <cstdint>
#include <functional>

#include "engine/animator.h"
#include "story/npc/npc_anim_defs.h"

namespace story {

class NPCAnimator {
public:
    using triggerActionDel = std::function<void()>;

    static const int32_t EndID, LoopID, StartID, NoneID, OnceID, OnceActionTreeID, Lefthand_onceID, Once_LeftID,
        Righthand_onceID, Once_RightID, turnID, BaseToTurnID, rotationID, IdleID, MoveStateID, BaseToWalkID,
        AnyTimeToMoveID;

    virtual ~NPCAnimator() = default;

    // Triggers an action; every action but a hand action ends the current move.
    virtual void homeNpcTriggerAction(int32_t type);
    virtual void homeNpcTriggerImmediatelyAction(int32_t /*type*/) {}
    virtual void SetBool(int32_t id, bool value);
    virtual void SetTrigger(int32_t id);
    virtual void SetFloat(int32_t id, float value);
    virtual void StartWalking(int32_t movetype);
    virtual void StopWalking();

    void triggerAction(int32_t type);
    void Idle();
    void Stop();
    void ResetAnimatorState();
    void CheckTurnState(int32_t tid);
    void CheckOnceState(int32_t tid);
    void SetOnceTrigger(int32_t stateID, int layer);
    bool IsTurning() const { return isTurn; }

    engine::Animator* animator = nullptr;
    std::function<void()> onTurnBeInterrupt;
    triggerActionDel ActionDel;

private:
    bool isTurn = false;
};

}  // namespace story
