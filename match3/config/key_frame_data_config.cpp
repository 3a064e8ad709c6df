/*
 * Supplies keyframe arrays for item and board animations from three sources: force animations
 * looked up in shared maps, fixed tables built once, and arrays generated from arguments.
 * Generated arrays are either made from pooled frames for one player or kept per thread and shared
 * read-only. The force maps are guarded by one mutex, the fixed tables rely on one-time static
 * initialisation, and the generated caches need no lock because each thread has its own.
 */
#include "match3/config/key_frame_data_config.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "match3/core/logic_time.h"

namespace Core {

KeyFrameMap KeyFrameDataConfig::BombBombRingForceAnim;
KeyFrameMap KeyFrameDataConfig::BombFourRingForceAnim;
KeyFrameMap KeyFrameDataConfig::BombRingForceAnim;
KeyFrameMap KeyFrameDataConfig::FourFourRingForceAnim;
KeyFrameMap KeyFrameDataConfig::FourRingForceAnim;
KeyFrameMap KeyFrameDataConfig::RowColumnRingForceAnim;
KeyFrameMap KeyFrameDataConfig::LineForceAnim;
KeyFrameMap KeyFrameDataConfig::FiveFiveRingForceAnim;
KeyFrameMap KeyFrameDataConfig::LineAroundRingForceAnim;

// One mutex covers all nine force maps, and being local it is constructed on first use. It is not
// recursive, so code that already holds it must not call ClearRingForceAnims or GetForceAnim.
std::mutex& KeyFrameDataConfig::lock() {
    static std::mutex m;
    return m;
}

void KeyFrameDataConfig::ClearRingForceAnims() {
    std::lock_guard<std::mutex> g(lock());
    for (KeyFrameMap* m : {&BombBombRingForceAnim, &BombFourRingForceAnim, &BombRingForceAnim, &FourFourRingForceAnim,
                           &FourRingForceAnim, &RowColumnRingForceAnim, &LineForceAnim, &FiveFiveRingForceAnim,
                           &LineAroundRingForceAnim})
        m->clear();
}

// The pointer is copied while the lock is held, so a later clear drops only the map's reference
// and the caller's array stays alive. An unknown key gives null, which the caller has to handle.
std::shared_ptr<KeyFrameArray> KeyFrameDataConfig::GetForceAnim(const KeyFrameMap& map, int32_t key) {
    std::lock_guard<std::mutex> g(lock());
    auto it = map.find(key);
    return it == map.end() ? nullptr : it->second;
}

namespace {
using K = KeyFrameType;

// A frame owned by a table (made outside the pools).
std::shared_ptr<OneKeyFrameData> TableFrame(K kind, int32_t start, int32_t length, float value) {
    // The setter's last argument goes with the frame's origin: false for frames from make_shared,
    // true for frames from GetItem. Keep the two paired when adding a builder. The setters also
    // take the kind third, while these helpers take it first.
    auto f = std::make_shared<OneKeyFrameData>();
    f->SetFrameData(start, length, kind, value, false);
    return f;
}
// A frame for one player (from the pool).
std::shared_ptr<OneKeyFrameData> Pooled(K kind, int32_t start, int32_t length, float value) {
    auto f = OneKeyFrameData::GetItem();
    f->SetFrameData(start, length, kind, value, true);
    return f;
}
std::shared_ptr<OneKeyFrameData> PooledSeconds(K kind, float start, float length, float value) {
    auto f = OneKeyFrameData::GetItem();
    f->SetDurationData(start, length, kind, value, true);
    return f;
}
std::shared_ptr<OneKeyFrameData> TableFrameSeconds(K kind, float start, float length, float value) {
    auto f = std::make_shared<OneKeyFrameData>();
    f->SetDurationData(start, length, kind, value, false);
    return f;
}

// Builds of a generated animation kept by their arguments (compared bit for
// bit) and shared read-only: a player only reads them, and they are prepared
// here so the player's preparation finds nothing to do. Past its capacity a
// build is made from pooled frames for one player, as if not kept.
template <std::size_t N>
class SharedFrames {
public:
    // Nothing is evicted: the first 32 distinct argument sets stay for the life of the cache, and
    // any further set is built afresh on each call. The limit also bounds the linear search below.
    static constexpr std::size_t Capacity = 32;

