#pragma once
// One furniture change in progress: the old appearance (source) gives way to
// the new one (target) behind a playing transition object. The group ends
// when the transition completes and it switches to its target, or when it is
// force-finished (its producing clip ended, the scene's transitions cleared).
// Pooled by the slice translator. Main thread.

#include <functional>

#include "content/requests/object_pool.h"
#include "engine/game_object.h"
#include "storyworld/attachments/playable_render_attachment.h"
#include "storyworld/transitions/transition_param.h"

namespace storyworld {

class Attachment;

class TransitionGroup final : public ::IsometricWorld::IObjectPoolReset {
public:
    TransitionGroup() { ResetGroupInfo(); }

    // Plays the transition object; finishes at once when it cannot be played.
    void Translate(Attachment* source, Attachment* target, engine::GameObject* transitionObject, const void* param,
                   bool isSwitchToTargetState, FurnitureDestroyOpp opp, ITransitionProducer* producer);
    // Takes a playing transition; finishes at once when there is none.
    void Translate(Attachment* source, Attachment* target, IPlayableRenderAttachment* transition, const void* param,
                   bool isSwitchToTargetState, FurnitureDestroyOpp opp, ITransitionProducer* producer);
    // Plays a transition object for a source: the finish handler hears false
    // when the object has no playable attachment.
    static bool Translate(Attachment* source, engine::GameObject* transitionObject, const std::function<void(bool)>& finish,
                          const void* param, FurnitureDestroyOpp opp, IPlayableRenderAttachment*& transitionAttachment);

    // Every frame for every active group: inline, so the per-frame pass costs
    // little more than reading the transitions' completion flags.
    void Update() {
        if (IPlayableRenderAttachment* t = Transition()) {
            if (!_isFinish && t->PlayComplete()) HandleFinish(false);
        } else if (_transitionSet && !_isFinish) {
            HandleFinish(false);  // a transition that went counts as complete
        }
    }
    void ForceFinish() { HandleFinish(true); }
    // Only when switching to the target or forced; a finished group stays finished.
    void HandleFinish(bool force);
    void RecoverTarget();
    void Destroy();
    void SetGroupInfo(Attachment* source, Attachment* target, bool isSwitchToTargetState, FurnitureDestroyOpp opp,
                      ITransitionProducer* producer);
    void ResetGroupInfo();
    void OnReset4EnterObjectPool() override {}
    // Destroys the source, the target and the transition the group still holds.
    void Dispose();

    bool IsFinish() const { return _isFinish; }
    void IsFinish(bool value) { _isFinish = value; }
    ITransitionProducer* TransitionProducer() const { return _producer; }
    void TransitionProducer(ITransitionProducer* producer) { _producer = producer; }

    // Restarts every skeletal animation under the object on its current track-0
    // animation, stepped by one frame, so it shows a fresh pose at once.
    static void RestartSkeletons(engine::GameObject* root);

private:
    Attachment* Source() const { return _source.get(); }
    Attachment* Target() const { return _target.get(); }
    // Null once the transition is gone.
    IPlayableRenderAttachment* Transition() const { return _transition.get(); }
    void SetTransition(IPlayableRenderAttachment* transition);
    void EndTransition();

    // What Update reads, packed into 16 bytes so that groups held side by side
    // rarely need two cache lines for it.
    bool _isFinish = false;
    bool _transitionSet = false;  // a transition was given, gone or not
    bool _isSwitchToTargetState = false;
    FurnitureDestroyOpp _furnitureDestroyOpp = FurnitureDestroyOpp::StartTransition;
    PlayableRenderAttachmentLink _transition;
    float _startTime = 0.0f;
    engine::ObjectRef<Attachment> _source;
    engine::ObjectRef<Attachment> _target;
    ITransitionProducer* _producer = nullptr;
};

}  // namespace storyworld
