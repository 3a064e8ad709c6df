#pragma once
// The requirement badge of a generator: a bar of the items delivered so far.

#include <cstdint>
#include <functional>

#include "engine/component.h"
#include "engine/tween.h"

namespace merge {

class MergeConerRequire : public engine::Component {
public:
    float slider = 0.0f;  // 0 to 1
    engine::TweenPtr tween;

    ~MergeConerRequire() override;
    void ShowProgress(float value);
    float GetNowProgress() const { return slider; }
    // Runs the bar to targetValue over time, linear; done runs once it got there.
    void ShowProgressAni(int32_t count, float targetValue, float time, std::function<void()> done);
    void Stop();
};

}  // namespace merge
