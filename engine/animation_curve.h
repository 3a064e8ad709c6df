#pragma once
// A curve of keyframes (time, value, in and out tangents) evaluated with
// cubic Hermite segments; before the first key and after the last the end
// values hold.

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
    constexpr Keyframe() = default;
    constexpr Keyframe(float t, float v, float in = 0, float out = 0) : time(t), value(v), inTangent(in), outTangent(out) {}
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);
    // Straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float v);

    float Evaluate(float time) const;
    int length() const { return static_cast<int>(keys_.size()); }
    const std::vector<Keyframe>& keys() const { return keys_; }
    // Keys are kept sorted by time; returns the index of the new key.
    int AddKey(Keyframe k);

private:
    // The value between the end keys.
    float interpolate(float time) const;

    // The segment the last evaluation fell in: a fall reads times close to
    // each other, so the search is mostly skipped. Only a hint, checked before
    // use; it may be read and written from several threads, and a copy
    // starts without one.
    struct SegmentHint {
        mutable std::atomic<int> index{0};
        SegmentHint() = default;
        SegmentHint(const SegmentHint&) noexcept {}
        SegmentHint& operator=(const SegmentHint&) noexcept {
            index.store(0, std::memory_order_relaxed);
            return *this;
        }
    };

    // The last values asked for, by time: falling pieces that started
    // together ask for the same times in the same frame. Each slot holds a
    // time's bits over its value's, so a reader sees a whole pair or none;
    // shared by threads like the hint, and a copy or a new key starts empty.
    struct ValueMemo {
        static constexpr int kBits = 8;
        // A quiet NaN's bits: no asked time is stored as one.
        static constexpr uint64_t kEmpty = uint64_t{0x7fc00001} << 32;
        mutable std::array<std::atomic<uint64_t>, std::size_t{1} << kBits> slots;
        ValueMemo() { clear(); }
        ValueMemo(const ValueMemo&) noexcept : ValueMemo() {}
        ValueMemo& operator=(const ValueMemo&) noexcept {
            clear();
            return *this;
        }
        // A curve moved from has no keys, so it forgets too: a curve without
        // keys never remembers a time.
        ValueMemo(ValueMemo&& other) noexcept : ValueMemo() { other.clear(); }
        ValueMemo& operator=(ValueMemo&& other) noexcept {
            clear();
            other.clear();
            return *this;
        }
        void clear() {
            for (auto& s : slots) s.store(kEmpty, std::memory_order_relaxed);
        }
    };

    std::vector<Keyframe> keys_;
    SegmentHint hint_;
    ValueMemo memo_;
};

}  // namespace engine
