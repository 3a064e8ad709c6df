#pragma once
// A map that iterates in the order keys were first added; setting a present
// key replaces its value in place. Small maps are searched in order and keep
// their storage when cleared, so that a map filled again every move does not
// allocate; past kIndexedFrom entries a hash index finds the keys.

#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Core {

template <typename K, typename V>
class InsertionOrderedMap {
public:
    using value_type = std::pair<K, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    // Up to this many entries the keys are searched in order, without the index.
    static constexpr size_t kIndexedFrom = 16;

    // Replaces the value of a present key, keeping its place; else appends.
    V& set(const K& key, V value) {
        const size_t at = position(key);
        if (at != npos) {
            entries_[at].second = std::move(value);
            return entries_[at].second;
        }
        entries_.emplace_back(key, std::move(value));
        if (!index_.empty()) {
            index_.emplace(key, entries_.size() - 1);
        } else if (entries_.size() > kIndexedFrom) {
            for (size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
        }
        return entries_.back().second;
    }

    const V* find(const K& key) const {
        const size_t at = position(key);
        return at == npos ? nullptr : &entries_[at].second;
    }
    V* find(const K& key) {
        const size_t at = position(key);
        return at == npos ? nullptr : &entries_[at].second;
    }
    bool contains(const K& key) const { return position(key) != npos; }
    // Drops a key; the others keep their order. Linear in the size.
    bool erase(const K& key) {
        const size_t pos = position(key);
        if (pos == npos) return false;
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(pos));
        if (entries_.size() <= kIndexedFrom) {
            index_.clear();
        } else {
            index_.erase(key);
            for (auto& e : index_)
                if (e.second > pos) --e.second;
        }
        return true;
    }

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() {
        entries_.clear();
        index_.clear();
    }

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

private:
    static constexpr size_t npos = static_cast<size_t>(-1);

    size_t position(const K& key) const {
        if (index_.empty()) {
            for (size_t i = 0; i < entries_.size(); ++i)
                if (entries_[i].first == key) return i;
            return npos;
        }
        auto it = index_.find(key);
        return it == index_.end() ? npos : it->second;
    }

    std::vector<value_type> entries_;
    // Filled only past kIndexedFrom entries.
    std::unordered_map<K, size_t> index_;
};

}  // namespace Core
