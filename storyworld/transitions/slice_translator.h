#pragma once
// The scene's furniture transitions: ones waiting for their target section
// to be placed (keyed by the target fid), and active groups advanced each
// frame. Main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "storyworld/transitions/transition_group.h"
#include "storyworld/transitions/transition_param.h"

namespace storyworld {

class SliceTranslator {
public:
    // Drops a source from the cut-scene's old-furniture record; the cut-scene installs it.
    static inline std::function<void(Attachment*)> OldFurnitureRemove;

    explicit SliceTranslator(int32_t capacity = 8);
    ~SliceTranslator();
    SliceTranslator(const SliceTranslator&) = delete;
    SliceTranslator& operator=(const SliceTranslator&) = delete;

    // False (the object destroyed, a warning logged) when the object has no playable attachment.
    static bool PlayTransitionAction(engine::GameObject* transitionObject, const void* playParam, IPlayableRenderAttachment*& transition);

    TransitionParam* GetWaitTransitionGroup(int64_t targetId, engine::GameObject* transitionObject, const void* param,
                                            bool isSwitchToTargetState, FurnitureDestroyOpp opp, ITransitionProducer* producer,
                                            Attachment* sourceAttachment);
    void TryTranslate(Attachment* source, Attachment* attachment, bool& isSwitchToTargetState);
    void Translate(Attachment* source, Attachment* target, engine::GameObject* transitionObject, const void* param,
                   bool isSwitchToTargetState, FurnitureDestroyOpp opp, ITransitionProducer* producer);
    void Translate(Attachment* source, Attachment* target, IPlayableRenderAttachment* transition, const void* param,
                   bool isSwitchToTargetState, FurnitureDestroyOpp opp, ITransitionProducer* producer);
    // True when a waiting transition matches the change from source to attachment.
    bool WaitsFor(const Attachment* source, const Attachment* attachment) const { return WaitingIndex(source, attachment) >= 0; }
    void UpdateTransitionGroups();
    void DestroyAnimationGroupCollection(const ITransitionProducer* behavior);
    void DestroyTransitionGroup(const ITransitionProducer* transitionProducer);
    void ClearTranslatorAssets();
    void Dispose();

    size_t WaitingCount() const { return _waitToActiveTransitionParam.size(); }
    size_t ActiveCount() const { return _activatedTransitionGroups.size(); }

private:
    TransitionGroup* TakeGroup();
    // The first waiting entry for the change, -1 when none: by the target's
    // fid (any last digit), or by the node of the source.
    int32_t WaitingIndex(const Attachment* source, const Attachment* attachment) const;

    // The lists own what they hold; the pools own what they queue.
    ::IsometricWorld::ObjectPool<TransitionGroup> _transitionGroupPool;
    std::vector<TransitionGroup*> _activatedTransitionGroups;
    ::IsometricWorld::ObjectPool<TransitionParam> _transitionParamPool;
    std::vector<TransitionParam*> _waitToActiveTransitionParam;
};

}  // namespace storyworld
