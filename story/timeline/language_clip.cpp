/*
 * Keeps one text asset per language and, while assets are collected, registers the current
 * language's text under the timeline's name and instance id.
 */
#include "story/timeline/language_clip.h"

#include <set>

namespace story {

const TimelineTextAsset* LanguageClipBehaviour::GetLanguageAsset(Language language) const {
    for (const auto& item : items)
        if (item.language == language) return item.asset.get();
    return nullptr;
}

void LanguageClipBehaviour::AddLanguageAsset(Language language, std::shared_ptr<TimelineTextAsset> asset) {
    for (auto& item : items) {
        // An existing entry is replaced, so adding a language twice does not create a duplicate.
        if (item.language == language) {
            item.asset = std::move(asset);
            return;
        }
    }
    items.push_back({language, std::move(asset)});
}

bool LanguageClipBehaviour::CheckIsEmptyClip() const {
    // Counts distinct languages and ignores None: 18 items with one language repeated give 17,
    // which is below kLanguageCount, so the clip counts as empty.
    std::set<Language> seen;
    for (const auto& item : items)
        if (item.language != Language::None) seen.insert(item.language);
    return seen.size() < kLanguageCount;
}

std::shared_ptr<engine::Playable> LanguageClip::CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) {
    auto b = std::make_shared<LanguageClipBehaviour>(behaviourTemplate);
    b->SetTimelineInstanceId(_timelineInstanceID);
    return graph.Create(std::move(b));
}

Framework::Tasks::Task<void> LanguageClip::CollectAssetsAsync(std::vector<std::string>& keys) {
    // Without text for the current language nothing is registered, but the base class still
    // collects its keys.
    if (const TimelineTextAsset* asset = behaviourTemplate.GetLanguageAsset(TimelineLanguage::CurrentLanguage()))
        TimelineLanguageManager::AddTimelineLanguage(_timelineAsset ? _timelineAsset->name : std::string(), asset,
                                                     _timelineInstanceID);
    return AddressableClip::CollectAssetsAsync(keys);
}

}  // namespace story
