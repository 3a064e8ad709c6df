#include "story/npc/animation_clip_overrides.h"

namespace story {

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
    if (indexed_) return;
    indexed_ = true;
    _slotName2IndexMap.reserve(pairs_.size());
    for (size_t i = 0; i < pairs_.size(); ++i) _slotName2IndexMap.emplace(pairs_[i].first, static_cast<int32_t>(i));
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
