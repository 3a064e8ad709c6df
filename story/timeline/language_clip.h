#pragma once
// A cut-scene's text file in every language. It does nothing while the
// cut-scene plays: while the cut-scene's assets are collected it registers
// the text of the player's language as the instance's text table.

#include <cstdint>
#include <memory>
#include <vector>

#include "story/timeline/addressable_clip.h"
#include "story/timeline/timeline_language.h"

namespace story {

struct LanguageClipItem {
    Language language = Language::None;
    std::shared_ptr<TimelineTextAsset> asset;
};

struct LanguageClipBehaviour : engine::PlayableBehaviour {
    // The game's languages, each of which needs its text asset.
    static constexpr size_t kLanguageCount = 18;
    std::vector<LanguageClipItem> items;
    int32_t _timeLineInstanceId = 0;
    const TimelineTextAsset* GetLanguageAsset(Language language) const;
    void AddLanguageAsset(Language language, std::shared_ptr<TimelineTextAsset> asset);
    void SetTimelineInstanceId(int32_t id) { _timeLineInstanceId = id; }
    bool CheckIsEmptyClip() const;
};

class LanguageClip : public AddressableClip {
public:
    LanguageClipBehaviour behaviourTemplate;
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject* owner) override;
    Framework::Tasks::Task<void> CollectAssetsAsync(std::vector<std::string>& keys) override;
};

class LanguageTrack : public AddressableTrack {};

}  // namespace story
