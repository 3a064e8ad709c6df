#include "engine/animation_curve.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return AnimationCurve({Keyframe(t0, v0, 0, slope), Keyframe(t1, v1, slope, 0)});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
    return AnimationCurve({Keyframe(t0, v), Keyframe(t1, v)});
}

int AnimationCurve::AddKey(Keyframe k) {
    auto it = std::upper_bound(keys_.begin(), keys_.end(), k.time,
                               [](float t, const Keyframe& key) { return t < key.time; });
    const int at = static_cast<int>(keys_.insert(it, k) - keys_.begin());
    memo_.clear();
    return at;
}

float AnimationCurve::Evaluate(float time) const {
    // A NaN could carry the empty slot's time (and lies outside no end key).
    if (std::isnan(time)) return keys_.empty() ? 0 : interpolate(time);
    // Only a time between the end keys of these keys is kept (and none
    // without keys), so a kept one is answered before the keys are looked at.
    const uint32_t timeBits = std::bit_cast<uint32_t>(time);
    std::atomic<uint64_t>& slot = memo_.slots[(timeBits * 0x9E3779B1u) >> (32 - ValueMemo::kBits)];
    const uint64_t seen = slot.load(std::memory_order_relaxed);
    if (static_cast<uint32_t>(seen >> 32) == timeBits) return std::bit_cast<float>(static_cast<uint32_t>(seen));
    if (keys_.empty()) return 0;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    const float value = interpolate(time);
    slot.store((uint64_t{timeBits} << 32) | std::bit_cast<uint32_t>(value), std::memory_order_relaxed);
    return value;
}

float AnimationCurve::interpolate(float time) const {
    // The first key after the time; the hint's segment or the next one when it still holds.
    const int n = static_cast<int>(keys_.size());
    auto holds = [&](int i) { return i > 0 && i < n && keys_[i - 1].time <= time && time < keys_[i].time; };
    int hi = hint_.index.load(std::memory_order_relaxed);
    if (!holds(hi)) {
        if (holds(hi + 1)) {
            ++hi;
        } else {
            hi = static_cast<int>(std::upper_bound(keys_.begin(), keys_.end(), time,
                                                   [](float t, const Keyframe& key) { return t < key.time; }) -
                                  keys_.begin());
        }
        hint_.index.store(hi, std::memory_order_relaxed);
    }
    const Keyframe& b = keys_[static_cast<std::size_t>(hi)];
    const Keyframe& a = keys_[static_cast<std::size_t>(hi - 1)];
    float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    float s = (time - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace engine
