#pragma once
// A view action whose progress runs through an animation curve first (the
// flying pieces' actions derive from it).

#include "engine/animation_curve.h"
#include "match3/view/base_view_action.h"

namespace Core {

class CurveViewAction : public ViewAction {
public:
    const engine::AnimationCurve* curve = nullptr;  // owned by the view asset that set it up
    void init(const engine::AnimationCurve* c, float seconds, BaseState* state, View* view) {
        ViewAction::init(seconds, state, view);
        curve = c;
    }
    void stepLogic(float p, float lp) override {
        if (curve != nullptr) {
            p = curve->Evaluate(p);
            lp = curve->Evaluate(lp);
        }
        easeStepLogic(p, lp);
    }
    virtual void easeStepLogic(float p, float lp) = 0;
    void reuse() override {
        curve = nullptr;
        ViewAction::reuse();
    }
    const char* TypeName() const override { return "CurveViewAction"; }
};

}  // namespace Core
