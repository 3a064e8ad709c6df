/*
 * Copies FlatBuffers ring and key-frame tables into plain objects the first time they are asked
 * for something. Every getter calls fill, which does its work once; a table's fill wraps its
 * children without reading them, and each child fills itself on its own first getter. A null
 * source leaves the fields at their initial values. The underlying buffer must therefore stay
 * alive until the last child has been filled, and longer for FiveFiveRingCache, which keeps
 * reading from it.
 */
#include "match3/logic/ring_map_table_cache.h"

namespace Core {

namespace {
// FlatBuffers returns null for a vector field that was not written, which counts as length 0 here.
template <typename V>
int32_t lengthOf(const V* v) {
    return v ? static_cast<int32_t>(v->size()) : 0;
}
}  // namespace

// The filled flag is set before anything is read.
void KeyFrameDataCache::fill() const {
    if (filled_) return;
    // Because the flag goes up before the values arrive, a second thread could pass the check and
    // read unfilled fields; the first getter call must not overlap with another.
    filled_ = true;
    if (!data_) return;
    t_ = data_->T();
    type_ = data_->Type();
    dur_ = data_->Dur();
    v_ = data_->V();
}
// Whichever getter comes first copies all four values, and later changes to the source are not
// seen.
float KeyFrameDataCache::T() const { fill(); return t_; }
int32_t KeyFrameDataCache::Type() const { fill(); return type_; }
float KeyFrameDataCache::Dur() const { fill(); return dur_; }
float KeyFrameDataCache::V() const { fill(); return v_; }

void KeyFrameCache::fill() const {
    if (filled_) return;
    filled_ = true;
    if (!frame_) return;
    key_ = frame_->Key();
    if (const auto* datas = frame_->KeyFrameDatas()) {
        datas_.reserve(datas->size());
        // Stores only the pointer to each entry; its values are read when that entry's own getter
        // is called.
        for (const auto* d : *datas) datas_.emplace_back(d);
    }
}
int32_t KeyFrameCache::Key() const { fill(); return key_; }
int32_t KeyFrameCache::KeyFrameDatasLength() const { fill(); return static_cast<int32_t>(datas_.size()); }
// The reference points into datas_, which does not grow after fill. An index out of range throws
// from at(); a negative one does so too, since -1 becomes a huge size_t.
KeyFrameDataCache& KeyFrameCache::KeyFrameDatas(int32_t i) const { fill(); return datas_.at(static_cast<size_t>(i)); }

void RingCache::fill() const {
    if (filled_) return;
    filled_ = true;
    if (!ring_) return;
    key_ = ring_->Key();
    // The numbers are copied, so GetPositionsArray needs the buffer only for its first call. A
    // missing vector leaves the array empty.
    if (const auto* p = ring_->Positions()) positions_.assign(p->begin(), p->end());
}
int32_t RingCache::Key() const { fill(); return key_; }
const std::vector<int16_t>& RingCache::GetPositionsArray() const { fill(); return positions_; }

void RingMapTableCache::fill() const {
    if (filled_) return;
    filled_ = true;
    if (!table_) return;
    // The lengths come first because they also guard the loops below: with no AnimRing vector,
    // animLen_ is 0 and the null pointer is never followed.
    hitLen_ = lengthOf(table_->HitRing());
    animLen_ = lengthOf(table_->AnimRing());
    keyFrameLen_ = lengthOf(table_->AnimKeyFrame());
    hit_.reserve(hitLen_);
    for (int32_t i = 0; i < hitLen_; ++i) hit_.emplace_back(table_->HitRing()->Get(i));
    anim_.reserve(animLen_);
    for (int32_t i = 0; i < animLen_; ++i) anim_.emplace_back(table_->AnimRing()->Get(i));
    keyFrames_.reserve(keyFrameLen_);
    for (int32_t i = 0; i < keyFrameLen_; ++i) keyFrames_.emplace_back(table_->AnimKeyFrame()->Get(i));
}
int32_t RingMapTableCache::HitRingLength() const { fill(); return hitLen_; }
int32_t RingMapTableCache::AnimRingLength() const { fill(); return animLen_; }
int32_t RingMapTableCache::AnimKeyFrameLength() const { fill(); return keyFrameLen_; }
RingCache& RingMapTableCache::HitRing(int32_t i) const { fill(); return hit_.at(static_cast<size_t>(i)); }
RingCache& RingMapTableCache::AnimRing(int32_t i) const { fill(); return anim_.at(static_cast<size_t>(i)); }
KeyFrameCache& RingMapTableCache::AnimKeyFrame(int32_t i) const { fill(); return keyFrames_.at(static_cast<size_t>(i)); }

void FiveFiveKeyFrameDataCache::fill() const {
    if (filled_) return;
    filled_ = true;
    if (!data_) return;
    t_ = data_->T();
    type_ = data_->Type();
    dur_ = data_->Dur();
    v_ = data_->V();
}
float FiveFiveKeyFrameDataCache::T() const { fill(); return t_; }
int32_t FiveFiveKeyFrameDataCache::Type() const { fill(); return type_; }
float FiveFiveKeyFrameDataCache::Dur() const { fill(); return dur_; }
float FiveFiveKeyFrameDataCache::V() const { fill(); return v_; }

void FiveFiveKeyFrameCache::fill() const {
    if (filled_) return;
    filled_ = true;
    // Without a frame, Key keeps its initial value and the list of key-frame data stays empty.
    if (!frame_) return;
    key_ = frame_->Key();
    if (const auto* datas = frame_->KeyFrameDatas()) {
        datas_.reserve(datas->size());
        for (const auto* d : *datas) datas_.emplace_back(d);
    }
}
int32_t FiveFiveKeyFrameCache::Key() const { fill(); return key_; }
int32_t FiveFiveKeyFrameCache::KeyFrameDatasLength() const { fill(); return static_cast<int32_t>(datas_.size()); }
FiveFiveKeyFrameDataCache& FiveFiveKeyFrameCache::KeyFrameDatas(int32_t i) const {
    fill();
    return datas_.at(static_cast<size_t>(i));
}

void FiveFiveRingCache::fill() const {
    if (filled_) return;
    filled_ = true;
    if (!ring_) return;
    key_ = ring_->Key();
    // Only the count is kept, unlike RingCache, which copies its positions.
    length_ = lengthOf(ring_->Positions());
}
int32_t FiveFiveRingCache::Key() const { fill(); return key_; }
int32_t FiveFiveRingCache::PositionsLength() const { fill(); return length_; }
const MatchGameCore::FiveFivePosition* FiveFiveRingCache::Positions(int32_t i) const {
    fill();
    // Out-of-range indexes give null here instead of throwing. The check also covers a missing
    // vector, whose length_ of 0 refuses every index before Positions() is followed.
    if (i < 0 || i >= length_) return nullptr;
    return ring_->Positions()->Get(static_cast<flatbuffers::uoffset_t>(i));
}

void FiveFiveRingMapTableCache::fill() const {
    if (filled_) return;
    filled_ = true;
    if (!table_) return;
    // As in RingMapTableCache, the lengths decide whether each vector is touched at all, so a
    // table with only some of its vectors fills correctly.
    hitLen_ = lengthOf(table_->HitRing());
    animLen_ = lengthOf(table_->AnimRing());
    keyFrameLen_ = lengthOf(table_->AnimKeyFrame());
    hit_.reserve(hitLen_);
    for (int32_t i = 0; i < hitLen_; ++i) hit_.emplace_back(table_->HitRing()->Get(i));
    keyFrames_.reserve(keyFrameLen_);
    for (int32_t i = 0; i < keyFrameLen_; ++i) keyFrames_.emplace_back(table_->AnimKeyFrame()->Get(i));
    anim_.reserve(animLen_);
    for (int32_t i = 0; i < animLen_; ++i) anim_.emplace_back(table_->AnimRing()->Get(i));
}
int32_t FiveFiveRingMapTableCache::HitRingLength() const { fill(); return hitLen_; }
int32_t FiveFiveRingMapTableCache::AnimRingLength() const { fill(); return animLen_; }
int32_t FiveFiveRingMapTableCache::AnimKeyFrameLength() const { fill(); return keyFrameLen_; }
FiveFiveRingCache& FiveFiveRingMapTableCache::HitRing(int32_t i) const { fill(); return hit_.at(static_cast<size_t>(i)); }
FiveFiveRingCache& FiveFiveRingMapTableCache::AnimRing(int32_t i) const { fill(); return anim_.at(static_cast<size_t>(i)); }
// The returned frame may still be unread; its first getter call reads the buffer.
FiveFiveKeyFrameCache& FiveFiveRingMapTableCache::AnimKeyFrame(int32_t i) const {
    fill();
    return keyFrames_.at(static_cast<size_t>(i));
}

}  // namespace Core
