#pragma once
// A set of cell keys kept as a sorted array: emptied every scan and filled
// with a handful of keys again, it keeps its storage.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Core {

class CellKeySet {
public:
    bool insert(int32_t key) {
        auto it = std::lower_bound(keys_.begin(), keys_.end(), key);
        if (it != keys_.end() && *it == key) return false;
        keys_.insert(it, key);
        return true;
    }
    size_t count(int32_t key) const { return std::binary_search(keys_.begin(), keys_.end(), key) ? 1 : 0; }
    bool empty() const { return keys_.empty(); }
    size_t size() const { return keys_.size(); }
    void clear() { keys_.clear(); }

private:
    std::vector<int32_t> keys_;
};

}  // namespace Core
