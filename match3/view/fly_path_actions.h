#pragma once
// The flights of the flying pieces on the view: the butterfly loops on a small
// circle until it faces its target, then flies straight; the firework rocket
// follows a cubic Bezier curve with two random control points; the plane loops
// on a wide circle with a soft start, then runs at its target accelerating.
// The logic decides target and landing time; these only move the view.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/vector.h"
#include "match3/core/row_col.h"
#include "match3/view/curve_view_action.h"

namespace Core {

class ButterFlyAction : public ViewAction {
public:
    static MainThreadActionPool<ButterFlyAction>& ObjectPool();
    static std::shared_ptr<ButterFlyAction> GetAction(float duration, BaseState* state, View* view, float startX,
                                                      float startY, float targetX, float targetY);
    void stepLogic(float p, float lp) override;
    void stop() override;
    const char* TypeName() const override { return "ButterFlyAction"; }

    Point centre;
    float _rad_speed = 0;
    int32_t angleDir = 1;
    float temp_rad = 0;
    float _radius_length = 0.7f;
    Point targetPos;
    Point inCalTarget;
    bool isTop = false;
    bool flyCricle = true;
    float remainProgress = 0;
    Point lineFlyStart;

private:
    void begin(float startX, float startY, float targetX, float targetY);
};

class FireworkRocketFlyAction : public CurveViewAction {
public:
    struct Data {
        engine::Vector3 start;
        engine::Vector3 end;
        float rangeMin = 0;
        float rangeMax = 0;
    };
    static constexpr int32_t segmentNum = 60;
    static MainThreadActionPool<FireworkRocketFlyAction>& ObjectPool();
    static std::shared_ptr<FireworkRocketFlyAction> GetAction(const engine::AnimationCurve* curve, float duration,
                                                              BaseState* state, View* view, const Data& data);
    void easeStepLogic(float q, float lq) override;
    void reuse() override;
    const char* TypeName() const override { return "FireworkRocketFlyAction"; }

    engine::Vector3 controlPoint_1;
    engine::Vector3 controlPoint_2;
    std::vector<engine::Vector3> beizerList;

private:
    void GetControl(const Data& data);
};

// A plane counted in logic steps (durations in steps).
class FourPlaneFlyAction : public GameAction {
public:
    static MainThreadActionPool<FourPlaneFlyAction>& ObjectPool();
    static std::shared_ptr<FourPlaneFlyAction> GetAction(int32_t duration, BaseState* state, View* view, float startX,
                                                         float startY, float targetX, float targetY);
    static int32_t CalcDir(const View* view, float startX, float startY, float targetX, float targetY);
    static Point CalcCircleCenter(int32_t sign, float direction, float radius, float x, float y);
    void stepLogic() override;
    void stop() override;
    const char* TypeName() const override { return "FourPlaneFlyAction"; }

    float _radius_length = 1.7f;
    float _speed = 0;
    float _remainDis_x = 0, _remainDis_x_speedUP = 0, _remainDis_y = 0, _remainDis_y_speedUP = 0;
    int32_t _angleDir = 1;
    View* view = nullptr;
    int32_t _selfTime = 0;
    float _increasedAngle = 0;
    float _circleAngle = 0;
    float _speedUp = -0.2f;
    float _speedUpStep = 0;
    Point _inCellTarget;
    Point _inCircleCenter;
    bool flyCricle = true;
    int32_t steps = 0;

private:
    void begin(float startX, float startY, float targetX, float targetY);
};

}  // namespace Core
