#pragma once
// The key -> place index of an ordered map whose keys are mostly small
// counters (hash codes that start again each level): those keys find their
// place in a plain array by value, the rest through a flat hash map. Same
// calls as the FlatHashMap it stands in for.

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <vector>

#include "match3/core/flat_hash_map.h"

namespace Core {

template <typename K>
class DenseKeyIndex {
    static_assert(std::is_integral_v<K>);

public:
    // Keys from 0 up to this go in the array.
    static constexpr size_t kDenseKeys = size_t{1} << 16;

    const size_t* find(const K& key) const {
        if (!dense(key)) return others_.find(key);
        const auto k = static_cast<size_t>(key);
        return k < places_.size() && places_[k] != kAbsent ? &places_[k] : nullptr;
    }
    size_t* find(const K& key) {
        return const_cast<size_t*>(static_cast<const DenseKeyIndex*>(this)->find(key));
    }
    bool contains(const K& key) const { return find(key) != nullptr; }

    // The key's place, 0 when the key is new.
    size_t& operator[](const K& key) {
        if (!dense(key)) return others_[key];
        const auto k = static_cast<size_t>(key);
        if (k >= places_.size()) places_.resize(std::max(k + 1, places_.size() * 2), kAbsent);
        size_t& place = places_[k];
        if (place == kAbsent) {
            place = 0;
            ++denseCount_;
            used_ = std::max(used_, k + 1);
        }
        return place;
    }

    bool erase(const K& key) {
        if (!dense(key)) return others_.erase(key);
        const auto k = static_cast<size_t>(key);
        if (k >= places_.size() || places_[k] == kAbsent) return false;
        places_[k] = kAbsent;
        --denseCount_;
        return true;
    }

    size_t size() const { return denseCount_ + others_.size(); }
    bool empty() const { return size() == 0; }
    // Keeps the array, so a map filled again does not allocate.
    void clear() {
        if (denseCount_ != 0) std::fill(places_.begin(), places_.begin() + static_cast<std::ptrdiff_t>(used_), kAbsent);
        denseCount_ = 0;
        used_ = 0;
        others_.clear();
    }

private:
    static constexpr size_t kAbsent = static_cast<size_t>(-1);
    static bool dense(const K& key) { return key >= 0 && static_cast<size_t>(key) < kDenseKeys; }

    std::vector<size_t> places_;
    size_t denseCount_ = 0;
    // One past the highest array key filled since the last clear.
    size_t used_ = 0;
    FlatHashMap<K, size_t> others_;
};

}  // namespace Core
