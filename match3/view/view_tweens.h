#pragma once
// Property tweens of a view. Relative ones (By) add the change of eased
// progress each step, so several on one property add up; absolute ones (To)
// take the property at their first step and set it each step. A length under
// 0.0001 s applies the final value in init and is never stepped. Moves take
// the view out of its view cell while they run and file it at the end.

#include <cstdint>
#include <memory>

#include "match3/view/base_view_action.h"
#include "match3/view/view.h"

namespace Core {

#define TESSILY_VIEW_TWEEN_POOL(Class)                                                        \
    static MainThreadActionPool<Class>& ObjectPool();                                         \
    static std::shared_ptr<Class> GetAction(float seconds, BaseState* state, View* view, float value); \
    const char* TypeName() const override { return #Class; }

class MoveByX : public ViewAction {
public:
    TESSILY_VIEW_TWEEN_POOL(MoveByX)
    float deltaValue = 0;
    virtual void init(float seconds, BaseState* state, View* view, float value);
    void stepLogic(float p, float lp) override;
    void stepLogicEnd() override;
};

class MoveToX : public MoveByX {
public:
    TESSILY_VIEW_TWEEN_POOL(MoveToX)
    float startValue = 0, toValue = 0;
    void init(float seconds, BaseState* state, View* view, float value) override;
    void stepLogicStart() override;
    void stepLogic(float p, float lp) override;
};

class MoveByY : public ViewAction {
public:
    TESSILY_VIEW_TWEEN_POOL(MoveByY)
    float deltaValue = 0;
    virtual void init(float seconds, BaseState* state, View* view, float value);
    void stepLogic(float p, float lp) override;
    void stepLogicEnd() override;
};

class MoveToY : public MoveByY {
public:
    TESSILY_VIEW_TWEEN_POOL(MoveToY)
    float startValue = 0, toValue = 0;
    void init(float seconds, BaseState* state, View* view, float value) override;
    void stepLogicStart() override;
    void stepLogic(float p, float lp) override;
};

class OpacityBy : public ViewAction {
public:
    TESSILY_VIEW_TWEEN_POOL(OpacityBy)
    float deltaValue = 0;
    virtual void init(float seconds, BaseState* state, View* view, float value);
    void stepLogic(float p, float lp) override;
};

class OpacityTo : public OpacityBy {
public:
    TESSILY_VIEW_TWEEN_POOL(OpacityTo)
    float startValue = 0, toValue = 0;
    void init(float seconds, BaseState* state, View* view, float value) override;
    void stepLogicStart() override;
    void stepLogic(float p, float lp) override;
};

class RotationBy : public ViewAction {
public:
    TESSILY_VIEW_TWEEN_POOL(RotationBy)
    float deltaValue = 0;
    virtual void init(float seconds, BaseState* state, View* view, float value);
    void stepLogic(float p, float lp) override;
};

class RotationTo : public RotationBy {
public:
    TESSILY_VIEW_TWEEN_POOL(RotationTo)
    float startValue = 0, toValue = 0;
    void init(float seconds, BaseState* state, View* view, float value) override;
    void stepLogicStart() override;
    void stepLogic(float p, float lp) override;
};

class ScaleToX : public ViewAction {
public:
    TESSILY_VIEW_TWEEN_POOL(ScaleToX)
    float startValue = 0, toValue = 0, deltaValue = 0;
    void init(float seconds, BaseState* state, View* view, float value);
    void stepLogicStart() override;
    void stepLogic(float p, float lp) override;
};

class ScaleToY : public ViewAction {
public:
    TESSILY_VIEW_TWEEN_POOL(ScaleToY)
    float startValue = 0, toValue = 0, deltaValue = 0;
    void init(float seconds, BaseState* state, View* view, float value);
    void stepLogicStart() override;
    void stepLogic(float p, float lp) override;
};

// Both scales through two parts of its own, each with its own clock and no easing.
class ScaleTo : public ViewAction {
public:
    TESSILY_VIEW_TWEEN_POOL(ScaleTo)
    std::shared_ptr<ScaleToX> scaleToX;
    std::shared_ptr<ScaleToY> scaleToY;
    void init(float seconds, BaseState* state, View* view, float value);
    void stepLogic(float p, float lp) override;
    void destroy() override;
    // Its parts go back with it.
    void destroyHeld(std::shared_ptr<GameAction>&& self) override {
        destroy();
        self.reset();
    }
    void reuse() override;
};

// Changes nothing while it runs; sets the drawing order at its end.
class ZOrderTo : public ViewAction {
public:
    static MainThreadActionPool<ZOrderTo>& ObjectPool();
    static std::shared_ptr<ZOrderTo> GetAction(float seconds, BaseState* state, View* view, int32_t value);
    const char* TypeName() const override { return "ZOrderTo"; }
    int32_t toValue = 0;
    void init(float seconds, BaseState* state, View* view, int32_t value);
    void stepLogicEnd() override;
};

#undef TESSILY_VIEW_TWEEN_POOL

// ---- steps, inline so the key-frame loop steps each tween without a call ------------------------

namespace detail {

// One property of a view, through the view's own accessors.
struct PropX {
    static float get(const View* v) { return v->x(); }
    static void set(View* v, float value) { v->setX(value); }
};
struct PropY {
    static float get(const View* v) { return v->y(); }
    static void set(View* v, float value) { v->setY(value); }
};
struct PropOpacity {
    static float get(const View* v) { return v->opacity(); }
    static void set(View* v, float value) { v->setOpacity(value); }
};
struct PropRotation {
    static float get(const View* v) { return v->rotation(); }
    static void set(View* v, float value) { v->setRotation(value); }
};
struct PropScaleX {
    static float get(const View* v) { return v->scaleX(); }
    static void set(View* v, float value) { v->setScaleX(value); }
};
struct PropScaleY {
    static float get(const View* v) { return v->scaleY(); }
    static void set(View* v, float value) { v->setScaleY(value); }
};

// Relative: the change of eased progress is added each step.
template <class P, class A>
void StepBy(A& a, float p, float lp) {
    if (a.view != nullptr) P::set(a.view, P::get(a.view) + (a.deltaValue * p - a.deltaValue * lp));
}

// Absolute: the start is read at the first step.
template <class P, class A>
void StartTo(A& a) {
    if (a.view == nullptr) return;
    a.startValue = P::get(a.view);
    a.deltaValue = a.toValue - a.startValue;
}

template <class P, class A>
void StepTo(A& a, float p) {
    if (a.view != nullptr) P::set(a.view, a.startValue + a.deltaValue * p);
}

}  // namespace detail

#define TESSILY_BY_STEP(Class, P) \
    inline void Class::stepLogic(float p, float lp) { detail::StepBy<detail::P>(*this, p, lp); }
#define TESSILY_TO_STEP(Class, P)                                                         \
    inline void Class::stepLogicStart() { detail::StartTo<detail::P>(*this); }             \
    inline void Class::stepLogic(float p, float) { detail::StepTo<detail::P>(*this, p); }
TESSILY_BY_STEP(MoveByX, PropX)
TESSILY_TO_STEP(MoveToX, PropX)
TESSILY_BY_STEP(MoveByY, PropY)
TESSILY_TO_STEP(MoveToY, PropY)
TESSILY_BY_STEP(OpacityBy, PropOpacity)
TESSILY_TO_STEP(OpacityTo, PropOpacity)
TESSILY_BY_STEP(RotationBy, PropRotation)
TESSILY_TO_STEP(RotationTo, PropRotation)
TESSILY_TO_STEP(ScaleToX, PropScaleX)
TESSILY_TO_STEP(ScaleToY, PropScaleY)
#undef TESSILY_BY_STEP
#undef TESSILY_TO_STEP

// Files a view under the cell of a board point when the view has an object
// and the cell lies in the match rectangle (the end of every move).
void FileViewAtPoint(View* view, float x, float y);

}  // namespace Core
