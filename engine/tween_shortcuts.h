#pragma once
// Tweens of scene objects: local scale, rotation in the library's rotation
// modes, world position along a path, and user-interface colours. A tween
// whose target has been removed stops changing anything. Each tween's target
// is the object it animates (Tweening::Kill stops them by target).

#include <memory>
#include <vector>

#include "engine/color.h"
#include "engine/tween.h"
#include "engine/tween_path.h"
#include "engine/vector.h"

namespace engine {

class Transform;
class Graphic;
class SpriteRenderer;
class CanvasGroup;

enum class RotateMode {
    Fast,           // shortest way to the end rotation
    FastBeyond360,  // Euler angles interpolated as numbers (may turn past 360)
    WorldAxisAdd,   // the end value is added about the world axes
    LocalAxisAdd,   // the end value is added about the object's own axes
};

Quaternion Slerp(Quaternion a, Quaternion b, float t);

TweenPtr DOScale(Transform* target, Vector3 endValue, float duration);
// World rotation.
TweenPtr DORotate(Transform* target, Vector3 endValue, float duration, RotateMode mode = RotateMode::Fast);
TweenPtr DOLocalRotate(Transform* target, Vector3 endValue, float duration, RotateMode mode = RotateMode::Fast);
TweenPtr DOMove(Transform* target, Vector3 endValue, float duration);
// World position through the waypoints, starting where the target is.
std::shared_ptr<PathTweener> DOPath(Transform* target, std::vector<Vector3> waypoints, float duration,
                                    PathType type = PathType::Linear, PathMode mode = PathMode::Full3D,
                                    int resolution = 10);
TweenPtr DOColor(Graphic* target, Color endValue, float duration);
TweenPtr DOColor(SpriteRenderer* target, Color endValue, float duration);
TweenPtr DOFade(Graphic* target, float endAlpha, float duration);
TweenPtr DOFade(CanvasGroup* target, float endAlpha, float duration);

}  // namespace engine
