#pragma once
// Is a UI rectangle inside the UI camera's view, and is an object with
// renderers seen by any camera: the questions of the off-screen animation
// dump. The view box is taken once, the first time the UI manager has a UI
// camera, and kept for the run. Main thread.

#include <array>

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine

class UIVisibleCheck {
public:
    static void Init();
    // True while the box is unknown.
    static bool Check(engine::RectTransform& rect);
    static bool CheckTransform(engine::Transform* transform);
    // Makes the off-screen animation dump ask these two.
    static void InstallForSceneAnimationCheck();
    // Forgets the box (tests).
    static void ResetForTests() { _isValid = false; }

    static inline std::array<float, 4> _screenAabb{};
    static inline std::array<float, 4> _screenAabb2{};
    static inline bool _isValid = false;
};
