#pragma once
// The base of the view's timed actions: time in float seconds advanced by the
// fixed-step length, progress 0..1 (eased when an ease is set), a first
// step, every step and an end. Actions, eases and the actions a key-frame or
// scale action owns come from main-thread pools and go back to them, also
// when an action is cancelled without its callbacks.

#include <array>
#include <cstdint>
#include <memory>
#include <type_traits>

#include "match3/core/game_action.h"
#include "match3/core/game_status.h"
#include "runtime/pools/main_thread_pool.h"

namespace Core {

class BaseState;
class View;

class IEase {
public:
    virtual ~IEase() = default;
    virtual float value(float progress) = 0;
};

// The view's own namespace for its ease: the motion helpers hold another
// CubeBezier (a plain curve), and two classes of one name in one program
// would share their implicit members.
namespace ViewEase {

// A cubic Bezier ease from (0, 0) to (1, 1), sampled at nine inner points.
class CubeBezier : public IEase, public IReusable {
public:
    static constexpr int32_t BEZIER_SIZE = 18;
    static MainThreadEasePool<CubeBezier>& ObjectPool();
    static std::shared_ptr<CubeBezier> GetItem();
    static void Rcycle(const std::shared_ptr<CubeBezier>& curve);

    CubeBezier& SetCurve(float cx1, float cy1, float cx2, float cy2);
    float value(float percent) override;
    void reuse() override {}

    std::array<float, BEZIER_SIZE> curves{};
};

}  // namespace ViewEase

using ViewEase::CubeBezier;

class BaseViewAction : public GameAction {
public:
    static constexpr float MinDurationTime = 0.0001f;
    static MainThreadActionPool<BaseViewAction>& ObjectPool();
    // The pool of the actions owned by the view's runner.
    static MainThreadActionPool<BaseViewAction>& AniObjectPool();
    // A plain delay of that many seconds.
    static std::shared_ptr<BaseViewAction> GetAction(float seconds, BaseState* state);

    float lastProgress = 0;
    float durationTime = 0;
    float elapsedTime = 0;
    std::shared_ptr<IEase> ease;

    void init(float seconds, BaseState* s) {
        GameAction::init(getDuration(), s, false);
        durationTime = seconds;
    }
    // Final, so a step calls them directly; the step is inline so the
    // key-frame loop steps its tweens without a call. A class may step
    // through stepAs of its own type instead (the key-frame action does).
    float progress() const final {
        // A zero length is complete at once.
        return durationTime > 0 ? elapsedTime / durationTime : 1.0f;
    }
    void calcTime() final { elapsedTime += GameStatus::deltaTime.load(std::memory_order_relaxed); }
    [[gnu::always_inline]] inline void step() override { stepAs<BaseViewAction>(); }
    // The same step for an action whose own class is T: its hooks are called
    // without a virtual lookup (BaseViewAction keeps the virtual ones).
    template <class T>
    [[gnu::always_inline]] inline void stepAs();
    using GameAction::stepLogic;
    // Eased progress now and at the previous step.
    virtual void stepLogic(float progress, float lastProgress) {
        (void)progress;
        (void)lastProgress;
    }
    // Inline: every ended tween passes here.
    void stop() override {
        releaseEase();
        GameAction::stop();
    }
    void onLoop() override;
    void reuse() override;
    const char* TypeName() const override { return "BaseViewAction"; }

protected:
    // Most tweens have no ease: nothing to cast or hand back.
    void releaseEase() {
        if (ease != nullptr) releaseBezier();
    }

private:
    void releaseBezier();
};

template <class T>
inline void BaseViewAction::stepAs() {
    constexpr bool exact = !std::is_same_v<T, BaseViewAction>;
    T& self = static_cast<T&>(*this);
    calcTime();
    const bool timeUp = elapsedTime >= durationTime;
    if (timeUp) elapsedTime = durationTime;
    if (!isStart) {
        isStart = true;
        if constexpr (exact)
            self.T::stepLogicStart();
        else
            stepLogicStart();
    }
    if (timeUp) isEnd = true;
    const float p = progress();
    float ep = p, elp = lastProgress;
    if (ease != nullptr) {
        ep = ease->value(p);
        elp = ease->value(lastProgress);
    }
    if constexpr (exact)
        self.T::stepLogic(ep, elp);
    else
        stepLogic(ep, elp);
    lastProgress = p;
    if (!isEnd) return;
    if (!isLoop) {
        if constexpr (exact)
            self.T::stepLogicEnd();
        else
            stepLogicEnd();
    } else {
        loopHandler.invoke();
        onLoop();
    }
}

class ViewAction : public BaseViewAction {
public:
    View* view = nullptr;
    void init(float seconds, BaseState* s, View* target) {
        BaseViewAction::init(seconds, s);
        view = target;
    }
    void stop() override {
        view = nullptr;
        BaseViewAction::stop();
    }
    void reuse() override;
    const char* TypeName() const override { return "ViewAction"; }
};

}  // namespace Core
