#pragma once
// The readers' key -> value index: open addressing with linear probing over
// one flat array, so that building the index of a large table allocates once
// and a lookup touches one or two cache lines. The first value added under a
// key stays.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace tables {

template <class K, class V>
class KeyIndex {
    static_assert(std::is_integral_v<K>, "integer keys");

public:
    void Reserve(size_t count) {
        if (count * 2 <= slots_.size()) return;
        Rehash(std::bit_ceil(count * 2 < 8 ? size_t{8} : count * 2));
    }
    // False (and the old value kept) when the key is present.
    bool TryAdd(K key, V value) {
        if ((count_ + 1) * 2 > slots_.size()) Rehash(slots_.empty() ? 8 : slots_.size() * 2);
        size_t i = Home(key);
        while (slots_[i].used) {
            if (slots_[i].key == key) return false;
            i = (i + 1) & mask_;
        }
        slots_[i] = {key, value, true};
        ++count_;
        return true;
    }
    const V* Find(K key) const {
        if (count_ == 0) return nullptr;
        size_t i = Home(key);
        while (slots_[i].used) {
            if (slots_[i].key == key) return &slots_[i].value;
            i = (i + 1) & mask_;
        }
        return nullptr;
    }
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    void clear() {
        slots_.clear();
        mask_ = 0;
        shift_ = 64;
        count_ = 0;
    }

private:
    struct Slot {
        K key{};
        V value{};
        bool used = false;
    };
    size_t Home(K key) const {
        // Fibonacci hashing: the high bits of the product pick the slot.
        return static_cast<size_t>((static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    void Rehash(size_t capacity) {
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.assign(capacity, Slot{});
        mask_ = capacity - 1;
        shift_ = 64 - std::countr_zero(capacity);
        count_ = 0;
        for (const Slot& s : old)
            if (s.used) TryAdd(s.key, s.value);
    }

    std::vector<Slot> slots_;
    size_t mask_ = 0;
    int shift_ = 64;
    size_t count_ = 0;
};

}  // namespace tables
