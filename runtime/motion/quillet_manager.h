#pragma once
// Static shortcuts over the tweening library for the scripts and the game
// views: fades, counting numbers, scaling or rotating there and back, and
// moving objects along point paths (evenly per point, or along Bezier and
// Catmull-Rom curves at uneven or constant speed). Every call builds a new
// tween that the library owns and plays. Main thread only.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "engine/tween.h"
#include "engine/tween_shortcuts.h"
#include "engine/vector.h"

namespace engine {
class GameObject;
class Graphic;
class Image;
class Text;
class CanvasGroup;
class SkeletonGraphic;
}  // namespace engine

namespace Core::Manager {

class QuilletManager {
public:
    using Vector2 = engine::Vector2;
    using Vector3 = engine::Vector3;
    using Ease = engine::Ease;
    using RotateMode = engine::RotateMode;
    using TweenPtr = engine::TweenPtr;

    static void DoFadeSkeletonGraphic(engine::SkeletonGraphic* graphic, float duration);

    // Linear tweens from startValue (whatever the callbacks drive), the
    // completion callback optional.
    static TweenPtr To(float startValue, float endValue, float timeValue, std::function<void(double)> update,
                       std::function<void()> complete = nullptr);
    static TweenPtr ToInt(uint32_t startValue, uint32_t endValue, float timeValue,
                          std::function<void(uint32_t)> update, std::function<void()> complete = nullptr);
    static TweenPtr To(Vector2 startValue, Vector2 endValue, float timeValue, std::function<void(Vector2)> update,
                       std::function<void()> complete = nullptr);

    // Fade the alpha; the colour channels stay as they were at the call.
    static TweenPtr DoFadeImg(engine::Image* image, float duration, float alpha);
    static TweenPtr DoFadeText(engine::Text* text, float duration, float alpha);
    static TweenPtr DoFadeCanvasGroup(engine::CanvasGroup* group, float duration, float alpha);

    // Nothing for a missing or removed object.
    static void CommonReversalScale(engine::GameObject* obj, Vector3 toValue, float toTime, Ease toEase,
                                    Vector3 froValue, float froTime, Ease froEase);
    static void CommonReversalRotate(engine::GameObject* obj, Vector3 toValue, float toTime, Ease toEase,
                                     Vector3 froValue, float froTime, Ease froEase, RotateMode mode);
    // A delay above 0.01 s becomes the tween's start delay.
    static void CommonRotate(engine::GameObject* obj, Vector3 endRotateValue, float endRotateTime, Ease ease,
                             float delay, RotateMode mode);

    // An index from 0 to n - 1 over time (default ease): equal time per leg.
    static TweenPtr DOPath(engine::GameObject* obj, std::vector<Vector3> pathPos, float time);
    static void CommonPath(engine::GameObject* obj, std::vector<Vector3> pathPos, float time, Ease ease, float delay);

    // Linear interpolation between the points around a fractional index
    // (clamped to the path).
    static Vector3 GetInterPos(std::span<const Vector3> pathPos, float ratio);
    static Vector3 GetBezierPos(Vector3 startPos, Vector3 midPos, Vector3 endPos, float ratio);

    // 0 -> 1 over time along the curve from point1 to point2.
    static TweenPtr DOUnevenBezierPath(engine::GameObject* obj, Vector3 point1, Vector3 point2, Vector3 controlPoint1,
                                       Vector3 controlPoint2, float time);
    static TweenPtr DOUnevenCatmullPath(engine::GameObject* obj, Vector3 point1, Vector3 point2,
                                        Vector3 controlPoint1, Vector3 controlPoint2, float time);
    static TweenPtr DOUniformBezierPath(engine::GameObject* obj, Vector3 point1, Vector3 point2,
                                        Vector3 controlPoint1, Vector3 controlPoint2, float time);
    static TweenPtr DOUniformCatmullPath(engine::GameObject* obj, Vector3 point1, Vector3 point2,
                                         Vector3 controlPoint1, Vector3 controlPoint2, float time);
};

}  // namespace Core::Manager
