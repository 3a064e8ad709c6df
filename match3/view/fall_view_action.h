#pragma once
// The replay of the logic's falls and reshuffle moves on item views. A
// one-cell drop and a one-cell slide to the right follow the accelerating
// fall curve from the time already fallen; every other segment is linear.

#include <cstdint>
#include <memory>

#include "match3/view/base_view_action.h"

namespace Core {

// Falls and refresh moves step by their change, so they add up with the
// view's other actions. Putting a view on a cell ends the moves it was still
// making: their rest would carry it off that cell (a piece dropped twice in
// one frame, re-placed between the drops, would end a cell too low).
class FallViewAction : public ViewAction {
public:
    const char* TypeName() const override { return "FallViewAction"; }
    // Puts the view on the point as its place now; its running moves stop there.
    static void PlaceView(View* view, float x, float y);

protected:
    void initMove(float seconds, BaseState* state, View* target);
    // Not placed anew since the move began.
    bool moving() const;

private:
    // The view's placement count (it never moves), read on every step.
    const uint32_t* placements_ = nullptr;
    uint32_t placementAtStart_ = 0;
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
    // Its own hooks, called directly: every falling item steps one of these.
    void step() final;
    void stepLogic(float p, float lp) final;
    void stepLogicEnd() final;
    const char* TypeName() const override { return "GenericFallViewAction"; }

private:
    // A one-cell slide right or drop follows the curve (fixed at the start).
    bool curveX_ = false, curveY_ = false;
    // The fall curve at the time of the last step.
    bool curveKnown_ = false;
    float curveTime_ = 0, curveValue_ = 0;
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
