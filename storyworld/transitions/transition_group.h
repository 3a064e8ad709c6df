#pragma once
// One furniture transition: a source section, a target section and the
// transition animation between them. Main thread.

#include "engine/game_object.h"
#include "storyworld/transitions/transition_param.h"

namespace storyworld {

class Attachment;

class TransitionGroup {
public:
    // Plays the transition object; finishes at once when it cannot be played.
    void Translate(Attachment* source, Attachment* target, engine::GameObject* transitionObject, const void* param,
                   bool isSwitchToTargetState, FurnitureDestroyOpp opp, ITransitionProducer* producer);
    // Takes a playing transition; finishes at once when there is none.
    void Translate(Attachment* source, Attachment* target, IPlayableRenderAttachment* transition, const void* param,
                   bool isSwitchToTargetState, FurnitureDestroyOpp opp, ITransitionProducer* producer);
    void Update();
    void ForceFinish() { OnFinish(true); }
    bool IsFinish() const { return _isFinish; }
    ITransitionProducer* TransitionProducer() const { return _producer; }
    void ResetGroupInfo();
    // Destroys what the group still holds.
    void Dispose();

private:
    void OnFinish(bool forced);
    void DestroyTransition();

    Attachment* _source = nullptr;
    Attachment* _target = nullptr;
    IPlayableRenderAttachment* _transition = nullptr;
    bool _isSwitchToTargetState = false;
    FurnitureDestroyOpp _opp = FurnitureDestroyOpp::StartTransition;
    ITransitionProducer* _producer = nullptr;
    bool _isFinish = false;
};

}  // namespace storyworld
