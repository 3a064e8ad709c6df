#pragma once
// Property tweens of a view. Relative ones (By) add the change of eased
// progress each step, so several on one property add up; absolute ones (To)
// take the property at their first step and set it each step. A length under
// 0.0001 s applies the final value in init and is never stepped. Moves take
// the view out of its view cell while they run and file it at the end.

#include <cstdint>
#include <memory>

#include "match3/view/base_view_action.h"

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

// Files a view under the cell of a board point when the view has an object
// and the cell lies in the match rectangle (the end of every move).
void FileViewAtPoint(View* view, float x, float y);

}  // namespace Core
