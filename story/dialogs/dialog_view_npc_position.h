#pragma once
// The six stage positions of the dialog screen and the position maps the
// dialog module hands to it with every line.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace story {

enum class DialogViewNpcPosition : int32_t { None = 0, Left1 = 1, Left2 = 2, Left3 = 3, Right1 = 4, Right2 = 5, Right3 = 6 };

// The black-bar change after a dialog.
enum class BlackBorder : int32_t { None = 0, StartBlackBorder = 1, EndBlackBorder = 2 };

// A small map in insertion order, as the stage walks it.
template <class K, class V>
class DialogOrderedMap {
public:
    using Entry = std::pair<K, V>;
    V* Find(const K& k) {
        for (auto& e : entries_)
            if (e.first == k) return &e.second;
        return nullptr;
    }
    const V* Find(const K& k) const { return const_cast<DialogOrderedMap*>(this)->Find(k); }
    bool Contains(const K& k) const { return Find(k) != nullptr; }
    V& operator[](const K& k) {
        if (V* v = Find(k)) return *v;
        entries_.emplace_back(k, V{});
        return entries_.back().second;
    }
    V Get(const K& k, V fallback = V{}) const {
        const V* v = Find(k);
        return v ? *v : fallback;
    }
    void Clear() { entries_.clear(); }
    size_t size() const { return entries_.size(); }
    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
};

using DialogPositionNpcMap = DialogOrderedMap<DialogViewNpcPosition, int32_t>;

}  // namespace story
