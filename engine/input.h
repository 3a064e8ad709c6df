#pragma once
// Key and touch input as seen during a frame. The host (or a test) queues
// key presses and the touch list through the frame driver; they apply at the
// start of the next frame and GetKeyDown/GetKeyUp hold for that frame only.
// A press and release queued between two frames show as both down and up in
// the next frame (a quick tap of the back key). Main thread only.

#include <set>
#include <string_view>
#include <vector>

#include "engine/vector.h"

namespace engine {

class FrameDriver;

enum class KeyCode : int {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,  // also the Android back key
    Space = 32,
    Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Delete = 127,
    UpArrow = 273, DownArrow, RightArrow, LeftArrow,
    F1 = 282, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    RightShift = 303, LeftShift, RightControl, LeftControl, RightAlt, LeftAlt,
    Menu = 319,
    Mouse0 = 323,  // the primary pointer button
};

enum class TouchPhase : int { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
    int fingerId = 0;
    Vector2 position{};
    Vector2 deltaPosition{};
    float deltaTime = 0.0f;
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    static bool GetKey(KeyCode key);      // held
    static bool GetKeyDown(KeyCode key);  // went down this frame
    static bool GetKeyUp(KeyCode key);    // went up this frame
    static bool anyKey();
    static bool anyKeyDown();

    static int touchCount() { return static_cast<int>(touches_.size()); }
    // Throws std::out_of_range for a bad index.
    static const Touch& GetTouch(int index);
    static const std::vector<Touch>& touches() { return touches_; }
    // Where the pointer without touches is (set by the frame driver).
    static Vector2 mousePosition() { return mousePosition_; }
    // Off, a frame reports the first touch only. On by default.
    static bool multiTouchEnabled() { return multiTouchEnabled_; }
    static void SetMultiTouchEnabled(bool on) { multiTouchEnabled_ = on; }

private:
    friend class FrameDriver;
    struct KeyEvent {
        KeyCode key;
        bool down;
    };
    static void Reset();
    static void BeginFrame();
    static void EndFrame();

    static inline std::set<KeyCode> held_;
    static inline std::set<KeyCode> down_;
    static inline std::set<KeyCode> up_;
    static inline std::vector<KeyEvent> queued_;
    static inline std::vector<Touch> touches_;
    static inline std::vector<Touch> queuedTouches_;
    static inline bool touchesQueued_ = false;
    static inline Vector2 mousePosition_{};
    static inline bool multiTouchEnabled_ = true;
};

}  // namespace engine
