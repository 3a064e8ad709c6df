#pragma once
// Scripted touch frames for tests and tools: fingers go down, move, hold and
// lift, and each Frame() yields the touch list a phone would report for the
// next frame (phase, movement since the last frame, tap count).
//
// Tap counts follow the phone's rule: a touch that begins within
// multiTapTime of the previous release of a quick tap, and within
// multiTapDistance of it, counts one more tap.

#include <map>
#include <vector>

#include "engine/input.h"
#include "engine/vector.h"

namespace engine {

class TouchScript {
public:
    float multiTapTime = 0.3f;
    float multiTapDistance = 40.0f;
    // A touch held longer than this before release starts no multi-tap.
    float tapHoldLimit = 0.5f;

    // Changes take effect in the next Frame().
    void Down(int fingerId, Vector2 position);
    void MoveTo(int fingerId, Vector2 position);
    void Up(int fingerId);
    void Cancel(int fingerId);
    bool IsDown(int fingerId) const { return fingers_.count(fingerId) != 0; }

    // The touches of a frame lasting dt seconds, in the order fingers went
    // down. Ended and cancelled touches are reported once, then dropped.
    std::vector<Touch> Frame(float dt);

private:
    struct Finger {
        Vector2 position;
        Vector2 reported;  // position in the last frame reported
        int tapCount = 1;
        float held = 0;
        bool began = true;
        bool ending = false;
        bool cancelled = false;
        long order = 0;
    };
    std::map<int, Finger> fingers_;
    long nextOrder_ = 0;
    float clock_ = 0;
    float lastTapTime_ = -1e9f;
    Vector2 lastTapPos_{};
    int lastTapCount_ = 0;
};

}  // namespace engine
