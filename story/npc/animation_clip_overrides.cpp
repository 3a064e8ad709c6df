/*
 * Keeps a list of slot names with their override clips and finds slots by name or by index. Fill
 * replaces the list and builds the name index, which the lookups by slot name check again before
 * use. Unknown names and indexes outside the list read as null and are ignored on writing, so
 * callers need not test first.
 */
#include "story/npc/animation_clip_overrides.h"

#include "engine/log_console.h"

namespace story {

// Scans the list without the index, which lets it stay const; the first slot of a repeated name
// wins, as in the index.
AnimationClipOverrides::Clip AnimationClipOverrides::Get(const std::string& name) const {
    for (const Pair& p : pairs_)
        if (p.first == name) return p.second;
    return nullptr;
}

void AnimationClipOverrides::Set(const std::string& name, Clip clip) {
    for (Pair& p : pairs_)
        if (p.first == name) {
            p.second = clip;
            return;
        }
}

void AnimationClipOverrides::CollectSlotName2Index() {
    // The list only grows by being filled, so its length tells a filled list
    // from the one indexed before.
    if (indexedCount_ == static_cast<int64_t>(pairs_.size())) return;
    indexedCount_ = static_cast<int64_t>(pairs_.size());
    _slotName2IndexMap.clear();
    _slotName2IndexMap.reserve(pairs_.size());
    for (size_t i = 0; i < pairs_.size(); ++i) {
        // emplace keeps the first entry: with slots "idle", "walk", "idle", the name leads to 0,
        // and slot 2 is reached by index alone.
        auto [it, added] = _slotName2IndexMap.emplace(pairs_[i].first, static_cast<int32_t>(i));
        if (!added)
            engine::LogConsole::Write(engine::LogType::Warning, "AnimationClipOverrides: slot " + std::to_string(i) + " repeats the name \"" +
                                                                    pairs_[i].first + "\" of slot " + std::to_string(it->second) +
                                                                    "; lookups by name use slot " + std::to_string(it->second));
    }
}

void AnimationClipOverrides::Fill(std::vector<Pair> slots) {
    pairs_ = std::move(slots);
    // No size equals -1, so the index is rebuilt even when the new list is as long as the old.
    indexedCount_ = -1;
    CollectSlotName2Index();
}

int32_t AnimationClipOverrides::GetOverrideClipIndex(const std::string& slotName) {
    CollectSlotName2Index();
    auto it = _slotName2IndexMap.find(slotName);
    return it == _slotName2IndexMap.end() ? -1 : it->second;
}

AnimationClipOverrides::Clip AnimationClipOverrides::GetOverrideClip(const std::string& slotName) {
    return GetOverrideClip(GetOverrideClipIndex(slotName));
}

AnimationClipOverrides::Clip AnimationClipOverrides::GetOverrideClip(int32_t index) const {
    return index >= 0 && index < Count() ? pairs_[static_cast<size_t>(index)].second : nullptr;
}

void AnimationClipOverrides::SetOverrideClip(const std::string& slotName, Clip clip) {
    SetOverrideClip(GetOverrideClipIndex(slotName), clip);
}

void AnimationClipOverrides::SetOverrideClip(int32_t index, Clip clip) {
    if (index >= 0 && index < Count()) pairs_[static_cast<size_t>(index)].second = clip;
}

}  // namespace story
