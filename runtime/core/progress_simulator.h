#pragma once
// Smooths a displayed progress value towards its target in fixed steps:
// each step closes the share delta / Close2TargetTime of the remaining
// distance, never overshooting. Comparisons use a tolerance of 0.0001.

#include <functional>

#include "engine/component.h"

namespace Global {

class ProgressSimulator : public engine::Component {
public:
    float StartValue = 0;
    float EndValue = 1;
    float Close2TargetTime = 1;
    std::function<void(float)> OnProgressAction;
    static constexpr float IgnoreError = 0.0001f;

    // Ignored when not a number or outside [StartValue, EndValue].
    void SetCur(float v);
    // Ignored as SetCur, and when within the tolerance of the current target.
    void SetTarget(float v);
    // true lets the value move, false holds it.
    void Pause(bool moving) { _needUpdate = moving; }
    void ForceSync();
    void Clear() { OnProgressAction = nullptr; }
    // The fraction still to go: 1 at StartValue, 0 at EndValue.
    float ProgressValue() const;
    static bool ValueEquals(float a, float b);

    float currentValue() const { return _curValue; }
    float targetValue() const { return _targetValue; }
    bool moving() const { return _needUpdate; }

protected:
    void FixedUpdate() override;

private:
    bool InRange(float v) const;
    void Tell(float v);

    float _targetValue = 0;
    float _curValue = 0;
    bool _needUpdate = false;
};

}  // namespace Global
