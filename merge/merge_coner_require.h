#pragma once
// The requirement badge of a generator: a bar of the items delivered so far.

#include <cstdint>
#include <functional>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/tween.h"
#include "engine/ui_controls.h"

namespace merge {

class MergeConerRequire : public engine::Component {
public:
    engine::Slider* slider = nullptr;          // the bar, 0 to 1
    engine::GameObject* separate = nullptr;  // the marks between the items, shown for more than one
    engine::TweenPtr tween;

    ~MergeConerRequire() override;
    void ShowProgress(float value);
    float GetNowProgress() const { return slider ? slider->value : 0.0f; }
    // Runs the bar to targetValue over time, linear; done runs once it got there.
    void ShowProgressAni(int32_t count, float targetValue, float time, std::function<void()> done);
    void Stop();
};

}  // namespace merge
