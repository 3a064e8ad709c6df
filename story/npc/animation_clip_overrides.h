#pragma once
// The clip slots of a character's animator: (slot clip name, override clip)
// pairs in the animator's slot order, with a slot-name index built once the
// list is filled (a lookup by name made earlier does not freeze it empty).

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/asset_bundle.h"

namespace story {

class AnimationClipOverrides {
public:
    using Clip = const engine::Asset*;
    using Pair = std::pair<std::string, Clip>;

    explicit AnimationClipOverrides(int32_t capacity = 0) { pairs_.reserve(static_cast<size_t>(std::max(capacity, 0))); }

    // Linear searches over the pairs.
    Clip Get(const std::string& name) const;
    void Set(const std::string& name, Clip clip);
    int32_t GetOverrideClipIndex(const std::string& slotName);
    Clip GetOverrideClip(const std::string& slotName);
    Clip GetOverrideClip(int32_t index) const;
    void SetOverrideClip(const std::string& slotName, Clip clip);
    void SetOverrideClip(int32_t index, Clip clip);
    // Builds the name index for the list as it stands, unless it is built
    // for it already. A name held by two slots is logged; the first wins.
    void CollectSlotName2Index();
    // Replaces the list with the animator's slots and indexes them.
    void Fill(std::vector<Pair> slots);

    std::vector<Pair>& pairs() { return pairs_; }
    const std::vector<Pair>& pairs() const { return pairs_; }
    int32_t Count() const { return static_cast<int32_t>(pairs_.size()); }

private:
    std::vector<Pair> pairs_;
    std::unordered_map<std::string, int32_t> _slotName2IndexMap;
    // The list length the index was built for; -1 before the first build.
    int64_t indexedCount_ = -1;
};

}  // namespace story
