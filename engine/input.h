#pragma once
// Touch input as seen during a frame (stand-in until the frame driver's
// input lands: same types and names).

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/vector_math.h"

namespace engine {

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
    static int touchCount() { return static_cast<int>(touches_.size()); }
    static const Touch& GetTouch(int index) {
        if (index < 0 || index >= touchCount()) throw std::out_of_range("Input.GetTouch: index out of bounds");
        return touches_[static_cast<size_t>(index)];
    }
    static const std::vector<Touch>& touches() { return touches_; }
    static void SetTouchesForTests(std::vector<Touch> t) { touches_ = std::move(t); }

private:
    static inline std::vector<Touch> touches_;
};

}  // namespace engine
