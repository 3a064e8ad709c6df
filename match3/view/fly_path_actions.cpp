/*
 * Flies views to a target along three kinds of path, with the geometry fixed when the action is
 * taken from its pool. The butterfly and the plane first circle away from the target's side, then
 * leave the circle for the target once they point at it. The rocket samples a Bezier curve up
 * front and looks up a point for the eased progress. Rotations are in degrees, with 0 facing up
 * and counter-clockwise positive, while the circle speeds are radians per step. The two circling
 * flights advance by a fixed turn on each call, so their speed depends on how many steps are run.
 */
#include "match3/view/fly_path_actions.h"

#include <algorithm>
#include <cmath>

#include "engine/random.h"
#include "match3/core/game_status.h"
#include "match3/core/logic_time.h"
#include "match3/view/view.h"
#include "runtime/motion/bezier_tool.h"

namespace Core {

namespace {
constexpr float kRad2Angle = 57.29578f;
constexpr float kAngle2Rad = 0.017453292f;
constexpr float kPi = 3.1415927f;

float Length(float x, float y) { return std::sqrt(x * x + y * y); }

// The unsigned angle from a to b in degrees, negative when b lies clockwise of a.
float SignedAngle(float ax, float ay, float bx, float by) {
    // Example: from up (0, 1) to right (1, 0) the cross product is -1, so the result is -90. The
    // clamp keeps a cosine rounded to just over 1 from making acos return NaN, and a vector with
    // no length gives 0.
    const float la = Length(ax, ay), lb = Length(bx, by);
    if (la < 1e-15f || lb < 1e-15f) return 0.0f;
    const float cosine = std::clamp((ax * bx + ay * by) / (la * lb), -1.0f, 1.0f);
    const float angle = std::acos(cosine) * kRad2Angle;
    return ax * by - ay * bx < 0 ? -angle : angle;
}

// Cosine between two vectors; 0 when either is too short to have a direction.
float Cosine(float ax, float ay, float bx, float by) {
    const float la = Length(ax, ay), lb = Length(bx, by);
    if (la < 0.00001f || lb < 0.00001f) return 0.0f;
    return (ax * bx + ay * by) / (la * lb);
}

// The facing direction of a view rotation (0 faces up, counter-clockwise positive).
void Facing(float degrees, float& x, float& y) {
    // The 90 degrees turn "0 is up" into the mathematical angle: 0 gives (0, 1) and 90 gives (-1,
    // 0).
    x = std::cos((degrees + 90.0f) * kAngle2Rad);
    y = std::sin((degrees + 90.0f) * kAngle2Rad);
}
}  // namespace

// ---- butterfly ----------------------------------------------------------------------------

MainThreadActionPool<ButterFlyAction>& ButterFlyAction::ObjectPool() {
    static auto* p = new MainThreadActionPool<ButterFlyAction>();
    return *p;
}

std::shared_ptr<ButterFlyAction> ButterFlyAction::GetAction(float duration, BaseState* state, View* view,
                                                            float startX, float startY, float targetX, float targetY) {
    auto a = ObjectPool().getItem();
    // Must come before begin, which reads the view and durationTime that init sets.
    a->ViewAction::init(duration, state, view);
    a->begin(startX, startY, targetX, targetY);
    return a;
}

void ButterFlyAction::begin(float startX, float startY, float targetX, float targetY) {
    flyCricle = true;
    remainProgress = 0;
    targetPos = Point(targetX, targetY);
    // fmod keeps the sign of its input, so a negative remainder is lifted into 0 to 360: -90
    // becomes 270.
    float b = view != nullptr ? std::fmod(view->rotation(), 360.0f) : 0.0f;
    if (b < 0) b += 360.0f;
    const float dx = targetX - startX, dy = targetY - startY;
    const float d = Length(dx, dy);
    float alpha = SignedAngle(0.0f, 1.0f, dx, dy);
    if (alpha < 0) alpha += 360.0f;
    // Turns the target into the view's own frame, where x > 0 is to its right and y > 0 is ahead.
    // An upright view with the target straight to its right has alpha = 270 and gets (d, 0).
    const float rel = (alpha - b) * kAngle2Rad;
    inCalTarget = Point(-d * std::sin(rel), d * std::cos(rel));
    // The circle lies on the side away from the target: a target on the right puts the centre on
    // the left and turns counter-clockwise, otherwise the reverse. temp_rad is the view's angle as
    // seen from the centre, so the circle starts exactly at the start point and moves off in the
    // facing direction. A target with x of exactly 0 takes the second branch.
    if (inCalTarget.x > 0) {
        angleDir = 1;
        centre = Point(startX + _radius_length * -std::sin((b + 90.0f) * kAngle2Rad),
                       startY + _radius_length * std::cos((b + 90.0f) * kAngle2Rad));
        temp_rad = b * kAngle2Rad;
    } else {
        angleDir = -1;
        centre = Point(startX + _radius_length * -std::sin((b - 90.0f) * kAngle2Rad),
                       startY + _radius_length * std::cos((b - 90.0f) * kAngle2Rad));
        temp_rad = b * kAngle2Rad + kPi;
    }
    const float k = inCalTarget.y > 0 ? 3.8484509f : 2.7488935f;
    // An estimate of the whole path, the straight distance plus an allowance for the circle, which
    // is larger when the target lies ahead.
    const float length = d + _radius_length + k;
    // The number of steps the flight takes; a flight shorter than one step takes one.
    const float dt = GameStatus::deltaTime.load(std::memory_order_relaxed);
    // A flight of 1 s at 0.02 s per step takes 50 steps. The path length per step divided by the
    // radius is the turn per step in radians, signed by the direction.
    const float steps = dt > 0 ? std::max(durationTime / dt, 1.0f) : 1.0f;
    _rad_speed = (length / steps) / _radius_length * static_cast<float>(angleDir);
    float fx = 0, fy = 0;
    Facing(b, fx, fy);
    const float vx = view != nullptr ? view->x() : startX, vy = view != nullptr ? view->y() : startY;
    // Remembers that the view already faces the target, within about 18 degrees. Such a flight
    // must first turn away before facing the target again counts, or it would skip the circle.
    isTop = Cosine(targetX - vx, targetY - vy, fx, fy) > 0.95f;
    lineFlyStart = Point();
}

void ButterFlyAction::stepLogic(float p, float) {
    if (view == nullptr) return;
    if (flyCricle) {
        // Uses the fixed turn per step and not p, so the position on the circle follows the number
        // of calls.
        temp_rad += _rad_speed;
        const float px = centre.x + _radius_length * std::cos(temp_rad);
        const float py = centre.y + _radius_length * std::sin(temp_rad);
        view->setPosition(px, py);
        // The same turn, in degrees, keeps the view facing along the circle.
        view->setRotation(view->rotation() + _rad_speed * kRad2Angle);
        float fx = 0, fy = 0;
        Facing(view->rotation(), fx, fy);
        const float c = Cosine(targetPos.x - px, targetPos.y - py, fx, fy);
        // The first case waits for the view to turn away from a target it began by facing; the
        // second is the real exit. Both use 0.95, so a single step cannot do both.
        if (isTop && c < 0.95f) {
            isTop = false;
        } else if (!isTop && c >= 0.95f) {
            flyCricle = false;
            lineFlyStart = Point(px, py);
            // The line starts on the next step and is spread over the progress left: leaving at p
            // = 0.6 makes p = 0.8 the halfway point.
            remainProgress = p;
        }
        return;
    }
    // Leaving the circle on the last step leaves no time for the line: it ends at the target.
    const float span = 1.0f - remainProgress;
    const float t = span > 0 ? (p - remainProgress) / span : 1.0f;
    view->setPosition(lineFlyStart.x + (targetPos.x - lineFlyStart.x) * t,
                      lineFlyStart.y + (targetPos.y - lineFlyStart.y) * t);
}

void ButterFlyAction::stop() {
    // With no view, a later stepLogic returns at once. The flags go back to the start of a flight
    // before the base stop runs.
    view = nullptr;
    isTop = false;
    flyCricle = true;
    remainProgress = 0;
    lineFlyStart = Point();
    ViewAction::stop();
}

// ---- firework rocket ----------------------------------------------------------------------

MainThreadActionPool<FireworkRocketFlyAction>& FireworkRocketFlyAction::ObjectPool() {
    static auto* p = new MainThreadActionPool<FireworkRocketFlyAction>();
    return *p;
}

std::shared_ptr<FireworkRocketFlyAction> FireworkRocketFlyAction::GetAction(const engine::AnimationCurve* curve,
                                                                            float duration, BaseState* state,
                                                                            View* view, const Data& data) {
    auto a = ObjectPool().getItem();
    a->CurveViewAction::init(curve, duration, state, view);
    // The view must be set by then, as the control points depend on its rotation. The curve is
    // sampled once here, so later changes to the view's rotation do not bend the path.
    a->GetControl(data);
    a->beizerList = BezierTool::GetBeizerList(data.start, a->controlPoint_1, a->controlPoint_2, data.end, segmentNum);
    return a;
}

// Places the first control point straight ahead of the view and the second at an angle drawn
// between 30 and 45 degrees to the side. For an upright view that side is the one away from the
// target. Example: start (0, 0), target to the right, both distances 2 and an angle of 30 give (0,
// 2) and about (-1, 1.73). The order of the random draws matters if a seeded sequence is to give
// the same path.
void FireworkRocketFlyAction::GetControl(const Data& data) {
    const float rho = view != nullptr ? view->rotation() : 0.0f;
    const float a = rho + 90.0f;
    const bool right = data.start.x > data.end.x;
    const float r1 = engine::Random::Range(data.rangeMin, data.rangeMax);
    controlPoint_1 = engine::Vector3(data.start.x + std::cos(a * kAngle2Rad) * r1,
                                     data.start.y + std::sin(a * kAngle2Rad) * r1, data.start.z);
    const int32_t m = engine::Random::Range(30, 45);
    const float a2 = right ? a - static_cast<float>(m) : a + static_cast<float>(m);
    const float r2 = engine::Random::Range(data.rangeMin, data.rangeMax);
    controlPoint_2 = engine::Vector3(data.start.x + std::cos(a2 * kAngle2Rad) * r2,
                                     data.start.y + std::sin(a2 * kAngle2Rad) * r2, data.start.z);
}

void FireworkRocketFlyAction::easeStepLogic(float q, float) {
    if (view == nullptr || beizerList.empty()) return;
    // Progress 0 maps to the first point and 1 to the last, rounded to the nearest index.
    const int32_t i = static_cast<int32_t>(std::nearbyint(q * static_cast<float>(segmentNum - 1)));
    // An ease curve may overshoot 0 to 1; an index outside the list leaves the view where it is
    // for that step.
    if (i < 0 || i >= static_cast<int32_t>(beizerList.size())) return;
    const engine::Vector3& point = beizerList[static_cast<std::size_t>(i)];
    view->setPosition(point.x, point.y);
    // The first point has none before it to take a direction from, so the view keeps its rotation.
    if (i == 0) return;
    const engine::Vector3& before = beizerList[static_cast<std::size_t>(i) - 1];
    const float dx = point.x - before.x, dy = point.y - before.y;
    const float len = Length(dx, dy);
    // The angle from up, without a side; a move to the right is mirrored. A step of (1, 0) gives
    // phi = 90 and a rotation of 270, which faces right. Coinciding points count as facing up.
    const float phi = len < 1e-15f ? 0.0f : std::acos(std::clamp(dy / len, -1.0f, 1.0f)) * kRad2Angle;
    view->setRotation(dx > 0 ? 360.0f - phi : phi);
}

void FireworkRocketFlyAction::reuse() {
    beizerList.clear();
    CurveViewAction::reuse();
}

// ---- plane --------------------------------------------------------------------------------

MainThreadActionPool<FourPlaneFlyAction>& FourPlaneFlyAction::ObjectPool() {
    static auto* p = new MainThreadActionPool<FourPlaneFlyAction>();
    return *p;
}

// Projects the way to the target onto the view's right-hand direction. For an upright view a
// target at (3, 5) from the start gives 3, so 1; a target straight ahead or on the left gives -1.
int32_t FourPlaneFlyAction::CalcDir(const View* view, float startX, float startY, float targetX, float targetY) {
    const float rho = view != nullptr ? view->rotation() : 0.0f;
    const float dot = (targetX - startX) * std::cos(rho * kAngle2Rad) + (targetY - startY) * std::sin(rho * kAngle2Rad);
    return dot > 0 ? 1 : -1;
}

// Here direction is the facing angle, measured from the x axis, so taking off 90 gives the view's
// right. Sign 1 puts the centre on the left: direction 90, radius 2 and point (0, 0) give (-2, 0).
Point FourPlaneFlyAction::CalcCircleCenter(int32_t sign, float direction, float radius, float x, float y) {
    const float k = -radius * static_cast<float>(sign);
    return Point(x + std::cos((direction - 90.0f) * kAngle2Rad) * k, y + std::sin((direction - 90.0f) * kAngle2Rad) * k);
}

// Durations count logic steps; the action's own clock runs the same steps of 16 ms.
std::shared_ptr<FourPlaneFlyAction> FourPlaneFlyAction::GetAction(int32_t duration, BaseState* state, View* view,
                                                                  float startX, float startY, float targetX,
                                                                  float targetY) {
    auto a = ObjectPool().getItem();
    const int32_t steps = std::max(duration, 1);
    a->GameAction::init(steps * LogicTime::TaskDelayTime(), state, false);
    a->steps = steps;
    // GameAction::init takes no view, so it is set here, before begin reads its rotation.
    a->view = view;
    a->begin(startX, startY, targetX, targetY);
    return a;
}

void FourPlaneFlyAction::begin(float startX, float startY, float targetX, float targetY) {
    flyCricle = true;
    _selfTime = 0;
    _increasedAngle = 0;
    // Slows the turn at first and fades out over the first quarter of the steps. With 40 steps,
    // 0.02 is given back each time, so the full speed is reached on the tenth.
    _speedUp = -0.2f;
    // Fewer than four steps leave no soft start.
    const int32_t quarter = steps / 4;
    _speedUpStep = quarter > 0 ? 0.2f / static_cast<float>(quarter) : 0.2f;
    const float rho = view != nullptr ? view->rotation() : 0.0f;
    _circleAngle = std::fmod(rho + 360.0f, 360.0f) + 90.0f;
    _angleDir = CalcDir(view, startX, startY, targetX, targetY);
    _inCircleCenter = CalcCircleCenter(_angleDir, _circleAngle, _radius_length, startX, startY);
    // The straight distance plus one full circle, spread over the steps and divided by the radius,
    // gives radians per step.
    _speed = (Length(targetX - startX, targetY - startY) + _radius_length * 6.2831855f) / static_cast<float>(steps) /
             _radius_length;
    // Changes the facing angle into the angle from the centre to the view, so it has to follow
    // CalcCircleCenter, which needs the facing angle. An upright view with direction 1 goes from
    // 90 to 0, the start point's place on the circle.
    _circleAngle += -90.0f * static_cast<float>(_angleDir);
    _inCellTarget = Point(targetX, targetY);
}

void FourPlaneFlyAction::stepLogic() {
    if (view != nullptr) {
        // The position before this step; the heading and the exit test below are both measured
        // from it.
        const float vx = view->x(), vy = view->y();
        const float tx = _inCellTarget.x, ty = _inCellTarget.y;
        if (flyCricle) {
            _speedUp = std::min(_speedUp + _speedUpStep, 0.0f);
            // The floor keeps the soft start from turning the flight backwards: a speed of 0.1
            // with -0.18 still on it would be negative and becomes 0.001 degrees.
            const float s = std::max((_speed + _speedUp) * kRad2Angle, 0.001f);
            _increasedAngle += s;
            _circleAngle += s * static_cast<float>(_angleDir);
            const float px = _inCircleCenter.x + _radius_length * std::cos(_circleAngle * kAngle2Rad);
            const float py = _inCircleCenter.y + _radius_length * std::sin(_circleAngle * kAngle2Rad);
            const float rotation = SignedAngle(0.0f, 1.0f, px - vx, py - vy);
            view->setRotation(rotation);
            const float beta = SignedAngle(0.0f, 1.0f, tx - vx, ty - vy);
            // The factor is twice kRad2Angle, so the heading may be off by less than two
            // full-speed steps of turn. At least 45 degrees must already be flown, so a view that
            // starts out facing the target still circles.
            if (std::fabs(rotation - beta) < _speed * 114.59156f && _increasedAngle > 45.0f) {
                flyCricle = false;
                // At least one step is left to cover the run.
                const float n = static_cast<float>(std::max(steps - _selfTime, 1));
                const float ux = (tx - vx) / n, uy = (ty - vy) / n;
                // The run starts at half the average speed and gains 1/n of the average per step.
                // With 10 units to go and n = 10 the average is 1, the first move 0.5 and the gain
                // 0.1.
                _remainDis_x = 0.5f * ux;
                _remainDis_y = 0.5f * uy;
                _remainDis_x_speedUP = (ux - 0.5f * ux) / (0.5f * n);
                _remainDis_y_speedUP = (uy - 0.5f * uy) / (0.5f * n);
            }
            view->setPosition(px, py);
        } else {
            const float beta = SignedAngle(0.0f, 1.0f, tx - vx, ty - vy);
            // Close to the target the direction to it swings quickly, so the rotation is left
            // alone once both distances are below 1. Further out a quarter of the difference is
            // closed per step: from 0 towards 40 it goes to 10.
            if (std::fabs(vx - tx) >= 1.0f || std::fabs(vy - ty) >= 1.0f)
                view->setRotation(view->rotation() + (beta - view->rotation()) * 0.25f);
            view->setPosition(vx + _remainDis_x, vy + _remainDis_y);
            _remainDis_x += _remainDis_x_speedUP;
            _remainDis_y += _remainDis_y_speedUP;
        }
    }
    // Counts steps without a view too, so the count stays level with the action's clock.
    ++_selfTime;
}

void FourPlaneFlyAction::stop() {
    // A step after this moves nothing; the remaining flight state is set afresh by begin.
    view = nullptr;
    _selfTime = 0;
    _speed = 0;
    flyCricle = true;
    GameAction::stop();
}

}  // namespace Core
