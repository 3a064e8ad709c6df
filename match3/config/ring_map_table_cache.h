/*
 * Reads ring maps through small caches that share one pattern: the constructor stores a raw
 * pointer, and each getter first calls a const fill() that copies into mutable members once. A
 * table cache hands out ring and key-frame caches, and a key-frame cache hands out its data
 * caches, so a caller walks down one level at a time and pays only for what it visits. A null
 * pointer reads as zeros and empty lists. fill() takes no lock, so the first access to a cache
 * must not happen on two threads at once.
 */
#pragma once
// Lazily filled readers over the ring-map tables. Each cache reads all of its
// own values from the buffer on the first access to any of them; child caches
// are made when their parent fills, still unfilled. The buffer must outlive them.
// The plain and the five-five tables share one shape, so their caches are
// one template each over the generated table types.

#include <cstdint>
#include <memory>
#include <vector>

#include "match3/config/five_five_ring_map_table_generated.h"
#include "match3/config/ring_map_table_generated.h"

namespace Core {

namespace detail {
// An absent vector counts as 0 elements. The result is signed to match the int32_t indexes of the
// getters.
template <typename V>
int32_t lengthOf(const V* v) {
    return v ? static_cast<int32_t>(v->size()) : 0;
}
}  // namespace detail

template <class Data>
class BasicKeyFrameDataCache {
public:
    explicit BasicKeyFrameDataCache(const Data* data) : data_(data) {}
    float T() const { fill(); return t_; }
    int32_t Type() const { fill(); return type_; }
    float Dur() const { fill(); return dur_; }
    float V() const { fill(); return v_; }

private:
    // The filled flag is set before anything is read.
    void fill() const {
        // Values are a snapshot: after the first fill, changes to the buffer no longer show.
        if (filled_) return;
        filled_ = true;
        // Without data the members keep their initial 0, and later calls return at the flag.
        if (!data_) return;
        t_ = data_->T();
        type_ = data_->Type();
        dur_ = data_->Dur();
        v_ = data_->V();
    }
    const Data* data_;
    mutable bool filled_ = false;
    mutable float t_ = 0, dur_ = 0, v_ = 0;
    mutable int32_t type_ = 0;
};

// DataCache must be constructible from the element pointer that iterating over the frame's
// KeyFrameDatas gives.
template <class Frame, class DataCache>
class BasicKeyFrameCache {
public:
    explicit BasicKeyFrameCache(const Frame* frame) : frame_(frame) {}
    int32_t Key() const { fill(); return key_; }
    int32_t KeyFrameDatasLength() const { fill(); return static_cast<int32_t>(datas_.size()); }
    // A negative index becomes a huge size_t in the cast, so at() throws std::out_of_range for it
    // just as for one past the end. The list is filled once and never grows later, so the
    // reference stays good while this cache lives.
    DataCache& KeyFrameDatas(int32_t i) const { fill(); return datas_.at(static_cast<size_t>(i)); }

private:
    void fill() const {
        if (filled_) return;
        filled_ = true;
        if (!frame_) return;
        key_ = frame_->Key();
        if (const auto* datas = frame_->KeyFrameDatas()) {
            datas_.reserve(datas->size());
            // Only the pointer is stored in each child here; its values are read when one of its
            // own getters is called.
            for (const auto* d : *datas) datas_.emplace_back(d);
        }
    }
    const Frame* frame_;
    mutable bool filled_ = false;
    mutable int32_t key_ = 0;
    mutable std::vector<DataCache> datas_;
};

using KeyFrameDataCache = BasicKeyFrameDataCache<MatchGameCore::KeyFrameData>;
using KeyFrameCache = BasicKeyFrameCache<MatchGameCore::KeyFrame, KeyFrameDataCache>;
using FiveFiveKeyFrameDataCache = BasicKeyFrameDataCache<MatchGameCore::FiveFiveKeyFrameData>;
using FiveFiveKeyFrameCache = BasicKeyFrameCache<MatchGameCore::FiveFiveKeyFrame, FiveFiveKeyFrameDataCache>;

// Positions are copied into a vector, so the returned array is a member of this cache and lives as
// long as it does.
class RingCache {
public:
    explicit RingCache(const MatchGameCore::Ring* ring) : ring_(ring) {}
    int32_t Key() const;
    // The same array on every call.
    const std::vector<int16_t>& GetPositionsArray() const;

private:
    void fill() const;
    const MatchGameCore::Ring* ring_;
    mutable bool filled_ = false;
    mutable int32_t key_ = 0;
    mutable std::vector<int16_t> positions_;
};

// Holds no copy of the positions: the pointer handed out leads into the buffer, and is null for an
// index outside 0 to PositionsLength() - 1.
class FiveFiveRingCache {
public:
    explicit FiveFiveRingCache(const MatchGameCore::FiveFiveRing* ring) : ring_(ring) {}
    int32_t Key() const;
    int32_t PositionsLength() const;
    // Read from the buffer on each call.
    const MatchGameCore::FiveFivePosition* Positions(int32_t i) const;

private:
    void fill() const;
    const MatchGameCore::FiveFiveRing* ring_;
    mutable bool filled_ = false;
    mutable int32_t key_ = 0;
    mutable int32_t length_ = 0;
};

// RingC serves both the hit rings and the animation rings; Table must offer HitRing, AnimRing and
// AnimKeyFrame vectors whose elements construct RingC and KeyFrameC.
template <class Table, class RingC, class KeyFrameC>
class BasicRingMapTableCache {
public:
    explicit BasicRingMapTableCache(const Table* table) : table_(table) {}
    int32_t HitRingLength() const { fill(); return hitLen_; }
    int32_t AnimRingLength() const { fill(); return animLen_; }
    int32_t AnimKeyFrameLength() const { fill(); return keyFrameLen_; }
    // The child caches are mutable, so a const table cache can still hand out a non-const
    // reference.
    RingC& HitRing(int32_t i) const { fill(); return hit_.at(static_cast<size_t>(i)); }
    RingC& AnimRing(int32_t i) const { fill(); return anim_.at(static_cast<size_t>(i)); }
    KeyFrameC& AnimKeyFrame(int32_t i) const { fill(); return keyFrames_.at(static_cast<size_t>(i)); }

private:
    void fill() const {
        if (filled_) return;
        filled_ = true;
        if (!table_) return;
        // The lengths come first because they guard the loops: an absent vector has length 0, so
        // its null pointer is never followed. A table with 3 hit rings and no animation rings gets
        // three unfilled ring caches, and AnimRing(0) throws.
        hitLen_ = detail::lengthOf(table_->HitRing());
        animLen_ = detail::lengthOf(table_->AnimRing());
        keyFrameLen_ = detail::lengthOf(table_->AnimKeyFrame());
        hit_.reserve(hitLen_);
        for (int32_t i = 0; i < hitLen_; ++i) hit_.emplace_back(table_->HitRing()->Get(i));
        anim_.reserve(animLen_);
        for (int32_t i = 0; i < animLen_; ++i) anim_.emplace_back(table_->AnimRing()->Get(i));
        keyFrames_.reserve(keyFrameLen_);
        for (int32_t i = 0; i < keyFrameLen_; ++i) keyFrames_.emplace_back(table_->AnimKeyFrame()->Get(i));
    }
    const Table* table_;
    mutable bool filled_ = false;
    mutable int32_t hitLen_ = 0, animLen_ = 0, keyFrameLen_ = 0;
    mutable std::vector<RingC> hit_;
    mutable std::vector<RingC> anim_;
    mutable std::vector<KeyFrameC> keyFrames_;
};

using RingMapTableCache = BasicRingMapTableCache<MatchGameCore::RingMapTable, RingCache, KeyFrameCache>;
using FiveFiveRingMapTableCache =
    BasicRingMapTableCache<MatchGameCore::FiveFiveRingMapTable, FiveFiveRingCache, FiveFiveKeyFrameCache>;

}  // namespace Core
