/*
 * Moves a current value towards a target in fixed steps and passes each new value to a callback.
 * SetTarget starts the movement, and FixedUpdate stops it once the two are within tolerance.
 */
#include "runtime/core/progress_simulator.h"

#include <cmath>

#include "engine/time.h"

namespace Global {

bool ProgressSimulator::ValueEquals(float a, float b) { return std::fabs(a - b) < IgnoreError; }

bool ProgressSimulator::InRange(float v) const {
    if (std::isnan(v)) return false;
    return v >= StartValue - IgnoreError && v <= EndValue + IgnoreError;
}

void ProgressSimulator::Tell(float v) {
    if (OnProgressAction) OnProgressAction(v);
}

void ProgressSimulator::SetCur(float v) {
    if (!InRange(v)) return;
    _curValue = v;
    Tell(v);
}

void ProgressSimulator::SetTarget(float v) {
    if (!InRange(v) || ValueEquals(v, _targetValue)) return;
    _targetValue = v;
    _needUpdate = true;
}

void ProgressSimulator::ForceSync() {
    _curValue = _targetValue;
    Tell(_curValue);
}

float ProgressSimulator::ProgressValue() const {
    // Keeps an empty range from dividing by zero.
    if (ValueEquals(EndValue, StartValue)) return 0;
    return (EndValue - _curValue) / (EndValue - StartValue);
}

void ProgressSimulator::FixedUpdate() {
    if (!_needUpdate) return;
    if (ValueEquals(_curValue, _targetValue)) {
        _needUpdate = false;
        return;
    }
    float diff = _targetValue - _curValue;
    float d = diff >= 0 ? 1.0f : -1.0f;
    // With a gap of 1, a time of 1 and a delta of 0.02 the step is 0.02; the next is 0.0196, so
    // the approach slows down.
    float step = std::fabs(diff) / Close2TargetTime * engine::Time::deltaTime();
    float next = _curValue + d * step;
    float after = _targetValue - next;
    // A changed sign means the step went past the target, which is then taken exactly.
    float sign = after >= 0 ? 1.0f : -1.0f;
    _curValue = sign == d ? next : _targetValue;
    Tell(_curValue);
}

}  // namespace Global
