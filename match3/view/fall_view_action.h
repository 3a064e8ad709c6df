#pragma once
// The replay of the logic's falls and reshuffle moves on item views. A
// one-cell drop and a one-cell slide to the right follow the accelerating
// fall curve from the time already fallen; every other segment is linear.

#include <cstdint>
#include <memory>

#include "match3/view/base_view_action.h"

namespace Core {

class FallViewAction : public ViewAction {
public:
    const char* TypeName() const override { return "FallViewAction"; }
};

class GenericFallViewAction : public FallViewAction {
public:
    static MainThreadActionPool<GenericFallViewAction>& ObjectPool();
    static std::shared_ptr<GenericFallViewAction> GetAction(float totalDuration, float seconds, BaseState* state,
                                                            View* view, float startX, float endX, float startY,
                                                            float endY);
    // On the item view of the hash code (nothing without one), on the level's
    // runner, tied to the view; the view is removed at the end when asked.
    static GameAction* Run(float totalDuration, float durationTime, int32_t hashCode, float startX, float endX,
                           float startY, float endY, bool needRemoveView);
    static GameAction* Run(float totalDuration, float durationTime, View* view, float startX, float endX,
                           float startY, float endY, bool needRemoveView);
    // A generic fall message (totalDuration, durationTime, hashCode, startX, endX, startY, endY, needRemoveView).
    template <class Message>
    static GameAction* Run(const Message& m) {
        return Run(m.totalDuration, m.durationTime, m.hashCode, m.startX, m.endX, m.startY, m.endY, m.needRemoveView);
    }
    template <class Message>
    static GameAction* Run(const Message& m, View* view) {
        return Run(m.totalDuration, m.durationTime, view, m.startX, m.endX, m.startY, m.endY, m.needRemoveView);
    }

    float deltaX = 0, deltaY = 0, totalDuration = 0, endX = 0, endY = 0;
    void stepLogic(float p, float lp) override;
    void stepLogicEnd() override;
    const char* TypeName() const override { return "GenericFallViewAction"; }
};

class GenericRefreshViewAction : public FallViewAction {
public:
    static MainThreadActionPool<GenericRefreshViewAction>& ObjectPool();
    static std::shared_ptr<GenericRefreshViewAction> GetAction(float seconds, BaseState* state, View* view,
                                                               float startX, float endX, float startY, float endY);
    static GameAction* Run(float seconds, int32_t hashCode, float startX, float endX, float startY, float endY);
    static GameAction* Run(float seconds, View* view, float startX, float endX, float startY, float endY);

    float deltaX = 0, deltaY = 0, endX = 0, endY = 0;
    void stepLogic(float p, float lp) override;
    void stepLogicEnd() override;
    const char* TypeName() const override { return "GenericRefreshViewAction"; }
};

}  // namespace Core
