/*
 * Turns linear tween progress into eased progress with closed-form curves and no stored state.
 * EvaluateEase settles both ends and the unset ease first, so the formulas in its switch need to
 * hold just for t strictly between 0 and 1. The bounce eases share one helper, which the in and
 * in-out forms mirror and halve.
 */
#include "engine/tween_ease.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kPi = 3.14159265f;
constexpr float kHalfPi = kPi / 2;
constexpr float kBack = 1.70158f;

float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
}  // namespace

float EvaluateEase(Ease ease, float t) {
    // Cutting off the ends makes them exact: the InExpo formula would give 2^-10 at t = 0, and
    // OutExpo would stop the same amount short of 1.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // Must come before the switch, where Unset has no case and would end up linear: 0.5 instead of
    // OutQuad's 0.75 at t = 0.5.
    if (ease == Ease::Unset) ease = kDefaultEase;
    switch (ease) {
        case Ease::InSine: return 1 - std::cos(t * kHalfPi);
        case Ease::OutSine: return std::sin(t * kHalfPi);
        case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1);
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return -t * (t - 2);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: { float u = t - 1; return u * u * u + 1; }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            float u = 2 * t - 2;
            return 0.5f * u * u * u + 1;
        }
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: { float u = t - 1; return 1 - u * u * u * u; }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8 * t * t * t * t;
            float u = t - 1;
            return 1 - 8 * u * u * u * u;
        }
        case Ease::InQuint: return t * t * t * t * t;
        case Ease::OutQuint: { float u = t - 1; return 1 + u * u * u * u * u; }
        case Ease::InOutQuint: {
            if (t < 0.5f) return 16 * t * t * t * t * t;
            float u = 2 * t - 2;
            return 0.5f * u * u * u * u * u + 1;
        }
        case Ease::InExpo: return std::pow(2.0f, 10 * (t - 1));
        case Ease::OutExpo: return 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? 0.5f * std::pow(2.0f, 20 * t - 10) : 1 - 0.5f * std::pow(2.0f, -20 * t + 10);
        case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc: { float u = t - 1; return std::sqrt(1 - u * u); }
        case Ease::InOutCirc: {
            if (t < 0.5f) return 0.5f * (1 - std::sqrt(1 - 4 * t * t));
            float u = 2 * t - 2;
            return 0.5f * (std::sqrt(1 - u * u) + 1);
        }
        case Ease::InElastic: {
            // The quarter-period shift s puts the sine at -1 when u reaches 0, so the negated
            // product arrives at 1.
            constexpr float p = 0.3f, s = p / 4;
            float u = t - 1;
            return -(std::pow(2.0f, 10 * u) * std::sin((u - s) * (2 * kPi) / p));
        }
        case Ease::OutElastic: {
            constexpr float p = 0.3f, s = p / 4;
            return std::pow(2.0f, -10 * t) * std::sin((t - s) * (2 * kPi) / p) + 1;
        }
        case Ease::InOutElastic: {
            constexpr float p = 0.45f, s = p / 4;
            float u = 2 * t - 1;
            if (u < 0) return -0.5f * std::pow(2.0f, 10 * u) * std::sin((u - s) * (2 * kPi) / p);
            return 0.5f * std::pow(2.0f, -10 * u) * std::sin((u - s) * (2 * kPi) / p) + 1;
        }
        // Dips below 0 while t is under kBack / (kBack + 1), about 0.63; t = 0.2 gives about
        // -0.046. Whatever consumes the result has to cope with values outside 0 to 1.
        case Ease::InBack: return t * t * ((kBack + 1) * t - kBack);
        case Ease::OutBack: { float u = t - 1; return u * u * ((kBack + 1) * u + kBack) + 1; }
        case Ease::InOutBack: {
            constexpr float s = kBack * 1.525f;
            if (t < 0.5f) { float u = 2 * t; return 0.5f * (u * u * ((s + 1) * u - s)); }
            float u = 2 * t - 2;
            return 0.5f * (u * u * ((s + 1) * u + s) + 2);
        }
        case Ease::InBounce: return 1 - OutBounce(1 - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce: return t < 0.5f ? 0.5f * (1 - OutBounce(1 - 2 * t)) : 0.5f * OutBounce(2 * t - 1) + 0.5f;
        case Ease::Linear:
        default: return t;
    }
}

}  // namespace engine
