#pragma once
// A map that iterates in the order keys were first added; setting a present
// key replaces its value in place. Small maps are searched in order and keep
// their storage when cleared, so that a map filled again every move does not
// allocate; past kIndexedFrom entries a flat hash index finds the keys (it
// only finds them: the order is the entries' own).
//
// An indexed map erases by leaving a hole that iteration skips, and closes
// the holes once they outnumber the entries, so that a large map erasing one
// key at a time does not shift and renumber everything after it each time.

#include <cstddef>
#include <iterator>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "match3/core/flat_hash_map.h"

namespace Core {

// Index: how the keys find their places once indexed (FlatHashMap's calls).
template <typename K, typename V, typename Index = FlatHashMap<K, size_t>>
class InsertionOrderedMap {
public:
    using value_type = std::pair<K, V>;

private:
    // An empty slot is an erased entry still waiting for the holes to close.
    using Slot = std::optional<value_type>;

    template <bool Const>
    class Iter {
        using SlotPtr = std::conditional_t<Const, const Slot*, Slot*>;

    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = InsertionOrderedMap::value_type;
        using difference_type = std::ptrdiff_t;
        using pointer = std::conditional_t<Const, const value_type*, value_type*>;
        using reference = std::conditional_t<Const, const value_type&, value_type&>;

        Iter() = default;
        Iter(SlotPtr at, SlotPtr end) : at_(at), end_(end) { skip(); }
        // A plain iterator reads as a const one.
        template <bool C = Const, typename = std::enable_if_t<C>>
        Iter(const Iter<false>& o) : at_(o.at_), end_(o.end_) {}

        reference operator*() const { return **at_; }
        pointer operator->() const { return &**at_; }
        Iter& operator++() {
            ++at_;
            skip();
            return *this;
        }
        Iter operator++(int) {
            Iter old = *this;
            ++*this;
            return old;
        }
        friend bool operator==(const Iter& a, const Iter& b) { return a.at_ == b.at_; }
        friend bool operator!=(const Iter& a, const Iter& b) { return a.at_ != b.at_; }

    private:
        friend class Iter<!Const>;
        void skip() {
            while (at_ != end_ && !at_->has_value()) ++at_;
        }
        SlotPtr at_ = nullptr;
        SlotPtr end_ = nullptr;
    };

public:
    using iterator = Iter<false>;
    using const_iterator = Iter<true>;

    // Up to this many entries the keys are searched in order, without the index.
    static constexpr size_t kIndexedFrom = 16;

    // Replaces the value of a present key, keeping its place; else appends.
    V& set(const K& key, V value) {
        const size_t at = position(key);
        if (at != npos) {
            (*slots_[at]).second = std::move(value);
            return (*slots_[at]).second;
        }
        slots_.emplace_back(std::in_place, key, std::move(value));
        if (!index_.empty()) {
            index_[key] = slots_.size() - 1;
        } else if (slots_.size() > kIndexedFrom) {
            for (size_t i = 0; i < slots_.size(); ++i) index_[(*slots_[i]).first] = i;
        }
        return (*slots_.back()).second;
    }

    // set for a key the caller found absent: no second search.
    V& append(const K& key, V value) {
        slots_.emplace_back(std::in_place, key, std::move(value));
        if (!index_.empty()) {
            index_[key] = slots_.size() - 1;
        } else if (slots_.size() > kIndexedFrom) {
            for (size_t i = 0; i < slots_.size(); ++i) index_[(*slots_[i]).first] = i;
        }
        return (*slots_.back()).second;
    }

    const V* find(const K& key) const {
        const size_t at = position(key);
        return at == npos ? nullptr : &(*slots_[at]).second;
    }
    V* find(const K& key) {
        const size_t at = position(key);
        return at == npos ? nullptr : &(*slots_[at]).second;
    }
    bool contains(const K& key) const { return position(key) != npos; }
    // Drops a key (and its value, at once); the others keep their order.
    bool erase(const K& key) {
        if (index_.empty()) {
            const size_t pos = position(key);
            if (pos == npos) return false;
            slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(pos));
            return true;
        }
        const size_t* at = index_.find(key);
        if (at == nullptr) return false;
        const size_t pos = *at;
        index_.erase(key);
        slots_[pos].reset();
        ++holes_;
        const size_t live = size();
        if (live <= kIndexedFrom) {
            closeHoles(false);
            index_.clear();
        } else if (holes_ > live) {
            closeHoles(true);
        }
        return true;
    }

    size_t size() const { return slots_.size() - holes_; }
    bool empty() const { return size() == 0; }
    void clear() {
        slots_.clear();
        holes_ = 0;
        index_.clear();
    }

    iterator begin() { return iterator(slots_.data(), slots_.data() + slots_.size()); }
    iterator end() { return iterator(slots_.data() + slots_.size(), slots_.data() + slots_.size()); }
    const_iterator begin() const { return const_iterator(slots_.data(), slots_.data() + slots_.size()); }
    const_iterator end() const {
        return const_iterator(slots_.data() + slots_.size(), slots_.data() + slots_.size());
    }

private:
    static constexpr size_t npos = static_cast<size_t>(-1);

    size_t position(const K& key) const {
        if (index_.empty()) {
            // No holes without the index.
            for (size_t i = 0; i < slots_.size(); ++i)
                if ((*slots_[i]).first == key) return i;
            return npos;
        }
        const size_t* at = index_.find(key);
        return at == nullptr ? npos : *at;
    }

    // Moves the entries down over the holes, in order; renumbers the index when asked.
    void closeHoles(bool renumber) {
        size_t to = 0;
        for (size_t from = 0; from < slots_.size(); ++from) {
            if (!slots_[from].has_value()) continue;
            if (to != from) {
                slots_[to].emplace(std::move(*slots_[from]));
                slots_[from].reset();
                if (renumber) *index_.find((*slots_[to]).first) = to;
            }
            ++to;
        }
        slots_.resize(to);
        holes_ = 0;
    }

    std::vector<Slot> slots_;
    // Filled only past kIndexedFrom entries.
    Index index_;
    size_t holes_ = 0;
};

}  // namespace Core
