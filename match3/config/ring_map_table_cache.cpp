/*
 * Fills the two ring caches: the plain one copies its positions out, while the five-five one keeps
 * only their count and goes back to the buffer for each position.
 */
#include "match3/config/ring_map_table_cache.h"

namespace Core {

void RingCache::fill() const {
    if (filled_) return;
    filled_ = true;
    if (!ring_) return;
    key_ = ring_->Key();
    if (const auto* p = ring_->Positions()) positions_.assign(p->begin(), p->end());
}
int32_t RingCache::Key() const { fill(); return key_; }
const std::vector<int16_t>& RingCache::GetPositionsArray() const { fill(); return positions_; }

void FiveFiveRingCache::fill() const {
    if (filled_) return;
    filled_ = true;
    if (!ring_) return;
    key_ = ring_->Key();
    length_ = detail::lengthOf(ring_->Positions());
}
int32_t FiveFiveRingCache::Key() const { fill(); return key_; }
int32_t FiveFiveRingCache::PositionsLength() const { fill(); return length_; }
// A null ring or absent positions leave length_ at 0, so the range check also keeps ring_ from
// being dereferenced then.
const MatchGameCore::FiveFivePosition* FiveFiveRingCache::Positions(int32_t i) const {
    fill();
    if (i < 0 || i >= length_) return nullptr;
    return ring_->Positions()->Get(static_cast<flatbuffers::uoffset_t>(i));
}

}  // namespace Core
