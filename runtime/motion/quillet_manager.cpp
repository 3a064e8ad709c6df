/*
 * Each shortcut builds a tween or a two-step sequence, sets its ease and delay, and leaves the
 * playing to the tweening library. Object movement goes through float tweens whose setter turns
 * the number into a position, either an index into a point list or a fraction along a curve. Those
 * setters look the object up again on each update, so a tween may outlast its target. The Common
 * methods return nothing and do no work for a dead object, while the DO methods hand back the
 * tween for further setup.
 */
#include "runtime/motion/quillet_manager.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/ui_graphics.h"
#include "runtime/motion/curve_tool.h"
#include "runtime/motion/parametric_curve.h"

namespace Core::Manager {

using engine::Ease;
using engine::ObjectRef;
using engine::TweenPtr;
using engine::Tweening;
using engine::Vector2;
using engine::Vector3;

namespace {
// The order matters: destroyRequested() reads the object, so the null and reference tests must
// come first. It also turns away an object whose removal is requested but not yet carried out.
bool Alive(engine::GameObject* obj) { return obj && ObjectRef<engine::GameObject>(obj) && !obj->destroyRequested(); }

// A float tween 0 -> 1 placing the object's world position by a curve.
TweenPtr PlaceAlong(engine::GameObject* obj, float time, std::function<Vector3(float)> curve) {
    // Captured in place of the raw pointer, which would dangle if the object were destroyed while
    // the tween runs.
    ObjectRef<engine::GameObject> ref(obj);
    return Tweening::To<float>(
        [ref, curve = std::move(curve)](float p) {
            if (auto* go = ref.get()) go->transform()->SetPosition(curve(p));
        },
        0.0f, 1.0f, time);
}
}  // namespace

void QuilletManager::DoFadeSkeletonGraphic(engine::SkeletonGraphic* graphic, float duration) {
    // The colour channels move to white along with the alpha, unlike in the DOFade shortcuts
    // below.
    engine::DOColor(graphic, engine::Color(1, 1, 1, 0), duration);
}

TweenPtr QuilletManager::To(float startValue, float endValue, float timeValue, std::function<void(double)> update,
                            std::function<void()> complete) {
    auto t = Tweening::To<float>(
        [update = std::move(update)](float v) {
            // An empty std::function throws when called, so a caller may pass none and use the
            // tween just for its timing.
            if (update) update(static_cast<double>(v));
        },
        startValue, endValue, timeValue);
    // Replaces the library's default ease, so that the value grows evenly: from 1 to 3 over 1 s it
    // stands at 2 after 0.5 s.
    t->SetEase(Ease::Linear);
    if (complete) t->OnComplete(std::move(complete));
    return t;
}

TweenPtr QuilletManager::ToInt(uint32_t startValue, uint32_t endValue, float timeValue,
                               std::function<void(uint32_t)> update, std::function<void()> complete) {
    auto t = Tweening::To<uint32_t>(
        [update = std::move(update)](uint32_t v) {
            if (update) update(v);
        },
        startValue, endValue, timeValue);
    t->SetEase(Ease::Linear);
    if (complete) t->OnComplete(std::move(complete));
    return t;
}

TweenPtr QuilletManager::To(Vector2 startValue, Vector2 endValue, float timeValue, std::function<void(Vector2)> update,
                            std::function<void()> complete) {
    auto t = Tweening::To<Vector2>(
        [update = std::move(update)](Vector2 v) {
            if (update) update(v);
        },
        startValue, endValue, timeValue);
    t->SetEase(Ease::Linear);
    if (complete) t->OnComplete(std::move(complete));
    return t;
}

TweenPtr QuilletManager::DoFadeImg(engine::Image* image, float duration, float alpha) {
    return engine::DOFade(image, alpha, duration);
}

TweenPtr QuilletManager::DoFadeText(engine::Text* text, float duration, float alpha) {
    return engine::DOFade(text, alpha, duration);
}

TweenPtr QuilletManager::DoFadeCanvasGroup(engine::CanvasGroup* group, float duration, float alpha) {
    return engine::DOFade(group, alpha, duration);
}

void QuilletManager::CommonReversalScale(engine::GameObject* obj, Vector3 toValue, float toTime, Ease toEase,
                                         Vector3 froValue, float froTime, Ease froEase) {
    if (!Alive(obj)) return;
    auto seq = Tweening::NewSequence();
    auto to = engine::DOScale(obj->transform(), toValue, toTime);
    to->SetEase(toEase);
    auto fro = engine::DOScale(obj->transform(), froValue, froTime);
    fro->SetEase(froEase);
    // Appended steps run one after the other, so fro starts when to has ended and the whole takes
    // toTime + froTime.
    seq->Append(to).Append(fro);
}

void QuilletManager::CommonReversalRotate(engine::GameObject* obj, Vector3 toValue, float toTime, Ease toEase,
                                          Vector3 froValue, float froTime, Ease froEase, RotateMode mode) {
    if (!Alive(obj)) return;
    auto seq = Tweening::NewSequence();
    auto to = engine::DORotate(obj->transform(), toValue, toTime, mode);
    to->SetEase(toEase);
    auto fro = engine::DORotate(obj->transform(), froValue, froTime, mode);
    fro->SetEase(froEase);
    seq->Append(to).Append(fro);
}

void QuilletManager::CommonRotate(engine::GameObject* obj, Vector3 endRotateValue, float endRotateTime, Ease ease,
                                  float delay, RotateMode mode) {
    if (!Alive(obj)) return;
    auto t = engine::DORotate(obj->transform(), endRotateValue, endRotateTime, mode);
    t->SetEase(ease);
    if (delay > 0.01f) t->SetDelay(delay);
}

TweenPtr QuilletManager::DOPath(engine::GameObject* obj, std::vector<Vector3> pathPos, float time) {
    ObjectRef<engine::GameObject> ref(obj);
    // The empty case is singled out because size() - 1 would wrap round to a huge unsigned number.
    // Three points give 2, so over 2 s each leg takes 1 s whatever its length.
    const float last = static_cast<float>(pathPos.empty() ? 0 : pathPos.size() - 1);
    // Copies of the setter share this one list instead of duplicating the points.
    auto points = std::make_shared<const std::vector<Vector3>>(std::move(pathPos));
    return Tweening::To<float>(
        [ref, points](float v) {
            // GetInterPos answers an empty path with the origin; without the second test the
            // object would jump there.
            if (auto* go = ref.get(); go && !points->empty()) go->transform()->SetPosition(GetInterPos(*points, v));
        },
        0.0f, last, time);
}

void QuilletManager::CommonPath(engine::GameObject* obj, std::vector<Vector3> pathPos, float time, Ease ease,
                                float delay) {
    // DOPath does not check this itself and would create a tween that moves nothing.
    if (!Alive(obj)) return;
    auto t = DOPath(obj, std::move(pathPos), time);
    t->SetEase(ease);
    if (delay > 0.01f) t->SetDelay(delay);
}

Vector3 QuilletManager::GetInterPos(std::span<const Vector3> pathPos, float ratio) {
    if (pathPos.empty()) return Vector3::zero();
    // Overshooting eases must not index past the ends.
    ratio = std::clamp(ratio, 0.0f, static_cast<float>(pathPos.size() - 1));
    // For ratio 1.25 this gives i = 1, j = 2 and f = 0.25, so the result is three quarters of
    // point 1 and one quarter of point 2. On a whole number i equals j and f is 0, which keeps the
    // last point from reading beyond the end.
    size_t i = static_cast<size_t>(std::floor(ratio));
    size_t j = static_cast<size_t>(std::ceil(ratio));
    float f = ratio - static_cast<float>(i);
    return pathPos[i] * (1 - f) + pathPos[j] * f;
}

// A quadratic curve with a single control point. The ratio is not clamped, so values outside 0 to
// 1 continue past the ends. At 0.5 the weights are 0.25, 0.5 and 0.25.
Vector3 QuilletManager::GetBezierPos(Vector3 startPos, Vector3 midPos, Vector3 endPos, float ratio) {
    float r = ratio;
    return (1 - r) * (1 - r) * startPos + 2 * (1 - r) * r * midPos + r * r * endPos;
}

TweenPtr QuilletManager::DOUnevenBezierPath(engine::GameObject* obj, Vector3 point1, Vector3 point2,
                                            Vector3 controlPoint1, Vector3 controlPoint2, float time) {
    // A Bezier curve starts and ends at its outer points, so the control points go in the middle.
    std::array<Vector3, 4> pts{point1, controlPoint1, controlPoint2, point2};
    return PlaceAlong(obj, time, [pts](float p) { return CurveTool::GetBezierPoint(pts, p); });
}

TweenPtr QuilletManager::DOUnevenCatmullPath(engine::GameObject* obj, Vector3 point1, Vector3 point2,
                                             Vector3 controlPoint1, Vector3 controlPoint2, float time) {
    // Here the order is the reverse of the Bezier one: the curve passes through the two inner
    // points, and the control points lie outside them.
    std::array<Vector3, 4> pts{controlPoint1, point1, point2, controlPoint2};
    return PlaceAlong(obj, time, [pts](float p) { return CurveTool::GetCatmullPoint(pts, p); });
}

TweenPtr QuilletManager::DOUniformBezierPath(engine::GameObject* obj, Vector3 point1, Vector3 point2,
                                             Vector3 controlPoint1, Vector3 controlPoint2, float time) {
    // The coefficients and the length are worked out once, at the call; the temporary array may go
    // afterwards because the curve copies its points. Each update still runs S2T, which integrates
    // the length anew in each Newton step.
    auto curve = std::make_shared<const ParametricCurve>(
        ParametricCurve::CreateByBezier(std::array<Vector3, 4>{point1, controlPoint1, controlPoint2, point2}));
    return PlaceAlong(obj, time, [curve](float p) { return curve->GetPoint(curve->S2T(p)); });
}

TweenPtr QuilletManager::DOUniformCatmullPath(engine::GameObject* obj, Vector3 point1, Vector3 point2,
                                              Vector3 controlPoint1, Vector3 controlPoint2, float time) {
    auto curve = std::make_shared<const ParametricCurve>(
        ParametricCurve::CreateByCatmull(std::array<Vector3, 4>{controlPoint1, point1, point2, controlPoint2}));
    // S2T clamps p to 0 to 1, so an overshooting ease is held at the ends of the curve.
    return PlaceAlong(obj, time, [curve](float p) { return curve->GetPoint(curve->S2T(p)); });
}

}  // namespace Core::Manager
