/*
 * Supplies the defaults for timeline clips that name assets to load, and lets a track gather such
 * clips. A clip kind that overrides nothing reports no assets and cannot create a playable.
 */
#include "story/timeline/addressable_clip.h"

#include <stdexcept>

#include "runtime/logging/debug.h"

namespace story {

// Shared empty lists, so the default getters can return a reference that outlives the call.
const std::vector<ClipAsset> AddressableClip::ClipAssets;
const std::vector<std::shared_ptr<engine::TimelineAsset>> AddressableClip::TimelineAssets;

std::string ClipData::ToString() const {
    return "timeline " + (timeline ? timeline->name : std::string("(none)")) + ", track " +
           (track ? track->name : std::string("(none)"));
}

std::shared_ptr<engine::Playable> AddressableClip::CreatePlayable(engine::PlayableGraph&, engine::GameObject*) {
    throw std::logic_error("this clip kind makes no behaviour of its own");
}

const std::vector<ClipAsset>& AddressableClip::GetClipAssets(const ClipData&) { return ClipAssets; }

const std::vector<std::shared_ptr<engine::TimelineAsset>>& AddressableClip::GetTimelineAssets(const ClipData&) {
    return TimelineAssets;
}

Framework::Tasks::Task<void> AddressableClip::CollectAssetsAsync(std::vector<std::string>&) { return {}; }

// The returned pointers are borrowed from the track's clips and must not outlive them.
std::vector<IAddressableClip*> AddressableTrack::GetAddressableClips() {
    std::vector<IAddressableClip*> out;
    for (const auto& clip : clips) {
        if (!clip.asset) {
            Debug::LogWarning("empty clip on track " + name);
            continue;
        }
        // Clips of other kinds are passed over without a warning.
        if (auto* a = dynamic_cast<IAddressableClip*>(clip.asset.get())) out.push_back(a);
    }
    return out;
}

}  // namespace story
