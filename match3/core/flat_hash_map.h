#pragma once
// A hash map kept in one flat array of slots (open addressing with linear
// probing, at most half full), for hot lookups where a node-based map would
// chase a pointer per probe and miss the cache. It cannot be iterated, so it
// has no order of its own to keep. An erase moves the rest of its probe run
// back rather than leaving a marker, so lookups never walk over dead slots.
//
// Values live in the slots: adding a key may move them all, so a pointer or
// reference into the map holds only until the next key is added. Cleared, the
// map keeps its array, so a map filled again and again does not allocate.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Core {

template <typename K, typename V, typename Hash = std::hash<K>>
class FlatHashMap {
public:
    const V* find(const K& key) const {
        const size_t at = locate(key);
        return at == npos ? nullptr : &slots_[at].value;
    }
    V* find(const K& key) {
        const size_t at = locate(key);
        return at == npos ? nullptr : &slots_[at].value;
    }
    bool contains(const K& key) const { return locate(key) != npos; }

    // The key's value, default-made when the key is new.
    V& operator[](const K& key) {
        if ((size_ + 1) * 2 > slots_.size()) {
            if (V* present = find(key)) return *present;
            grow();
        }
        size_t at = home(key);
        for (; slots_[at].used; at = next(at))
            if (slots_[at].key == key) return slots_[at].value;
        Slot& s = slots_[at];
        s.key = key;
        s.used = true;
        ++size_;
        return s.value;
    }

    // Drops the key and lets its value go at once.
    bool erase(const K& key) {
        size_t hole = locate(key);
        if (hole == npos) return false;
        // Each later entry of the run moves into the hole unless its home lies
        // after the hole, where a lookup would no longer reach it.
        for (size_t at = next(hole); slots_[at].used; at = next(at)) {
            if (distance(home(slots_[at].key), at) >= distance(hole, at)) {
                slots_[hole] = std::move(slots_[at]);
                hole = at;
            }
        }
        slots_[hole] = Slot{};
        --size_;
        return true;
    }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear() {
        if (size_ == 0) return;
        for (Slot& s : slots_)
            if (s.used) s = Slot{};
        size_ = 0;
    }

private:
    struct Slot {
        K key{};
        bool used = false;
        V value{};
    };
    static constexpr size_t npos = static_cast<size_t>(-1);
    static constexpr size_t kMinSlots = 16;

    // Fibonacci hashing: the top bits of the product, so that keys that
    // differ only in their high or low bits (ids, aligned pointers) spread out.
    size_t home(const K& key) const {
        return static_cast<size_t>((static_cast<uint64_t>(Hash{}(key)) * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    size_t next(size_t at) const { return (at + 1) & mask_; }
    // Steps from a slot forward to another, around the end.
    size_t distance(size_t from, size_t to) const { return (to - from) & mask_; }

    size_t locate(const K& key) const {
        if (size_ == 0) return npos;
        for (size_t at = home(key); slots_[at].used; at = next(at))
            if (slots_[at].key == key) return at;
        return npos;
    }

    void grow() {
        std::vector<Slot> old(slots_.empty() ? kMinSlots : slots_.size() * 2);
        old.swap(slots_);
        unsigned bits = 0;
        while ((size_t{1} << bits) < slots_.size()) ++bits;
        shift_ = 64 - bits;
        mask_ = slots_.size() - 1;
        for (Slot& s : old) {
            if (!s.used) continue;
            size_t at = home(s.key);
            while (slots_[at].used) at = next(at);
            slots_[at] = std::move(s);
        }
    }

    std::vector<Slot> slots_;
    size_t size_ = 0;
    // Both follow the array's size, a power of two.
    size_t mask_ = 0;
    unsigned shift_ = 64;
};

}  // namespace Core
