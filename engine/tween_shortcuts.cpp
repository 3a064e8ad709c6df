/*
 * Animates scene objects through pairs of callbacks: one reads the start state when the tween
 * starts, the other writes a blend of start and end at each step. The two lambdas share the start
 * state through a shared_ptr. Both test an ObjectRef before touching the captured raw pointer, so
 * a target removed in between is left alone. Paths go through TweenPathTo with the same guard.
 */
#include "engine/tween_shortcuts.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/transform.h"
#include "engine/ui_graphics.h"

namespace engine {

// Blends two rotations along the arc between them; t outside 0 to 1 extrapolates. Inputs are
// expected to be unit quaternions, since the dot product is used as a cosine.
Quaternion Slerp(Quaternion a, Quaternion b, float t) {
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation, so flipping b when the dot product is negative takes the
    // shorter way round.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    float wa, wb;
    // Close to parallel, sin(theta) nears 0 and the division loses accuracy, so plain linear
    // weights are used. This also keeps acos away from a dot product that rounding has pushed
    // above 1.
    if (d > 0.9995f) {
        wa = 1 - t;
        wb = t;
    } else {
        float theta = std::acos(d);
        float s = std::sin(theta);
        wa = std::sin((1 - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return Quaternion::Normalize({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

namespace {
// A tween of progress 0..1 whose steps are applied by a callback taking the
// eased progress; the start-up callback reads the start state.
class ProgressTween : public Tween {
public:
    ProgressTween(float duration, std::function<bool()> startup, std::function<void(float)> apply)
        : Tween(duration), startup_(std::move(startup)), apply_(std::move(apply)) {}

protected:
    // A start-up that returns false leaves alive_ false, and Apply then does nothing for the rest
    // of the tween.
    void Startup() override { alive_ = startup_ ? startup_() : true; }
    void Apply(float p) override {
        if (alive_ && apply_) apply_(p);
    }

private:
    std::function<bool()> startup_;
    std::function<void(float)> apply_;
    bool alive_ = true;
};

TweenPtr Make(const void* target, float duration, std::function<bool()> startup, std::function<void(float)> apply) {
    auto t = std::make_shared<ProgressTween>(duration, std::move(startup), std::move(apply));
    t->SetTarget(target);
    Tweening::Register(t);
    return t;
}

template <class C>
ObjectRef<C> RefOf(C* c) { return ObjectRef<C>(c); }
// Transforms are tracked through their game object. As a non-template exact match, this overload
// is chosen over the template above for a Transform*.
ObjectRef<GameObject> RefOf(Transform* t) { return ObjectRef<GameObject>(t ? t->gameObject() : nullptr); }

Vector3 LerpV(Vector3 a, Vector3 b, float p) { return Vector3::LerpUnclamped(a, b, p); }

// A Vector3 property of a transform from its value at start to endValue.
template <class Get, class Set>
TweenPtr VectorTo(Transform* target, Vector3 endValue, float duration, Get get, Set set) {
    auto ref = RefOf(target);
    auto start = std::make_shared<Vector3>();
    return Make(
        target, duration,
        [ref, target, start, get] {
            if (!ref) return false;
            *start = (target->*get)();
            return true;
        },
        [ref, target, start, endValue, set](float p) {
            // The exact test for 1 lands on endValue without rounding, while p above 1 still
            // extrapolates: 1 to 3 at p = 1.1 gives 3.2.
            if (ref) (target->*set)(p == 1.0f ? endValue : LerpV(*start, endValue, p));
        });
}

TweenPtr Rotate(Transform* target, Vector3 endValue, float duration, RotateMode mode, bool local) {
    auto ref = RefOf(target);
    struct State {
        Quaternion startQ;
        Vector3 startE;
    };
    auto st = std::make_shared<State>();
    auto get = [local](Transform* t) { return local ? t->localRotation() : t->rotation(); };
    auto set = [local](Transform* t, Quaternion q) {
        if (local) t->SetLocalRotation(q);
        else t->SetRotation(q);
    };
    return Make(
        target, duration,
        [ref, target, st, get] {
            if (!ref) return false;
            st->startQ = get(target);
            st->startE = st->startQ.eulerAngles();
            return true;
        },
        [ref, target, st, endValue, mode, set](float p) {
            if (!ref) return;
            Quaternion q;
            switch (mode) {
                case RotateMode::Fast:
                    q = p == 1.0f ? Quaternion::Euler(endValue) : Slerp(st->startQ, Quaternion::Euler(endValue), p);
                    break;
                // Blending angles as numbers keeps full turns: 0 to 720 degrees is at 360 halfway,
                // where Slerp would see no rotation at all.
                case RotateMode::FastBeyond360: q = Quaternion::Euler(LerpV(st->startE, endValue, p)); break;
                // The added rotation is scaled by p and combined with the stored start, so steps
                // do not accumulate. On the left of the product it turns about fixed axes, which
                // are the parent's when local is set; on the right, about the object's own.
                case RotateMode::WorldAxisAdd: q = Quaternion::Euler(endValue * p) * st->startQ; break;
                case RotateMode::LocalAxisAdd: q = st->startQ * Quaternion::Euler(endValue * p); break;
            }
            set(target, q);
        });
}
}  // namespace

TweenPtr DOScale(Transform* target, Vector3 endValue, float duration) {
    return VectorTo(target, endValue, duration, &Transform::localScale, &Transform::SetLocalScale);
}

TweenPtr DORotate(Transform* target, Vector3 endValue, float duration, RotateMode mode) {
    return Rotate(target, endValue, duration, mode, false);
}

TweenPtr DOLocalRotate(Transform* target, Vector3 endValue, float duration, RotateMode mode) {
    return Rotate(target, endValue, duration, mode, true);
}

TweenPtr DOMove(Transform* target, Vector3 endValue, float duration) {
    return VectorTo(target, endValue, duration, &Transform::position, &Transform::SetPosition);
}

std::shared_ptr<PathTweener> DOPath(Transform* target, std::vector<Vector3> waypoints, float duration, PathType type,
                                    PathMode mode, int resolution) {
    auto ref = RefOf(target);
    // For a removed target the getter returns zero and the setter writes nothing. TweenPathTo
    // takes resolution before mode, the reverse of this function's order.
    auto t = TweenPathTo([ref, target] { return ref ? target->position() : Vector3::zero(); },
                         [ref, target](Vector3 p) {
                             if (ref) target->SetPosition(p);
                         },
                         std::move(waypoints), duration, type, resolution, mode);
    if (t) t->SetTarget(target);
    return t;
}

TweenPtr DOColor(Graphic* target, Color endValue, float duration) {
    auto ref = RefOf(target);
    auto start = std::make_shared<Color>();
    return Make(
        target, duration,
        [ref, target, start] {
            if (!ref) return false;
            *start = target->color;
            return true;
        },
        [ref, target, start, endValue](float p) {
            if (ref) target->color = p == 1.0f ? endValue : Color::LerpUnclamped(*start, endValue, p);
        });
}

TweenPtr DOFade(Graphic* target, float endAlpha, float duration) {
    // The end colour's red, green and blue are read now, but the start colour when the tween
    // starts, so a change of hue in between is tweened back. A null target takes white to avoid
    // the dereference.
    Color end = target ? target->color : Color::white();
    end.a = endAlpha;
    return DOColor(target, end, duration);
}

TweenPtr DOColor(SpriteRenderer* target, Color endValue, float duration) {
    auto ref = RefOf(target);
    auto start = std::make_shared<Color>();
    return Make(
        target, duration,
        [ref, target, start] {
            if (!ref) return false;
            *start = target->color;
            return true;
        },
        [ref, target, start, endValue](float p) {
            if (ref) target->color = p == 1.0f ? endValue : Color::LerpUnclamped(*start, endValue, p);
        });
}

// Unlike the Graphic fade, this reads no property of the target until the start and changes just
// its alpha.
TweenPtr DOFade(CanvasGroup* target, float endAlpha, float duration) {
    auto ref = RefOf(target);
    auto start = std::make_shared<float>();
    return Make(
        target, duration,
        [ref, target, start] {
            if (!ref) return false;
            *start = target->alpha;
            return true;
        },
        [ref, target, start, endAlpha](float p) {
            if (ref) target->alpha = p == 1.0f ? endAlpha : *start + (endAlpha - *start) * p;
        });
}

}  // namespace engine
