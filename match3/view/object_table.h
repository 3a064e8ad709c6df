#pragma once
// Scene object -> a small value (a drawing order, a view id). A cell's view
// list reads the order of its views every time it changes, so a read is a
// short probe on the address (open addressing, linear probing, no
// tombstones) rather than a bucket walk.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {
class GameObject;
}

namespace Core {

template <class V>
class ObjectTable {
public:
    // The recorded value, or null.
    const V* find(const engine::GameObject* obj) const {
        if (count_ == 0) return nullptr;
        for (size_t i = home(obj);; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (s.key == obj) return &s.value;
            if (s.key == nullptr) return nullptr;
        }
    }

    void set(const engine::GameObject* obj, V value) {
        // At most half full, so probes stay short and always meet a free slot.
        if ((count_ + 1) * 2 > slots_.size()) grow();
        for (size_t i = home(obj);; i = (i + 1) & mask_) {
            Slot& s = slots_[i];
            if (s.key == obj) {
                s.value = value;
                return;
            }
            if (s.key == nullptr) {
                s = Slot{obj, value};
                ++count_;
                return;
            }
        }
    }

    void erase(const engine::GameObject* obj) {
        if (count_ == 0) return;
        size_t hole = home(obj);
        while (slots_[hole].key != obj) {
            if (slots_[hole].key == nullptr) return;
            hole = (hole + 1) & mask_;
        }
        // Moves back every later entry of the run that the hole would cut off from its home slot.
        for (size_t j = (hole + 1) & mask_; slots_[j].key != nullptr; j = (j + 1) & mask_) {
            const size_t h = home(slots_[j].key);
            const bool reachable = hole <= j ? (hole < h && h <= j) : (hole < h || h <= j);
            if (reachable) continue;
            slots_[hole] = slots_[j];
            hole = j;
        }
        slots_[hole] = Slot{};
        --count_;
    }

    size_t size() const { return count_; }

private:
    struct Slot {
        const engine::GameObject* key = nullptr;
        V value{};
    };
    size_t home(const engine::GameObject* obj) const {
        return static_cast<size_t>((reinterpret_cast<uintptr_t>(obj) * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    void grow() {
        std::vector<Slot> old = std::move(slots_);
        const size_t capacity = old.empty() ? 64 : old.size() * 2;
        slots_.assign(capacity, Slot{});
        mask_ = capacity - 1;
        shift_ = 64u - static_cast<unsigned>(std::countr_zero(capacity));
        count_ = 0;
        for (const Slot& s : old)
            if (s.key != nullptr) set(s.key, s.value);
    }

    std::vector<Slot> slots_;
    size_t count_ = 0;
    size_t mask_ = 0;
    unsigned shift_ = 63;
};

using ObjectZOrders = ObjectTable<int32_t>;

}  // namespace Core