    // build(frame) makes the array; frame(kind, start, length, value) makes
    // one frame, in frames (int) or seconds (float) like the pooled builders.
    template <class Build>
    std::shared_ptr<KeyFrameArray> get(const std::array<float, N>& args, Build&& build) {
        std::array<std::uint32_t, N> key{};
        // Comparing bits lets a NaN argument match itself, which float equality would not, so it
        // cannot fill the cache with repeats. In return, 0.0 and -0.0 are separate entries, as are
        // values that differ only by rounding.
        for (std::size_t i = 0; i < N; ++i) key[i] = std::bit_cast<std::uint32_t>(args[i]);
        for (const Entry& e : entries_)
            if (e.key == key) return e.frames;
        if (entries_.size() >= Capacity) return build(Frame<true>{});
        auto frames = build(Frame<false>{});
        // Preparation has to happen before the entry is stored, because from then on several
        // players may hold the same array.
        OneKeyFrameData::InitArrData(*frames);
        entries_.push_back(Entry{key, frames});
        return frames;
    }

private:
    template <bool ForOnePlayer>
    struct Frame {
        std::shared_ptr<OneKeyFrameData> operator()(K kind, int32_t start, int32_t length, float value) const {
            return ForOnePlayer ? Pooled(kind, start, length, value) : TableFrame(kind, start, length, value);
        }
        // The argument types choose the unit: two ints mean frames, two floats mean seconds.
        // Mixing them, as in frame(kind, 0, 0.5f, value), is ambiguous and does not compile, so
        // zero seconds is written 0.0f.
        std::shared_ptr<OneKeyFrameData> operator()(K kind, float start, float length, float value) const {
            return ForOnePlayer ? PooledSeconds(kind, start, length, value)
                                : TableFrameSeconds(kind, start, length, value);
        }
    };
    struct Entry {
        std::array<std::uint32_t, N> key;
        std::shared_ptr<KeyFrameArray> frames;
    };
    std::vector<Entry> entries_;
};
}  // namespace

// The steps cancel out, so the animation ends where it began: for Right, 0.06 - 0.09 + 0.03 = 0 in
// movement and 2 - 2 = 0 in rotation. Change one value only together with the others. Top takes
// the negative sign here, whereas in GenSwapTipAnimFrames Bottom does.
std::shared_ptr<KeyFrameArray> KeyFrameDataConfig::GenMoveBorderAni(MoveDirection direction) {
    const bool horizontal = direction == MoveDirection::Left || direction == MoveDirection::Right;
    const float sign = direction == MoveDirection::Left || direction == MoveDirection::Top ? -1.0f : 1.0f;
    const K move = horizontal ? K::MoveByX : K::MoveByY;
    auto a = std::make_shared<KeyFrameArray>();
    a->push_back(TableFrame(move, 0, 10, sign * 0.06f));
    a->push_back(TableFrame(move, 10, 10, -sign * 0.09f));
    a->push_back(TableFrame(move, 20, 10, sign * 0.03f));
    a->push_back(TableFrame(K::RotationBy, 10, 10, sign * 2.0f));
    a->push_back(TableFrame(K::RotationBy, 20, 10, -sign * 2.0f));
    return a;
}

std::shared_ptr<KeyFrameArray> KeyFrameDataConfig::GenSwapTipAnimFrames(SwapTipDirection direction) {
    const bool horizontal = direction == SwapTipDirection::Left || direction == SwapTipDirection::Right;
    const float sign = direction == SwapTipDirection::Left || direction == SwapTipDirection::Bottom ? -1.0f : 1.0f;
    const K move = horizontal ? K::MoveByX : K::MoveByY;
    auto a = std::make_shared<KeyFrameArray>();
    // Each start is the previous start plus its length (0, 20, 36, 52, ending at 80), and the
    // moves 0.1 - 0.05 + 0.05 - 0.1 sum to zero. GetSwapLightItemAni and getSwapRotateTip use the
    // same timing, so a change here alone puts the three out of step.
    a->push_back(TableFrame(move, 0, 20, sign * 0.1f));
    a->push_back(TableFrame(move, 20, 16, -sign * 0.05f));
    a->push_back(TableFrame(move, 36, 16, sign * 0.05f));
    a->push_back(TableFrame(move, 52, 28, -sign * 0.1f));
    return a;
}

const std::map<int32_t, std::shared_ptr<KeyFrameArray>>& KeyFrameDataConfig::SwapTipItemAnimFrames() {
    // The map is built once, on first use, and deliberately has no delete, so references stay
    // valid even during static destruction. The arrays inside are shared by all callers, so they
    // must not be modified.
    static const auto* m = [] {
        auto* t = new std::map<int32_t, std::shared_ptr<KeyFrameArray>>();
        for (auto d : {SwapTipDirection::Left, SwapTipDirection::Top, SwapTipDirection::Right, SwapTipDirection::Bottom})
            (*t)[static_cast<int32_t>(d)] = GenSwapTipAnimFrames(d);
        return t;
    }();
    return *m;
}

const std::map<int32_t, std::shared_ptr<KeyFrameArray>>& KeyFrameDataConfig::GameItemDestroyAnim() {
    static const auto* m = [] {
        auto* t = new std::map<int32_t, std::shared_ptr<KeyFrameArray>>();
        // Full opacity is held until frame 6 and then drops to zero over 2 frames, whereas the
        // match animation below shrinks and fades over the same 6 frames. Other hit sources have
        // no entry, so look them up with find and not at().
        auto gen = std::make_shared<KeyFrameArray>();
        gen->push_back(TableFrame(K::OpacityTo, 0, 6, 1.0f));
        gen->push_back(TableFrame(K::OpacityTo, 6, 2, 0.0f));
        (*t)[static_cast<int32_t>(HitSource::GenEffect)] = gen;
        auto match = std::make_shared<KeyFrameArray>();
        match->push_back(TableFrame(K::ScaleTo, 0, 6, 0.0f));
        match->push_back(TableFrame(K::OpacityTo, 0, 6, 0.0f));
        (*t)[static_cast<int32_t>(HitSource::Match)] = match;
        return t;
    }();
    return *m;
}

const std::map<int32_t, std::shared_ptr<KeyFrameArray>>& KeyFrameDataConfig::GameBorderItemShakeAnim() {
    static const auto* m = [] {
        auto* t = new std::map<int32_t, std::shared_ptr<KeyFrameArray>>();
        for (auto d : {MoveDirection::Left, MoveDirection::Right, MoveDirection::Top, MoveDirection::Bottom})
            (*t)[static_cast<int32_t>(d)] = GenMoveBorderAni(d);
        return t;
    }();
    return *m;
}

std::shared_ptr<KeyFrameArray> KeyFrameDataConfig::GetNewGameItemShakeAnim(float oriScaleX, float oriScaleY) {
    thread_local SharedFrames<2> cache;
    // Every argument the builder uses must also be in the key; otherwise calls with different
    // values would receive each other's frames. The array may already be in use by another player
    // on this thread, so the caller must not change it.
    return cache.get({oriScaleX, oriScaleY}, [&](auto frame) {
        auto a = std::make_shared<KeyFrameArray>();
        a->reserve(8);
        a->push_back(frame(K::ScaleToX, 0, 6, 1.1f));
        a->push_back(frame(K::ScaleToY, 0, 6, 0.9f));
        a->push_back(frame(K::ScaleToX, 6, 16, 0.95f));
        a->push_back(frame(K::ScaleToY, 6, 16, 1.05f));
        // Only these closing frames use the given scales; the earlier squash and stretch values
        // are absolute, so an item of any scale passes through 1.1 by 0.9 first.
        a->push_back(frame(K::ScaleToX, 16, 24, oriScaleX));
        a->push_back(frame(K::ScaleToY, 16, 24, oriScaleY));
        a->push_back(frame(K::MoveByY, 8, 16, 0.03f));
        a->push_back(frame(K::MoveByY, 16, 24, -0.03f));
        return a;
    });
}

std::shared_ptr<KeyFrameArray> KeyFrameDataConfig::GetNewGameItemShakeAnimSetScale(float m, float oriScaleX,
                                                                                   float oriScaleY) {
    auto a = std::make_shared<KeyFrameArray>();
    a->reserve(8);
    // The offsets reproduce the fixed shake when m is 1.1: 1.1 by 0.9, then 0.95 by 1.05, up to
    // float rounding. Nothing is cached here, so each call returns pooled frames for a single
    // player.
    a->push_back(Pooled(K::ScaleToX, 0, 6, m));
    a->push_back(Pooled(K::ScaleToY, 0, 6, m - 0.2f));
    a->push_back(Pooled(K::ScaleToX, 6, 16, m - 0.15f));
    a->push_back(Pooled(K::ScaleToY, 6, 16, m - 0.05f));
    a->push_back(Pooled(K::ScaleToX, 16, 24, oriScaleX));
    a->push_back(Pooled(K::ScaleToY, 16, 24, oriScaleY));
    a->push_back(Pooled(K::MoveByY, 8, 16, 0.03f));
    a->push_back(Pooled(K::MoveByY, 16, 24, -0.03f));
    return a;
}

std::shared_ptr<KeyFrameArray> KeyFrameDataConfig::GetSwapLightItemAni() {
    auto a = std::make_shared<KeyFrameArray>();
    // The opacity goes to 0.25 twice and finishes at 0, so the light is invisible once the
    // animation ends.
    a->push_back(Pooled(K::OpacityTo, 0, 20, 0.25f));
    a->push_back(Pooled(K::OpacityTo, 20, 16, 0.0f));
    a->push_back(Pooled(K::OpacityTo, 36, 16, 0.25f));
    a->push_back(Pooled(K::OpacityTo, 52, 28, 0.0f));
    return a;
}

std::shared_ptr<KeyFrameArray> KeyFrameDataConfig::getSwapRotateTip() {
    auto a = std::make_shared<KeyFrameArray>();
    // The turns sum to zero (-6 + 3 - 3 + 6), bringing the item back to its starting angle.
    a->push_back(Pooled(K::RotationBy, 0, 20, -6.0f));
    a->push_back(Pooled(K::RotationBy, 20, 16, 3.0f));
    a->push_back(Pooled(K::RotationBy, 36, 16, -3.0f));
    a->push_back(Pooled(K::RotationBy, 52, 28, 6.0f));
    return a;
}

std::shared_ptr<KeyFrameArray> KeyFrameDataConfig::GetGameItemFadeOutAni(float d, float sx, float sy) {
    // d is in seconds and is split in half. With d = 0.4 and sx = 1, the width shrinks to 0.7 and
    // the opacity reaches 0 by 0.2 s; the remaining 0.2 s takes the already invisible item to
    // scale 0.
    const float h = d * 0.5f;
    auto a = std::make_shared<KeyFrameArray>();
    a->push_back(PooledSeconds(K::ScaleToX, 0.0f, h, sx * 0.7f));
    a->push_back(PooledSeconds(K::ScaleToY, 0.0f, h, sy * 0.7f));
    a->push_back(PooledSeconds(K::ScaleTo, h, h, 0.0f));
    a->push_back(PooledSeconds(K::OpacityTo, 0.0f, h, 0.0f));
    return a;
}

namespace {
std::shared_ptr<KeyFrameArray> FadeIn(float d, float x1, float y1, float x2, float y2, bool isToHiddenMap) {
    thread_local SharedFrames<6> cache;
    // The flag belongs in the key because it selects different opacity frames; without it, hidden
    // and ordinary fades of equal size would share one array.
    return cache.get({d, x1, y1, x2, y2, isToHiddenMap ? 1.0f : 0.0f}, [&](auto frame) {
        const float h = d * 0.5f;
        auto a = std::make_shared<KeyFrameArray>();
        a->reserve(6);
        a->push_back(frame(K::ScaleToX, 0.0f, h, x1));
        a->push_back(frame(K::ScaleToY, 0.0f, h, y1));
        a->push_back(frame(K::ScaleToX, h, h, x2));
        a->push_back(frame(K::ScaleToY, h, h, y2));
        if (isToHiddenMap) {
            // Invisible for the whole move, shown only after it.
            a->push_back(frame(K::OpacityTo, 0.0f, d, 0.0f));
            // This frame starts at d, so the hidden variant lasts one original frame longer than
            // the requested duration.
            a->push_back(frame(K::OpacityTo, d, LogicTime::OriFrameToTime(1), 1.0f));
        } else {
            // Opacity is held at 0 for the first half and rises to 1 in the second, while the
            // scale goes from its first to its final target.
            a->push_back(frame(K::OpacityTo, 0.0f, h, 0.0f));
            a->push_back(frame(K::OpacityTo, h, h, 1.0f));
        }
        return a;
    });
}
}  // namespace

std::shared_ptr<KeyFrameArray> KeyFrameDataConfig::GetGameItemFadeInAni(float d, float sx, float sy,
                                                                       bool isToHiddenMap) {
    // The item reaches 30% of its final scale at half time and the full scale at d: sx = 1.2 gives
    // 0.36, then 1.2.
    return FadeIn(d, sx * 0.3f, sy * 0.3f, sx, sy, isToHiddenMap);
}

std::shared_ptr<KeyFrameArray> KeyFrameDataConfig::NewGetGameItemFadeInAni(float d, float, float,
                                                                          bool isToHiddenMap) {
    // The two scale arguments are ignored and the item always ends at 0.9 by 1.1, so calls that
    // differ only in scale get the same cached array. Both fade-in methods draw on the one cache
    // in FadeIn and share its capacity.
    return FadeIn(d, 0.3f, 0.3f, 0.9f, 1.1f, isToHiddenMap);
}

}  // namespace Core
