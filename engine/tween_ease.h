#pragma once
// Ease identifiers of the engine's tweening library and their curves.
// The numbers are stable: content and scripts store them.

namespace engine {

enum class Ease : int {
    Unset = 0,  // the library's default ease
    Linear = 1,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
};

// The ease a tween gets when none is set.
constexpr Ease kDefaultEase = Ease::OutQuad;

// Eased progress for t in [0, 1]; 0 maps to 0 and 1 to 1 for every ease.
// Unknown values ease linearly.
float EvaluateEase(Ease ease, float t);

}  // namespace engine
