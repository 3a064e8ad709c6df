#pragma once
// What the slice translator remembers per target furniture: the transition
// it plays, its parameter, and what happens to the source when it ends.

#include <cstdint>

namespace storyworld {

class IPlayableRenderAttachment;

enum class FurnitureDestroyOpp : int32_t { StartTransition = 0, NotDestroy = 1, ClipEnd = 2 };

// Who asked for a transition; a cut-scene animation clip also tells its timing.
class ITransitionProducer {
public:
    virtual ~ITransitionProducer() = default;
    virtual bool IsAnimationClip() const { return false; }
    // Seconds from the cut-scene's start to the clip's end.
    virtual double ClipEndFrameTime() const { return -1; }
    virtual int32_t AssetPathId() const { return 0; }
};

class TransitionParam {
public:
    TransitionParam() = default;
    TransitionParam(int64_t targetId, IPlayableRenderAttachment* transition, const void* param, bool isSwitchToTargetState,
                    FurnitureDestroyOpp opp, ITransitionProducer* producer) {
        SetParam(targetId, transition, param, isSwitchToTargetState, opp, producer);
    }
    virtual ~TransitionParam() = default;

    void SetParam(int64_t targetId, IPlayableRenderAttachment* transition, const void* param, bool isSwitchToTargetState,
                  FurnitureDestroyOpp opp, ITransitionProducer* producer) {
        TargetId = targetId;
        TransitionAttachment = transition;
        Param = param;
        IsSwitchToTargetState = isSwitchToTargetState;
        Opp = opp;
        TransitionProducer = producer;
    }
    virtual void Dispose() {
        TransitionAttachment = nullptr;
        TargetId = 0;
    }
    virtual void OnReset4EnterObjectPool() {}

    int64_t TargetId = 0;
    IPlayableRenderAttachment* TransitionAttachment = nullptr;
    const void* Param = nullptr;
    bool IsSwitchToTargetState = false;
    ITransitionProducer* TransitionProducer = nullptr;
    FurnitureDestroyOpp Opp = FurnitureDestroyOpp::StartTransition;
};

}  // namespace storyworld
